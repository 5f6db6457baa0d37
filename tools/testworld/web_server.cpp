/*
 * Answers HTTP requests on a background thread: Start launches Run, which has ServeConnections
 * call Serve with a connection's descriptor. Serve reads the head, splits it into request line and
 * headers, picks a handler by path, sends the reply and then tells the observer. The handler maps
 * and the observer have no lock although the server thread reads them, so they must be set before
 * requests come in. The atomic m_stop is how the destructor ends the reading loops, which look at
 * it between polls of 50 ms.
 */
#include "testworld/web_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

#include "testworld/assets/loopback_listener.h"
#include "testworld/assets/socket_send.h"

namespace tvk::testworld {

namespace {

// Checked before each read, not after it, so a head can pass this limit by up to one buffer less a
// byte: 16383 + 2048 = 18431 bytes.
constexpr size_t kMaxRequestHead = 16384;

// A status without a case here still gets a well-formed status line, with "Status" as its phrase.
const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 202: return "Accepted";
        case 302: return "Found";
        case 403: return "Forbidden";
        case 422: return "Unprocessable Entity";
        case 500: return "Internal Server Error";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 401: return "Unauthorized";
        case 405: return "Method Not Allowed";
        case 413: return "Payload Too Large";
        case 502: return "Bad Gateway";
        default: return "Status";
    }
}

void SendAll(int fd, const std::string& bytes) { SendAllBytes(fd, bytes.data(), bytes.size()); }

}  // namespace

// Port 0 asks the system for a free port, which comes back in m_port. A negative m_listen makes
// IsListening false and Start do nothing.
WebServer::WebServer() { m_listen = ListenOnLoopback(0, m_port); }

// The thread is joined before the socket is closed, because it uses m_listen until it ends, and a
// closed descriptor's number can be given to another file.
WebServer::~WebServer() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listen >= 0) ::close(m_listen);
}

// Adding a path a second time replaces its handler.
void WebServer::Handle(const std::string& path, Handler handler) { m_handlers[path] = std::move(handler); }

void WebServer::HandleRequest(const std::string& path, RequestHandler handler) {
    m_requestHandlers[path] = std::move(handler);
}

void WebServer::HandleRequestPrefix(const std::string& prefix, RequestHandler handler) {
    m_prefixHandlers[prefix] = std::move(handler);
}

// The joinable check makes a second call harmless: assigning over a running std::thread would end
// the program.
void WebServer::Start() {
    if (m_listen >= 0 && !m_thread.joinable()) m_thread = std::thread([this] { Run(); });
}

void WebServer::Run() {
    ServeConnections(m_listen, m_stop, [this](int fd) { Serve(fd); });
}

void WebServer::Serve(int fd) {
    // The head of the request, read for at most two seconds.
    std::string head;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequestHead && !m_stop) {
        // A head that is late, or a peer that closes first, ends the connection without a reply or
        // an observer line.
        if (std::chrono::steady_clock::now() > end) return;
        pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char buffer[2048];
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0) return;
        head.append(buffer, size_t(n));
    }
    WebRequest request;
    std::string body;
    size_t headEnd = head.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        headEnd = head.size();  // cut off at the size limit: no body
    } else {
        // A read can carry on past the blank line, so what follows it is already the start of the
        // body.
        body = head.substr(headEnd + 4);
    }
    head.resize(headEnd);
    // Ends the last header line like the others, so the search for "\r\n" in the loop below
    // succeeds for each line. Without headers, the first offset equals head.size() and the loop is
    // skipped.
    head += "\r\n";
    const std::string line = head.substr(0, head.find("\r\n"));
    for (size_t at = line.size() + 2; at < head.size();) {
        const size_t next = head.find("\r\n", at);
        const std::string field = head.substr(at, next - at);
        at = next + 2;
        const size_t colon = field.find(':');
        if (colon == std::string::npos) continue;
        std::string name = field.substr(0, colon);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        size_t valueStart = colon + 1;
        while (valueStart < field.size() && field[valueStart] == ' ') ++valueStart;
        // A repeated header keeps its last value. Leading spaces are dropped, trailing ones stay.
        request.headers[name] = field.substr(valueStart);
    }
    const size_t space = line.find(' ');
    const size_t space2 = space == std::string::npos ? std::string::npos : line.find(' ', space + 1);
    WebResponse response{400, "text/plain", "bad request\n"};
    std::string method = "?", target = "?";
    // With fewer than two spaces in the request line the prepared 400 stands, and the log shows
    // "?" for method and target.
    if (space2 != std::string::npos) {
        method = line.substr(0, space);
        target = line.substr(space + 1, space2 - space - 1);
        const size_t question = target.find('?');
        const std::string path = target.substr(0, question);
        const std::string query = question == std::string::npos ? std::string() : target.substr(question + 1);
        const RequestHandler* requestHandler = nullptr;
        if (const auto exact = m_requestHandlers.find(path); exact != m_requestHandlers.end()) {
            requestHandler = &exact->second;
        } else {
            // The map is sorted and a prefix sorts before its own extensions, so the last match is
            // the longest: for "/a/b/c", "/a/b/" replaces "/a/".
            for (const auto& [prefix, handler] : m_prefixHandlers) {
                if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0) requestHandler = &handler;
            }
        }
        const auto it = m_handlers.find(path);
        // A missing header reads as "" and gives 0, so the handler then gets an empty body.
        const unsigned long length = std::strtoul(request.Header("content-length").c_str(), nullptr, 10);
        if (requestHandler != nullptr) {
            if (length > kMaxRequestBody) {
                response = {413, "text/plain", "too large\n"};
            } else {
                // Such a client holds its body back until it sees the interim reply, so without it
                // the loop below could wait for its whole two seconds.
                if (request.Header("expect") == "100-continue" && body.size() < length)
                    SendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
                // The rest of the body, read for at most two seconds.
                const auto bodyEnd = std::chrono::steady_clock::now() + std::chrono::seconds(2);
                while (body.size() < length && !m_stop && std::chrono::steady_clock::now() < bodyEnd) {
                    pollfd p = {fd, POLLIN, 0};
                    if (::poll(&p, 1, 50) <= 0) continue;
                    char buffer[4096];
                    const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
                    if (n <= 0) break;
                    body.append(buffer, size_t(n));
                }
                // Drops bytes beyond the announced length. The minimum matters when the body came
                // up short, as a plain resize would pad it with zero bytes.
                body.resize(std::min<size_t>(body.size(), length));
                request.method = method;
                request.path = path;
                request.query = query;
                request.body = std::move(body);
                response = (*requestHandler)(request);
            }
        } else if (method != "GET" && method != "HEAD") {
            // The method is tested before the path, so a POST to an unknown path gets 405, not
            // 404.
            response = {405, "text/plain", "only GET\n"};
        } else if (it == m_handlers.end()) {
            response = {404, "text/plain", "not found\n"};
        } else {
            response = it->second(query);
        }
        if (method == "HEAD") response.body.clear();
    }
    SendAll(fd, "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) +
                    "\r\nContent-Type: " + response.contentType +
                    (response.location.empty() ? std::string() : "\r\nLocation: " + response.location) +
                    "\r\nContent-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n" +
                    response.body);
    // Runs after the reply is sent, so a client may have its answer before the line is logged,
    // such as "http GET /drop -> 200 8 bytes".
    if (m_observer) {
        m_observer("http " + method + " " + target + " -> " + std::to_string(response.status) + " " +
                   std::to_string(response.body.size()) + " bytes");
    }
}

}  // namespace tvk::testworld
