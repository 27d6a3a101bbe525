#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The manager's side of a TEF Dial message, read and written as the
// protocol lays it out: one field a line, "NNN-NNN = value" with one blank
// on each side of the sign, every line ended by CR LF, values in printable
// ASCII, the operation (000-000) first, the identification (001-000)
// second and "999-999 = 0" last.

namespace standin {

inline constexpr std::string_view closingLine = "999-999 = 0\r\n";

// "NNN-NNN": three digits, a dash, three digits.
bool isFieldName(std::string_view name);

class Message {
public:
    Message() = default;
    Message(std::string operation, std::string identification);

    // Replaces the value where the field is, or adds the field at the end.
    void set(std::string_view name, std::string value);
    // The value is written with its accented letters in Windows-1252 instead
    // of plain ASCII, as some managers do despite the protocol.
    void setInWindows1252(std::string_view name, std::string value);
    void remove(std::string_view name);
    std::optional<std::string> get(std::string_view name) const;
    // The value, or an empty text.
    std::string value(std::string_view name) const;

    std::string operation() const { return value("000-000"); }
    std::string identification() const { return value("001-000"); }

    // Without it the closing line is never written: a manager that died
    // half-way through its answer.
    void leaveUnclosed() { closed_ = false; }

    struct Field {
        std::string name;
        std::string value;
        bool inWindows1252 = false;
    };
    const std::vector<Field>& fields() const { return fields_; }

    // The lines as the other side reads them, each with its CR LF, the
    // closing line last.
    std::vector<std::string> lines() const;
    std::string bytes() const;

private:
    std::vector<Field> fields_;
    bool closed_ = true;
};

// What was found in a request: its fields as sent, and what breaks the
// protocol's layout (empty when nothing does). A request that breaks it is
// never answered, so that a writer's slip cannot pass unseen.
struct ReadRequest {
    Message message;
    std::string fault;
};
ReadRequest readRequest(std::string_view bytes);

// A UTF-8 text as the protocol carries it: accented letters lose their
// accents, anything else outside printable ASCII becomes a blank.
std::string plainAscii(std::string_view text);
// A UTF-8 text in Windows-1252 (what it cannot hold becomes "?").
std::string inWindows1252(std::string_view text);

} // namespace standin
