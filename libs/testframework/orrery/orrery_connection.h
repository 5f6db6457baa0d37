#pragma once
// The link to a test-automation server over TCP. The server sends console
// commands, test metadata and scripts, screenshot requests and a shut-down
// order; the application sends a ready signal, its console output, its log
// lines, test results and screenshots. Frames in both directions are a 16-bit
// big-endian length, a type byte and the payload. Serviced once per frame on
// the main thread; log lines may be queued from any thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "framework/graphicsapp/automation_link.h"
#include "logger/logger.h"
#include "tvl/fixed_function.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class ClientStream;
}

namespace tvk::testframework {

class OrreryConnection;

// Frame types the server sends.
enum class OrreryConnectionServerProt : uint8_t {
    WELCOME_PACKET = 0,
    CONSOLE_COMMAND = 1,
    SET_TEST_CONFIG = 2,
    RUN_SCRIPT = 3,
    UNUSED = 4,
    SCREENSHOT = 5,
    SHUTDOWN = 6,
    COUNT = 7,
};

// Frame types the application sends.
enum class OrreryConnectionClientProt : uint8_t {
    APPLICATION_READY = 0,
    CONSOLE_OUTPUT = 1,
    TEST_RESULTS = 2,
    LOG_LINE = 3,
    SCREENSHOT = 4,
};

// Queues every log line of the default logger on the link.
class OrreryLogSink : public logger::Sink {
public:
    explicit OrreryLogSink(OrreryConnection& connection) : m_connection(&connection) {}
    ~OrreryLogSink() override;
    void Write(const logger::LogString& line, logger::LogLevel level) override;
    // Lines written after this are dropped: the connection is going away
    // while another thread may still be logging.
    void Detach();

    // Serialises the pending log lines and every write to the stream. Taken
    // again by the thread that holds it when the stream itself logs.
    std::recursive_mutex& GetMutex() { return m_mutex; }

private:
    OrreryConnection* m_connection;
    std::recursive_mutex m_mutex;
};

// Queues every console output line on the link.
class OrreryConsoleSink : public console::HistoryListener {
public:
    explicit OrreryConsoleSink(OrreryConnection& connection) : m_connection(connection) {}
    void OnHistoryEntryAdded(const console::Line& line, bool droppedOldest) override;
    void OnHistoryCleared() override {}

private:
    OrreryConnection& m_connection;
};

class OrreryConnection final : public AutomationLink {
public:
    // Bits of the flags given to Init.
    enum InitFlags : uint8_t {
        ENABLE_TEST_RUNNER = 1,          // bind to the test runner
        ENABLE_CONSOLE = 2,              // console commands from the server are expected
        WAIT_FOR_APPLICATION_READY = 4,  // the ready frame waits for SetApplicationIsReady
    };
    enum LinkState : uint8_t {
        LINK_NOT_INITIALISED = 0,
        LINK_CONNECTED = 1,
        LINK_CONNECTION_FAILED = 2,
    };

    // Incoming body buffer and the longest log text sent in one frame.
    static constexpr size_t SMALL_PACKET_SIZE = 5000;
    static constexpr size_t PNG_BUFFER_SIZE = 8192;
    // Every outgoing frame must be shorter.
    static constexpr size_t ORRERY_CIRCULAR_SND_BUFFER_SIZE = 32768;

    using ConsoleCommandFunction = fixedfunction::function<void(const char*), 64>;
    using ShutdownFunction = AutomationLink::ShutdownFunction;

    // Attaches the log sink to the default logger: lines are queued from now.
    OrreryConnection();
    // Services the link once more, then detaches both sinks.
    ~OrreryConnection() override;
    OrreryConnection(const OrreryConnection&) = delete;
    OrreryConnection& operator=(const OrreryConnection&) = delete;

    // Connects to address:port (blocking); there is no later reconnection.
    bool Init(const std::string& address, const std::string& port, uint8_t flags) override;
    // At most once: forwards the console's output and runs the server's
    // commands through onCommand.
    void SetupConsoleHandling(console::Console* console, const ConsoleCommandFunction& onCommand);
    void SetDoShutdown(const ShutdownFunction& doShutdown) override { m_doShutdown = doShutdown; }
    void SetApplicationIsReady() override { m_ready = true; }
    // The per-frame service: handles at most one incoming frame, then sends
    // everything pending.
    void MainLogic() override;

    // Any thread. Errors and fatal errors are sent at once while connected.
    void EnqueueApplicationConsoleResponse(const std::string& text, logger::LogLevel level);
    void EnqueueIngameConsoleResponse(const std::string& text);
    void EnqueueTestResultsResponse(const std::string& text);

    LinkState GetLinkState() const { return m_linkState; }
    bool IsShutdownReceived() const { return m_shutdownReceived; }

private:
    // The fuzz target hands frames straight to the frame handler.
    friend struct OrreryConnectionFuzzAccess;

    bool IsConnected() const;
    void ReadIncoming();
    void HandleFrame(const std::vector<uint8_t>& body);
    // The whole outgoing part of the service; sendScreenshots is false for
    // the immediate sends from other threads and callbacks.
    void SendPending(bool sendScreenshots);
    void SendPendingLocked();
    void SendPendingLogLinesLocked();
    void SendScreenshots();
    bool WriteStringFrame(OrreryConnectionClientProt type, const std::string& text);
    bool WriteLogFrame(const std::string& text, logger::LogLevel level);
    // Writes bytes to the stream whole and flushes; false when it did not take them.
    bool WriteFrame(const uint8_t* bytes, size_t count);

    std::unique_ptr<ClientStream> m_stream;
    console::Console* m_console = nullptr;
    shared_ptr<OrreryLogSink> m_logSink;
    std::unique_ptr<OrreryConsoleSink> m_consoleSink;
    LinkState m_linkState = LINK_NOT_INITIALISED;
    bool m_waitingForBody = false;
    bool m_shutdownReceived = false;
    uint8_t m_testConfigurationFlags = 0;
    uint16_t m_expectedBodyLength = 0;
    ConsoleCommandFunction m_onConsoleCommand;
    ShutdownFunction m_doShutdown;
    bool m_ready = false;
    bool m_readySent = false;
    bool m_boundToTestRunner = false;
    // Set while the stream is being written under the sink's mutex: a line
    // the stream logs meanwhile is queued, not sent from inside the write.
    bool m_writing = false;
    std::vector<std::pair<std::string, logger::LogLevel>> m_pendingLogLines;
    std::vector<std::string> m_pendingConsoleOutput;
    std::vector<std::string> m_pendingTestResults;
    // Problems found while the sink's mutex was held; logged after it is
    // released so they reach the server too.
    std::vector<std::string> m_deferredErrors;
};

// Makes graphics applications built from now on carry this link (see
// framework/graphicsapp/automation_link.h).
void InstallOrreryLink();

}  // namespace tvk::testframework
