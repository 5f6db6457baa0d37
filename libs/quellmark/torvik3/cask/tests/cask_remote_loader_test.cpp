/*
 * Runs a CaskRemoteLoader against an AssetServer and checks what it downloads, stores, logs and
 * asks for again. A Client joins the loader to the server's address and a cache folder, and
 * TickUntil drives it by calling MainLogic until a condition holds. Downloads run on another
 * thread, so results are awaited, not looked at once. The server answers by itself or, with
 * answering off, only records requests while the test sends hand-built bytes or drops the
 * connection. An empty folder name leaves the disk cache out, so each group has to come over the
 * network.
 */
#include "quellmark/torvik3/cask/cask_remote_loader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cachegen/disk_cache_encoder.h"
#include "cachegen/group_encoder.h"
#include "pattern_bytes.h"
#include "file_test_folder.h"
#include "log_capture.h"
#include "quellmark/torvik3/cask/cask_response_parser.h"
#include "testworld/assets/asset_server.h"
#include "wait_for.h"

namespace {

using namespace tvk::quellmark::torvik3;
using namespace tvk::cachegen;
using tvk::quellmark::torvik3::test::Pattern;
using tvk::testworld::AssetServer;
using Request = AssetServer::Request;

// The packet is dereferenced unchecked, so callers look for a ready status first. Bytes in front
// of the read position are left out.
Bytes FileBytes(const CaskPacketPtr& p) { return Bytes(p->GetDataPtr() + p->GetPos(), p->GetDataPtr() + p->GetSize()); }

// A remote loader over a temporary cache folder, talking to one asset server.
struct Client {
    std::string folder;
    CaskRemoteLoader loader;

    // The server list ends at the entry whose address is null. The address string and the array
    // live only as long as this constructor runs.
    Client(const AssetServer& server, const std::string& cacheFolder) : folder(cacheFolder) {
        const std::string address = server.Address();
        const CaskRemoteServerInfo servers[] = {{address.c_str()}, {nullptr}};
        EXPECT_FALSE(loader.Initialize(tvk::Filename(folder), servers).IsError());
    }
    // Reports an error of OpenCask as a test failure, so a test that expects one calls the loader
    // itself. The reference stays good through the loader's own shared pointer.
    Cask& Open(int id, bool prefetchAll = false, bool optional = false) {
        tvk::Error error;
        tvk::shared_ptr<Cask>& cask = loader.OpenCask(id, false, false, prefetchAll, optional, &error);
        EXPECT_FALSE(error.IsError());
        return *cask;
    }
    // Ticks before each check, so the condition sees the effect of at least one MainLogic. It may
    // run many times, and some callers rely on that by asking for a group inside it. False means
    // the wait ran out.
    template <class Cond>
    bool TickUntil(Cond cond) {
        return tvk::test::WaitFor([&] {
            loader.MainLogic();
            return cond();
        });
    }
    // Asks for a group with the server's answering switched off; true once
    // the request has reached the server.
    bool AskUnanswered(AssetServer& server, Cask& cask, int archive, int group) {
        // The index has to be in before answering stops; otherwise it could not arrive and no
        // group could be asked for.
        if (!TickUntil([&] { return cask.GetIndexIsReady(); })) return false;
        server.SetAnswering(false);
        CaskPacketPtr packet;
        // Only the request that this call sets off matters, so the status is ignored. The group
        // must not have been fetched before, or nothing would be sent and the wait below would run
        // out.
        cask.GetFile(packet, group, 0);
        // Looks at the newest request only, with the 1 that marks an urgent one in front. The
        // server is left silent: the caller sends the answer itself or switches answering on
        // again.
        return TickUntil([&] {
            const auto sent = server.Requests();
            return !sent.empty() && sent.back() == (Request{1, uint8_t(archive), uint16_t(group)});
        });
    }
    // Waits for the index to be either ready or missing, then repeats GetFile on each tick until
    // it gives a final answer. If time runs out, the result is StatusNotLoaded. The output is
    // written on success only and otherwise keeps what it held.
    CaskStatus Fetch(Cask& cask, int group, int file, Bytes& out) {
        CaskPacketPtr packet;
        CaskStatus status = StatusNotLoaded();
        TickUntil([&] { return cask.GetIndexIsLoaded() != StatusNotLoaded(); });
        TickUntil([&] { return (status = cask.GetFile(packet, group, file)) != StatusNotLoaded(); });
        if (status == StatusReady()) out = FileBytes(packet);
        return status;
    }
};

// Leaves the file lists empty, which is enough for groups of one file. A group of several files
// needs its list filled in afterwards, as the next test does for group 3.
AssetServer::Archive Groups(std::map<uint16_t, Bytes> containers) {
    AssetServer::Archive a;
    a.groups = std::move(containers);
    return a;
}

TEST(CaskRemoteLoader, DownloadsIndexesAndGroupsThenServesThemFromTheDiskCache) {
    AssetServer server;
    const Bytes g0 = Pattern(3000, 1), g2 = Pattern(40, 2);
    AssetServer::Archive zero = Groups({{0, EncodeContainer(Compression::GZIP, g0)},
                                        {2, EncodeContainer(Compression::NONE, g2)},
                                        {3, EncodeContainer(Compression::BZIP2,
                                                            ChunkGroupFiles({Pattern(10, 3), Pattern(700, 4)}, 2))}});
    // Group 3 packs two files into one container, so the index has to list both ids for the loader
    // to be able to split them.
    zero.files[3] = {{.id = 0}, {.id = 1}};
    server.ServeArchives({{0, zero}, {1, Groups({{5, EncodeContainer(Compression::LZMA, Pattern(900, 5))}})}});
    tvk::test::TempFolder dir;
    {
        Client client(server, dir.Path());
        Cask& a0 = client.Open(0);
        Cask& a1 = client.Open(1);
        ASSERT_TRUE(client.TickUntil([&] { return a0.GetIndexIsReady() && a1.GetIndexIsReady(); }));
        EXPECT_EQ(client.loader.GetConnectionState(), CaskRemoteLoader::CONNECTED);
        Bytes out;
        ASSERT_EQ(client.Fetch(a0, 0, 0, out), StatusReady());
        EXPECT_EQ(out, g0);
        ASSERT_EQ(client.Fetch(a0, 2, 0, out), StatusReady());
        EXPECT_EQ(out, g2);
        // Asks for the second file of the group, which comes out right only if the unpacked group
        // is split at the proper place.
        ASSERT_EQ(client.Fetch(a0, 3, 1, out), StatusReady());
        EXPECT_EQ(out, Pattern(700, 4));
        ASSERT_EQ(client.Fetch(a1, 5, 0, out), StatusReady());
        EXPECT_EQ(out, Pattern(900, 5));
        EXPECT_EQ(a0.GetDataPercent(), 100);
        ASSERT_TRUE(client.TickUntil([&] { return client.loader.MainLogic(); }));  // flushed and idle

        // A single handshake shows that both indexes and all four groups came over one connection.
        EXPECT_EQ(server.Handshakes(), (std::vector<std::pair<uint8_t, uint32_t>>{{15, 216}}));
        const std::vector<Request> sent = server.Requests();
        ASSERT_GE(sent.size(), 3u);
        EXPECT_EQ(sent[0], (Request{1, 255, 255}));  // the master index first
        EXPECT_EQ(sent[1].archive, 255);
        EXPECT_EQ(sent[1].priority, 1);
        // One master index, two archive indexes and four groups make seven; a higher number would
        // mean that something was asked for twice.
        EXPECT_EQ(sent.size(), 7u);
    }
    // Every stored group reads back from the files byte for byte.
    const std::string data = tvk::test::ReadText(dir / "main_file_cache.dat2");
    // Follows a group from its index entry to its sectors. Entry n is six bytes at n * 6, three
    // for the size and three for the first sector, high byte first: group 2 lies at bytes 12 to
    // 17, so the index file must hold at least 18. The expected chain is then built from that
    // sector number and compared with the data file. A failed assertion ends only this lambda.
    auto stored = [&](int archive, int group, const Bytes& container) {
        const std::string index =
            tvk::test::ReadText(dir / ("main_file_cache.idx" + std::to_string(archive)));
        ASSERT_GE(index.size(), size_t(group) * 6 + 6);
        const auto* e = reinterpret_cast<const uint8_t*>(index.data()) + group * 6;
        const uint32_t size = uint32_t(e[0]) << 16 | e[1] << 8 | e[2];
        const uint32_t sector = uint32_t(e[3]) << 16 | e[4] << 8 | e[5];
        EXPECT_EQ(size, container.size());
        const Bytes chain = SectorChain(uint8_t(archive), uint16_t(group), container, sector);
        ASSERT_GE(data.size(), size_t(sector) * 520 + chain.size());
        // Chains are consecutive here: nothing was rewritten.
        EXPECT_EQ(Bytes(data.begin() + long(sector) * 520, data.begin() + long(sector) * 520 + long(chain.size())),
                  chain)
            << archive << "/" << group;
    };
    // An archive's index is stored as a group of archive 255, with the archive's id as the group
    // number.
    stored(255, 0, server.IndexContainer(0));
    stored(255, 1, server.IndexContainer(1));
    stored(0, 0, EncodeContainer(Compression::GZIP, g0));
    stored(0, 2, EncodeContainer(Compression::NONE, g2));

    // A second run asks the server for the master index only.
    server.ClearRequests();
    // Uses the folder that the first client filled; that client has ended with its block, so its
    // files are complete.
    Client again(server, dir.Path());
    Cask& a0 = again.Open(0);
    again.Open(1);
    Bytes out;
    ASSERT_EQ(again.Fetch(a0, 0, 0, out), StatusReady());
    EXPECT_EQ(out, g0);
    ASSERT_TRUE(again.TickUntil([&] { return again.loader.MainLogic(); }));
    // The master index is not kept on disk, so it is the one thing to ask for. Both archive
    // indexes and group 0 come from the files.
    EXPECT_EQ(server.Requests(), (std::vector<Request>{{1, 255, 255}}));
}

TEST(CaskRemoteLoader, BlockEdgesOfTheResponse) {
    // An uncompressed container has a 5-byte header and the response adds 3 bytes: 3 + 5 + 504 =
    // 512, exactly one block.
    EXPECT_EQ(AssetServer::EncodeResponse(0, 1, EncodeContainer(Compression::NONE, Bytes(504, 7))).size(), 512u);
    const Bytes two = AssetServer::EncodeResponse(0, 1, EncodeContainer(Compression::NONE, Bytes(505, 7)));
    // One more byte makes 513 and opens a second block, which starts with a marker byte of its
    // own: 514 in all, with the marker at offset 512.
    ASSERT_EQ(two.size(), 514u);
    EXPECT_EQ(two[512], 0xFF);
    Bytes compressed = EncodeContainer(Compression::GZIP, Pattern(5000, 1));
    compressed.resize(9 + 500);  // L = 500: with the unpacked length, 504 bytes
    // Bytes 1 to 4 hold the packed length, high byte first, and must agree with the cut: 500 is
    // 0x01F4. With 3 + 9 + 500 = 512 this fills one block too. The cut data could no longer be
    // unpacked; only the framing is measured here.
    compressed[1] = 0, compressed[2] = 0, compressed[3] = 500 >> 8, compressed[4] = 500 & 0xFF;
    EXPECT_EQ(AssetServer::EncodeResponse(0, 1, compressed).size(), 512u);

    AssetServer server;
    std::map<uint16_t, Bytes> groups;
    // Each number is both the group's id and its size. The first block takes 504 data bytes and a
    // later one 511, since a marker uses one of its 512. So 504 fills one block, 505 needs a
    // second, 1015 fills two and 1016 needs a third. An empty group and one of ten blocks complete
    // the set.
    for (uint16_t n : {0, 503, 504, 505, 1015, 1016, 1017, 5000}) {
        groups[n] = EncodeContainer(Compression::NONE, Pattern(n, uint8_t(n)));
    }
    server.ServeArchives({{0, Groups(groups)}});
    tvk::test::TempFolder dir;
    Client client(server, "");  // no disk cache: everything straight from the network
    Cask& a0 = client.Open(0);
    for (const auto& [n, container] : groups) {
        Bytes out;
        ASSERT_EQ(client.Fetch(a0, n, 0, out), StatusReady()) << n;
        EXPECT_EQ(out, Pattern(n, uint8_t(n))) << n;
    }
}

TEST(CaskRemoteLoader, UrgentResponsePreemptsAPrefetch) {
    AssetServer server;
    // At 2005 container bytes this takes several blocks, so another response can cut in after the
    // first one; the small group fits in a single block.
    const Bytes big = EncodeContainer(Compression::NONE, Pattern(2000, 9));
    const Bytes small = EncodeContainer(Compression::NONE, Pattern(30, 8));
    server.ServeArchives({{0, Groups({{4, big}})}, {1, Groups({{6, small}})}});
    tvk::test::TempFolder dir;
    Client client(server, dir.Path());
    Cask& a0 = client.Open(0, true);  // prefetches every group
    Cask& a1 = client.Open(1);
    ASSERT_TRUE(client.TickUntil([&] { return a0.GetIndexIsReady() && a1.GetIndexIsReady(); }));
    server.SetAnswering(false);
    // Searches the whole list because the prefetch, marked by priority 0, need not be the newest
    // request.
    ASSERT_TRUE(client.TickUntil([&] {
        for (const Request& r : server.Requests()) {
            if (r == Request{0, 0, 4}) return true;
        }
        return false;
    }));
    CaskPacketPtr packet;
    // Asked while the prefetch is still unanswered, so both requests are outstanding on the same
    // connection when the bytes below arrive.
    EXPECT_EQ(a1.GetFile(packet, 6, 0), StatusNotLoaded());
    ASSERT_TRUE(client.TickUntil([&] { return server.Requests().back() == (Request{1, 1, 6}); }));
    // First block of the prefetch, the whole urgent response, then the prefetch again.
    Bytes wire = AssetServer::FirstBlock(0, 4, big);
    const Bytes urgent = AssetServer::EncodeResponse(1, 6, small);
    // The interrupted response starts over from its header; it does not carry on from byte 512. A
    // response that nothing interrupts goes on with its next block instead.
    const Bytes repeat = AssetServer::EncodeResponse(0, 4, big);
    wire.insert(wire.end(), urgent.begin(), urgent.end());
    wire.insert(wire.end(), repeat.begin(), repeat.end());
    ASSERT_TRUE(server.SendRaw(wire));
    Bytes out;
    ASSERT_EQ(client.Fetch(a1, 6, 0, out), StatusReady());
    EXPECT_EQ(out, Pattern(30, 8));
    ASSERT_TRUE(client.TickUntil([&] { return client.loader.MainLogic(); }));
    // The prefetched group only filled the disk cache: it is read from there.
    const size_t before = server.Requests().size();
    // Ready at the first call, without a tick in between: the disk cache is read within the call
    // itself.
    ASSERT_EQ(a0.GetFile(packet, 4, 0), StatusReady());
    EXPECT_EQ(FileBytes(packet), Pattern(2000, 9));
    EXPECT_EQ(server.Requests().size(), before);
    // A second connection would mean that the client had taken the interleaved blocks for a broken
    // response.
    EXPECT_EQ(server.Connections(), 1u);
}

TEST(CaskRemoteLoader, TenNestedResponsesAreReadTheEleventhDropsTheConnection) {
    struct Case {
        int preempted;  // first blocks in front of the last response
        bool giveUp;
    };
    // Nine first blocks and the complete response make ten open at once, which is still read. Ten
    // and the complete one make eleven, and the client gives up.
    for (const Case c : {Case{9, false}, Case{10, true}}) {
        AssetServer server;
        const Bytes big = EncodeContainer(Compression::NONE, Pattern(1000, 1));
        server.ServeArchives({{0, Groups({{1, big}})}});
        Client client(server, "");
        Cask& a0 = client.Open(0);
        ASSERT_TRUE(client.AskUnanswered(server, a0, 0, 1));
        tvk::test::LogCapture log;
        Bytes wire;
        // A block that continues a response starts with the 0xFF marker. These start with a
        // response header instead, so each one opens a further response inside the one before it.
        for (int depth = 0; depth < c.preempted; ++depth) {
            const Bytes block = AssetServer::FirstBlock(0, 1, big);
            wire.insert(wire.end(), block.begin(), block.end());
        }
        const Bytes last = AssetServer::EncodeResponse(0, 1, big);
        wire.insert(wire.end(), last.begin(), last.end());
        ASSERT_TRUE(server.SendRaw(wire));
        if (c.giveUp) {
            // Waits without ticking: the message comes from the download thread and needs no
            // MainLogic.
            ASSERT_TRUE(tvk::test::WaitFor([&] { return log.Contains("Cask packets preempted too many times, giving up"); }));
            // The request is still wanted: the client connects again and asks again.
            server.SetAnswering(true);
            ASSERT_TRUE(client.TickUntil([&] { return server.Connections() >= 2; }));
        }
        Bytes out;
        ASSERT_EQ(client.Fetch(a0, 1, 0, out), StatusReady()) << c.preempted;
        EXPECT_EQ(out, Pattern(1000, 1));
        // The tenth level must not cost the connection; the eleventh costs exactly one.
        EXPECT_EQ(server.Connections(), c.giveUp ? 2u : 1u);
    }
}

TEST(CaskRemoteLoader, ProgressOfAGroupInFlight) {
    AssetServer server;
    const Bytes big = EncodeContainer(Compression::NONE, Pattern(2000, 2));
    server.ServeArchives({{0, Groups({{1, big}})}});
    Client client(server, "");
    Cask& a0 = client.Open(0);
    // No tick has run yet, so nothing of the index can have been counted.
    EXPECT_EQ(a0.GetIndexPercentage(), 0);
    ASSERT_TRUE(client.AskUnanswered(server, a0, 0, 1));
    EXPECT_EQ(a0.GetIndexPercentage(), 100);
    EXPECT_EQ(a0.GetGroupLoadPercentage(1), 0);
    ASSERT_TRUE(server.SendRaw(AssetServer::FirstBlock(0, 1, big)));
    // 5 + 504 of 2005 container bytes.
    ASSERT_TRUE(client.TickUntil([&] { return a0.GetGroupLoadPercentage(1) == 509 * 100 / 2005; }));
    // 509 * 100 / 2005 is 25.4, cut to 25 by the integer division. The group is the archive's only
    // one, so both figures agree.
    EXPECT_EQ(a0.GetDataPercent(), 25);
    const Bytes whole = AssetServer::EncodeResponse(0, 1, big);
    // Skips the 512 bytes already sent. Nothing came in between, so the response simply goes on
    // with its second block.
    ASSERT_TRUE(server.SendRaw(Bytes(whole.begin() + 512, whole.end())));
    Bytes out;
    ASSERT_EQ(client.Fetch(a0, 1, 0, out), StatusReady());
    EXPECT_EQ(a0.GetGroupLoadPercentage(1), 100);
}

TEST(CaskRemoteLoader, CrcMismatchKeepsTheConnectionAndAsksAgain) {
    AssetServer server;
    const Bytes good = EncodeContainer(Compression::NONE, Pattern(100, 1));
    server.ServeArchives({{0, Groups({{1, good}})}});
    Bytes bad = good;
    // Flips one bit of the last data byte. The container keeps its length and header, so only the
    // CRC can tell it from the good one.
    bad.back() ^= 1;
    // Swapped in after ServeArchives, so the index still lists the CRC of the good container.
    server.SetGroup(0, 1, bad);
    Client client(server, "");
    Cask& a0 = client.Open(0);
    ASSERT_TRUE(client.TickUntil([&] { return a0.GetIndexIsReady(); }));
    tvk::test::LogCapture log;
    CaskPacketPtr packet;
    // GetFile is repeated on each tick, and the wait ends once the server has seen the group asked
    // for at least twice: the first answer was refused.
    ASSERT_TRUE(client.TickUntil([&] {
        a0.GetFile(packet, 1, 0);
        size_t asked = 0;
        for (const Request& r : server.Requests()) asked += r == Request{1, 0, 1};
        return asked >= 2;
    }));
    EXPECT_TRUE(log.Contains("CASK group 0/1 failed its CRC check"));
    // The damaged bytes are not handed to the caller; the group still counts as on its way.
    EXPECT_EQ(a0.GetFile(packet, 1, 0), StatusNotLoaded());
    EXPECT_EQ(server.Connections(), 1u);
    server.SetGroup(0, 1, good);
    Bytes out;
    ASSERT_EQ(client.Fetch(a0, 1, 0, out), StatusReady());
}

TEST(CaskRemoteLoader, AGroupFailingItsCheckIsAskedAfterDoublingPausesAndGivenUpAfterFiveFailures) {
    AssetServer server;
    const Bytes good = EncodeContainer(Compression::NONE, Pattern(100, 1));
    server.ServeArchives({{0, Groups({{1, good}})}});
    AssetServer::FaultPlan plan;
    plan.kind = AssetServer::Fault::BAD_CRC;
    // Far more than the five answers this test draws, so the fault lasts until it is taken away
    // below.
    plan.count = 1000;
    server.SetFault(plan);
    Client client(server, "");
    Cask& a0 = client.Open(0);
    ASSERT_TRUE(client.TickUntil([&] { return a0.GetIndexIsReady(); }));
    tvk::test::LogCapture log;
    const auto asked = [&] {
        size_t n = 0;
        for (const Request& r : server.Requests()) n += r == Request{1, 0, 1};
        return n;
    };
    // One request only: the loader asks again by itself after each failure.
    CaskPacketPtr packet;
    a0.GetFile(packet, 1, 0);
    // Archive first, then group: the loader keeps its failure counts under this pair.
    const CaskRequestKey key{0, 1};
    ASSERT_TRUE(client.TickUntil([&] { return client.loader.GetCheckFailures(key) == 1; }));
    // Each failure is followed by a longer pause than the one before.
    for (uint32_t failures = 1; failures < 4; ++failures) {
        const auto start = std::chrono::steady_clock::now();
        // The shift doubles the pause at each failure: once, twice and four times the base for the
        // first three.
        const int64_t pause = CaskRemoteLoader::RECONNECT_PAUSE_MS << (failures - 1);
        // Compared for equality, so a second request slipped in during the pause would show.
        ASSERT_TRUE(client.TickUntil([&] { return asked() == failures + 1; }));
        // The clock starts when the test notices the failure, a little after the pause has begun,
        // so 20 ms are allowed for. There is no upper bound, as a busy machine may take longer.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(pause - 20)) << failures;
        // Waits for this answer to be refused as well; the next round's clock must not start
        // before the next pause does.
        ASSERT_TRUE(client.TickUntil([&] { return client.loader.GetCheckFailures(key) == failures + 1; }));
    }
    ASSERT_TRUE(client.TickUntil([&] { return log.Contains("group 1 of archive 0 failed its check 5 times"); }));
    // The first request and four repeats. The fifth failure is not followed by another request.
    EXPECT_EQ(asked(), 5u);
    EXPECT_TRUE(client.loader.IsGivenUp(key));
    EXPECT_EQ(server.Connections(), 1u);
    // Given up: the waiting caller, asking on every tick, sees the group
    // missing, and nothing is downloaded again (for a minute, or until a
    // new login) nor reported again.
    const auto idle = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    // Runs for the full 1500 ms and checks the status after every tick, so the result of TickUntil
    // is of no interest.
    client.TickUntil([&] {
        EXPECT_EQ(a0.GetFile(packet, 1, 0), StatusMissing());
        return std::chrono::steady_clock::now() > idle;
    });
    EXPECT_EQ(asked(), 5u);
    size_t reports = 0;
    for (const std::string& line : log.Lines()) reports += line.find("failed its check") != std::string::npos;
    // Counts every line that speaks of a failed check, in whatever words around it: the whole run
    // may leave one only.
    EXPECT_EQ(reports, 1u);
    Bytes out;
    EXPECT_EQ(client.Fetch(a0, 1, 0, out), StatusMissing());
    // A new login gives it a fresh chance.
    server.SetFault({});
    // The fault is lifted before this call; the other way round, the fresh attempts could meet bad
    // answers again.
    client.loader.ForgetGivenUpGroups();
    EXPECT_FALSE(client.loader.IsGivenUp(key));
    ASSERT_EQ(client.Fetch(a0, 1, 0, out), StatusReady());
    EXPECT_EQ(out, Pattern(100, 1));
    // One request more than before is enough once the answer is good, and the failure count is
    // back at zero.
    EXPECT_EQ(asked(), 6u);
    EXPECT_EQ(client.loader.GetCheckFailures(key), 0u);
}

TEST(CaskRemoteLoader, ResponsesNobodyAskedForAreReadAndDropped) {
    AssetServer server;
    server.ServeArchives({{0, Groups({{1, EncodeContainer(Compression::NONE, Pattern(10, 1))}})}});
    Client client(server, "");
    Cask& a0 = client.Open(0);
    ASSERT_TRUE(client.TickUntil([&] { return a0.GetIndexIsReady(); }));
    tvk::test::LogCapture log;
    // No archive 3 is open here. The 1205 container bytes run over three blocks, and the client
    // has to read them to the end, or it would take a later block for the start of the next
    // response.
    ASSERT_TRUE(server.SendRaw(AssetServer::EncodeResponse(3, 77, EncodeContainer(Compression::NONE, Pattern(1200, 4)))));
    ASSERT_TRUE(tvk::test::WaitFor([&] { return log.Contains("CASK response for 3/77 matches no request; dropped"); }));
    Bytes out;
    ASSERT_EQ(client.Fetch(a0, 1, 0, out), StatusReady());
    EXPECT_EQ(out, Pattern(10, 1));
    // An answer that nobody wanted is no reason to drop the connection.
    EXPECT_EQ(server.Connections(), 1u);
}

TEST(CaskRemoteLoader, LostConnectionIsMadeAgainAndRequestsRepeated) {
    AssetServer server;
    server.ServeArchives({{0, Groups({{1, EncodeContainer(Compression::NONE, Pattern(10, 1))}})}});
    Client client(server, "");
    Cask& a0 = client.Open(0);
    ASSERT_TRUE(client.AskUnanswered(server, a0, 0, 1));
    // Switched on before the drop, so that the request repeated on the new connection is sure to
    // be answered.
    server.SetAnswering(true);
    server.DropConnection();
    Bytes out;
    ASSERT_EQ(client.Fetch(a0, 1, 0, out), StatusReady());
    EXPECT_EQ(server.Connections(), 2u);
    EXPECT_EQ(server.Requests().back(), (Request{1, 0, 1}));  // sent again on the new connection
}

// Large groups come in what pieces the socket hands over: one whose
// container is the bound of its first buffer, one a byte over it, and one
// that doubles twice; a response whose length states far more than comes
// is lost with its connection, and the group is asked for again.
TEST(CaskRemoteLoader, LargeGroupsArriveWholeAndOneStatingMoreThanComesIsAskedAgain) {
    AssetServer server;
    const uint32_t bound = CaskResponseParser::FIRST_CAPACITY;
    // The container adds 5 bytes to the data: bound - 5 gives exactly the bound and bound - 4 one
    // byte more. The large one comes to 2 * bound + 6, just too much for a buffer doubled once, so
    // it has to double a second time.
    const Bytes atBound = Pattern(bound - 5, 4), over = Pattern(bound - 4, 5), big = Pattern(2 * bound + 1, 6);
    const Bytes small = Pattern(3000, 7);
    server.ServeArchives({{0, Groups({{1, EncodeContainer(Compression::NONE, big)},
                                      {2, EncodeContainer(Compression::NONE, small)},
                                      {3, EncodeContainer(Compression::NONE, atBound)},
                                      {4, EncodeContainer(Compression::NONE, over)}})}});
    Client client(server, "");
    Cask& a0 = client.Open(0);
    Bytes out;
    ASSERT_EQ(client.Fetch(a0, 3, 0, out), StatusReady());
    EXPECT_EQ(out, atBound);
    ASSERT_EQ(client.Fetch(a0, 4, 0, out), StatusReady());
    EXPECT_EQ(out, over);
    ASSERT_EQ(client.Fetch(a0, 1, 0, out), StatusReady());
    EXPECT_EQ(out, big);

    // Group 2 has not been fetched so far, so this really sends a request.
    ASSERT_TRUE(client.AskUnanswered(server, a0, 0, 2));
    Bytes stated = EncodeContainer(Compression::NONE, small);
    // Byte 1 is the highest of the four length bytes, so 3 there adds 3 * 2^24 = 50,331,648 to the
    // true length of 3000.
    stated[1] = 0x03;  // some 48 MiB
    // Sends one block of 512 bytes, after which the client is left waiting for a remainder that
    // does not come.
    ASSERT_TRUE(server.SendRaw(AssetServer::FirstBlock(0, 2, stated)));
    server.SetAnswering(true);
    server.DropConnection();
    ASSERT_EQ(client.Fetch(a0, 2, 0, out), StatusReady());
    EXPECT_EQ(out, small);
    // The second connection is the one on which the group was asked for again and arrived whole.
    EXPECT_EQ(server.Connections(), 2u);
}

TEST(CaskRemoteLoader, ReconnectsAfterBadResponsesBackOffAndAGoodOneResetsThePause) {
    AssetServer server;
    server.ServeArchives({{0, Groups({{1, EncodeContainer(Compression::NONE, Pattern(1000, 1))}})}});
    Client client(server, "");
    Cask& a0 = client.Open(0);
    // The index is in before the fault is set, so the losses counted below all come from group 1.
    ASSERT_TRUE(client.TickUntil([&] { return a0.GetIndexIsReady(); }));
    // Every group response is cut off after its first block.
    AssetServer::FaultPlan plan;
    plan.kind = AssetServer::Fault::CUT;
    plan.count = 1000;
    server.SetFault(plan);
    CaskPacketPtr packet;
    // Asked for once; after each loss the loader repeats the request by itself.
    a0.GetFile(packet, 1, 0);
    // Three losses in a row: pauses of 250, 500 and 1000 ms.
    ASSERT_TRUE(client.TickUntil([&] { return client.loader.GetReconnectPauseMs() == 1000; }));
    const auto start = std::chrono::steady_clock::now();
    // Each of the three connections was lost to a cut response. The fourth has to wait for the
    // pause of 1000 ms to end.
    EXPECT_EQ(server.Connections(), 3u);
    ASSERT_TRUE(client.TickUntil([&] { return server.Connections() >= 4; }));
    // 900 and not 1000, because the clock starts only when the test sees the new pause, a little
    // after it began.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    // The fourth loss doubles the pause once more.
    ASSERT_TRUE(client.TickUntil([&] { return client.loader.GetReconnectPauseMs() == 2000; }));
    // Then the server answers rightly: the group arrives and the pause is gone.
    server.SetFault({});
    Bytes out;
    ASSERT_EQ(client.Fetch(a0, 1, 0, out), StatusReady());
    EXPECT_EQ(out, Pattern(1000, 1));
    // One good response sets the pause to zero; it is not merely halved.
    EXPECT_EQ(client.loader.GetReconnectPauseMs(), 0);
    // The pause stops growing here: 250 ms doubled six times is 16000.
    EXPECT_EQ(CaskRemoteLoader::RECONNECT_PAUSE_CAP_MS, 16000);
}

// An asset server that is down refuses every attempt: the rounds space out
// by the back-off (250, 500, 1000 ms, ...) rather than coming every 250 ms,
// each with its lines once, and the server, once up on its port again, is
// reached at the next round and serves the request that waited.
TEST(CaskRemoteLoader, ARefusedConnectionIsTriedAgainAfterGrowingPausesAndAServerThatComesBackIsReached) {
    uint16_t port = 0;
    {
        AssetServer gone;  // a port with no listener once it is gone
        port = gone.Port();
    }
    ASSERT_NE(port, 0);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    const std::string failed = "Connection to " + address + " failed with";
    // Starts before the loader does, so that the first refusal is caught too.
    tvk::test::LogCapture log;
    CaskRemoteLoader loader;
    // Built by hand and not through Client, because there is no server yet to take an address
    // from.
    const CaskRemoteServerInfo servers[] = {{address.c_str()}, {nullptr}};
    ASSERT_FALSE(loader.Initialize(tvk::Filename(""), servers).IsError());
    tvk::Error error;
    tvk::shared_ptr<Cask>& cask = loader.OpenCask(0, false, false, false, false, &error);
    ASSERT_FALSE(error.IsError());

    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> attempts;
    ASSERT_TRUE(tvk::test::WaitFor([&] {
        loader.MainLogic();
        while (attempts.size() < log.Count(failed)) attempts.push_back(Clock::now());
        return attempts.size() >= 4;
    }));
    // Taken as soon as the fourth refusal is seen, for the limit on lines per round further down.
    const size_t lines = log.Lines().size();
    // 0, 250, 750 and 1750 ms: each pause twice the last.
    for (size_t i = 1; i < attempts.size(); ++i) {
        const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(attempts[i] - attempts[i - 1]);
        // For attempts 1, 2 and 3 the shift gives 250, 500 and 1000 ms. The times are those at
        // which the test saw the lines, hence the 20 ms of allowance.
        EXPECT_GE(gap.count(), int64_t(tvk::CaskBackOff::FIRST_PAUSE_MS << (i - 1)) - 20) << "before attempt " << i;
    }
    // The fourth refusal has already set the next pause: 250 doubled three times.
    EXPECT_EQ(loader.GetNetThread()->GetConnectPauseMs(), 2000u);
    // A round's lines, and nothing between rounds: the socket closed, the
    // address looked up, the socket's refusal and the attempt's own.
    EXPECT_LE(lines, 4 * attempts.size() + 4);

    AssetServer back(port, port);
    // The loader knows only the old port, so the rest means nothing unless the new server has
    // really got it.
    ASSERT_EQ(back.Port(), port);
    back.ServeArchives({{0, Groups({{1, EncodeContainer(Compression::NONE, Pattern(10, 1))}})}});
    // The pause of 2000 ms has to run out before the next attempt, so this wait is given 20
    // seconds.
    ASSERT_TRUE(tvk::test::WaitFor(
        [&] {
            loader.MainLogic();
            return cask->GetIndexIsReady();
        },
        std::chrono::seconds(20)));
    // Reaching the server ends the back-off, so a later loss would begin again at the shortest
    // pause.
    EXPECT_EQ(loader.GetNetThread()->GetConnectPauseMs(), 0u);
    EXPECT_EQ(back.Connections(), 1u);
    EXPECT_EQ(log.Count(failed), attempts.size());  // none while the pause ran
    CaskPacketPtr packet;
    ASSERT_TRUE(tvk::test::WaitFor([&] {
        loader.MainLogic();
        return cask->GetFile(packet, 1, 0) == StatusReady();
    }));
    EXPECT_EQ(FileBytes(packet), Pattern(10, 1));
}

// A handshake the server fails is said with what it answered: a wrong
// version, or nothing when it closes the connection instead.
TEST(CaskRemoteLoader, AFailedHandshakeIsLoggedWithTheServersAnswer) {
    struct Case {
        const char* fault;
        // Plain function pointers, so the lambdas in the table capture nothing and are handed the
        // server. This one runs before the client exists, the other once an archive is open.
        void (*prepare)(AssetServer& server);
        void (*fail)(AssetServer& server);
        const char* line;
    };
    const Case cases[] = {
        {"a wrong version", [](AssetServer& server) { server.SetHandshakeAnswer(6); }, [](AssetServer&) {},
         "failed handshake! (server ver 6)"},
        {"closed unanswered", [](AssetServer& server) { server.HoldHandshakes(true); },
         [](AssetServer& server) {
             // Drops the connection only after the handshake has arrived. An earlier drop would
             // end the connection before there was a handshake to leave unanswered.
             if (tvk::test::WaitFor([&] { return !server.Handshakes().empty(); })) server.DropConnection();
         },
         "failed handshake! (server ver 0)"},
    };
    for (const Case& c : cases) {
        AssetServer server;
        // Comes before the client because the loader starts to connect on its own thread once it
        // is initialized.
        c.prepare(server);
        tvk::test::LogCapture log;
        Client client(server, "");
        client.Open(0);
        c.fail(server);
        ASSERT_TRUE(client.TickUntil([&] { return log.Contains(c.line); })) << c.fault;
        // The connection itself did succeed, so its line is logged as well; only the handshake
        // that followed failed.
        EXPECT_TRUE(log.Contains("CASK Connected to " + server.Address())) << c.fault;
    }
}

// Where the download thread may be when the loader is stopped, and how a
// test brings it there: the server's set-up before the loader starts, then
// the wait for the moment.
struct StopMoment {
    const char* name;
    void (*prepare)(AssetServer& server);
    // Returns false if the moment did not come in time, which ends the test before the stop is
    // tried.
    bool (*reach)(AssetServer& server, Client& client);
};

// The table follows the thread's path: pausing after rejected handshakes, pausing after lost
// connections, connecting, shaking hands, idle, and waiting for an answer. Two of the entries
// never tick the loader, since connecting and the handshake go on without MainLogic.
const StopMoment kStopMoments[] = {
    {"WaitingOutTheBackOffAfterRejectedHandshakes", [](AssetServer& server) { server.SetHandshakeAnswer(6); },
     [](AssetServer&, Client& client) {
         client.Open(0);
         // Three rounds rejected: the thread waits a second before the next.
         return client.TickUntil([&] { return client.loader.GetNetThread()->GetConnectPauseMs() >= 1000; });
     }},
    {"WaitingToReconnectAfterLostConnections",
     [](AssetServer& server) {
         // A count this high keeps every group response cut until the test ends, so the loader
         // cannot recover before it is stopped.
         AssetServer::FaultPlan cut;
         cut.kind = AssetServer::Fault::CUT;
         cut.count = 1000;
         server.SetFault(cut);
     },
     [](AssetServer&, Client& client) {
         Cask& a0 = client.Open(0);
         if (!client.TickUntil([&] { return a0.GetIndexIsReady(); })) return false;
         CaskPacketPtr packet;
         a0.GetFile(packet, 1, 0);
         // Three responses cut off: the loader waits a second before it asks again.
         return client.TickUntil([&] { return client.loader.GetReconnectPauseMs() >= 1000; });
     }},
    {"Connecting", [](AssetServer& server) { server.HoldConnections(true); },
     [](AssetServer& server, Client&) { return tvk::test::WaitFor([&] { return server.WaitingConnects() >= 1; }); }},
    {"InTheHandshake", [](AssetServer& server) { server.HoldHandshakes(true); },
     [](AssetServer& server, Client&) { return tvk::test::WaitFor([&] { return !server.Handshakes().empty(); }); }},
    {"ConnectedAndIdle", [](AssetServer&) {},
     [](AssetServer&, Client& client) {
         Cask& a0 = client.Open(0);
         return client.TickUntil([&] { return a0.GetIndexIsReady(); });
     }},
    {"ConnectedWithARequestOutstanding", [](AssetServer&) {},
     [](AssetServer& server, Client& client) { return client.AskUnanswered(server, client.Open(0), 0, 1); }},
};

// Adds nothing to the gtest base; it only gives the tests a StopMoment as their parameter.
class CaskNetThreadStop : public ::testing::TestWithParam<StopMoment> {};

// The stop, wherever it finds the thread: it waits on nothing the server
// holds back, no connection reaches the server from it on (the server's
// lines show each one), and what it cut short is said as no failure.
TEST_P(CaskNetThreadStop, OpensNoConnectionAndSaysNoFailure) {
    const StopMoment& moment = GetParam();
    AssetServer server;
    server.ServeArchives({{0, Groups({{1, EncodeContainer(Compression::NONE, Pattern(1000, 1))}})}});
    // The server reports its lines while the test reads them, so both sides take this lock.
    std::mutex linesLock;
    std::vector<std::string> serverLines;
    server.SetObserver([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(linesLock);
        serverLines.push_back(line);
    });
    moment.prepare(server);
    tvk::test::LogCapture log;
    Client client(server, "");
    ASSERT_TRUE(moment.reach(server, client));
    // This count and the two marks below divide what came before the stop from what comes after.
    // Some moments are reached through failures, whose lines are expected and must not be held
    // against the stop.
    const size_t connections = server.Connections();
    size_t serverMark = 0;
    {
        std::lock_guard<std::mutex> lock(linesLock);
        serverMark = serverLines.size();
    }
    const size_t logMark = log.Lines().size();

    // Set by the stopping thread and polled by this one, hence atomic.
    std::atomic<bool> stopped{false};
    // Shutdown gets a thread of its own, so that one that hangs shows as a failed wait and does
    // not hold up the test.
    std::thread stop([&] {
        client.loader.Shutdown();
        stopped = true;
    });
    // Must not be a fatal assertion: returning here would destroy a thread that has not been
    // joined, and that ends the whole program.
    EXPECT_TRUE(tvk::test::WaitFor([&] { return stopped.load(); }, std::chrono::seconds(5)))
        << "the stop waits on the server";
    // Let go only after the wait, so the stop had to manage without the server's help. If it did
    // not, this gives it a chance to finish, so that join can return.
    server.HoldConnections(false);
    server.HoldHandshakes(false);
    stop.join();
    // A connect still waiting would get in at the system's resend, a second on.
    EXPECT_FALSE(server.WaitForConnections(connections + 1, 1500));

    {
        std::lock_guard<std::mutex> lock(linesLock);
        for (size_t i = serverMark; i < serverLines.size(); ++i) {
            EXPECT_NE(serverLines[i], "asset connection") << "after the stop";
        }
    }
    // Looks for the wordings of a failed handshake, a failed attempt and a refused socket, and
    // only in lines logged after the mark.
    const std::vector<std::string> lines = log.Lines();
    for (size_t i = logMark; i < lines.size(); ++i) {
        for (const char* failure : {"failed handshake", "failed with", "Socket connect error"}) {
            EXPECT_EQ(lines[i].find(failure), std::string::npos) << lines[i];
        }
    }
}

// Each table entry becomes a test called by its name field. gtest wants these names unique and
// made of letters and digits, so a new entry must keep to that.
INSTANTIATE_TEST_SUITE_P(Moments, CaskNetThreadStop, ::testing::ValuesIn(kStopMoments),
                         [](const ::testing::TestParamInfo<StopMoment>& info) { return std::string(info.param.name); });

TEST(CaskRemoteLoader, MasterIndexDecidesWhichArchivesExist) {
    AssetServer server;
    server.ServeArchives({{0, Groups({{1, EncodeContainer(Compression::NONE, Pattern(10, 1))}})}});
    tvk::test::LogCapture log;
    Client client(server, "");
    Cask& a0 = client.Open(0);
    Cask& missing = client.Open(3);
    // Like archive 3, archive 20 is not served, but it is opened as optional. The two differ only
    // in that flag, which decides between missing and ready below.
    Cask& optional = client.Open(20, false, true);
    tvk::Error late;
    client.loader.OpenCask(21, false, false, false, false, &late);  // before the master index: allowed, but out of order
    EXPECT_TRUE(log.Contains("Non-optional archives must have IDs lower than all optional archives (ID: 21)"));
    // The absence of archive 3 can be known only once the master index is here, so this also waits
    // for that.
    ASSERT_TRUE(client.TickUntil([&] { return a0.GetIndexIsReady() && missing.GetIndexIsLoaded() != StatusNotLoaded(); }));
    EXPECT_EQ(missing.GetIndexIsLoaded(), StatusMissing());
    EXPECT_TRUE(log.Contains("Fatal error - No index CRC received for non-optional archive"));
    // An optional archive that the server lacks counts as loaded, so whoever waits for its index
    // is not held up.
    EXPECT_EQ(optional.GetIndexIsLoaded(), StatusReady());
    tvk::Error error;
    client.loader.OpenCask(5, false, false, false, false, &error);
    EXPECT_EQ(error.GetCode(), 22);  // too late: the master index is here
}

TEST(CaskRemoteLoader, ServerListKeepsQuellmarkAddresses) {
    LockFreeStack<CaskRemoteRequestData> results;
    CaskLocalCache cache(results);
    // Takes the stack and the cache by reference. Both are declared before it and so outlive it.
    CaskNetThread thread(results, cache);
    const CaskRemoteServerInfo servers[] = {
        {"quellmark://one.example:43594"}, {"two.example:443"}, {"http://three.example:80"}, {nullptr}};
    EXPECT_TRUE(thread.Initialize(servers, false));
    // The quellmark scheme is cut off, an address without a scheme is kept as it is, and the http
    // entry is left out. The order stays that of the list.
    EXPECT_EQ(thread.GetServers(), (std::vector<std::string>{"one.example:43594", "two.example:443"}));
    EXPECT_TRUE(CaskRemoteServerInfo{"a:1"}.IsQuellmark());
    // The whole scheme has to match; a longer one that merely begins the same way is refused.
    EXPECT_FALSE(CaskRemoteServerInfo{"quellmarkx://a:1"}.IsQuellmark());
    thread.EndAndJoin();
}

}  // namespace
