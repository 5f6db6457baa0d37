#include "testframework/orrery/orrery_connection.h"

#include <algorithm>

#include "bytepacking/packet.h"
#include "clientstream/client_stream.h"
#include "core/assert.h"
#include "graphics/graphicutils/screengrabber.h"
#include "hal/file/filename.h"
#include "testframework/test_runner.h"
#include "tvl/fixed_string.h"
#include "tvl/string/string_tools.h"

namespace tvk::testframework {

namespace {

// Stream parameters: input ring, output buffer, socket receive and send
// buffers, buffered writes.
constexpr int STREAM_IN_BUFFER = 32768;
constexpr int STREAM_OUT_BUFFER = 32768;
constexpr int STREAM_RECV_BUFFER = 131072;
constexpr int STREAM_SEND_BUFFER = 8192;
constexpr bool STREAM_BUFFER_WRITES = true;

constexpr const char* READY_TEXT = "Application is ready for further processing!";
constexpr size_t FRAME_HEADER_SIZE = 3;   // length and type
constexpr size_t STRING_OVERHEAD = 3;     // length and terminator

// Wire size of a string sent by the application.
size_t StringSize(const std::string& text) { return STRING_OVERHEAD + text.size(); }

void PutString(Packet& packet, const std::string& text) {
    packet.p2(static_cast<uint16_t>(text.size() + 1));
    packet.pStringNoConversion(text.data(), text.size(), false);
}

// Splits an over-long log text into pieces the link can send: at line
// breaks first (empty pieces dropped), then pieces still too long at
// character boundaries.
std::vector<std::string> SplitLogText(const std::string& text, size_t limit) {
    std::vector<std::string> lines;
    tokenize(lines, StringView(text), "\r\n");
    std::vector<std::string> pieces;
    for (const std::string& line : lines) {
        size_t start = 0;
        while (line.size() - start > limit) {
            size_t end = start + limit;
            // Never cut inside a UTF-8 sequence.
            while (end > start + 1 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
            pieces.push_back(line.substr(start, end - start));
            start = end;
        }
        pieces.push_back(line.substr(start));
    }
    return pieces;
}

bool AllDots(const fixed_string<260>& name) {
    return std::all_of(name.begin(), name.end(), [](char c) { return c == '.'; });
}

}  // namespace

// ---- Sinks ----

OrreryLogSink::~OrreryLogSink() = default;

void OrreryLogSink::Write(const logger::LogString& line, logger::LogLevel level) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_connection != nullptr) {
        m_connection->EnqueueApplicationConsoleResponse(std::string(line.view()), level);
    }
}

void OrreryLogSink::Detach() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_connection = nullptr;
}

void OrreryConsoleSink::OnHistoryEntryAdded(const console::Line& line, bool) {
    m_connection.EnqueueIngameConsoleResponse(std::string(line.m_text.view()));
}

// ---- Connection ----

OrreryConnection::OrreryConnection() : m_logSink(make_shared<OrreryLogSink>(*this)) {
    logger::default_logger().AddSink(m_logSink);
}

OrreryConnection::~OrreryConnection() {
    MainLogic();
    if (m_consoleSink) {
        if (m_console != nullptr) {
            m_console->DetachHistoryListener(m_consoleSink.get());
        }
        m_consoleSink.reset();
    }
    if (m_boundToTestRunner) {
        // The runner outlives the link: it must not call into a dead one.
        if (TestRunner* runner = TestRunner::InstancePtr()) {
            runner->RegisterTestsCompleteFunction(TestRunner::TestsCompleteFunction());
            runner->RegisterAppCrashedFunction(TestRunner::AppCrashedFunction());
        }
    }
    if (m_logSink) {
        m_logSink->Detach();
        logger::default_logger().RemoveSink(m_logSink);
        // The logger may still hold the sink for a line in flight; the sink
        // owns its mutex, so it is released, not destroyed here.
        m_logSink.reset();
    }
}

bool OrreryConnection::IsConnected() const {
    return m_stream != nullptr && m_stream->GetConnectionStatus() == ClientStream::STATUS_CONNECTED;
}

bool OrreryConnection::Init(const std::string& address, const std::string& port, uint8_t flags) {
    m_testConfigurationFlags = flags;
    m_ready = (flags & WAIT_FOR_APPLICATION_READY) == 0;
    LOG_DEBUG("Orrery Comms Init requested with IP:%s port:%s ", address.c_str(), port.c_str());

    const std::string target = address + ":" + port;
    std::unique_ptr<ClientStream> stream = std::make_unique<ClientStream>(
        target.c_str(), STREAM_IN_BUFFER, STREAM_OUT_BUFFER, STREAM_RECV_BUFFER, STREAM_SEND_BUFFER,
        STREAM_BUFFER_WRITES);
    const bool connected = stream->GetConnectionStatus() == ClientStream::STATUS_CONNECTED;

    if (!connected) {
        std::lock_guard<std::recursive_mutex> lock(m_logSink->GetMutex());
        m_pendingLogLines.clear();
        m_linkState = LINK_CONNECTION_FAILED;
        return false;
    }

    {
        std::lock_guard<std::recursive_mutex> lock(m_logSink->GetMutex());
        m_stream = std::move(stream);
    }
    if ((flags & ENABLE_TEST_RUNNER) != 0) {
        TestRunner* runner = TestRunner::InstancePtr();
        if (TVK_VERIFY_MSG(runner != nullptr, "The test runner must exist before the automation link binds to it")) {
            runner->RegisterTestsCompleteFunction([this](const std::string& text) {
                LOG_DEBUG("Sending test results back to server: %s", text.c_str());
                EnqueueTestResultsResponse(text);
                SendPending(false);
            });
            runner->RegisterAppCrashedFunction([this] { SendPending(false); });
            m_boundToTestRunner = true;
        }
    } else {
        LOG_WARN("Enabled Orrery Connection without TestRunner - Features using TestRunner will not be enabled");
    }
    if ((flags & ENABLE_CONSOLE) == 0) {
        LOG_WARN("Enabled Orrery Connection without Console - Features using console driven input will not be "
                 "enabled");
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_logSink->GetMutex());
        m_linkState = LINK_CONNECTED;
    }
    return true;
}

void OrreryConnection::SetupConsoleHandling(console::Console* console, const ConsoleCommandFunction& onCommand) {
    if (!TVK_VERIFY_MSG(!m_consoleSink, "Attempting to call OrreryConnection::SetupConsoleHandling multiple times")) {
        return;
    }
    m_console = console;
    m_consoleSink = std::make_unique<OrreryConsoleSink>(*this);
    if (m_console != nullptr) {
        m_console->AttachHistoryListener(m_consoleSink.get());
    }
    m_onConsoleCommand = onCommand;
}

void OrreryConnection::MainLogic() {
    bool connected = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_logSink->GetMutex());
        connected = IsConnected();
    }
    if (connected) {
        if (!m_shutdownReceived) {
            ReadIncoming();
        }
        SendPending(true);
    }
    std::vector<std::string> errors;
    {
        std::lock_guard<std::recursive_mutex> lock(m_logSink->GetMutex());
        errors.swap(m_deferredErrors);
    }
    for (const std::string& error : errors) {
        LOG_ERROR("%s", error.c_str());
    }
}

void OrreryConnection::ReadIncoming() {
    std::vector<uint8_t> body;
    bool haveFrame = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_logSink->GetMutex());
        m_writing = true;
        if (!m_waitingForBody && m_stream->GetAvailable() >= 2) {
            uint8_t header[2] = {0, 0};
            if (m_stream->Read(header, 2) == 2) {
                m_expectedBodyLength = static_cast<uint16_t>((header[0] << 8) | header[1]);
                m_waitingForBody = true;
            }
        }
        if (m_waitingForBody && m_stream->GetAvailable() >= m_expectedBodyLength) {
            body.resize(m_expectedBodyLength);
            size_t got = 0;
            while (got < body.size()) {
                const size_t n = m_stream->Read(body.data() + got, body.size() - got);
                if (n == 0) break;
                got += n;
            }
            body.resize(got);
            m_waitingForBody = false;
            haveFrame = got == m_expectedBodyLength;
        }
        m_writing = false;
    }
    // Handled outside the lock: handlers log and run console commands.
    if (haveFrame) {
        HandleFrame(body);
    }
}

void OrreryConnection::HandleFrame(const std::vector<uint8_t>& body) {
    if (body.size() > SMALL_PACKET_SIZE) {
        LOG_ERROR("Dropping a frame of %zu bytes from the automation server (longest accepted: %zu)", body.size(),
                  SMALL_PACKET_SIZE);
        return;
    }
    if (body.empty() || body[0] >= static_cast<uint8_t>(OrreryConnectionServerProt::COUNT)) {
        LOG_ERROR("Error - Received unexpected prot from server");
        return;
    }
    const auto type = static_cast<OrreryConnectionServerProt>(body[0]);
    Packet packet(body.data() + 1, body.size() - 1);

    switch (type) {
        case OrreryConnectionServerProt::WELCOME_PACKET: {
            const std::string message = packet.gStringCP1252ToUTF8(false);
            const int port1 = packet.g2();
            const int port2 = packet.g2();
            if (!packet.Ok()) break;
            LOG_DEBUG("Welcome Message: %s", message.c_str());
            LOG_DEBUG("Extra listen ports are: %i // %i", port1, port2);
            return;
        }
        case OrreryConnectionServerProt::CONSOLE_COMMAND: {
            const std::string command = packet.gStringCP1252ToUTF8(false);
            if (!packet.Ok()) break;
            LOG_DEBUG("Received console command: %s", command.c_str());
            if ((m_testConfigurationFlags & ENABLE_CONSOLE) == 0) {
                return;
            }
            if (m_onConsoleCommand) {
                m_onConsoleCommand(command.c_str());
            } else {
                LOG_ERROR("OnConsoleCommandRequest has not been configured");
            }
            return;
        }
        case OrreryConnectionServerProt::SET_TEST_CONFIG: {
            const std::string metadata = packet.gStringCP1252ToUTF8(false);
            if (!packet.Ok()) break;
            if ((m_testConfigurationFlags & ENABLE_TEST_RUNNER) == 0) {
                LOG_WARN("TestRunner is not enabled - discarding Meta Data packet");
                return;
            }
            LOG_DEBUG("Incoming Meta Data: \n%s", metadata.c_str());
            if (TestRunner* runner = TestRunner::InstancePtr()) {
                runner->LoadMetadataFromRawString(metadata);
            }
            return;
        }
        case OrreryConnectionServerProt::RUN_SCRIPT: {
            const std::string name = packet.gStringCP1252ToUTF8(false);
            const std::string source = packet.gStringCP1252ToUTF8(false);
            if (!packet.Ok()) break;
            if ((m_testConfigurationFlags & ENABLE_TEST_RUNNER) == 0) {
                LOG_WARN("TestRunner is not enabled - discarding RunScript Data packet");
                return;
            }
            LOG_DEBUG("Incoming RunScript (%s): \n%s", name.c_str(), source.c_str());
            if (TestRunner* runner = TestRunner::InstancePtr()) {
                runner->LoadRunScriptFromRawString(name, source);
            }
            return;
        }
        case OrreryConnectionServerProt::UNUSED:
            return;
        case OrreryConnectionServerProt::SCREENSHOT: {
            const std::string requested = packet.gStringCP1252ToUTF8(false);
            if (!packet.Ok()) break;
            // The peer names only the file: it stays in the screenshot folder.
            const fixed_string<260> name = Filename::SanitiseFileName(fixed_string<260>(requested.c_str()));
            if (name.empty() || AllDots(name)) {
                LOG_WARN("Refusing screenshot name from the automation server: %s", requested.c_str());
                return;
            }
            graphicutils::Screengrabber* grabber = graphicutils::Screengrabber::InstancePtr();
            if (grabber == nullptr) {
                LOG_WARN("No screenshot grabber: screenshot %s not taken", name.c_str());
                return;
            }
            grabber->RequestPeerScreenshot(std::string(name.view()));
            return;
        }
        case OrreryConnectionServerProt::SHUTDOWN:
            m_shutdownReceived = true;
            if (m_doShutdown) {
                m_doShutdown();
            }
            return;
        case OrreryConnectionServerProt::COUNT:
            break;
    }
    LOG_WARN("Dropping a malformed frame of type %d from the automation server", static_cast<int>(body[0]));
}

// ---- Outgoing ----

void OrreryConnection::EnqueueApplicationConsoleResponse(const std::string& text, logger::LogLevel level) {
    std::lock_guard<std::recursive_mutex> lock(m_logSink->GetMutex());
    if (m_linkState == LINK_CONNECTION_FAILED) {
        return;  // no link and no reconnection: nothing would ever send it
    }
    m_pendingLogLines.emplace_back(text, level);
    const bool urgent = level == logger::LOGLEVEL_FATAL || level == logger::LOGLEVEL_ERROR;
    if (urgent && m_linkState == LINK_CONNECTED && !m_writing && IsConnected()) {
        m_writing = true;
        SendPendingLogLinesLocked();
        m_writing = false;
    }
}

void OrreryConnection::EnqueueIngameConsoleResponse(const std::string& text) {
    std::lock_guard<std::recursive_mutex> lock(m_logSink->GetMutex());
    m_pendingConsoleOutput.push_back(text);
}

void OrreryConnection::EnqueueTestResultsResponse(const std::string& text) {
    std::lock_guard<std::recursive_mutex> lock(m_logSink->GetMutex());
    m_pendingTestResults.push_back(text);
}

void OrreryConnection::SendPending(bool sendScreenshots) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_logSink->GetMutex());
        if (!IsConnected() || m_writing) {
            return;
        }
        m_writing = true;
        SendPendingLocked();
        m_writing = false;
    }
    if (sendScreenshots) {
        SendScreenshots();
    }
}

void OrreryConnection::SendPendingLocked() {
    if (m_ready && !m_readySent) {
        WriteStringFrame(OrreryConnectionClientProt::APPLICATION_READY, READY_TEXT);
        m_readySent = true;
    }
    // Lists are taken before sending: a line added while writing waits for
    // the next service.
    std::vector<std::string> results;
    results.swap(m_pendingTestResults);
    for (const std::string& text : results) {
        WriteStringFrame(OrreryConnectionClientProt::TEST_RESULTS, text);
    }
    std::vector<std::string> output;
    output.swap(m_pendingConsoleOutput);
    for (const std::string& text : output) {
        WriteStringFrame(OrreryConnectionClientProt::CONSOLE_OUTPUT, text);
    }
    SendPendingLogLinesLocked();
}

void OrreryConnection::SendPendingLogLinesLocked() {
    std::vector<std::pair<std::string, logger::LogLevel>> lines;
    lines.swap(m_pendingLogLines);
    for (const auto& [text, level] : lines) {
        if (text.size() <= SMALL_PACKET_SIZE) {
            WriteLogFrame(text, level);
            continue;
        }
        for (const std::string& piece : SplitLogText(text, SMALL_PACKET_SIZE)) {
            WriteLogFrame(piece, level);
        }
    }
}

void OrreryConnection::SendScreenshots() {
    graphicutils::Screengrabber* grabber = graphicutils::Screengrabber::InstancePtr();
    if (grabber == nullptr || grabber->GetRecentScreenshotData().empty()) {
        return;
    }
    for (const graphicutils::Screengrabber::ScreenshotData& shot : grabber->GetRecentScreenshotData()) {
        const Packet& png = shot.first;
        const std::string& name = shot.second;
        LOG_DEBUG("Sending screenshot %s ", name.c_str());

        const uint64_t size = png.GetSize();
        const uint64_t chunks = size / PNG_BUFFER_SIZE;
        const uint64_t remainder = size % PNG_BUFFER_SIZE;
        const size_t frameSize = FRAME_HEADER_SIZE + 6 + StringSize(name);
        if (chunks > 0xFFFF || frameSize >= ORRERY_CIRCULAR_SND_BUFFER_SIZE) {
            LOG_ERROR("Screenshot %s is too large to send (%llu bytes)", name.c_str(),
                      static_cast<unsigned long long>(size));
            continue;
        }
        Packet frame(frameSize);
        frame.p2(static_cast<uint16_t>(frameSize - 2));
        frame.p1(static_cast<uint8_t>(OrreryConnectionClientProt::SCREENSHOT));
        frame.p2(static_cast<uint16_t>(chunks));
        frame.p2(static_cast<uint16_t>(PNG_BUFFER_SIZE));
        frame.p2(static_cast<uint16_t>(remainder));
        PutString(frame, name);

        std::lock_guard<std::recursive_mutex> lock(m_logSink->GetMutex());
        if (!IsConnected()) {
            break;
        }
        m_writing = true;
        bool ok = WriteFrame(frame.GetDataPtr(), static_cast<size_t>(frame.GetSize()));
        // The PNG follows outside the frame, one block at a time.
        for (uint64_t offset = 0; ok && offset < size; offset += PNG_BUFFER_SIZE) {
            const size_t block = static_cast<size_t>(std::min<uint64_t>(PNG_BUFFER_SIZE, size - offset));
            ok = WriteFrame(png.GetDataPtr() + offset, block);
        }
        if (!ok) {
            fixed_string<96> error;
            error.sprintf("Failed to write to Orrery connection for prot: %i",
                          static_cast<int>(OrreryConnectionClientProt::SCREENSHOT));
            m_deferredErrors.emplace_back(error.c_str());
        }
        m_writing = false;
    }
    grabber->ClearRecentScreenshotData();
}

bool OrreryConnection::WriteStringFrame(OrreryConnectionClientProt type, const std::string& text) {
    const size_t frameSize = FRAME_HEADER_SIZE + StringSize(text);
    bool ok = false;
    if (frameSize >= ORRERY_CIRCULAR_SND_BUFFER_SIZE) {
        fixed_string<96> error;
        error.sprintf("Tried to write more than %i bytes to a packet ", static_cast<int>(ORRERY_CIRCULAR_SND_BUFFER_SIZE));
        m_deferredErrors.emplace_back(error.c_str());
    } else {
        Packet frame(frameSize);
        frame.p2(static_cast<uint16_t>(frameSize - 2));
        frame.p1(static_cast<uint8_t>(type));
        PutString(frame, text);
        ok = WriteFrame(frame.GetDataPtr(), static_cast<size_t>(frame.GetSize()));
    }
    if (!ok) {
        fixed_string<96> error;
        error.sprintf("Failed to write to Orrery connection for prot: %i", static_cast<int>(type));
        m_deferredErrors.emplace_back(error.c_str());
    }
    return ok;
}

bool OrreryConnection::WriteLogFrame(const std::string& text, logger::LogLevel level) {
    const size_t frameSize = FRAME_HEADER_SIZE + 1 + StringSize(text);
    bool ok = false;
    if (frameSize < ORRERY_CIRCULAR_SND_BUFFER_SIZE) {
        Packet frame(frameSize);
        frame.p2(static_cast<uint16_t>(frameSize - 2));
        frame.p1(static_cast<uint8_t>(OrreryConnectionClientProt::LOG_LINE));
        frame.p1(static_cast<uint8_t>(level));
        PutString(frame, text);
        ok = WriteFrame(frame.GetDataPtr(), static_cast<size_t>(frame.GetSize()));
    }
    if (!ok) {
        m_deferredErrors.emplace_back("Failed to write to Orrery connection");
    }
    return ok;
}

bool OrreryConnection::WriteFrame(const uint8_t* bytes, size_t count) {
    if (!IsConnected()) {
        return false;
    }
    if (m_stream->Write(bytes, count) != count) {
        // The buffer still holds an earlier write the socket did not take.
        m_stream->Flush();
        if (m_stream->Write(bytes, count) != count) {
            return false;
        }
    }
    m_stream->Flush();
    return true;
}

void InstallOrreryLink() {
    SetAutomationLinkMaker([]() -> std::unique_ptr<AutomationLink> { return std::make_unique<OrreryConnection>(); });
}

}  // namespace tvk::testframework
