#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

// An e-mail message and the account that sends it, and the rules its
// headers follow whatever sends them: every text that goes into a header
// (address, display name, subject, file name) loses its control characters,
// so that nothing typed can end a header line and start another; texts
// beyond ASCII, and words too long for a header line, travel as encoded
// words; long headers are folded at their blanks into lines a server takes;
// an address is one plain address.
namespace platform::mail {

struct Account {
    std::string host;
    std::string port;
    std::string user;
    std::string password;
    // Implicit TLS from the first byte (SMTPS).
    bool ssl = false;
    // The STARTTLS upgrade, required.
    bool tls = false;
    // The whole exchange with the server at the most, from the connection
    // to the server's acceptance: a silent, slow or unreachable server ends
    // the send with a failure.
    std::chrono::milliseconds limit { 60000 };
};

struct Message {
    std::string from;
    std::string fromName;
    std::string to;
    std::string subject;
    std::string body;
    // A file to attach; empty for none.
    std::string attachment;
};

// The text with every control character (line breaks and tabs included)
// turned into a space, trimmed.
std::string withoutControls(std::string_view text);

// The address, trimmed, when it is one plain address (local part, "@",
// domain, none of the characters that separate or quote addresses).
// Throws std::invalid_argument naming what was typed otherwise.
std::string checkedAddress(std::string_view address, std::string_view role);

// A header value: as it is when it is printable ASCII of words that fit a
// header line, else as encoded words (RFC 2047, UTF-8, base64).
std::string headerText(std::string_view text);

// "Name" <address>, or <address> without a name.
std::string mailbox(std::string_view name, std::string_view address);

// The message's own header lines (From, To, Subject, Date, Message-ID),
// each without its line end; one longer than 78 characters is folded at its
// blanks, CR LF before the blank that starts each continuation line. The
// date is given in RFC 5322 form.
std::vector<std::string> messageHeaders(const Message& message, const std::string& date);

// The body with its line breaks made CR LF, as the wire has them.
std::string wireBody(std::string_view body);

} // namespace platform::mail
