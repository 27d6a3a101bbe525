#pragma once

#include <string>

// Keeps a short secret (the e-mail password) in a settings file as printable
// text. An obfuscation with a key fixed at build time, not a protection against
// a determined reader. Every encryption starts from a fresh random value, so
// the same text gives a different code text each time. The keyed step works
// modulo 255, so it cannot tell a NUL byte from a 255 byte; neither occurs in
// a typed UTF-8 password.

std::string cry_encrypt(const std::string& text);
std::string cry_decrypt(const std::string& codeText);

// The keyed step: direction "C" turns a text into hexadecimal digits, "D"
// turns them back. Raises on malformed input; the callers report.
std::string cry_crypt(const std::string& direction, const std::string& text, const std::string& key);
