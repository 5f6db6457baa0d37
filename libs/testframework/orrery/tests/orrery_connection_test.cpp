// The automation link against a loopback server that speaks its frames:
// incoming commands, metadata, scripts, screenshot requests and shut-down;
// outgoing ready signal, console output, log lines, results and screenshots.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "clientstream/client_stream.h"
#include "hal/ping/ping.h"
#include "console/console.h"
#include "framework/graphicsapp/graphics_app.h"
#include "graphics/graphicutils/screengrabber.h"
#include "file_test_folder.h"
#include "hal/thread/this_thread.h"
#include "hal/thread/thread.h"
#include "log_capture.h"
#include "tcp_test_listener.h"
#include "testframework/orrery/orrery_connection.h"
#include "testframework/test_runner.h"
#include "testframework/test_vm.h"
#include "wait_for.h"

namespace tvk::testframework {
namespace {

using graphicutils::Screengrabber;

// Compared byte for byte with the string in the ready frame, so a change to the text the link
// sends has to be made here too.
constexpr const char* READY_TEXT = "Application is ready for further processing!";

// One frame as Drain cuts it from the stream. The payload starts after the type byte, and raw
// stays empty for every type but 4, whose picture bytes follow outside the counted length.
struct Frame {
    uint8_t type = 0;
    std::vector<uint8_t> payload;
    std::vector<uint8_t> raw;  // bytes that followed a screenshot frame

    // Big-endian, as in the length prefix: the bytes 12 34 give 0x1234 = 4660. The index is not
    // checked, so both at and at + 1 must lie inside the payload.
    uint16_t U16(size_t at) const { return static_cast<uint16_t>((payload[at] << 8) | payload[at + 1]); }
    // A string as the application sends it: length + 1, bytes, 0.
    std::string String(size_t at) const {
        // The length counts the terminator: "hi" travels as 00 03 68 69 00, and the result drops
        // the final 0. The string has to be the last field of its frame, so at is whatever
        // precedes it: 0 for plain text, 1 after a log level, 6 after the three numbers of a
        // screenshot.
        const size_t length = U16(at);
        EXPECT_GE(length, 1u);
        EXPECT_EQ(payload.size(), at + 2 + length) << "string does not end the frame";
        EXPECT_EQ(payload[at + 2 + length - 1], 0) << "string not terminated";
        return std::string(payload.begin() + static_cast<long>(at) + 2,
                           payload.begin() + static_cast<long>(at + 2 + length - 1));
    }
};

// A server string: Windows-1252 bytes and a terminator, no length.
std::string ServerString(const std::string& text) { return text + std::string(1, '\0'); }

// Streams share one pinger whose threads log when they measure, at a time of
// their own. The logger must not be logged to while sinks are added or
// removed, which every test here does; one stream kept for the whole program,
// with its ping of the loopback address finished, lets every later stream
// answer from that result, so no other thread logs meanwhile.
class QuietPingerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The listener comes first because the stream connects to its address.
        m_listener = std::make_unique<test::TcpTestListener>();
        m_stream = std::make_unique<ClientStream>(m_listener->Address().c_str(), 1024, 1024, -1, -1, false);
        ASSERT_EQ(m_stream->GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
        m_listener->Accept();
        shared_ptr<network::Ping> pinger = ClientStream::GetConnectionPing();
        ASSERT_TRUE(pinger);
        // Returning earlier would let the ping threads log during the first tests, while those add
        // and remove sinks.
        ASSERT_TRUE(test::WaitFor([&] { return pinger->AllFinished(); }));
    }
    void TearDown() override {
        m_stream.reset();
        m_listener.reset();
    }

private:
    std::unique_ptr<test::TcpTestListener> m_listener;
    std::unique_ptr<ClientStream> m_stream;
};

// The variable exists only so that the registration runs during static initialisation, before the
// tests start. GoogleTest takes ownership of the environment and deletes it.
const ::testing::Environment* const g_quietPinger = ::testing::AddGlobalTestEnvironment(new QuietPingerEnvironment);

// Gives the tests an application whose running flag can be set and read; its loop functions do
// nothing.
class TestApp : public GraphicsApp {
public:
    void MainLogic(bool) override {}
    void MainDraw(float) override {}
};

// Holds both ends of one connection: link is the side under test and fd the server's side. The
// test drives both from a single thread by sending bytes on fd, calling MainLogic and reading the
// answer with Drain.
class OrreryTest : public ::testing::Test {
protected:
    void SetUp() override { this_thread::SetMainThread(true); }
    void TearDown() override {
        // The link goes first because its destructor services the connection once more and
        // detaches its sinks; the singletons it may use there must still exist. They are destroyed
        // only if the test made them, which leaves the next test free to create its own.
        link.reset();
        if (Screengrabber::InstancePtr() != nullptr) Screengrabber::Destroy();
        if (TestRunner::InstancePtr() != nullptr) TestRunner::Destroy();
    }

    void Connect(uint8_t flags) {
        // Init blocks until it is connected, yet Accept can follow on the same thread: the kernel
        // completes the handshake for a listening socket before the server accepts.
        ASSERT_TRUE(link->Init("127.0.0.1", std::to_string(listener.Port()), flags));
        EXPECT_EQ(link->GetLinkState(), OrreryConnection::LINK_CONNECTED);
        fd = listener.Accept();
        ASSERT_GE(fd, 0);
        // Each piece the test sends must reach the link at once.
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    }

    // A console command "tick" that counts its runs in ticks.
    void AddTickCommand() {
        console.AddCommand("tick", [this]() { ++ticks; }, -1);
    }

    // Connected with the console on: each console line the server sends is
    // run as a command.
    void ConnectWithConsole() {
        Connect(OrreryConnection::ENABLE_CONSOLE);
        link->SetupConsoleHandling(&console, [c = &console](const char* line) {
            c->ExecuteCommand(StringView(line), false, StringView(), -1, false);
        });
    }

    void SendBytes(const std::string& bytes) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return, which fails the
        // test; otherwise SIGPIPE would end the whole test program.
        ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    // The length covers the type byte and the payload but not itself. Type 1 with "tick" and its
    // terminator has 5 payload bytes, so the length is 6 and the frame is 00 06 01 74 69 63 6B 00,
    // 8 bytes in all. Only 16 bits of length are written, so the payload may have at most 65534
    // bytes.
    static std::string FrameBytes(uint8_t type, const std::string& payload) {
        const size_t length = payload.size() + 1;
        std::string out;
        out.push_back(static_cast<char>(length >> 8));
        out.push_back(static_cast<char>(length & 0xFF));
        out.push_back(static_cast<char>(type));
        return out + payload;
    }
    void Send(uint8_t type, const std::string& payload) { SendBytes(FrameBytes(type, payload)); }

    // Every frame the link has written so far (its writes are complete when
    // its calls return).
    std::vector<Frame> Drain() {
        uint8_t buffer[65536];
        for (;;) {
            // Never waits: -1 means that nothing more is there now and 0 that the link has closed
            // its end. Both end the loop, and what arrived before is still parsed.
            const ssize_t n = recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (n <= 0) break;
            m_bytes.insert(m_bytes.end(), buffer, buffer + n);
        }
        std::vector<Frame> frames;
        size_t pos = 0;
        // pos never passes the end of the buffer, so the unsigned subtraction cannot wrap.
        while (m_bytes.size() - pos >= 2) {
            const size_t length = (m_bytes[pos] << 8) | m_bytes[pos + 1];
            // An incomplete frame stays in the buffer for a later call. A length of 0 leaves no
            // room for a type byte, so parsing stops there as well.
            if (m_bytes.size() - pos - 2 < length || length == 0) break;
            Frame frame;
            frame.type = m_bytes[pos + 2];
            // The payload is length - 1 bytes long, because the length also counts the type byte.
            frame.payload.assign(m_bytes.begin() + static_cast<long>(pos) + 3,
                                 m_bytes.begin() + static_cast<long>(pos + 2 + length));
            size_t next = pos + 2 + length;
            if (frame.type == 4) {
                // The picture is announced as block count, block size and remainder. With 2, 8192
                // and 100 there are 2 * 8192 + 100 = 16484 raw bytes behind the frame. They have
                // no header of their own, so reading on without skipping them would take picture
                // data for a frame length.
                const size_t rawSize = size_t(frame.U16(0)) * frame.U16(2) + frame.U16(4);
                // pos has not moved yet, so the announcement is kept together with its partial
                // picture and parsed again by the next call.
                if (m_bytes.size() - next < rawSize) break;
                frame.raw.assign(m_bytes.begin() + static_cast<long>(next),
                                 m_bytes.begin() + static_cast<long>(next + rawSize));
                next += rawSize;
            }
            frames.push_back(std::move(frame));
            pos = next;
        }
        // Removes only what was returned; the start of an unfinished frame remains at the front.
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<long>(pos));
        return frames;
    }
    static std::vector<Frame> OfType(const std::vector<Frame>& frames, uint8_t type) {
        std::vector<Frame> out;
        for (const Frame& frame : frames) {
            if (frame.type == type) out.push_back(frame);
        }
        return out;
    }
    // Log frames whose text contains marker: (level, text).
    static std::vector<std::pair<int, std::string>> LogLines(const std::vector<Frame>& frames,
                                                             const std::string& marker) {
        std::vector<std::pair<int, std::string>> out;
        // The marker is needed because the link forwards everything the default logger writes,
        // including lines the test did not cause.
        for (const Frame& frame : OfType(frames, 3)) {
            // The level byte comes first, so the string starts at offset 1.
            const std::string text = frame.String(1);
            if (text.find(marker) != std::string::npos) out.emplace_back(frame.payload[0], text);
        }
        return out;
    }

    test::TcpTestListener listener;
    console::Console console;  // outlives the link, which listens to it
    // Built together with the fixture, so the log sink is attached and lines are queued even
    // before a test calls Connect.
    std::unique_ptr<OrreryConnection> link = std::make_unique<OrreryConnection>();
    int fd = -1;
    int ticks = 0;
    // Received bytes not yet returned as frames. They belong to one connection and must be cleared
    // when a test moves on to another.
    std::vector<uint8_t> m_bytes;
};

TEST_F(OrreryTest, ConsoleCommandFrameRunsTheCommandAndOutputComesBack) {
    std::vector<std::string> greeted;
    console.AddCommand("greet", [&](std::string who) {
        greeted.push_back(who);
        console.AddMessage(console::LINETYPE_PLAIN, "hello %s", who.c_str());
    }, -1);
    ConnectWithConsole();

    // The single byte E9 must reach the command as the UTF-8 pair C3 A9, so this covers the
    // conversion of incoming text. The reply is expected in UTF-8, unconverted.
    Send(1, ServerString("greet Ren\xE9"));  // Windows-1252 e acute
    link->MainLogic();
    EXPECT_EQ(greeted, (std::vector<std::string>{"Ren\xC3\xA9"}));
    link->MainLogic();  // the output line is sent by the service after it was added, at the latest
    const std::vector<Frame> output = OfType(Drain(), 1);
    ASSERT_FALSE(output.empty());
    bool found = false;
    // Looks for the line among all the console output instead of requiring a single frame, since
    // other console lines may be forwarded too.
    for (const Frame& frame : output) found = found || frame.String(0) == "hello Ren\xC3\xA9";
    EXPECT_TRUE(found);
}

// A server that goes away in the middle of a frame must not leave the link
// waiting for the rest for ever: its stream notices the end and closes.
TEST_F(OrreryTest, ServerLeavingInTheMiddleOfAFrameEndsTheLink) {
    AddTickCommand();
    ConnectWithConsole();
    const std::string frame = FrameBytes(1, ServerString("tick"));
    // Four bytes are the length 00 06, the type and the "t". The link now knows that it needs 6
    // body bytes and has only 2 of them.
    SendBytes(frame.substr(0, 4));
    link->MainLogic();
    test::LogCapture log;
    listener.CloseAccepted(fd);
    // The end of the connection may take a few services to be noticed, so the link is serviced
    // repeatedly, for two seconds at most.
    EXPECT_TRUE(test::WaitFor([&] {
        link->MainLogic();
        return log.Contains("Error reading from ClientStream: ");
    }, std::chrono::seconds(2)));
    EXPECT_EQ(ticks, 0);
    link->MainLogic();
    // The extra service before this shows that the closed stream is not read again: the error is
    // logged once, not once per frame.
    EXPECT_EQ(log.Count("Error reading from ClientStream: "), 1u);
}

TEST_F(OrreryTest, FrameArrivingInPiecesIsHandledWhenComplete) {
    AddTickCommand();
    ConnectWithConsole();
    const std::string frame = FrameBytes(1, ServerString("tick"));
    // Half of the length field. The second piece brings its other byte, the type and "t", and the
    // last piece "ick" with the terminator. The command may run only after that one, and the link
    // has to remember its position between services.
    SendBytes(frame.substr(0, 1));
    link->MainLogic();
    SendBytes(frame.substr(1, 3));  // rest of the header and part of the body
    link->MainLogic();
    EXPECT_EQ(ticks, 0);
    SendBytes(frame.substr(4));
    link->MainLogic();
    EXPECT_EQ(ticks, 1);
    // One frame per service.
    Send(1, ServerString("tick"));
    Send(1, ServerString("tick"));
    // Both frames are already waiting, but this service runs only the first: ticks goes from 1 to
    // 2, and the next service makes it 3.
    link->MainLogic();
    EXPECT_EQ(ticks, 2);
    link->MainLogic();
    EXPECT_EQ(ticks, 3);
}

TEST_F(OrreryTest, ConsoleCommandsNeedTheConsoleFeatureAndAHandler) {
    // Capturing starts before Connect because the two messages about disabled features are logged
    // while the link is being initialised.
    test::LogCapture log;
    Connect(0);
    EXPECT_TRUE(log.Contains("Enabled Orrery Connection without Console - Features using console driven input"));
    EXPECT_TRUE(log.Contains("Enabled Orrery Connection without TestRunner - Features using TestRunner"));
    Send(1, ServerString("anything"));
    link->MainLogic();
    EXPECT_TRUE(log.Contains("Received console command: anything"));
    // Without the console flag a missing handler is expected, so the command is logged and nothing
    // is complained about. The second link has the flag but no handler and must report it.
    EXPECT_FALSE(log.Contains("OnConsoleCommandRequest has not been configured"));

    auto second = std::make_unique<OrreryConnection>();
    ASSERT_TRUE(second->Init("127.0.0.1", std::to_string(listener.Port()), OrreryConnection::ENABLE_CONSOLE));
    // The second link has its own server-side socket. The Send helper writes to fd, which belongs
    // to the first link, so the frame is sent by hand below.
    const int secondFd = listener.Accept();
    const std::string frame = FrameBytes(1, ServerString("anything"));
    ASSERT_EQ(send(secondFd, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    second->MainLogic();
    EXPECT_TRUE(log.Contains("OnConsoleCommandRequest has not been configured"));
}

TEST_F(OrreryTest, WelcomeAndUnknownFramesKeepTheFraming) {
    test::LogCapture log;
    bool stopped = false;
    link->SetDoShutdown([&stopped] { stopped = true; });
    Connect(0);
    // The welcome text is followed by two big-endian ports: 12 34 is 4660 and 00 07 is 7. The
    // explicit count of 4 is needed because the literal contains a zero byte, where the string
    // would otherwise end.
    Send(0, ServerString("hi there") + std::string("\x12\x34\x00\x07", 4));
    Send(9, "junk");
    Send(4, "");
    // Comes last on purpose: the callback runs only if the link found the exact end of the three
    // frames before it, two of which have types it does not handle.
    Send(6, "");
    for (int i = 0; i < 4; ++i) link->MainLogic();
    EXPECT_TRUE(log.Contains("Welcome Message: hi there"));
    EXPECT_TRUE(log.Contains("Extra listen ports are: 4660 // 7"));
    EXPECT_TRUE(log.Contains("Error - Received unexpected prot from server"));
    EXPECT_TRUE(stopped);
}

TEST_F(OrreryTest, ShutdownFrameStopsTheApplicationAndIncomingHandling) {
    TestApp app;
    app.SetAppRunning(true);
    AddTickCommand();
    link->SetDoShutdown([&app] { app.SetAppRunning(false); });
    ConnectWithConsole();
    Send(6, "");
    // Already waiting behind the shut-down frame, so the later services could read it. That ticks
    // stays 0 shows that incoming frames are no longer handled.
    Send(1, ServerString("tick"));
    link->MainLogic();
    EXPECT_TRUE(link->IsShutdownReceived());
    EXPECT_FALSE(app.GetAppRunning());
    link->MainLogic();
    link->MainLogic();
    EXPECT_EQ(ticks, 0);
    // Outgoing still works.
    link->EnqueueIngameConsoleResponse("after shutdown");
    link->MainLogic();
    const std::vector<Frame> output = OfType(Drain(), 1);
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(output[0].String(0), "after shutdown");
}

TEST_F(OrreryTest, ReadyFrameGoesOutOnceAtTheRightTime) {
    for (const bool wait : {false, true}) {
        link = std::make_unique<OrreryConnection>();
        // Bytes left over from the previous connection would be put in front of the new one's and
        // spoil the framing.
        m_bytes.clear();
        Connect(wait ? OrreryConnection::WAIT_FOR_APPLICATION_READY : 0);
        link->MainLogic();
        // The second service shows that the ready frame is not repeated; without the wait flag it
        // goes out with the first.
        link->MainLogic();
        std::vector<Frame> ready = OfType(Drain(), 0);
        if (wait) {
            EXPECT_TRUE(ready.empty());
            link->SetApplicationIsReady();
            link->MainLogic();
            link->MainLogic();
            ready = OfType(Drain(), 0);
        }
        ASSERT_EQ(ready.size(), 1u) << wait;
        EXPECT_EQ(ready[0].String(0), READY_TEXT);
    }
}

TEST_F(OrreryTest, OutgoingFramesFollowTheServiceOrder) {
    Connect(OrreryConnection::ENABLE_CONSOLE);
    // Queued in the order log, console, results, but expected on the wire as ready (0), results
    // (2), console (1), log (3). The order therefore comes from the service and not from the
    // calls.
    link->EnqueueApplicationConsoleResponse("log first queued", logger::LOGLEVEL_INFO);
    link->EnqueueIngameConsoleResponse("console line");
    link->EnqueueTestResultsResponse("<results/>");
    link->MainLogic();
    const std::vector<Frame> frames = Drain();
    std::vector<int> order;
    for (const Frame& frame : frames) {
        // Other log lines are left out because their number is not fixed; only the one queued here
        // counts for the order.
        if (frame.type != 3 || frame.String(1) == "log first queued") order.push_back(frame.type);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 2, 1, 3}));
    EXPECT_EQ(OfType(frames, 2)[0].String(0), "<results/>");
    EXPECT_EQ(LogLines(frames, "log first queued"), (std::vector<std::pair<int, std::string>>{{5, "log first queued"}}));
}

TEST_F(OrreryTest, LongLogTextIsSentInPieces) {
    struct Case {
        std::string text;
        std::vector<std::string> sent;
    };
    const std::string a2500(2500, 'a');
    const std::string b2500(2500, 'b');
    // The limit is 5000 characters a frame. Text above it is split at line breaks first: 2500 + 1
    // + 2500 = 5001 becomes two pieces without the break. A piece that is still too long is cut at
    // the limit, so 6000 becomes 5000 and 1000. Text of exactly 5000 is left whole.
    const Case cases[] = {
        {a2500 + "\n" + b2500, {a2500, b2500}},                       // 5001 characters, two lines
        {std::string(5000, 'c'), {std::string(5000, 'c')}},            // at the limit: one frame
        {"d\r\n\r\n" + std::string(5000, 'd'), {"d", std::string(5000, 'd')}},  // empty pieces dropped
        {std::string(6000, 'e'), {std::string(5000, 'e'), std::string(1000, 'e')}},
    };
    Connect(0);
    link->MainLogic();
    // Discards the ready frame and the lines logged while connecting, so that each case sees only
    // its own output.
    Drain();
    for (const Case& c : cases) {
        link->EnqueueApplicationConsoleResponse(c.text, logger::LOGLEVEL_WARN);
        link->MainLogic();
        // The logger's own lines carry "[" (level and thread tags); these do not.
        std::vector<std::string> sent;
        for (const Frame& frame : OfType(Drain(), 3)) {
            const std::string text = frame.String(1);
            if (text.find('[') != std::string::npos) continue;
            // Each piece carries the level of the whole text.
            EXPECT_EQ(frame.payload[0], logger::LOGLEVEL_WARN);
            sent.push_back(text);
        }
        EXPECT_EQ(sent, c.sent) << c.text.size();
    }
}

TEST_F(OrreryTest, ErrorsGoOutAtOnceAndWarningsWaitForTheService) {
    Connect(0);
    link->MainLogic();
    Drain();
    // The order of the two calls matters. An immediate send carries everything pending except
    // screenshots, so a warning logged before the error would leave along with it.
    LOG_ERROR("urgent marker");
    LOG_WARN("patient marker");
    // Read without a MainLogic call in between: whatever arrives here was sent from inside the
    // logging call.
    std::vector<Frame> frames = Drain();
    const auto urgent = LogLines(frames, "urgent marker");
    ASSERT_EQ(urgent.size(), 1u);
    EXPECT_EQ(urgent[0].first, logger::LOGLEVEL_ERROR);
    EXPECT_TRUE(LogLines(frames, "patient marker").empty());
    link->MainLogic();
    const auto patient = LogLines(Drain(), "patient marker");
    ASSERT_EQ(patient.size(), 1u);
    EXPECT_EQ(patient[0].first, logger::LOGLEVEL_WARN);
}

TEST_F(OrreryTest, ErrorsLoggedFromAnotherThreadAllArrive) {
    Connect(0);
    constexpr int LINES = 200;
    Thread logger("OrreryLogTest", [] {
        for (int i = 0; i < LINES; ++i) LOG_ERROR("threaded marker %d", i);
    });
    std::vector<Frame> frames;
    for (int i = 0; i < LINES; ++i) {
        link->MainLogic();
        // Reading during the loop keeps the socket's receive buffer from filling up while the
        // other thread is still sending.
        for (Frame& frame : Drain()) frames.push_back(std::move(frame));
    }
    logger.Join();
    // The loop does not wait for the thread, so lines may still be outstanding. After Join no new
    // ones can come, and this service and the last Drain collect the rest.
    link->MainLogic();
    for (Frame& frame : Drain()) frames.push_back(std::move(frame));
    const auto lines = LogLines(frames, "threaded marker");
    ASSERT_EQ(lines.size(), static_cast<size_t>(LINES));
    for (int i = 0; i < LINES; ++i) {
        // Index i must hold marker i: the lines arrive in the order in which they were logged,
        // with none lost or doubled.
        EXPECT_NE(lines[i].second.find("threaded marker " + std::to_string(i)), std::string::npos) << i;
    }
}

TEST_F(OrreryTest, OversizedFramesAreDroppedAndTheLinkGoesOn) {
    AddTickCommand();
    ConnectWithConsole();
    test::LogCapture log;
    // Incoming: a body longer than the link accepts, then a normal frame.
    Send(1, ServerString(std::string(6000, 'x')));
    Send(1, ServerString("tick"));
    link->MainLogic();
    EXPECT_TRUE(log.Contains("Dropping a frame of 6002 bytes from the automation server"));
    // 6000 characters, the terminator and the type byte make the 6002 bytes reported. The link has
    // to read past all of them; if any were left, the next service would take x characters for a
    // length and never find the "tick" frame.
    link->MainLogic();
    EXPECT_EQ(ticks, 1);

    // Outgoing: a frame of 32768 bytes or more is not sent; later ones are.
    Drain();
    link->EnqueueIngameConsoleResponse(std::string(40000, 'y'));
    link->EnqueueIngameConsoleResponse("small");
    link->MainLogic();
    const std::vector<Frame> output = OfType(Drain(), 1);
    // Only the short line arrives. The 40000-character one is given up whole, not cut, and does
    // not hold up the queue behind it.
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(output[0].String(0), "small");
    EXPECT_TRUE(log.Contains("Tried to write more than 32768 bytes to a packet "));
    EXPECT_TRUE(log.Contains("Failed to write to Orrery connection for prot: 1"));
}

TEST_F(OrreryTest, ScreenshotIsAnnouncedThenSentInBlocks) {
    // The constructor registers the instance that the calls below reach through Instance();
    // TearDown destroys it.
    new Screengrabber();
    Screengrabber::Instance().SetScreenshotSaveMode(Screengrabber::SAVE_MODE_MEMORY);
    // Noise does not compress: the PNG is larger than two blocks.
    const unsigned w = 80;
    const unsigned h = 80;
    Screengrabber::PixelBuffer pixels(size_t(w) * h * 4);
    uint32_t seed = 12345;
    // A fixed seed gives the same picture on every run. The top byte is taken because the low bits
    // of such a generator repeat after short periods.
    for (size_t i = 0; i < pixels.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        pixels[i] = static_cast<uint8_t>(seed >> 24);
    }
    Screengrabber::Instance().RequestScreenshot("frame");
    Screengrabber::Instance().WriteOutScreenshots(pixels, w, h, 4);
    ASSERT_EQ(Screengrabber::Instance().GetRecentScreenshotData().size(), 1u);
    const Packet& png = Screengrabber::Instance().GetRecentScreenshotData()[0].first;
    // A copy, because the service below empties the screengrabber's list and png refers to an
    // entry in it.
    const std::vector<uint8_t> bytes(png.GetDataPtr(), png.GetDataPtr() + png.GetSize());
    ASSERT_GT(bytes.size(), 2u * 8192u);
    // A remainder other than 0 makes sure that the shorter last block is tested as well.
    ASSERT_NE(bytes.size() % 8192u, 0u);

    Connect(0);
    link->MainLogic();
    const std::vector<Frame> shots = OfType(Drain(), 4);
    ASSERT_EQ(shots.size(), 1u);
    // A PNG of 20000 bytes, for example, is announced as 2 blocks of 8192 and a remainder of 3616.
    EXPECT_EQ(shots[0].U16(0), bytes.size() / 8192);
    EXPECT_EQ(shots[0].U16(2), 8192);
    EXPECT_EQ(shots[0].U16(4), bytes.size() % 8192);
    EXPECT_EQ(shots[0].String(6), "frame.png");
    EXPECT_EQ(shots[0].raw, bytes);
    EXPECT_TRUE(Screengrabber::Instance().GetRecentScreenshotData().empty());
    // The list is empty now, so a second service must not send the picture again.
    link->MainLogic();
    EXPECT_TRUE(OfType(Drain(), 4).empty());
}

TEST_F(OrreryTest, ScreenshotNamesFromTheServerStayInTheScreenshotFolder) {
    new Screengrabber();
    Screengrabber::Instance().SetScreenshotSaveMode(Screengrabber::SAVE_MODE_MEMORY);
    test::LogCapture log;
    Connect(0);
    // Separators and colons become "-", so "../../etc/evil" turns into the single file name
    // "..-..-etc-evil". The name ".." contains nothing to replace and would still mean the parent
    // folder, so it is refused.
    for (const char* name : {"plain", "../../etc/evil", "..", "sub\\dir:x"}) {
        Send(5, ServerString(name));
        link->MainLogic();
    }
    EXPECT_TRUE(log.Contains("Refusing screenshot name from the automation server: .."));
    Screengrabber::PixelBuffer pixels(4 * 4 * 4);
    // One call serves every outstanding request with the same pixels. The three accepted names
    // appear in the order they were asked for, and the refused one leaves no entry.
    Screengrabber::Instance().WriteOutScreenshots(pixels, 4, 4, 4);
    std::vector<std::string> names;
    for (const auto& shot : Screengrabber::Instance().GetRecentScreenshotData()) names.push_back(shot.second);
    EXPECT_EQ(names, (std::vector<std::string>{"plain.png", "..-..-etc-evil.png", "sub-dir-x.png"}));
}

TEST_F(OrreryTest, InFileModeTheServersScreenshotsAreWrittenOnlyInThePeerFolder) {
    test::TempFolder peer;
    ASSERT_TRUE(peer.Ok());
    new Screengrabber();
    Screengrabber::Instance().SetScreenshotSaveMode(Screengrabber::SAVE_MODE_FILE);
    Screengrabber::Instance().SetPeerFolder(Filename(peer.Path()));
    Connect(0);
    // The process id keeps the name apart from files of other test processes, which could
    // otherwise make the check of the working folder fail.
    const std::string name = "orrery-peer-shot-" + std::to_string(::getpid());
    Send(5, ServerString(name));
    link->MainLogic();
    Screengrabber::PixelBuffer pixels(4 * 4 * 4);
    Screengrabber::Instance().WriteOutScreenshots(pixels, 4, 4, 4);
    EXPECT_TRUE(Filename((peer / (name + ".png")).c_str()).IsFile());
    // Never in the working folder.
    EXPECT_FALSE(Filename((name + ".png").c_str()).Exists());
    EXPECT_FALSE(Screengrabber::IsPlainFileName(".."));
    EXPECT_FALSE(Screengrabber::IsPlainFileName("a/b"));
}

TEST_F(OrreryTest, TestRunnerReceivesScriptsAndMetadataAndResultsGoBack) {
    test::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    TestApp app;
    app.SetAppRunning(true);
    TestVM vm(&console);
    // Created and set up before Connect, since the flag given there binds the link to the runner.
    // TearDown destroys it.
    TestRunner* runner = new TestRunner();
    runner->SetVM(&vm);
    runner->SetApp(&app);
    runner->SetResultsFolder(folder.Path());

    Connect(OrreryConnection::ENABLE_TEST_RUNNER);
    // A script frame holds two strings, the test's name and its source. The source has one line
    // break, hence the two lines expected below.
    Send(3, ServerString("walk") + ServerString("pass\npass"));
    const std::string metadata = R"({"configuration": {"results": {"format": "junit", "write_to_file": true,
        "filename": "r.xml"}, "test_settings": {"network_supplied_tests": true}}})";
    Send(2, ServerString(metadata));
    link->MainLogic();
    link->MainLogic();
    ASSERT_EQ(runner->GetTests().size(), 1u);
    EXPECT_EQ(runner->GetTests()[0].name, "walk");
    EXPECT_EQ(runner->GetTests()[0].lines.size(), 2u);
    EXPECT_TRUE(vm.GetConfig().loaded);
    Drain();

    // The last result sends the report at once, without a service.
    runner->AddResult(::tvk::testframework::Test("walk").getResult());
    EXPECT_FALSE(app.GetAppRunning());
    const std::vector<Frame> results = OfType(Drain(), 2);
    ASSERT_EQ(results.size(), 1u);
    // The server gets exactly the text written to the results folder under the file name from the
    // metadata.
    EXPECT_EQ(results[0].String(0), test::ReadText(folder / "r.xml"));
    EXPECT_NE(results[0].String(0).find("<testcase name=\"walk\">"), std::string::npos);

    // The runner outlives the link: its callbacks are released with it.
    link.reset();
    runner->SignalTestRunCompleted();
}

TEST_F(OrreryTest, TestRunnerFramesAreDiscardedWithoutTheFeature) {
    test::LogCapture log;
    Connect(0);
    Send(2, ServerString("{}"));
    Send(3, ServerString("a") + ServerString("b"));
    // One service for each frame: both are read in full and dropped with a message, although no
    // runner exists.
    link->MainLogic();
    link->MainLogic();
    EXPECT_TRUE(log.Contains("TestRunner is not enabled - discarding Meta Data packet"));
    EXPECT_TRUE(log.Contains("TestRunner is not enabled - discarding RunScript Data packet"));
}

TEST_F(OrreryTest, FailedConnectionReturnsFalseAndDropsTheQueue) {
    // The port is read while the listener is still open. Once it is closed nothing listens there,
    // and the connection attempt is refused.
    const std::string port = std::to_string(listener.Port());
    listener.CloseListening();
    link->EnqueueIngameConsoleResponse("never sent");
    EXPECT_FALSE(link->Init("127.0.0.1", port, 0));
    EXPECT_EQ(link->GetLinkState(), OrreryConnection::LINK_CONNECTION_FAILED);
    link->MainLogic();  // nothing to service
}

TEST_F(OrreryTest, DestructionFlushesAndDetachesTheSinks) {
    Connect(0);
    link->SetupConsoleHandling(&console, [](const char*) {});
    {
        // Takes the message of the assertion that the second call raises; the scope ends the
        // capture before the rest of the test.
        test::AssertCapture asserts;
        link->SetupConsoleHandling(&console, [](const char*) {});
        EXPECT_EQ(asserts.LastMessage(), "Attempting to call OrreryConnection::SetupConsoleHandling multiple times");
    }
    console.AddMessage(console::LINETYPE_PLAIN, "last words");
    link.reset();
    const std::vector<Frame> output = OfType(Drain(), 1);
    // No service ran after the line was added, so the destructor must have sent it. Exactly one
    // frame also shows that the rejected second setup did not register another listener.
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(output[0].String(0), "last words");
    // Neither sink is attached any more.
    console.AddMessage(console::LINETYPE_PLAIN, "after");
    // With a sink still attached, this line or the console message before it would reach a
    // destroyed link. Nothing is compared here; the calls just have to return normally.
    LOG_ERROR("after the link");
}

}  // namespace
}  // namespace tvk::testframework
