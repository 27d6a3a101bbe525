#pragma once

#include <atomic>
#include <chrono>
#include <thread>

// A mail server that takes connections and then keeps the client waiting,
// on a free loopback port, for the life of the object: silent (it never says
// a word), or slow (the greeting and every answer come after a pause, so
// that the exchange as a whole takes longer than a client should wait).
class UnresponsiveSmtpServer {
public:
    enum class Manner { Silent, Slow };

    UnresponsiveSmtpServer(Manner manner, std::chrono::milliseconds pause = std::chrono::milliseconds(1500));
    ~UnresponsiveSmtpServer();
    UnresponsiveSmtpServer(const UnresponsiveSmtpServer&) = delete;
    UnresponsiveSmtpServer& operator=(const UnresponsiveSmtpServer&) = delete;

    // 0 when no port could be had.
    int port() const { return port_; }
    int connections() const { return connections_.load(); }

private:
    void serve();

    Manner manner_;
    std::chrono::milliseconds pause_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> connections_ { 0 };
    std::atomic<bool> stopping_ { false };
    std::thread thread_;
};
