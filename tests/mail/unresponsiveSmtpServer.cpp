/*
 * Runs one thread that accepts loopback connections, reads what clients send without looking at
 * its meaning, and answers late or not at all. The constructor sets port_ before it starts the
 * thread; after that the two threads share stopping_ and connections_, which are atomic for that
 * reason. The client list is local to serve(), which closes those sockets when it ends.
 */
#include "unresponsiveSmtpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// How often the server looks whether it should stop.
constexpr int pollMilliseconds = 50;

struct Client {
    int socket;
    // When the next answer is due; an answer is owed once per line.
    std::chrono::steady_clock::time_point due;
    // Starts at 1 for the greeting, which is due without any line from the client.
    int owed;
    std::string received;
};

} // namespace

UnresponsiveSmtpServer::UnresponsiveSmtpServer(Manner manner, std::chrono::milliseconds pause)
    : manner_(manner)
    , pause_(pause)
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        return;
    // The port stays zero in the zeroed address, so the system picks a free one and getsockname
    // reads it back. On a failure port_ remains 0 and no thread starts.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 8) != 0
        || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

UnresponsiveSmtpServer::~UnresponsiveSmtpServer()
{
    // The flag is seen within about one poll interval. The listener is closed after the join, so
    // the thread never polls a closed descriptor.
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    if (listener_ >= 0)
        ::close(listener_);
}

void UnresponsiveSmtpServer::serve()
{
    std::vector<Client> clients;
    while (!stopping_) {
        // Rebuilt each round: entry 0 is the listener and client i sits at entry i + 1.
        std::vector<pollfd> watched { { listener_, POLLIN, 0 } };
        for (const Client& client : clients)
            watched.push_back({ client.socket, POLLIN, 0 });
        ::poll(watched.data(), watched.size(), pollMilliseconds);
        if (watched[0].revents & POLLIN) {
            const int accepted = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (accepted >= 0) {
                ++connections_;
                clients.push_back({ accepted, std::chrono::steady_clock::now() + pause_, 1, {} });
            }
        }
        const auto now = std::chrono::steady_clock::now();
        for (size_t index = 0; index < clients.size(); ++index) {
            Client& client = clients[index];
            // A client accepted in this round has no entry in watched yet; the bounds check leaves
            // it for the next round.
            if (index + 1 < watched.size() && (watched[index + 1].revents & POLLIN)) {
                char buffer[512];
                const ssize_t got = ::read(client.socket, buffer, sizeof buffer);
                if (got > 0)
                    client.received.append(buffer, static_cast<size_t>(got));
                for (size_t end; (end = client.received.find('\n')) != std::string::npos;) {
                    client.received.erase(0, end + 1);
                    // The time is set when nothing was owed before, so further lines do not push
                    // it back. Three lines at once with a pause of 1500 ms are answered after
                    // about 1.5, 3 and 4.5 seconds.
                    if (client.owed++ == 0)
                        client.due = now + pause_;
                }
            }
            if (manner_ == Manner::Slow && client.owed > 0 && now >= client.due) {
                // Every answer says yes; the client never gets far.
                const std::string answer = "250 ok\r\n";
                if (::write(client.socket, answer.data(), answer.size()) < 0)
                    client.owed = 0;
                else if (--client.owed > 0)
                    client.due = now + pause_;
            }
        }
    }
    for (const Client& client : clients)
        ::close(client.socket);
}
