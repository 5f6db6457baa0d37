/*
 * Lets HTTP client code run against real sockets without leaving the machine. The constructor
 * opens the listening socket and starts the thread; tests add routes, build addresses with Url,
 * and look at the recorded targets afterwards. Routes and targets are shared between the test and
 * the server thread under one mutex.
 */
#pragma once
// Test helper: a small HTTP/1.1 server on 127.0.0.1 inside the test process,
// one connection at a time on its own thread. Serves fixed replies by path and
// records the target (path and query) of every request it receives.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hal/thread/thread.h"

namespace tvk::test {

class LoopbackHttpServer {
public:
    LoopbackHttpServer() {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the address is still 0, so the system picks a free one, and getsockname
        // reads it back. This comes before the thread starts, so Port and Url need no lock.
        bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(m_listen, 16);
        socklen_t length = sizeof(address);
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = Thread("TestHttpServer", [this] { Serve(); });
    }
    ~LoopbackHttpServer() {
        // The order matters: the thread polls m_listen until it sees the flag, so the socket is
        // closed only after the join.
        m_stop = true;
        m_thread.Join();
        close(m_listen);
    }
    // The thread holds this object's address, so the object must not be copied.
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Requests for path (query ignored) get `status` ("200 OK") and body;
    // unknown paths get 404.
    void Route(const std::string& path, const std::string& status, const std::string& body) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_routes[path] = {status, body};
    }
    uint16_t Port() const { return m_port; }
    std::string Url(const std::string& target, const char* host = "127.0.0.1") const {
        return "http://" + std::string(host) + ":" + std::to_string(m_port) + target;
    }
    std::vector<std::string> Targets() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_targets;
    }
    // Polls (bounded) until `count` requests have arrived.
    bool WaitForRequests(size_t count) {
        // The count covers all requests since the start, not just new ones. False means that 30
        // seconds passed first.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (Targets().size() < count) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

private:
    void Serve() {
        while (!m_stop) {
            pollfd entry = {m_listen, POLLIN, 0};
            // The 20 ms limit lets an idle loop notice m_stop.
            if (poll(&entry, 1, 20) <= 0) continue;
            const int fd = accept(m_listen, nullptr, nullptr);
            if (fd < 0) continue;
            std::string data;
            char buffer[4096];
            // Headers may arrive in pieces, so the blank line is searched for in everything
            // received so far.
            while (data.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
                if (n <= 0) break;
                data.append(buffer, static_cast<size_t>(n));
            }
            const size_t space = data.find(' ');
            // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so 10 - 3 - 1 = 6 characters
            // give "/a?x=1".
            const std::string target =
                space == std::string::npos ? std::string() : data.substr(space + 1, data.find(' ', space + 1) - space - 1);
            std::string reply;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Recorded before the reply is sent, so a client that has its answer finds its
                // target in the list.
                m_targets.push_back(target);
                auto it = m_routes.find(target.substr(0, target.find('?')));
                const std::string status = it != m_routes.end() ? it->second.first : "404 Not Found";
                const std::string body = it != m_routes.end() ? it->second.second : "not here";
                reply = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            }
            // MSG_NOSIGNAL keeps a client that hung up early from ending the test process with
            // SIGPIPE.
            send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            shutdown(fd, SHUT_WR);
            close(fd);
        }
    }

    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::map<std::string, std::pair<std::string, std::string>> m_routes;
    std::vector<std::string> m_targets;
    Thread m_thread;
};

}  // namespace tvk::test
