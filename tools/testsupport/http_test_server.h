/*
 * Answers HTTP requests over loopback so that client code can be tested against known replies. The
 * constructor gets a port and starts the server thread; Serve then reads a request, records it,
 * and answers it, holds its socket for later or leaves it silent. Test threads steer this through
 * the mutex-guarded record, routes and holds, while the kept sockets belong to the server thread
 * until the destructor has joined it. Answer closes the connection after one reply, so a socket
 * carries one request.
 */
#pragma once
// Test helper: a small HTTP/1.1 server on 127.0.0.1 in this process, one
// connection at a time on its own thread (a tvk::Thread, so the test program
// links tvk_hal). Built-in routes: "/ok", "/empty", "/moved", "/echo",
// "/silent" (accepted, never answered); anything else is a 404. Tests add
// their own routes, read back every request and can hold a route's replies.
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hal/thread/thread.h"

namespace tvk::test {

class LoopbackHttpServer {
public:
    struct Request {
        std::string method;
        std::string target;
        std::vector<std::string> headers;
        std::string body;
    };

    LoopbackHttpServer() {
        // The address names no port, so bind takes a free one and getsockname has to read back
        // which; several test programs can thus run side by side.
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(m_listen, 16);
        socklen_t length = sizeof(address);
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // Started last: the socket already listens and m_port is set, so a client may connect as
        // soon as the constructor returns and waits in the backlog until Serve accepts it.
        m_thread = ::tvk::Thread("TestHttpServer", [this] { Serve(); });
    }
    ~LoopbackHttpServer() {
        m_stop = true;
        // The join comes before the closes: Serve uses the listening socket and both socket lists
        // without a lock, so they may be touched here only once it has ended.
        m_thread.Join();
        close(m_listen);
        for (int fd : m_silent) {
            close(fd);
        }
        for (const auto& held : m_held) {
            close(held.second);
        }
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // host may name the loopback address another way ("localhost").
    std::string Url(const std::string& target, const char* host = "127.0.0.1") const {
        return "http://" + std::string(host) + ":" + std::to_string(m_port) + target;
    }
    std::vector<Request> Requests() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    // The target (path and query) of every request, in arrival order.
    std::vector<std::string> Targets() {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> targets;
        for (const Request& request : m_requests) {
            targets.push_back(request.target);
        }
        return targets;
    }
    size_t CountRequests(const std::string& path) {
        std::lock_guard<std::mutex> lock(m_mutex);
        size_t count = 0;
        for (const Request& request : m_requests) {
            // Without a '?' find gives npos and substr keeps the whole target; "/ok?x=1" is cut at
            // 3 and counts for "/ok".
            count += request.target.substr(0, request.target.find('?')) == path ? 1 : 0;
        }
        return count;
    }

    // Serves body at path (query strings ignored), in place of a built-in route.
    void Route(const std::string& path, const std::string& body, const std::string& contentType = "text/plain",
               int status = 200) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The reply is built whole here, so Reply only copies it. A second call for the same path
        // replaces the first.
        m_routes[path] = "HTTP/1.1 " + std::to_string(status) + " " + ReasonPhrase(status) + "\r\nContent-Type: " + contentType +
                         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    // Serves the whole reply, status line and headers included, at path.
    void RawRoute(const std::string& path, const std::string& reply) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_routes[path] = reply;
    }
    // Requests for path are accepted but not answered until Release(path).
    void Hold(const std::string& path) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holding.insert(path);
    }
    void Release(const std::string& path) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only lifts the hold; the server thread answers the waiting sockets at its next
        // AnswerReleased, so the replies may go out after this returns.
        m_holding.erase(path);
    }

private:
    static const char* ReasonPhrase(int status) {
        switch (status) {
            case 200: return "OK";
            case 404: return "Not Found";
            case 500: return "Internal Server Error";
            default: return "Status";
        }
    }

    void Serve() {
        while (!m_stop) {
            AnswerReleased();
            pollfd entry = {m_listen, POLLIN, 0};
            // The 20 ms limit brings an idle loop round to look at m_stop and at released paths,
            // since neither wakes the poll.
            if (poll(&entry, 1, 20) <= 0) {
                continue;
            }
            const int fd = accept(m_listen, nullptr, nullptr);
            if (fd < 0) {
                continue;
            }
            Request request;
            if (!ReadRequest(fd, request)) {
                close(fd);
                continue;
            }
            const std::string path = request.target.substr(0, request.target.find('?'));
            bool held = false;
            {
                // Recording the request and looking up the hold share one lock, so a test that
                // sees the request and then calls Release cannot miss it: the socket still goes to
                // m_held, and the next AnswerReleased finds the hold gone.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back(request);
                held = m_holding.count(path) != 0;
            }
            if (path == "/silent") {
                m_silent.push_back(fd);  // held open, never answered
                continue;
            }
            if (held) {
                m_held.emplace_back(path, fd);
                continue;
            }
            Answer(fd, path, request);
        }
    }

    void AnswerReleased() {
        // Sockets are moved out under the lock and answered after it, because Reply locks m_mutex
        // itself and one thread cannot lock a std::mutex twice.
        std::vector<std::pair<std::string, int>> ready;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = m_held.begin(); it != m_held.end();) {
                if (m_holding.count(it->first) == 0) {
                    ready.push_back(*it);
                    it = m_held.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const auto& [path, fd] : ready) {
            // Only the path and the socket were kept, so an empty Request is passed; a reply set
            // by Route or RawRoute does not depend on it.
            Answer(fd, path, Request());
        }
    }

    void Answer(int fd, const std::string& path, const Request& request) {
        const std::string reply = Reply(path, request);
        // MSG_NOSIGNAL turns a client that has already gone into an error return, where SIGPIPE
        // would by default end the test program.
        send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        shutdown(fd, SHUT_WR);
        close(fd);
    }

    std::string Reply(const std::string& path, const Request& request) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto route = m_routes.find(path);
            if (route != m_routes.end()) {
                return route->second;
            }
        }
        if (path == "/ok") {
            return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello";
        }
        if (path == "/empty") {
            return "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n";
        }
        if (path == "/moved") {
            return "HTTP/1.1 302 Found\r\nLocation: /ok\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        }
        if (path == "/echo") {
            return "HTTP/1.1 200 OK\r\nContent-Type: application/x-echo\r\nContent-Length: " +
                   std::to_string(request.body.size()) + "\r\nConnection: close\r\n\r\n" + request.body;
        }
        return "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 8\r\nConnection: close\r\n\r\n"
               "not here";
    }

    static bool ReadRequest(int fd, Request& request) {
        std::string data;
        char buffer[4096];
        size_t headerEnd = std::string::npos;
        // All the data is searched again after each read, as the blank line may be split between
        // two of them.
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0) {
                return false;
            }
            data.append(buffer, static_cast<size_t>(n));
        }
        size_t lineStart = 0;
        size_t contentLength = 0;
        bool firstLine = true;
        // The last header's line end is found at headerEnd itself, so lineStart becomes headerEnd
        // + 2 and the loop stops.
        while (lineStart < headerEnd) {
            const size_t lineEnd = data.find("\r\n", lineStart);
            const std::string line = data.substr(lineStart, lineEnd - lineStart);
            lineStart = lineEnd + 2;
            if (firstLine) {
                const size_t space = line.find(' ');
                request.method = line.substr(0, space);
                // In "GET /ok?x=1 HTTP/1.1" the spaces are at 3 and 11, so the target is the 11 -
                // 3 - 1 = 7 characters from 4.
                request.target = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
                firstLine = false;
                continue;
            }
            request.headers.push_back(line);
            if (strncasecmp(line.c_str(), "Content-Length:", 15) == 0) {
                contentLength = std::strtoul(line.c_str() + 15, nullptr, 10);
            }
        }
        // The reads above may have taken in some or all of the body, so only the missing bytes are
        // waited for. With no Content-Length the body is just what came along with the headers.
        request.body = data.substr(headerEnd + 4);
        while (request.body.size() < contentLength) {
            const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0) {
                return false;
            }
            request.body.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }

    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;  // guards the request record, the routes and the held paths
    std::vector<Request> m_requests;
    std::map<std::string, std::string> m_routes;
    std::set<std::string> m_holding;
    std::vector<std::pair<std::string, int>> m_held;  // server thread only
    std::vector<int> m_silent;                        // server thread only
    Thread m_thread;
};

}  // namespace tvk::test
