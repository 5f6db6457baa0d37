#pragma once
// The test world's web server: HTTP/1.1 on 127.0.0.1, one request per
// connection, answered by the handler of its path. A query handler serves GET
// and HEAD and is handed the query; a request handler serves any method and
// is handed the whole request (headers and body). Each request is reported to
// the observer as one line.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <thread>

namespace tvk::testworld {

struct WebResponse {
    WebResponse(int status_ = 200, std::string contentType_ = "text/plain", std::string body_ = {},
                std::string location_ = {})
        : status(status_), contentType(std::move(contentType_)), body(std::move(body_)), location(std::move(location_)) {}
    int status;
    std::string contentType;
    std::string body;
    std::string location;  // sent as the "Location" header when not empty
};

struct WebRequest {
    std::string method;
    std::string path;
    std::string query;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;

    // The header's value, or "" when the request has none.
    std::string Header(const std::string& lowerCaseName) const {
        const auto it = headers.find(lowerCaseName);
        return it == headers.end() ? std::string() : it->second;
    }
};

class WebServer {
public:
    using Handler = std::function<WebResponse(const std::string& query)>;
    using RequestHandler = std::function<WebResponse(const WebRequest& request)>;
    // Bodies longer than this are refused (413).
    static constexpr size_t kMaxRequestBody = 1 << 20;

    WebServer();
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    uint16_t Port() const { return m_port; }
    bool IsListening() const { return m_listen >= 0; }
    // Handlers are added before requests arrive.
    void Handle(const std::string& path, Handler handler);
    void HandleRequest(const std::string& path, RequestHandler handler);
    // Every path that goes on after the prefix (when no exact handler has it).
    void HandleRequestPrefix(const std::string& prefix, RequestHandler handler);
    void SetObserver(std::function<void(const std::string&)> observer) { m_observer = std::move(observer); }
    void Start();

private:
    void Run();
    void Serve(int fd);

    int m_listen = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::map<std::string, Handler> m_handlers;
    std::map<std::string, RequestHandler> m_requestHandlers;
    std::map<std::string, RequestHandler> m_prefixHandlers;
    std::function<void(const std::string&)> m_observer;
};

}  // namespace tvk::testworld
