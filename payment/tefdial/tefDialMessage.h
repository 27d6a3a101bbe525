#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A message of the TEF Dial file protocol: one field a line, "NNN-NNN =
// value", lines ended by CR LF. A request begins with the operation
// (000-000) and the identification (001-000) and ends with 999-999 = 0;
// answers echo the three.

namespace payment::tefdial {

inline constexpr std::string_view operationField = "000-000";
inline constexpr std::string_view identificationField = "001-000";
inline constexpr std::string_view closingField = "999-999";

class Message {
public:
    Message() = default;
    // A request: the operation and the identification first.
    Message(std::string_view operation, std::string_view identification);

    // Adds a field, or replaces its value when it is there. The value is
    // kept as given; it is made printable ASCII when written.
    void set(std::string_view field, std::string_view value);
    std::optional<std::string> get(std::string_view field) const;
    // The value, or an empty text.
    std::string value(std::string_view field) const;

    std::string operation() const { return value(operationField); }
    std::string identification() const { return value(identificationField); }
    // Whether the message ends with its closing field, as a complete one does.
    bool closed() const { return get(closingField).has_value(); }

    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

    // The message as the other side reads it: the fields in order, each value
    // in printable ASCII only (letters lose their accents, anything else
    // becomes a blank), CR LF after every line, the closing field last.
    std::string bytes() const;

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

// Reads what the other side wrote. Lines that are no field are skipped, as
// are fields the reader does not know; a value in double quotes (receipt
// lines) loses them. Values come as UTF-8: bytes that are not UTF-8 are read
// as Windows-1252, which managers use for accented letters despite the
// protocol, and control characters are dropped.
Message parseMessage(std::string_view bytes);

// A value as the protocol carries it: printable ASCII, accents removed.
std::string protocolText(std::string_view text);

} // namespace payment::tefdial
