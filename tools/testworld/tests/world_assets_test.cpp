// The classic asset store against the test world program: a cachegen fixture
// reads back byte for byte, downloaded (cold) and from the disk cache (warm);
// a large archive downloads whole; every fault the world can inject is
// recovered from, a server that stops answering by the client's receive
// time-out.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "cachegen/fixture_builder.h"
#include "cask_client.h"
#include "file_test_folder.h"
#include "log_capture.h"
#include "test_world.h"

namespace {

using namespace tvk::cachegen;
using tvk::test::CaskClient;
using tvk::test::TestWorld;
using namespace tvk::quellmark::torvik3;

// A fixture written to its own folder; the source stays for comparisons.
struct BuiltFixture {
    tvk::test::TempFolder dir;
    FixtureSource source;

    explicit BuiltFixture(const std::string& json) {
        std::string error;
        EXPECT_TRUE(ReadFixtureSource(json, dir.Path(), source, error)) << error;
        EXPECT_TRUE(WriteFixture(BuildFixture(source), dir.Path(), error)) << error;
    }
    std::string Served() const { return dir / "served"; }
    // A copy of the warm disk cache in to (the client writes to its cache).
    void CopyCache(const tvk::test::TempFolder& to) const {
        for (const SourceArchive& a : source.archives) {
            const std::string name = "main_file_cache.idx" + std::to_string(a.id);
            if (!a.groups.empty()) tvk::test::WriteText(to / name, tvk::test::ReadText(dir / ("cache/" + name)));
        }
        for (const char* name : {"main_file_cache.dat2", "main_file_cache.idx255"}) {
            tvk::test::WriteText(to / name, tvk::test::ReadText(dir / (std::string("cache/") + name)));
        }
    }
};

// Every file of every group of every archive, through the archive classes.
void ExpectEveryFile(CaskClient& client, const FixtureSource& source, std::map<int, Cask*>& casks) {
    for (const SourceArchive& a : source.archives) casks[a.id] = &client.Open(a.id);
    for (const SourceArchive& a : source.archives) {
        for (const SourceGroup& g : a.groups) {
            const CaskKeyWords* key = g.key ? &*g.key : nullptr;
            for (const SourceFile& f : g.files) {
                CaskClient::Bytes out;
                ASSERT_EQ(client.Fetch(*casks[a.id], g.id, f.id, out, key), StatusReady())
                    << a.id << "/" << g.id << "/" << f.id;
                EXPECT_EQ(out, f.data) << a.id << "/" << g.id << "/" << f.id;
            }
        }
    }
}

// Every container type, with and without a key, one- and many-file groups,
// names, index formats 5 to 7 in each index compression.
const char* kEveryKind = R"({"archives": [
  {"id": 0, "index": {"format": 5, "compression": "none"}, "groups": [
    {"id": 0, "compression": "none", "files": [{"id": 0, "text": "plain"}]},
    {"id": 1, "compression": "bzip2", "files": [{"id": 0, "bytes": {"size": 3000, "seed": 1}}]},
    {"id": 2, "compression": "gzip", "files": [{"id": 0, "bytes": {"size": 1500, "seed": 2}}]},
    {"id": 5, "compression": "lzma", "files": [{"id": 0, "bytes": {"size": 800, "seed": 3}}]}]},
  {"id": 2, "index": {"format": 6, "compression": "bzip2", "version": 7}, "groups": [
    {"id": 0, "compression": "none", "key": [1, 2, 3, 4], "files": [{"id": 0, "bytes": {"size": 600, "seed": 4}}]},
    {"id": 1, "compression": "bzip2", "key": [-5, 6, 7, 8], "chunks": 2,
     "files": [{"id": 0, "bytes": {"size": 900, "seed": 5}}, {"id": 3, "text": "third"}]},
    {"id": 2, "compression": "gzip", "key": [9, 10, 11, 4000000000], "files": [{"id": 0, "bytes": {"size": 2100, "seed": 6}}]},
    {"id": 3, "compression": "lzma", "key": [13, 14, 15, 16], "files": [{"id": 0, "bytes": {"size": 70, "seed": 7}}]}]},
  {"id": 3, "index": {"format": 7, "compression": "lzma"}, "groups": [
    {"id": 4, "name": "named", "compression": "gzip", "chunks": 3,
     "files": [{"id": 0, "name": "one", "bytes": {"size": 1200, "seed": 8}}, {"id": 70000, "name": "two", "text": "far"}]}]}
]})";

// The asset requests the world logged from line `from` on ("urgent 0/1 -> ...").
std::vector<std::string> AssetRequests(const std::string& log, size_t from = 0) {
    static const std::string kPrefix = "testworld: asset request ";
    std::vector<std::string> requests;
    for (size_t n = 0, at = 0; at < log.size(); ++n) {
        const size_t end = std::min(log.find('\n', at), log.size());
        if (n >= from && log.compare(at, kPrefix.size(), kPrefix) == 0) {
            requests.push_back(log.substr(at + kPrefix.size(), end - at - kPrefix.size()));
        }
        at = end + 1;
    }
    return requests;
}

// The log's lines other than the answered requests of each group once: what
// a count of requests that is off by a few was made of.
std::string UnusualLines(const std::string& log) {
    std::string out;
    std::set<std::string> seen;
    for (size_t at = 0; at < log.size();) {
        const size_t end = std::min(log.find('\n', at), log.size());
        const std::string line = log.substr(at, end - at);
        at = end + 1;
        const size_t arrow = line.find(" -> ");
        const bool request = line.find("asset request ") != std::string::npos && arrow != std::string::npos;
        const std::string key = request ? line.substr(0, arrow) : std::string();
        if (request && line.find(" bytes", arrow) != std::string::npos && line.find(" fault ") == std::string::npos &&
            seen.insert(key).second) {
            continue;
        }
        out += line + '\n';
    }
    return out;
}

// Prefetches a whole archive into the disk cache, then reads every group back
// from there: the server is asked for nothing more.
void ExpectDownloadedWhole(CaskClient& client, Cask& cask, const SourceArchive& source, const TestWorld& world) {
    // Thousands of groups: a slow or busy machine needs longer than the
    // usual wait.
    ASSERT_TRUE(client.TickUntil([&] { return cask.GetIndexIsReady() && client.Loader().MainLogic(); },
                                 std::chrono::seconds(60)))
        << world.Log();
    const size_t asked = AssetRequests(world.Log()).size();
    for (const SourceGroup& g : source.groups) {
        CaskClient::Bytes out;
        ASSERT_EQ(client.Fetch(cask, g.id, 0, out), StatusReady()) << g.id;
        ASSERT_EQ(out, g.files[0].data) << g.id;
    }
    EXPECT_EQ(AssetRequests(world.Log()).size(), asked);
}

TEST(WorldAssets, FixtureReadsBackColdAndWarm) {
    BuiltFixture fixture(kEveryKind);
    TestWorld world(fixture.Served());
    ASSERT_TRUE(world.IsRunning()) << world.Log();
    {
        tvk::test::TempFolder cold;
        CaskClient client(world.AssetAddress(), cold.Path());
        std::map<int, Cask*> casks;
        ExpectEveryFile(client, fixture.source, casks);
        // Named lookups go through the index's name hashes.
        EXPECT_EQ(casks[3]->GetGroupId("NAMED"), 4);
        EXPECT_EQ(casks[3]->GetFileId(4, "two"), 70000);
    }
    const std::string coldLog = world.Log();
    EXPECT_NE(coldLog.find("asset request urgent 2/1 -> "), std::string::npos) << coldLog;

    // Warm: the ready disk cache holds everything but the master index.
    tvk::test::TempFolder warm;
    fixture.CopyCache(warm);
    const size_t before = std::count(coldLog.begin(), coldLog.end(), '\n');
    {
        CaskClient client(world.AssetAddress(), warm.Path());
        std::map<int, Cask*> casks;
        ExpectEveryFile(client, fixture.source, casks);
    }
    const std::string log = world.Log();
    const std::vector<std::string> requests = AssetRequests(log, before);
    ASSERT_EQ(requests.size(), 1u) << log;
    EXPECT_EQ(requests[0].rfind("urgent 255/255 -> ", 0), 0u) << requests[0];
}

TEST(WorldAssets, TwoThousandGroupsDownloadWithTheirCrcs) {
    BuiltFixture fixture(R"({"archives": [{"id": 0, "generated": {"count": 2000, "size": 1024, "seed": 3}}]})");
    TestWorld world(fixture.Served());
    ASSERT_TRUE(world.IsRunning());
    tvk::test::TempFolder cache;
    CaskClient client(world.AssetAddress(), cache.Path());
    Cask& cask = client.Open(0, true);  // prefetches every group
    ExpectDownloadedWhole(client, cask, fixture.source.archives[0], world);
    EXPECT_EQ(cask.GetGroupCount(), 2000);
    // Master index, index, each group once: no CRC failed.
    EXPECT_EQ(AssetRequests(world.Log()).size(), 2002u) << UnusualLines(world.Log());
}

TEST(WorldAssets, EveryInjectedFaultIsRecoveredFrom) {
    // Groups of several blocks, so cuts fall inside responses.
    BuiltFixture fixture(R"({"archives": [{"id": 0, "generated": {"count": 40, "size": 2000, "seed": 9}}]})");
    for (const char* fault : {"delay", "cut", "bad-crc", "wrong-size", "unsolicited", "close-mid-block"}) {
        SCOPED_TRACE(fault);
        TestWorld world(fixture.Served(), {"--fault", std::string(fault) + ":5:2", "--delay-ms", "200"});
        ASSERT_TRUE(world.IsRunning());
        tvk::test::TempFolder cache;
        CaskClient client(world.AssetAddress(), cache.Path());
        Cask& cask = client.Open(0, true);
        ExpectDownloadedWhole(client, cask, fixture.source.archives[0], world);
        const std::string log = world.Log();
        EXPECT_NE(log.find(std::string(" fault ") + fault), std::string::npos) << log;
    }
}

TEST(WorldAssets, AWithheldGroupIsNeverAnsweredAndTheRestArrive) {
    BuiltFixture fixture(R"({"archives": [{"id": 0, "generated": {"count": 6, "size": 100, "seed": 3}}]})");
    TestWorld world(fixture.Served(), {"--withhold", "0/2"});
    ASSERT_TRUE(world.IsRunning());
    tvk::test::TempFolder cache;
    CaskClient client(world.AssetAddress(), cache.Path());
    Cask& cask = client.Open(0);
    for (const SourceGroup& g : fixture.source.archives[0].groups) {
        if (g.id == 2) continue;
        CaskClient::Bytes out;
        ASSERT_EQ(client.Fetch(cask, g.id, 0, out), StatusReady()) << g.id;
        EXPECT_EQ(out, g.files[0].data) << g.id;
    }
    tvk::quellmark::torvik3::CaskPacketPtr packet;
    EXPECT_FALSE(client.TickUntil([&] { return cask.GetFile(packet, 2, 0) != StatusNotLoaded(); },
                                  std::chrono::milliseconds(500)));
    EXPECT_NE(world.Log().find("asset request urgent 0/2 -> held"), std::string::npos) << world.Log();
}

// Asset handshakes the world logged: one per connection.
size_t Handshakes(const std::string& log) {
    size_t n = 0;
    for (size_t at = log.find("asset handshake "); at != std::string::npos; at = log.find("asset handshake ", at + 1)) ++n;
    return n;
}

constexpr int kReceiveTimeOutMs = 300;
const char* kTimeOutLine = "CASK received nothing for 300 ms with requests outstanding; dropping the connection";

TEST(WorldAssets, StalledResponseEndsInTheReceiveTimeOutAndArrivesAfterReconnecting) {
    BuiltFixture fixture(R"({"archives": [{"id": 0, "generated": {"count": 40, "size": 2000, "seed": 9}}]})");
    TestWorld world(fixture.Served(), {"--fault", "stall:5:1"});
    ASSERT_TRUE(world.IsRunning());
    tvk::test::LogCapture logged;
    tvk::test::TempFolder cache;
    CaskClient client(world.AssetAddress(), cache.Path());
    client.Loader().GetNetThread()->SetReceiveTimeOut(kReceiveTimeOutMs);
    Cask& cask = client.Open(0, true);
    // The wait is many times the time-out: the client ends the stall itself.
    ExpectDownloadedWhole(client, cask, fixture.source.archives[0], world);
    const std::string log = world.Log();
    EXPECT_NE(log.find(" fault stall"), std::string::npos) << log;
    EXPECT_EQ(Handshakes(log), 2u) << log;
    EXPECT_EQ(logged.Count(kTimeOutLine), 1u);
}

TEST(WorldAssets, IdleConnectionOutlastsTheReceiveTimeOut) {
    BuiltFixture fixture(R"({"archives": [{"id": 0, "generated": {"count": 2, "size": 100, "seed": 1}}]})");
    TestWorld world(fixture.Served());
    ASSERT_TRUE(world.IsRunning());
    tvk::test::LogCapture logged;
    tvk::test::TempFolder cache;
    CaskClient client(world.AssetAddress(), cache.Path());
    client.Loader().GetNetThread()->SetReceiveTimeOut(kReceiveTimeOutMs);
    Cask& cask = client.Open(0);
    CaskClient::Bytes out;
    ASSERT_EQ(client.Fetch(cask, 0, 0, out), StatusReady());
    // Nothing outstanding for four time-outs, then one more request.
    EXPECT_FALSE(client.TickUntil([] { return false; }, std::chrono::milliseconds(4 * kReceiveTimeOutMs)));
    EXPECT_EQ(client.Loader().GetConnectionState(), CaskRemoteLoader::CONNECTED);
    ASSERT_EQ(client.Fetch(cask, 1, 0, out), StatusReady());
    EXPECT_EQ(out, fixture.source.archives[0].groups[1].files[0].data);
    EXPECT_EQ(Handshakes(world.Log()), 1u) << world.Log();
    EXPECT_EQ(logged.Count(kTimeOutLine), 0u);
}

}  // namespace
