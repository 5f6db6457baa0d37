#pragma once
// The test world's web server: HTTP/1.1 on 127.0.0.1, one request per
// connection, answered by the handler of its path (the query is handed to the
// handler). Each request is reported to the observer as one line.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace tvk::testworld {

struct WebResponse {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
};

class WebServer {
public:
    using Handler = std::function<WebResponse(const std::string& query)>;

    WebServer();
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    uint16_t Port() const { return m_port; }
    bool IsListening() const { return m_listen >= 0; }
    // Handlers are added before requests arrive.
    void Handle(const std::string& path, Handler handler);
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
    std::function<void(const std::string&)> m_observer;
};

}  // namespace tvk::testworld
