// The market price digest against the test world's web content over real
// HTTP, stored in a real "gedigest.sql" in a temporary home, on a clock the
// test moves.
#include "quellclient/market/stock_price_cache.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <chrono>
#include <string>
#include <thread>

#include "client_home.h"
#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "log_capture.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk::quellmark {
namespace {

// Seconds, as Now() expects. Time stands still unless a test moves it, so the age limits can be
// hit to the second.
int64_t g_now = 1'800'000'000;
int64_t TestClock() { return g_now; }

class StockPriceCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SQLite creates the database file but not the folders above it.
        VovoVodur3Cache::GetRootStorage().CreateDirectories();
        g_now = 1'800'000'000;
        StockPriceCache::SetClockForTesting(&TestClock);
    }
    // The clock is a global of the cache's code, so leaving it set would carry it into later
    // tests.
    void TearDown() override { StockPriceCache::SetClockForTesting(nullptr); }
    // Looks the item up until the download has been handled.
    const DataStatus& LookUpWhenSettled(StockPriceCache& cache, int64_t& price, int32_t item) {
        // A pointer, because the result changes from call to call and a reference cannot be
        // rebound. Its identity matters, as the tests compare addresses.
        const DataStatus* status = &DataStatus::MISSING;
        ::tvk::test::WaitFor([&] {
            status = &cache.GetMarketPriceForObj(price, item);
            return status != &DataStatus::NOTLOADED;
        });
        return *status;
    }
    // Changes the stored digest time through a connection of its own; key 1 is the digest time
    // row. It returns void because ASSERT_EQ needs that.
    static void WriteDigestTime(int64_t when) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(StockPriceCache::GetDatabasePath().c_str(), &db), SQLITE_OK);
        const std::string sql = "UPDATE meta SET DATA = " + std::to_string(when) + " WHERE KEY = 1";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    tvk::test::ClientHome m_home;
    testworld::World m_world {{}, nullptr};
};

TEST_F(StockPriceCacheTest, ADownloadedDigestAnswersAndSkipsWhatItCannotUse) {
    // One good line, one with an id just above the highest allowed 65534, and one whose price is
    // not a number.
    m_world.SetWebContent("digest", "text/csv", "id,price\n4151,1200000\n65535,3\n12,abc\n");
    StockPriceCache cache;
    ASSERT_TRUE(cache.Init(m_world.WebContentUrl("digest")));
    int64_t price = 0;
    // Set up before the first lookup, as the skipped lines are logged while a later lookup handles
    // the finished download.
    tvk::test::LogCapture log;
    // The first lookup starts the download and does not wait for it.
    EXPECT_EQ(&cache.GetMarketPriceForObj(price, 4151), &DataStatus::NOTLOADED);
    ASSERT_EQ(&LookUpWhenSettled(cache, price, 4151), &DataStatus::READY);
    EXPECT_EQ(price, 1200000);
    EXPECT_TRUE(log.Contains("Ignoring stock digest line: 65535,3"));
    EXPECT_TRUE(log.Contains("Encountered unparseable line in digest csv: 12,abc"));
    // The digest is current, but the line for item 12 was skipped, so this is MISSING and not
    // NOTLOADED.
    EXPECT_EQ(&cache.GetMarketPriceForObj(price, 12), &DataStatus::MISSING);
    EXPECT_EQ(m_world.WebContentRequests("digest"), 1);

    // A restart before the refresh answers from the file without a download;
    // four hours and a second on the digest counts as none and a download
    // starts.
    const int64_t digestTime = g_now;
    // 13000 is below the 13200 seconds after which a refresh is due, so the new cache has no
    // reason to ask.
    g_now = digestTime + 13000;
    StockPriceCache again;
    ASSERT_TRUE(again.Init(m_world.WebContentUrl("digest")));
    EXPECT_EQ(&again.GetMarketPriceForObj(price, 4151), &DataStatus::READY);
    EXPECT_EQ(m_world.WebContentRequests("digest"), 1);
    // One second past the lifetime of 14400: Init drops the stored time and the next lookup starts
    // a download.
    g_now = digestTime + 14401;
    StockPriceCache stale;
    ASSERT_TRUE(stale.Init(m_world.WebContentUrl("digest")));
    EXPECT_EQ(&stale.GetMarketPriceForObj(price, 4151), &DataStatus::NOTLOADED);
    ::tvk::test::WaitFor([&] { return m_world.WebContentRequests("digest") == 2; });
    EXPECT_EQ(m_world.WebContentRequests("digest"), 2);
}

TEST_F(StockPriceCacheTest, AFailedDownloadWaitsTwoMinutes) {
    // The request itself succeeds with code 200; it is the content type that makes the cache count
    // it as failed.
    m_world.SetWebContent("page", "text/html", "<html>no</html>");
    StockPriceCache cache;
    ASSERT_TRUE(cache.Init(m_world.WebContentUrl("page")));
    tvk::test::LogCapture log;
    int64_t price = 0;
    cache.GetMarketPriceForObj(price, 4151);
    // The lookup is repeated inside the wait because a finished request is handled by a lookup,
    // not by itself.
    ASSERT_TRUE(::tvk::test::WaitFor([&] {
        cache.GetMarketPriceForObj(price, 4151);
        return log.Contains("error downloading stock price digest 200: <html>no</html>");
    }));
    // Four steps of 30 seconds end exactly on the retry time, which is not yet past, so no second
    // request may start.
    for (int second = 0; second < 120; second += 30) {
        g_now += 30;
        EXPECT_EQ(&cache.GetMarketPriceForObj(price, 4151), &DataStatus::NOTLOADED);
    }
    EXPECT_EQ(m_world.WebContentRequests("page"), 1);
    // At 121 seconds the retry time lies behind the clock, and the next lookup asks again.
    g_now += 1;
    cache.GetMarketPriceForObj(price, 4151);
    ::tvk::test::WaitFor([&] { return m_world.WebContentRequests("page") == 2; });
    EXPECT_EQ(m_world.WebContentRequests("page"), 2);
}

TEST_F(StockPriceCacheTest, ADigestTimeInTheFutureCountsAsNone) {
    m_world.SetWebContent("digest", "text/csv", "id,price\n4151,5\n");
    {
        StockPriceCache cache;
        ASSERT_TRUE(cache.Init(m_world.WebContentUrl("digest")));
        int64_t price = 0;
        cache.GetMarketPriceForObj(price, 4151);
        ASSERT_EQ(&LookUpWhenSettled(cache, price, 4151), &DataStatus::READY);
    }
    // The first cache has gone out of scope and closed the file. Sixty seconds ahead is enough, as
    // any time later than now is refused.
    WriteDigestTime(g_now + 60);
    StockPriceCache cache;
    ASSERT_TRUE(cache.Init(m_world.WebContentUrl("digest")));
    int64_t price = 0;
    EXPECT_EQ(&cache.GetMarketPriceForObj(price, 4151), &DataStatus::NOTLOADED);
}

TEST_F(StockPriceCacheTest, OnlyHttpsOrThisComputersHttpIsAsked) {
    struct Case {
        const char* address;
        bool allowed;
    };
    const Case cases[] = {
        {"https://prices.example/digest.csv", true}, {"http://127.0.0.1:8080/d", true},
        {"http://localhost/d", true},                {"http://prices.example/d", false},
        {"http://127.0.0.1.evil.example/d", false},  {"ftp://x/d", false},
        {"https://", false},                         {"file:///etc/passwd", false},
    };
    for (const Case& c : cases) EXPECT_EQ(StockPriceCache::IsAllowedAddress(c.address), c.allowed) << c.address;
    StockPriceCache cache;
    // Init succeeds for a refused address; the refusal shows in the lookup, which is MISSING
    // because the database was never opened.
    ASSERT_TRUE(cache.Init("http://prices.example/d"));
    int64_t price = 0;
    EXPECT_EQ(&cache.GetMarketPriceForObj(price, 1), &DataStatus::MISSING);
}

TEST_F(StockPriceCacheTest, ALocalDigestLoadsWithoutBecomingTheAddress) {
    const std::string path = m_home / "digest.csv";
    {
        std::ofstream out(path, std::ios::binary);
        // Id 0 and price 0 are each one below the lowest allowed value, 65534 is the highest id,
        // and "xx" is short enough to be dropped without a log entry.
        out << "header\n0,5\n7,0\n65534,7\nxx\n";
    }
    // The address stays the download address: it is asked (and fails, as it
    // serves nothing), the prices from the file stay.
    StockPriceCache cache;
    ASSERT_TRUE(cache.Init(m_world.WebContentUrl("digest")));
    tvk::test::LogCapture log;
    // Load also starts the download that is due, and the file is read without waiting for it.
    ASSERT_TRUE(cache.Load(Filename(path.c_str())));
    EXPECT_TRUE(log.Contains("Ignoring stock digest line: 0,5"));
    EXPECT_TRUE(log.Contains("Ignoring stock digest line: 7,0"));
    int64_t price = 0;
    EXPECT_EQ(&cache.GetMarketPriceForObj(price, 65534), &DataStatus::READY);
    EXPECT_EQ(price, 7);
    EXPECT_TRUE(::tvk::test::WaitFor([&] {
        cache.GetMarketPriceForObj(price, 65534);
        return log.Contains("error downloading stock price digest 404");
    }));
    // The failure set the next try 120 seconds ahead and the clock has not moved, so repeated
    // lookups add no request.
    EXPECT_EQ(m_world.WebContentRequests("digest"), 1);
    // A failed download changes just the time of the next try; the digest time from the file
    // stays, and with it the READY status.
    EXPECT_EQ(&cache.GetMarketPriceForObj(price, 65534), &DataStatus::READY);
    EXPECT_EQ(price, 7);

    // Without a final line feed nothing is read; a missing file is false.
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "header\n1,2";
    }
    // The database is open by now, so the false comes from the check of the last byte, before any
    // line is read.
    EXPECT_FALSE(cache.Load(Filename(path.c_str())));
    EXPECT_TRUE(log.Contains("error downloading stock price digest: Did not end in a line feed."));
    EXPECT_FALSE(cache.Load(Filename((m_home / "none.csv").c_str())));
    // A cache without an address opens the database for a local digest.
    StockPriceCache local;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "header\n3,4\n";
    }
    // Init was never called on this cache: Load makes the inner object with an empty address, so
    // there is nothing to download.
    ASSERT_TRUE(local.Load(Filename(path.c_str())));
    EXPECT_EQ(&local.GetMarketPriceForObj(price, 3), &DataStatus::READY);
    EXPECT_EQ(price, 4);
}

// ReadDigest is static and hands its lines to a sink, so this needs neither the fixture nor a
// database.
TEST(StockPriceDigest, LinesAreCheckedOneByOne) {
    // After the header, "1,1" and "2,3" with its carriage return are good. The empty line, the
    // lone carriage return and ",5" are too short, "12," has no price, "9,9x" has a trailing
    // letter, and the 300 digits exceed the limit of 250.
    const std::string digest = "h\n1,1\n\n\r\n12,\n,5\n9,9x\n2,3\r\n" + std::string(300, '1') + "\n";
    int32_t stored = 0;
    std::vector<std::pair<int32_t, int64_t>> seen;
    ASSERT_TRUE(StockPriceCache::ReadDigest(reinterpret_cast<const uint8_t*>(digest.data()), digest.size(),
                                            [&](int32_t id, int64_t price) { seen.push_back({id, price}); }, stored));
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int64_t>> {{1, 1}, {2, 3}}));
}

// The client reads the digest address from the test world's configuration
// document ("gedigesturl") and its lookups download from there.
TEST_F(StockPriceCacheTest, TheClientTakesTheAddressFromTheConfigurationDocument) {
    m_world.SetWebContent("digest", "text/csv", "id,price\n4151,1200000\n");
    m_world.SetConfigEntry("gedigesturl", m_world.WebContentUrl("digest"));
    // The app owns the client and its price cache, so it must outlive the references taken below.
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    client.GetSettings().SetModeWhereForTesting(int32_t(ModeWhere::LOCAL.id));
    client.SetJavConfigReader(m_world.ConfigUri());
    int state = client.LoadJavConfigFromUrl();
    // The load is polled: each call returns the current state. With 5000 rounds of 2 milliseconds
    // the loop gives up after ten seconds or a little more.
    for (int i = 0; i < 5000 && state == javapal::JAVCONFIG_FETCHING; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        state = client.LoadJavConfigFromUrl();
    }
    ASSERT_EQ(state, javapal::JAVCONFIG_LOADED);
    ASSERT_TRUE(client.GetConfigDocument().ReadJavConfigParameters());
    EXPECT_EQ(client.GetConfigDocument().GetPriceDigestUrl(), m_world.WebContentUrl("digest"));
    int64_t price = 0;
    StockPriceCache& cache = client.GetStockMarket().GetPriceCache();
    // NOTLOADED already shows that the address arrived, since a cache without one would answer
    // MISSING.
    EXPECT_EQ(&cache.GetMarketPriceForObj(price, 4151), &DataStatus::NOTLOADED);
    ASSERT_EQ(&LookUpWhenSettled(cache, price, 4151), &DataStatus::READY);
    EXPECT_EQ(price, 1200000);
    EXPECT_EQ(m_world.WebContentRequests("digest"), 1);
}

}  // namespace
}  // namespace tvk::quellmark
