#include "cask/store/cask_net_worker_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cachegen/cask_pack_encoder.h"
#include "cachegen/png_fixture_encoder.h"
#include "cask/compression/cask_compression.h"
#include "cask/store/cask_check_retry.h"
#include "cask/store/cask_resource_provider.h"
#include "file_test_folder.h"
#include "hal/paths/system_paths.h"
#include "hal/settings/system_settings.h"
#include "hal/task/task_runner.h"
#include "log_capture.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk {
namespace {

using cachegen::Bytes;
using cachegen::Compression;
using testworld::StoreServer;

constexpr uint32_t kArchive = 3;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

cachegen::CaskFixtureArchive Source() {
    cachegen::CaskFixtureArchive a;
    a.indexVersion = 4;
    a.flags = 2;  // digests: every group and the index are checked by Whirlpool too
    a.groups = {
        {.id = 0, .compression = Compression::GZIP, .files = {Text("first group")}},
        {.id = 1, .compression = Compression::BZIP2, .fileIds = {0, 3}, .files = {Text("file zero"), Text("file three")}},
        {.id = 2, .files = {Bytes(150000, 0x5C)}},  // two blocks on the wire
    };
    return a;
}

class CaskNetWorkerThreadTest : public ::testing::Test {
protected:
    CaskNetWorkerThreadTest() : world({}, [](const std::string&) {}) {}

    void SetUp() override {
        CaskNetWorkerThread::Install();
        built = cachegen::BuildCaskArchive(Source());
        Serve(world.Store(), built);
    }
    void TearDown() override {
        m_provider.reset();
        CaskWorkerThread::SetFactory({});
    }
    static void Serve(StoreServer& store, const cachegen::CaskBuiltArchive& archive) {
        for (const auto& [group, container] : archive.containers) store.SetGroup(kArchive, group, container);
        store.SetGroup(255, kArchive, archive.indexContainer);
        store.SetGroup(255, 255, cachegen::EncodeCaskMasterIndexOf({{kArchive, archive}}, {{kArchive, Source()}}, false));
    }
    void Start(bool httpServed = false, const std::string& server = "", bool diskCaching = false) {
        if (m_archive == nullptr) {
            m_archive = new CaskArchiveSettings(kArchive, &Priority::HIGH, 0, false, &EncodeType::NONE, httpServed,
                                                CaskDiskCacheFormat::CLIENT_COMPRESSED, "");
            m_set.Add(*m_archive);
        }
        Connect(m_set, httpServed, server, diskCaching);
    }
    // A provider of these archives with its worker, on the test world's store
    // unless another server is named.
    void Connect(CaskArchiveSetSettings& set, bool httpServed, const std::string& server = "",
                 bool diskCaching = false) {
        Packet hello(5);
        hello.p1(15);
        hello.p4(930);
        const std::string address = server.empty() ? world.Store().Address() : server;
        m_provider = std::make_unique<CaskResourceProvider>("store", address,
                                                            httpServed ? world.StoreHttpBase() : std::string(),
                                                            &m_settings, hello, 0, set, diskCaching, nullptr,
                                                            nullptr, address);
        ASSERT_TRUE(m_provider->GetWorker());
    }
    // Socket requests for group 0 of the archive so far.
    size_t AskedForGroup0() {
        size_t n = 0;
        for (const StoreServer::Request& r : world.Store().Requests()) n += r.archive == kArchive && r.group == 0;
        return n;
    }
    bool FrameUntil(const std::function<bool()>& cond) {
        return test::WaitFor([&] {
            getTaskRunner().Service();
            m_provider->Service();
            return cond();
        });
    }
    Bytes File(uint32_t group, uint32_t file) {
        shared_ptr<Packet> out;
        Bytes got;
        FrameUntil([&] {
            if (m_provider->GetFile(out, *m_archive, group, file, &Priority::HIGHEST, true, false, false) !=
                &DataStatus::READY) {
                return false;
            }
            got.assign(out->GetDataPtr(), out->GetDataPtr() + out->GetSize());
            return true;
        });
        return got;
    }

    testworld::World world;
    cachegen::CaskBuiltArchive built;
    SystemSettings m_settings;
    CaskArchiveSetSettings m_set;
    CaskArchiveSettings* m_archive = nullptr;
    std::unique_ptr<CaskResourceProvider> m_provider;
};

TEST_F(CaskNetWorkerThreadTest, FetchesTheMasterIndexTheIndexAndGroupsOverTCP) {
    Start();
    EXPECT_EQ(File(0, 0), Text("first group"));
    EXPECT_EQ(File(1, 3), Text("file three"));
    EXPECT_EQ(File(1, 0), Text("file zero"));
    EXPECT_EQ(File(2, 0), Bytes(150000, 0x5C));
    const std::vector<Bytes> handshakes = world.Store().Handshakes();
    ASSERT_FALSE(handshakes.empty());
    EXPECT_EQ(handshakes[0], (Bytes{15, 0, 0, 3, 0xA2}));
    EXPECT_EQ(m_provider->GetLastServerResponse(), 0);
    const std::vector<StoreServer::Request> requests = world.Store().Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0], (StoreServer::Request{true, 2, 255, 255}));  // master index
    EXPECT_EQ(requests[1], (StoreServer::Request{true, 0, 255, kArchive}));  // index, HIGHEST
}

TEST_F(CaskNetWorkerThreadTest, HTTPServedArchivesComeOverHTTPOnceBothMasterIndexesAgree) {
    Start(true);
    EXPECT_EQ(File(1, 3), Text("file three"));
    bool sawGroup = false;
    for (const std::string& q : world.Store().HttpQueries()) sawGroup |= q.find("a=3&k=930&g=1&") != std::string::npos;
    EXPECT_TRUE(sawGroup);
    EXPECT_EQ(world.Store().HttpQueries().front(), "m=0&a=255&k=930&g=255&c=0&v=0");
    EXPECT_TRUE(m_archive->IsHTTPValidated());
}

TEST_F(CaskNetWorkerThreadTest, AnEmptyHTTPBodyIsAnsweredAndAskedForAgain) {
    // An empty body arrives as its 2-byte footer alone.
    world.Store().SetGroup(kArchive, 0, {});
    test::LogCapture log;
    Start(true);
    ASSERT_TRUE(FrameUntil([&] {
        shared_ptr<Packet> out;
        m_provider->GetFile(out, *m_archive, 0, 0, &Priority::HIGHEST, true, false, false);
        size_t asked = 0;
        for (const std::string& q : world.Store().HttpQueries()) asked += q.find("&g=0&") != std::string::npos;
        return asked >= 2;
    }));
    EXPECT_TRUE(log.Contains("Data received from server for group too small"));
    // The right bytes, once served, are taken.
    world.Store().SetGroup(kArchive, 0, built.containers.at(0));
    EXPECT_EQ(File(0, 0), Text("first group"));
}

TEST_F(CaskNetWorkerThreadTest, BadHTTPRepliesHoldTheNextGroupRequestBackUntilAGoodOne) {
    world.Store().SetGroup(kArchive, 0, {});  // every reply for the group is too small
    Start(true);
    const auto* worker = static_cast<const CaskNetWorkerThread*>(m_provider->GetWorker().get());
    const auto asked = [&] {
        size_t n = 0;
        for (const std::string& q : world.Store().HttpQueries()) n += q.find("&g=0&") != std::string::npos;
        return n;
    };
    shared_ptr<Packet> out;
    ASSERT_TRUE(FrameUntil([&] {
        m_provider->GetFile(out, *m_archive, 0, 0, &Priority::HIGHEST, true, false, false);
        return asked() >= 1;
    }));
    // The provider asks on every frame; the worker sends after 250, 500 and
    // 1000 ms only.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1700);
    FrameUntil([&] {
        m_provider->GetFile(out, *m_archive, 0, 0, &Priority::HIGHEST, true, false, false);
        return std::chrono::steady_clock::now() > until;
    });
    EXPECT_LE(asked(), 4u);
    EXPECT_GE(worker->GetHTTPPauseMs(), 500u);
    world.Store().SetGroup(kArchive, 0, built.containers.at(0));
    EXPECT_EQ(File(0, 0), Text("first group"));
    EXPECT_EQ(worker->GetHTTPPauseMs(), 0u);
}

TEST_F(CaskNetWorkerThreadTest, AGroupThatFailsItsChecksIsReportedByName) {
    Bytes damaged = built.containers.at(0);
    damaged.back() ^= 1;
    world.Store().SetGroup(kArchive, 0, damaged);
    test::LogCapture log;
    Start();
    // Asked again after pauses of 250, 500, 1000 and 2000 ms, then reported.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(FrameUntil([&] {
        shared_ptr<Packet> out;
        m_provider->GetFile(out, *m_archive, 0, 0, &Priority::HIGHEST, true, false, false);
        return log.Contains("group 0 of archive 3 failed its check 5 times");
    }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3750));
    EXPECT_TRUE(log.Contains("group 0 of archive 3 failed its check 5 times"));
    EXPECT_EQ(AskedForGroup0(), 5u);
}

// The store sends a bad copy of every group, for ever: the group is given
// up after its fifth failure with one report, and the waiting caller, asking
// on every frame, then sees it missing without a download, until a new
// login gives it a fresh chance.
TEST_F(CaskNetWorkerThreadTest, AGroupThatAlwaysFailsItsCheckIsGivenUpAndMissingUntilANewLogin) {
    world.Store().SetFault(StoreServer::Fault::BAD_CRC);
    test::LogCapture log;
    Start();
    const DataStatus* status = &DataStatus::NOTLOADED;
    ASSERT_TRUE(FrameUntil([&] {
        shared_ptr<Packet> out;
        status = m_provider->GetFile(out, *m_archive, 0, 0, &Priority::HIGHEST, true, false, false);
        return status == &DataStatus::MISSING;
    }));
    EXPECT_TRUE(m_provider->IsGivenUp(kArchive, 0));
    EXPECT_EQ(AskedForGroup0(), 5u);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    FrameUntil([&] {
        shared_ptr<Packet> out;
        EXPECT_EQ(m_provider->GetFile(out, *m_archive, 0, 0, &Priority::HIGHEST, true, false, false),
                  &DataStatus::MISSING);
        return std::chrono::steady_clock::now() > until;
    });
    EXPECT_EQ(AskedForGroup0(), 5u);
    size_t errors = 0;
    for (const std::string& line : log.Lines()) errors += line.find("[ERROR]") != std::string::npos;
    EXPECT_EQ(errors, 1u);
    EXPECT_TRUE(log.Contains("group 0 of archive 3 failed its check 5 times"));
    world.Store().SetFault(StoreServer::Fault::NONE);
    m_provider->ForgetGivenUpGroups();
    EXPECT_EQ(File(0, 0), Text("first group"));
    EXPECT_EQ(AskedForGroup0(), 6u);
}

TEST_F(CaskNetWorkerThreadTest, AHandshakeRefusalIsReportedWithItsStatusAndRetriedLater) {
    world.Store().SetHandshake(5, 7, 0);
    Start();
    ASSERT_TRUE(FrameUntil([&] { return m_provider->GetLastServerResponse() == 7; }));
    EXPECT_EQ(m_provider->GetFailedConnectionAttempts(), 1u);
    EXPECT_TRUE(world.Store().WaitForConnections(2, 5000));  // about a second later
    world.Store().SetHandshake(5, 0, 0);
    EXPECT_EQ(File(0, 0), Text("first group"));
    EXPECT_EQ(m_provider->GetLastServerResponse(), 0);
}

TEST_F(CaskNetWorkerThreadTest, BadRepliesHoldTheNextConnectionBackByADoublingPauseThatAGoodReplyEnds) {
    // Every reply comes after a block nobody asked for, which drops the connection.
    world.Store().SetFault(StoreServer::Fault::UNMATCHED);
    Start();
    const auto* worker = static_cast<const CaskNetWorkerThread*>(m_provider->GetWorker().get());
    // Three bad replies in a row: pauses of 250, 500 and 1000 ms.
    ASSERT_TRUE(FrameUntil([&] { return worker->GetReconnectPauseMs() == 1000; }));
    const size_t connections = world.Store().Connections();
    EXPECT_EQ(connections, 3u);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(FrameUntil([&] { return world.Store().Connections() > connections; }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(950));
    ASSERT_TRUE(FrameUntil([&] { return worker->GetReconnectPauseMs() == 2000; }));
    world.Store().SetFault(StoreServer::Fault::NONE);
    EXPECT_EQ(File(0, 0), Text("first group"));
    EXPECT_EQ(worker->GetReconnectPauseMs(), 0u);
}

// The server closes the connection in the middle of a reply while more are
// asked for, then turns the next connections away for a while, by a refusing
// status or by closing them before any answer: the loss is a failure like
// any other, the partial replies are freed at once, the requests outlast
// the failed attempts and are asked again on the connection finally let
// in, and they complete.
TEST_F(CaskNetWorkerThreadTest, AServerClosingMidReplyIsALossAfterWhichEverythingIsAskedAgainAndCompletes) {
    enum class TurnAway { STATUS, CLOSE };
    for (const TurnAway turnAway : {TurnAway::STATUS, TurnAway::CLOSE}) {
        SCOPED_TRACE(turnAway == TurnAway::STATUS ? "refused by status" : "closed at the handshake");
        StoreServer store;
        Serve(store, built);
        store.SetFault(StoreServer::Fault::CLOSE_MID_REPLY, 1, 1);
        Start(false, store.Address());
        const auto* worker = static_cast<const CaskNetWorkerThread*>(m_provider->GetWorker().get());
        const auto askAll = [&] {
            size_t ready = 0;
            for (const uint32_t group : {2u, 0u, 1u}) {
                shared_ptr<Packet> out;
                ready += m_provider->GetFile(out, *m_archive, group, 0, &Priority::HIGHEST, true, false, false) ==
                         &DataStatus::READY;
            }
            return ready;
        };
        ASSERT_TRUE(FrameUntil([&] {
            askAll();
            return store.MidReplyCloses() == 1;
        }));
        if (turnAway == TurnAway::STATUS) {
            store.SetHandshake(5, 7, 0);
        } else {
            store.SetFault(StoreServer::Fault::CLOSE_AT_HANDSHAKE);
        }
        ASSERT_TRUE(FrameUntil([&] {
            askAll();
            return m_provider->GetFailedConnectionAttempts() >= 2;
        }));
        EXPECT_FALSE(worker->IsCaskConnected());
        EXPECT_EQ(worker->GetHeldReplyBytes(), 0u);
        EXPECT_GE(worker->GetReconnectPauseMs(), 1000u);  // the loss and two failed attempts
        store.SetHandshake(5, 0, 0);
        store.SetFault(StoreServer::Fault::NONE);
        ASSERT_TRUE(FrameUntil([&] { return askAll() == 3; }));
        EXPECT_EQ(File(2, 0), Bytes(150000, 0x5C));
        EXPECT_EQ(File(0, 0), Text("first group"));
        EXPECT_EQ(File(1, 3), Text("file three"));
        EXPECT_EQ(worker->GetHeldReplyBytes(), 0u);
        EXPECT_EQ(worker->GetReconnectPauseMs(), 0u);
        EXPECT_GE(store.Connections(), 4u);
        // Every group was asked, and what the cut connection had asked for
        // was asked again on the last one.
        std::map<uint32_t, size_t> asked;
        for (const StoreServer::Request& r : store.Requests()) {
            if (r.archive == kArchive) ++asked[r.group];
        }
        for (const uint32_t group : {0u, 1u, 2u}) EXPECT_GE(asked[group], 1u) << group;
        size_t askedAgain = 0;
        for (const auto& [group, n] : asked) askedAgain += n >= 2;
        EXPECT_GE(askedAgain, 1u);
        m_provider.reset();
    }
}

TEST_F(CaskNetWorkerThreadTest, FailedConnectsBackOffToo) {
    std::string dead;
    {
        StoreServer gone;
        dead = gone.Address();
    }
    Start(false, dead);
    const auto* worker = static_cast<const CaskNetWorkerThread*>(m_provider->GetWorker().get());
    ASSERT_TRUE(FrameUntil([&] { return m_provider->GetFailedConnectionAttempts() >= 3; }));
    EXPECT_GE(worker->GetReconnectPauseMs(), 1000u);
    EXPECT_LE(worker->GetReconnectPauseMs(), 2000u);
}

TEST_F(CaskNetWorkerThreadTest, AFailedConnectionSwitchesToTheSecondaryAddress) {
    // The primary address refuses; the secondary is the store.
    std::string dead;
    {
        StoreServer gone;
        dead = gone.Address();
    }
    m_archive = new CaskArchiveSettings(kArchive, &Priority::HIGH, 0, false, &EncodeType::NONE, false,
                                        CaskDiskCacheFormat::CLIENT_COMPRESSED, "");
    m_set.Add(*m_archive);
    Packet hello(5);
    hello.p1(15);
    hello.p4(930);
    m_provider = std::make_unique<CaskResourceProvider>("store", dead, "", &m_settings, hello, 0, m_set, false,
                                                        nullptr, nullptr, world.Store().Address());
    EXPECT_EQ(File(0, 0), Text("first group"));
    EXPECT_EQ(m_provider->GetLastServerResponse(), 0);
}

TEST_F(CaskNetWorkerThreadTest, WithDiskCachingGroupsComeBackFromDiskOnceTheServerNoLongerHasThem) {
    test::TempFolder folder;
    const Filename previous = SystemPaths::GetCacheFolder();
    SystemPaths::SetCacheFolder(Filename(folder.Path()));
    Start(false, "", true);
    EXPECT_EQ(File(1, 3), Text("file three"));
    EXPECT_EQ(File(2, 0), Bytes(150000, 0x5C));
    ASSERT_TRUE(m_provider->IsDiskCacheReady());
    ASSERT_TRUE(test::WaitFor([&] {
        return m_provider->GetDiskCache()->CheckGroup(kArchive, 2) == CaskDiskCacheFileStatus::STATE_PRESENT &&
               m_provider->GetDiskCache()->CheckGroup(kArchive, -1) == CaskDiskCacheFileStatus::STATE_PRESENT;
    }));
    m_provider.reset();

    // A server that has the master index and nothing else: the index and the
    // groups come from the disk cache.
    StoreServer bare;
    bare.SetGroup(255, 255, cachegen::EncodeCaskMasterIndexOf({{kArchive, built}}, {{kArchive, Source()}}, false));
    Start(false, bare.Address(), true);
    EXPECT_EQ(File(1, 3), Text("file three"));
    EXPECT_EQ(File(2, 0), Bytes(150000, 0x5C));
    for (const StoreServer::Request& r : bare.Requests()) {
        EXPECT_EQ(r.archive, 255) << "group " << r.group << " was asked of the server";
        EXPECT_EQ(r.group, 255u);
    }
    m_provider.reset();
    SystemPaths::SetCacheFolder(previous);
}

// An archive of mipped PNG groups checked by CRC-32 alone, whose copies
// may pass their check and still not decode: group 1 as its index lists it,
// group 0 when the store serves bad copies of it.
constexpr uint32_t kPictures = 6;

// A mipped PNG group of one image whose levels are blank pictures of these sizes.
Bytes MippedPng(const std::vector<std::pair<int, int>>& levels) {
    std::vector<Bytes> pngs;
    for (const auto& [width, height] : levels) {
        pngs.push_back(cachegen::EncodeBlankPng(width, height, 0, 1));
        EXPECT_FALSE(pngs.back().empty());
    }
    return cachegen::EncodeMippedPngGroup({pngs});
}

Bytes GoodPictures() { return MippedPng({{4, 4}, {2, 2}}); }
// Its second level as large as its first: refused by its bound, with a WARN.
Bytes RefusedPictures() { return MippedPng({{4, 4}, {4, 4}}); }

cachegen::CaskFixtureArchive PictureSource() {
    cachegen::CaskFixtureArchive a;
    a.indexVersion = 2;
    a.flags = 0;  // CRC-32 alone: a copy with the right CRC reaches the decoder
    a.groups = {
        {.id = 0, .compression = Compression::GZIP, .files = {GoodPictures()}},
        {.id = 1, .files = {RefusedPictures()}},  // never decodes
    };
    return a;
}

class CaskBadCopyTest : public CaskNetWorkerThreadTest {
protected:
    enum class Path { NOW, NOW_OVER_HTTP, PREFETCH };

    void SetUp() override {
        CaskNetWorkerThreadTest::SetUp();
        world.Store().ServeArchives({{kArchive, Source()}, {kPictures, PictureSource()}});
    }
    void TearDown() override {
        CaskNetWorkerThreadTest::TearDown();  // the provider goes before its set
        m_pictureSet.reset();
        CaskCheckRetry::SetPausesForTesting({});
    }
    // A provider of the pictures archive alone, served over HTTP or not.
    void StartWith(Path path) {
        m_provider.reset();
        m_pictureSet = std::make_unique<CaskArchiveSetSettings>();
        m_pictures = new CaskArchiveSettings(kPictures, &Priority::HIGH, 0, false, &EncodeType::PNG_MIPPED,
                                             path == Path::NOW_OVER_HTTP, CaskDiskCacheFormat::CLIENT_COMPRESSED, "");
        m_pictureSet->Add(*m_pictures);
        Connect(*m_pictureSet, path == Path::NOW_OVER_HTTP);
    }
    // What a caller on that path is told this frame.
    const DataStatus* Ask(Path path, uint32_t group) {
        if (path == Path::PREFETCH) {
            bool requested = false;
            return m_provider->GroupPreloaded(*m_pictures, group, false, requested);
        }
        shared_ptr<Packet> out;
        const DataStatus* status = m_provider->GetFile(out, *m_pictures, group, 0, &Priority::HIGHEST, true, false, false);
        if (status == &DataStatus::READY) m_delivered.assign(out->GetDataPtr(), out->GetDataPtr() + out->GetSize());
        return status;
    }
    // Copies of the group the store has sent so far, on the socket or over HTTP.
    size_t Fetches(Path path, uint32_t group) {
        size_t n = 0;
        if (path == Path::NOW_OVER_HTTP) {
            const std::string asked = "a=" + std::to_string(kPictures) + "&k=930&g=" + std::to_string(group) + "&";
            for (const std::string& q : world.Store().HttpQueries()) n += q.find(asked) != std::string::npos;
        } else {
            for (const StoreServer::Request& r : world.Store().Requests()) n += r.archive == kPictures && r.group == group;
        }
        return n;
    }
    // Frames (the caller asking on each) for as long as d.
    void FrameFor(std::chrono::milliseconds d, const std::function<void()>& each) {
        const auto until = std::chrono::steady_clock::now() + d;
        while (std::chrono::steady_clock::now() < until) {
            getTaskRunner().Service();
            m_provider->Service();
            each();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Lines of the level from the caller's thread and the worker's (the
    // address lookup's ping may say that it is not allowed here).
    static size_t Lines(const test::LogCapture& log, const char* level) {
        size_t n = 0;
        for (const std::string& line : log.Lines()) {
            for (const char* thread : {"[MAIN]", "[CaskWorkerThrea]"}) {
                n += line.find(std::string(level) + thread) != std::string::npos;
            }
        }
        return n;
    }
    static Bytes Decoded(const Bytes& group) {
        Packet packet(group);
        EXPECT_TRUE(CaskCompression::DecodePNG(packet));
        return Bytes(packet.GetDataPtr(), packet.GetDataPtr() + packet.GetSize());
    }

    std::unique_ptr<CaskArchiveSetSettings> m_pictureSet;
    CaskArchiveSettings* m_pictures = nullptr;  // owned by the set
    Bytes m_delivered;
};

// A group whose every copy fails to decode, wanted on every frame: fetched
// after each short pause of the back-off a bad CRC takes (here 40 ms
// doubling), given up at the fifth copy with one ERROR and then MISSING to
// the caller, not fetched during the long pause (here 600 ms), asked once
// after it and given up again without a second ERROR. Each copy says why
// it failed once, from its decoder: a refused picture in one WARN.
TEST_F(CaskBadCopyTest, AGroupThatNeverDecodesBacksOffAsABadCheckDoesOnEveryPath) {
    CaskCheckRetry::SetPausesForTesting({{40, 16000}, {600, 1200}});
    struct Case {
        const char* name;
        Path path;
        uint32_t group;
        const char* failure;  // the provider's name for it
        const char* perCopy;  // the line each copy logs
    };
    const Case kCases[] = {
        {"a picture refused by its bound, wanted now", Path::NOW, 1, "PNG_DECODE_FAILURE", "refused"},
        {"the same over HTTP", Path::NOW_OVER_HTTP, 1, "PNG_DECODE_FAILURE", "refused"},
        {"the same prefetched", Path::PREFETCH, 1, "PNG_DECODE_FAILURE", "refused"},
        {"a container that does not unpack", Path::NOW, 0, "DECOMPRESSION_FAILURE", "Error decompressing packet"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.group == 0) world.Store().ServeBadCopies(kPictures, 0, {2, 0, 0, 0, 4, 0, 0, 0, 4, 'b', 'a', 'd', '!'});
        const size_t before = Fetches(c.path, c.group);
        const auto fetches = [&] { return Fetches(c.path, c.group) - before; };
        test::LogCapture log;
        const auto start = std::chrono::steady_clock::now();
        StartWith(c.path);
        ASSERT_TRUE(FrameUntil([&] { return Ask(c.path, c.group) == &DataStatus::MISSING; }));
        const auto givenUp = std::chrono::steady_clock::now();
        EXPECT_GE(givenUp - start, std::chrono::milliseconds(40 + 80 + 160 + 320));
        EXPECT_EQ(fetches(), 5u);
        EXPECT_TRUE(m_provider->IsGivenUp(kPictures, c.group));
        ASSERT_TRUE(FrameUntil([&] {
            const DataStatus* status = Ask(c.path, c.group);
            if (m_provider->IsGivenUp(kPictures, c.group)) {
                EXPECT_EQ(status, &DataStatus::MISSING);
            }
            return fetches() == 6;
        }));
        EXPECT_GE(std::chrono::steady_clock::now() - givenUp, std::chrono::milliseconds(550));
        ASSERT_TRUE(FrameUntil([&] { return Ask(c.path, c.group) == &DataStatus::MISSING; }));
        FrameFor(std::chrono::milliseconds(300), [&] { EXPECT_EQ(Ask(c.path, c.group), &DataStatus::MISSING); });
        EXPECT_EQ(fetches(), 6u);
        EXPECT_EQ(log.Count(c.perCopy), 6u);
        EXPECT_EQ(log.Count("Failed to receive group: 6, " + std::to_string(c.group) + " (" + c.failure + ")"), 1u);
        if (c.group == 1) {
            EXPECT_EQ(Lines(log, "[WARN]"), 6u);
            EXPECT_EQ(Lines(log, "[ERROR]"), 1u);
        }
        m_provider.reset();
    }
}

// Bad copies, then the right one: the copy fetched after the pause that
// decodes is taken and handed to the caller, whether it comes within the
// short pauses or only after the group was given up and its long pause ran.
TEST_F(CaskBadCopyTest, AGoodCopyAfterBadOnesIsTaken) {
    CaskCheckRetry::SetPausesForTesting({{40, 16000}, {600, 1200}});
    struct Case {
        const char* name;
        Path path;
        uint32_t badCopies;
    };
    const Case kCases[] = {
        {"two bad copies", Path::NOW, 2},
        {"two bad copies over HTTP", Path::NOW_OVER_HTTP, 2},
        {"five: given up, then taken after the long pause", Path::NOW, 5},
    };
    const cachegen::CaskBuiltArchive pictures = cachegen::BuildCaskArchive(PictureSource());
    const Bytes expected = Decoded(pictures.unpacked.at(0));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        world.Store().ServeBadCopies(kPictures, 0, cachegen::EncodeContainer(Compression::NONE, RefusedPictures()),
                                     c.badCopies);
        const size_t before = Fetches(c.path, 0);
        test::LogCapture log;
        StartWith(c.path);
        m_delivered.clear();
        bool missing = false;
        ASSERT_TRUE(FrameUntil([&] {
            const DataStatus* status = Ask(c.path, 0);
            missing |= status == &DataStatus::MISSING;
            return status == &DataStatus::READY;
        }));
        EXPECT_EQ(m_delivered, expected);
        EXPECT_EQ(Fetches(c.path, 0) - before, c.badCopies + 1);
        EXPECT_EQ(missing, c.badCopies >= CaskCheckRetry::MAX_FAILURES);
        EXPECT_FALSE(m_provider->IsGivenUp(kPictures, 0));
        EXPECT_EQ(log.Count("refused"), c.badCopies);
        const size_t reports = c.badCopies >= CaskCheckRetry::MAX_FAILURES ? 1 : 0;
        EXPECT_EQ(log.Count("Failed to receive group: 6, 0 (PNG_DECODE_FAILURE)"), reports);
        EXPECT_EQ(Lines(log, "[ERROR]"), reports);
        m_provider.reset();
    }
}

// The pace a user's client keeps, with the default back-off: a group that
// never decodes, wanted on every frame for 30 s, is fetched five times
// (pauses of 250, 500, 1000 and 2000 ms, then a minute's), each copy with
// its one WARN, and given up with one ERROR.
TEST_F(CaskBadCopyTest, AGroupThatNeverDecodesIsFetchedFewerThanTenTimesInThirtySeconds) {
    test::LogCapture log;
    StartWith(Path::NOW);
    const DataStatus* status = nullptr;
    FrameFor(std::chrono::seconds(30), [&] { status = Ask(Path::NOW, 1); });
    const size_t fetches = Fetches(Path::NOW, 1);
    EXPECT_LT(fetches, 10u);
    EXPECT_EQ(fetches, 5u);
    EXPECT_EQ(status, &DataStatus::MISSING);
    EXPECT_EQ(log.Count("refused"), fetches);
    EXPECT_EQ(Lines(log, "[WARN]"), fetches);
    EXPECT_EQ(Lines(log, "[ERROR]"), 1u);
    EXPECT_TRUE(log.Contains("Failed to receive group: 6, 1 (PNG_DECODE_FAILURE)"));
}

}  // namespace
}  // namespace tvk
