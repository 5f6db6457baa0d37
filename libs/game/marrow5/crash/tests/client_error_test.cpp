/*
 * Runs ClientError against a local test world that records the requests it receives, and checks
 * both what is sent and what is logged. A fixed source supplies the facts of each report, and
 * tests change its address, extra data or extra text before they report. Posted reports are
 * decoded back from the form body to bytes, while the stack layout is read straight from
 * BuildReport without sending anything. The remaining tests cover the checksum, the counting of
 * repeats and the refused addresses.
 */
#include "game/marrow5/crash/client_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hal/http/form_encoding.h"
#include "hal/system/callstack/callstack.h"
#include "log_capture.h"
#include "testworld/account_service.h"
#include "testworld/world.h"
#include "tvl/string/base64.h"
#include "tvl/string/crc32.h"

namespace tvk::game {
namespace {

// Its values are picked to expose encoding slips: the token holds a form separator, the user name
// has a character outside ASCII, and the trailer's two bytes differ, so a swapped byte order would
// show.
class FixedSource final : public ClientErrorSource {
public:
    std::string GetWorldAddress() override { return world; }
    std::string GetClientToken() override { return "tok&en"; }
    std::string GetVyrValue() override { return "v1"; }
    int32_t GetClientID() override { return 77; }
    std::string GetUser() override { return "Zo\xC3\xAB Q"; }  // UTF-8
    uint16_t GetTrailerNumber() override { return 0xBEEF; }
    void WriteExtraData(Packet& packet) override {
        for (uint8_t b : extraData) packet.p1(b);
    }
    std::string GetExtraText() override { return extraText; }

    std::string world;
    std::vector<uint8_t> extraData;
    std::string extraText;
};

callstack::Callstack StackOf(std::vector<uint64_t> frames) {
    callstack::Callstack stack;
    stack.SetFrames(frames.data(), frames.size());
    return stack;
}

// The fixture is built anew for each test, so the filter starts with no remembered errors and the
// counts of recorded reports start from zero. The world's own address is plain http and passes the
// address check as a loopback host.
class ClientErrorTest : public ::testing::Test {
protected:
    ClientErrorTest() : m_world({}, [](const std::string&) {}) { m_source.world = m_world.StoreHttpBase(); }

    // The report bytes of one recorded request.
    static std::vector<uint8_t> ReportBytes(const testworld::WebRequest& request) {
        const auto form = testworld::ParseFormBody(request.body);
        std::vector<uint8_t> bytes;
        // An EXPECT, since the ASSERT macros need a function that returns void.
        EXPECT_TRUE(Base64::Instance().DecodeString(bytes, form.at("data")));
        return bytes;
    }

    testworld::World m_world;
    FixedSource m_source;
    // Keeps a pointer to m_source, so it is declared after it and destroyed before it.
    ClientError m_errors{m_source};
};

TEST_F(ClientErrorTest, ChecksumIsTheMessageCrcTurnedByEachFrame) {
    const uint32_t plain = CRC32("abc", 3, 0xFFFFFFFFu);
    EXPECT_EQ(ClientError::GetErrorCRC("abc", nullptr), plain);
    const callstack::Callstack none = StackOf({});
    EXPECT_EQ(ClientError::GetErrorCRC("abc", &none), plain);
    // The first address has high bits set to show that only its low half, 0x22334455, enters the
    // checksum. The second frame is mixed into the already turned result, not into the plain
    // checksum.
    const callstack::Callstack two = StackOf({0x1111111122334455ull, 0x99});
    const uint32_t once = ((plain >> 8) | (plain << 24)) ^ 0x22334455u;
    EXPECT_EQ(ClientError::GetErrorCRC("abc", &two), ((once >> 8) | (once << 24)) ^ 0x99u);
}

TEST_F(ClientErrorTest, ReportGoesToTheWorldWithItsFieldsInTheBody) {
    m_source.extraData = {1, 2, 3};
    // Asks for the stack but passes none, which must give a frame count of 0 and not a crash.
    m_errors.ReportError("abc", nullptr, ClientError::INCLUDE_STACK);
    const auto reports = m_world.EngineErrorReports();
    // Stops the test here if nothing arrived, because the next line reads the first element.
    ASSERT_EQ(reports.size(), 1u);
    const testworld::WebRequest& r = reports[0];
    EXPECT_EQ(r.method, "POST");
    // Only the time and the versions in the address.
    EXPECT_EQ(r.query.find("clientToken"), std::string::npos);
    EXPECT_EQ(r.query.find("u="), std::string::npos);
    EXPECT_EQ(r.query.find("cid"), std::string::npos);
    EXPECT_NE(r.query.find("&c=930&cs=1&devbuild=1"), std::string::npos);
    EXPECT_EQ(r.query.rfind("timeStamp=", 0), 0u);
    const auto form = testworld::ParseFormBody(r.body);
    EXPECT_EQ(form.at("clientToken"), "tok&en");
    EXPECT_EQ(form.at("vyr"), "v1");
    EXPECT_EQ(form.at("u"), "Zo\xEB Q");  // sent in code page 1252
    EXPECT_EQ(form.at("cid"), "77");
    // Without a stack: the message, a frame count of 0, the extra data and
    // the trailer number.
    const std::vector<uint8_t> expected = {'a', 'b', 'c', 0, 0, 0, 0, 3, 1, 2, 3, 0xBE, 0xEF};
    // The 13 bytes are "abc" with its terminating zero, the frame count 0, the length 3 with its
    // three bytes, and 0xBEEF, with the high byte first in each 16-bit number.
    EXPECT_EQ(ReportBytes(r), expected);
}

TEST_F(ClientErrorTest, StackFramesAndExtraTextFollowTheMessage) {
    m_source.extraText = "more";
    const callstack::Callstack stack = StackOf({0x10, 0x20});
    const Packet report = m_errors.BuildReport("x", &stack, ClientError::INCLUDE_STACK);
    // Reads the fields back in the order they were written; each read depends on the ones before
    // it having consumed the right number of bytes.
    Packet read(report.GetDataPtr(), report.GetSize());
    EXPECT_EQ(read.gStringCP1252ToUTF8(false), "x");
    EXPECT_EQ(read.g2(), 2);
    EXPECT_EQ(read.g1(), 8);
    // Addresses are compared after the same GetBinaryAddress conversion that the report applies,
    // so the test doesn't depend on where the program was loaded.
    EXPECT_EQ(read.g8(), callstack::GetBinaryAddress(callstack::g_mainPtr));
    EXPECT_EQ(read.g8(), callstack::GetBinaryAddress(reinterpret_cast<const void*>(0x10)));
    EXPECT_EQ(read.g8(), callstack::GetBinaryAddress(reinterpret_cast<const void*>(0x20)));
    EXPECT_EQ(read.g1(), 1);
    EXPECT_EQ(read.gStringCP1252ToUTF8(false), "more");
    EXPECT_EQ(read.g2(), 0);
    EXPECT_EQ(read.g2(), 0xBEEF);
    EXPECT_TRUE(read.Ok());
    // Nothing may be left over: a predicted size larger than the 39 bytes written would leave
    // unread bytes at the end.
    EXPECT_EQ(read.GetPos(), read.GetSize());
    // Without flag bit 0 the stack is left out.
    EXPECT_EQ(m_errors.BuildReport("x", &stack, 0).GetSize(), 2u + 2 + 2 + 2);
}

TEST_F(ClientErrorTest, RepeatsAreCountedThenSilenced) {
    const callstack::Callstack stack = StackOf({0x40});
    const uint8_t flags = ClientError::FILTER | ClientError::LOG;
    test::LogCapture log;
    // Call 1 is sent, calls 2 to 100 are logged with their number, and call 101 does neither.
    for (int i = 1; i <= 101; ++i) m_errors.ReportError("Broken\r\nsecond line", &stack, flags);
    EXPECT_EQ(m_world.EngineErrorReports().size(), 1u);
    // The first call logs the whole message, where a line end and not "[x" follows "Broken", so it
    // isn't counted here.
    EXPECT_EQ(log.Count("Broken [x"), 99u);  // the 2nd to 100th
    EXPECT_TRUE(log.Contains("Broken [x2]"));
    EXPECT_TRUE(log.Contains("Broken [x99]"));
    EXPECT_EQ(log.Count("Broken [x100] Not showing this error any more"), 1u);
    EXPECT_FALSE(log.Contains("[x101]"));
    EXPECT_FALSE(log.Contains("tok&en"));  // the token is never logged
    // Another stack is another error, sent once more.
    const callstack::Callstack other = StackOf({0x41});
    // The frame 0x41 in place of 0x40 gives a different checksum, so this call is new and is sent;
    // the identical one after it is filtered.
    m_errors.ReportError("Broken\r\nsecond line", &other, flags);
    m_errors.ReportError("Broken\r\nsecond line", &other, flags);
    EXPECT_EQ(m_world.EngineErrorReports().size(), 2u);
    // Without filtering every report is sent.
    m_errors.ReportError("Broken\r\nsecond line", &stack, 0);
    EXPECT_EQ(m_world.EngineErrorReports().size(), 3u);
}

TEST_F(ClientErrorTest, AddressesThatAreNotSentTo) {
    struct Case {
        const char* address;
        const char* logged;
    };
    // Each address fails at a different step: no address at all, a host that isn't loopback, a
    // name that only begins like a loopback address, and a scheme refused before its host is
    // looked at.
    const Case cases[] = {
        {"", "Following error occurred but was not reported due to no world address:\nabc"},
        {"http://example.com", "the world address is not https"},
        {"http://127.0.0.1.example.com", "the world address is not https"},
        {"ftp://127.0.0.1", "the world address is not https"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        m_source.world = c.address;
        // A new capture for each case, so a line logged for an earlier address can't satisfy this
        // one.
        test::LogCapture log;
        m_errors.ReportError("abc", nullptr, ClientError::LOG);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_FALSE(log.Contains("Reporting error to"));
    }
    EXPECT_TRUE(m_world.EngineErrorReports().empty());
    // These addresses are only checked and never contacted, so nothing has to listen on them.
    for (const char* allowed : {"https://errors.example.com", "http://127.0.0.1:9", "http://localhost/x", "http://[::1]:80"}) {
        EXPECT_TRUE(ClientError::IsAllowedAddress(allowed)) << allowed;
    }
}

}  // namespace
}  // namespace tvk::game
