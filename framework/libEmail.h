#pragma once

#include <string>

// Sending a report by e-mail: one SMTP account kept in "email.ini" (section
// "email", the password enciphered with cry_encrypt), its dialog, and the
// send dialog that lets the operator complete the message and sends it with
// a progress window.

void mail_config();
// Recipient, subject and message as proposed to the operator; the
// attachment is sent when a file is at that path.
void mail_send(const std::string& recipient, const std::string& subject, const std::string& message,
    const std::string& attachment);
// The sender's address, host, port, user and (enciphered) password are all
// filled in.
bool mail_configured();

// The account's settings; failures go to the calling routine.
std::string mail_loadstring(const std::string& key, const std::string& defaultValue);
void mail_savestring(const std::string& key, const std::string& value);
bool mail_loadbool(const std::string& key, bool defaultValue);
void mail_savebool(const std::string& key, bool value);
