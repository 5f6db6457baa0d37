// The connection report on the test clock, the message the client sends with
// it, and the account identifier in web-content addresses.
#include "quellclient/telemetry/connection_telemetry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "hal/time/system_timer.h"
#include "quellclient/client/client.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/quell_client.h"
#include "quellclient/telemetry/endpoint_url_provider.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "recording_message_sink.h"

namespace tvk::quellmark {
namespace {
using shared::ClientProt;

using Bytes = std::vector<uint8_t>;

// Milliseconds, moved by hand in each test; TestClock multiplies them up to nanoseconds, so 1 ms
// becomes 1000000.
int64_t g_nowMs = 0;
uint64_t TestClock() { return static_cast<uint64_t>(g_nowMs) * 1000000ull; }

class ConnectionTelemetryTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_nowMs = 5000;
        SystemTimer::SetTimeSourceForTesting(TestClock);
        // The clock under test never goes back: without this reset a test starting at 5000 again
        // could be held at the later time an earlier test had reached.
        core::SafeTime::ResetForTesting();
    }
    void TearDown() override {
        SystemTimer::SetTimeSourceForTesting(nullptr);
        core::SafeTime::ResetForTesting();
    }
    // Two bytes a field, high byte first: silence at 0, login duration at 2, failed login duration
    // at 4, start value at 6, failures since the last report at 8, completed logins at 10, all
    // failures at 12.
    static Bytes Report(const shared::ConnectionTelemetry& telemetry) {
        BucketPacket packet(static_cast<uint64_t>(shared::ConnectionTelemetry::REPORT_SIZE));
        telemetry.SerialiseTelemetry(packet);
        EXPECT_EQ(packet.GetPos(), 14u);
        return Bytes(packet.GetDataPtr(), packet.GetDataPtr() + packet.GetPos());
    }
};

TEST_F(ConnectionTelemetryTest, LoginDurationIsReportedInTenMillisecondUnitsClamped) {
    struct Case {
        int64_t ms;
        uint16_t units;
    };
    // 655350 ms is exactly 65535 units, the most that two bytes hold; one millisecond less is cut
    // down to 65534, and 700000 ms would be 70000 units and is held at the limit. The clock runs
    // on from case to case, as only the difference counts.
    const Case cases[] = {{1234, 123}, {700000, 65535}, {655350, 65535}, {655349, 65534}, {9, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        shared::ConnectionTelemetry telemetry;
        telemetry.MarkLoginStarted(20);
        g_nowMs += c.ms;
        telemetry.MarkLoginComplete();
        const Bytes report = Report(telemetry);
        EXPECT_EQ(report[2], c.units >> 8);
        EXPECT_EQ(report[3], c.units & 0xFF);
        EXPECT_EQ(report[7], 20);
    }
}

TEST_F(ConnectionTelemetryTest, ReportCarriesTheSilenceBeforeTheLossAndTheCounters) {
    shared::ConnectionTelemetry telemetry;
    telemetry.MarkServerDataSeen();
    g_nowMs += 2500;
    telemetry.MarkLostCon();
    // A second loss without data since leaves the silence as it was.
    g_nowMs += 9000;
    telemetry.MarkLostCon();
    telemetry.MarkLoginStarted(40);
    g_nowMs += 300;
    telemetry.MarkLoginFailure();
    telemetry.MarkLoginStarted(40);
    g_nowMs += 50;
    telemetry.MarkReconnectComplete();
    // 2500 ms of silence give 250, the 50 ms reconnection 5 and the 300 ms failure 30. Then come
    // the start value 40, one failure since the last report, one completion and one failure in
    // all.
    EXPECT_EQ(Report(telemetry), (Bytes {0, 250, 0, 5, 0, 30, 0, 40, 0, 1, 0, 1, 0, 1}));

    BucketPacket packet(static_cast<uint64_t>(14));
    telemetry.SerialiseTelemetry(packet);
    // Writing left the position at the end, so it goes back to the start for reading.
    packet.SetPos(0);
    shared::ConnectionTelemetry readBack;
    ASSERT_TRUE(readBack.Deserialise(packet));
    // Exact only because 2500 is a multiple of ten; 2507 would come back as 2500.
    EXPECT_EQ(readBack.GetSilentTimeBeforeLoss(), 2500);
    EXPECT_EQ(readBack.GetLoginDuration(), 50);
    EXPECT_EQ(readBack.GetTotalFailures(), 1);
    // One byte short of the seventh field. Deserialise reads all the fields into locals first, so
    // a failed read leaves the members as they were.
    BucketPacket cut(static_cast<uint64_t>(13));
    EXPECT_FALSE(readBack.Deserialise(cut));
}

TEST_F(ConnectionTelemetryTest, CompletionWithoutAStartStillCountsAndKeepsTheDuration) {
    shared::ConnectionTelemetry telemetry;
    telemetry.MarkLoginStarted(20);
    g_nowMs += 100;
    telemetry.MarkLoginComplete();
    g_nowMs += 100;
    // The first completion set the start back to -1, so this one adds to the count but does not
    // stretch the duration to 200.
    telemetry.MarkLoginComplete();
    EXPECT_EQ(telemetry.GetCompletedLogins(), 2);
    EXPECT_EQ(telemetry.GetLoginDuration(), 100);
    EXPECT_TRUE(telemetry.IsReportPending());
}

TEST_F(ConnectionTelemetryTest, ClientSendsOneReportForTwoCompletions) {
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    test::RecordingMessageSink sink;
    client.GetGameSession().SetMessageSink(&sink);
    // Nothing has completed yet, so no report is pending.
    EXPECT_FALSE(client.GetGameSession().SendConnectionTelemetry());
    // Entering the login state has to start the timing by itself: the test never calls
    // MarkLoginStarted, yet expects 123 units and the start value 20 below.
    client.GetMainStates().SetMainState(STATE_LOGIN);
    g_nowMs += 1234;
    client.GetGameSession().GetConnectionTelemetry().MarkLoginComplete();
    client.GetGameSession().GetConnectionTelemetry().MarkLoginComplete();
    EXPECT_TRUE(client.GetGameSession().SendConnectionTelemetry());
    EXPECT_FALSE(client.GetGameSession().SendConnectionTelemetry());
    ASSERT_EQ(sink.GetSent().size(), 1u);
    EXPECT_EQ(sink.GetSent()[0].type, ClientProt::CONNECTION_TELEMETRY);
    // The leading 14 is the length of the report that follows. In it 123 is 1234 ms in units, 20
    // the start value and 2 the completions, both carried by the one message.
    EXPECT_EQ(sink.GetSent()[0].payload, (Bytes {14, 0, 0, 0, 123, 0, 0, 0, 20, 0, 0, 0, 2, 0, 0}));
    // The sink is declared after the app and so destroyed before it; the client must not keep its
    // address.
    client.GetGameSession().SetMessageSink(nullptr);
}

// Without a sink of its own the client sends on its game connection: the
// report is queued for the writer once the session is up.
TEST_F(ConnectionTelemetryTest, WithoutASinkTheReportGoesOutOnTheGameConnection) {
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    ServerConnection& connection = client.GetGameSession().GetOrCreateConnection();
    connection.BeginGameSession({1, 2, 3, 4});
    client.GetMainStates().SetMainState(STATE_LOGIN);
    client.GetGameSession().GetConnectionTelemetry().MarkLoginComplete();
    EXPECT_TRUE(client.GetGameSession().SendConnectionTelemetry());
    const std::vector<shared::ClientMessage> sent = connection.TakeOutgoingMessages();
    // Exactly one also shows that beginning the session and entering the login state left no other
    // message in the queue.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetType(), ClientProt::CONNECTION_TELEMETRY);
}

TEST_F(ConnectionTelemetryTest, EndpointAddressGetsTheAccountOnlyAfterLoginAndOnlyOnOurHosts) {
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    const EndpointURLProvider& provider = client.GetEndpointURLProvider();
    // A marker text: a refused request must leave it standing.
    std::string out = "unchanged";
    EXPECT_TRUE(provider.GetEndpointURL(out, "http://127.0.0.1/plain"));
    EXPECT_EQ(out, "http://127.0.0.1/plain");
    out = "unchanged";
    EXPECT_FALSE(provider.GetEndpointURL(out, "http://127.0.0.1/u=%userid%"));
    EXPECT_EQ(out, "unchanged");

    client.GetAccountData().SetAccountId(42);
    EXPECT_TRUE(provider.GetEndpointURL(out, "http://127.0.0.1/a/%userid%/b?%userid%"));
    // Only the first placeholder is filled in; the second stays as text.
    EXPECT_EQ(out, "http://127.0.0.1/a/42/b?%userid%");
    out = "unchanged";
    EXPECT_FALSE(provider.GetEndpointURL(out, "https://elsewhere.example/%userid%"));
    // Naming an accepted host in the query does not help: the host of the address itself decides.
    EXPECT_FALSE(provider.GetEndpointURL(out, "https://elsewhere.example/?h=127.0.0.1&u=%userid%"));
    EXPECT_EQ(out, "unchanged");
}

}  // namespace
}  // namespace tvk::quellmark
