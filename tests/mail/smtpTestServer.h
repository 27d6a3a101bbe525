#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <string>
#include <vector>

// The tests' own SMTP server (smtpServer.py) in a process of its own, on
// free loopback ports, for the life of the object: STARTTLS, implicit TLS
// and a plain listener, each requiring that user and password.
class SmtpTestServer {
public:
    SmtpTestServer(const std::string& user, const std::string& password);
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    // Empty when the server runs; else why it does not.
    const std::string& failure() const { return failure_; }
    // "starttls", "implicit" or "plain".
    int port(const std::string& listener) const;
    std::string folder() const;
    // The authority that signed the server's certificate, and one that did not.
    std::string authority() const;
    std::string otherAuthority() const;

    // "connect LISTENER", "auth LISTENER LOGIN ok|refused", "message N".
    std::vector<std::string> events() const;
    int messageCount() const;
    // The message as received, and as a mail reader decodes it (mailParts.py).
    std::string rawMessage(int number) const;
    QJsonObject decodedMessage(int number) const;
    std::string envelope(int number) const;

private:
    QTemporaryDir folder_;
    QProcess process_;
    std::string failure_;
    std::vector<std::pair<std::string, int>> ports_;
};
