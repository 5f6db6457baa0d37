#include "cask/store/cask_resource_provider.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "assert_capture.h"
#include "cachegen/cask_index_encoder.h"
#include "cask/store/tests/scripted_worker.h"
#include "file_test_folder.h"
#include "hal/paths/system_paths.h"
#include "hal/settings/system_settings.h"
#include "hal/task/task_runner.h"
#include "hal/time/frame_time.h"
#include "log_capture.h"
#include "wait_for.h"

namespace tvk {
namespace {

using test::ScriptedWorker;

constexpr uint32_t kArchive = 2;

cachegen::Bytes ArchiveIndex(uint32_t fileCountOverride = 0, int32_t group2Crc = 102) {
    cachegen::CaskIndexLayout layout;
    layout.version = 3;
    for (uint32_t g = 0; g < 4; ++g) {
        cachegen::CaskIndexGroup group;
        group.id = g;
        group.crc = g == 2 ? group2Crc : int32_t(100 + g);
        group.version = 1;
        layout.groups.push_back(group);
    }
    layout.fileCountOverride = fileCountOverride;
    return cachegen::EncodeCaskIndex(layout);
}

cachegen::Bytes Master(bool sign, bool corrupt = false, int32_t crc = 55) {
    std::vector<cachegen::CaskMasterEntry> entries(kArchive + 1);
    entries[kArchive].indexCrc = crc;
    entries[kArchive].indexVersion = 3;
    entries[kArchive].groupIdLimit = 4;
    entries[kArchive].totalSize = 900;
    cachegen::Bytes bytes = cachegen::EncodeCaskMasterIndex(entries, sign);
    if (corrupt) bytes[6 + 80 * kArchive] ^= 1;
    return bytes;
}

class CaskResourceProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        CaskWorkerThread::SetFactory([this] {
            auto worker = make_shared<ScriptedWorker>();
            worker->masterIndexes = masters;
            worker->indexes = indexes;
            worker->httpMasterIndexes = httpMasters;
            m_worker = worker;
            return shared_ptr<CaskWorkerThread>(worker);
        });
        m_archive = new CaskArchiveSettings(kArchive, &Priority::HIGHEST, 16, true, &EncodeType::NONE, httpServed,
                                            CaskDiskCacheFormat::CLIENT_COMPRESSED, "client.config.cask");
        m_set.Add(*m_archive);
    }
    void TearDown() override {
        m_provider.reset();
        CaskWorkerThread::SetFactory({});
    }
    void Start(const math::BigInteger* e = nullptr, const math::BigInteger* n = nullptr) {
        m_provider = std::make_unique<CaskResourceProvider>("store", "server", httpAddress, &m_settings, Packet(), 0, m_set,
                                                            diskCaching, e, n, "");
        ASSERT_TRUE(m_worker);
        ASSERT_TRUE(test::WaitFor([&] { return m_worker->IsReady(); }));
    }
    // One frame: responses delivered, then the provider serviced.
    void Frame() {
        getTaskRunner().Service();
        m_provider->Service();
    }
    bool FrameUntil(const std::function<bool()>& cond) {
        return test::WaitFor([&] {
            Frame();
            return cond();
        });
    }
    const DataStatus* FileStatus(uint32_t group, const Priority& p = Priority::HIGHEST, bool urgent = true) {
        shared_ptr<Packet> out;
        return m_provider->GetFile(out, *m_archive, group, 0, &p, urgent, false, false);
    }
    void ReachIndex() {
        ASSERT_TRUE(FrameUntil([&] { return m_provider->IndexReady(*m_archive) == &DataStatus::READY; }));
    }
    void AnswerGroup(uint32_t group, bool urgent, uint8_t code, const std::string& unpacked = "") {
        Packet out(16 + unpacked.size() * 2);
        out.p1(WORKER_GROUP);
        out.p1(kArchive);
        out.p4(group);
        out.p1(urgent ? 1 : 0);
        out.p1(code);
        if (code == GROUP_SUCCESS) {
            out.p4(uint32_t(unpacked.size()));
            out.pArrayBuffer(reinterpret_cast<const uint8_t*>(unpacked.data()), 0, unpacked.size());
            if (urgent) {
                out.p4(uint32_t(unpacked.size()));
                out.pArrayBuffer(reinterpret_cast<const uint8_t*>(unpacked.data()), 0, unpacked.size());
            }
        }
        m_worker->Answer(out);
    }

    std::vector<cachegen::Bytes> masters{Master(false)};
    std::vector<cachegen::Bytes> indexes{ArchiveIndex()};
    std::vector<cachegen::Bytes> httpMasters;
    bool httpServed = false;
    bool diskCaching = false;
    std::string httpAddress;
    SystemSettings m_settings;
    CaskArchiveSetSettings m_set;
    CaskArchiveSettings* m_archive = nullptr;
    shared_ptr<ScriptedWorker> m_worker;
    std::unique_ptr<CaskResourceProvider> m_provider;
};

TEST_F(CaskResourceProviderTest, BeforeTheMasterIndexOnlyTheMasterIndexIsAskedFor) {
    masters.clear();
    Start();
    EXPECT_EQ(FileStatus(0), &DataStatus::NOTLOADED);
    Frame();
    Frame();
    EXPECT_EQ(FileStatus(0), &DataStatus::NOTLOADED);
    ASSERT_TRUE(test::WaitFor([&] { return m_worker->Received().size() == 2; }));
    const std::vector<Packet> got = m_worker->Received();
    EXPECT_EQ(got[0].GetDataPtr()[0], WORKER_INITIALISE);
    EXPECT_EQ(got[1].GetDataPtr()[0], WORKER_MASTER_INDEX);
    // Set-up message: three empty-or-given strings, mode game, no extra data.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(got[0].GetDataPtr() + 1)), "server");
}

// Config loaders wait on the whole-archive disk load before fetching groups;
// with disk caching off there is no such load, so they must not wait forever.
TEST_F(CaskResourceProviderTest, WithoutDiskCachingNoWholeArchiveLoadIsWaitedFor) {
    Start();
    ReachIndex();
    EXPECT_FALSE(m_provider->IsDiskCacheReady());
    EXPECT_TRUE(m_provider->EnsureArchiveLoadedIfAvailableOnDisk(*m_archive));
    EXPECT_EQ(FileStatus(0), &DataStatus::NOTLOADED);
    ASSERT_TRUE(FrameUntil([&] { return m_worker->CountOf(WORKER_GROUP) == 1; }));
}

TEST_F(CaskResourceProviderTest, UrgentGroupArrivesThroughTheWorkerAndIsServedFromMemory) {
    Start();
    ReachIndex();
    EXPECT_EQ(m_archive->GetTotalSize(), 900u);
    EXPECT_EQ(m_archive->GetGroupIDLimit(), 4u);
    EXPECT_EQ(FileStatus(9), &DataStatus::MISSING);
    EXPECT_EQ(FileStatus(1), &DataStatus::NOTLOADED);
    Frame();
    ASSERT_TRUE(test::WaitFor([&] { return m_worker->CountOf(WORKER_GROUP) == 1; }));
    Packet sent = m_worker->Received().back();
    sent.SetPos(1);
    CaskWorkerRequestMessage request;
    ASSERT_TRUE(request.Deserialize(sent));
    EXPECT_EQ(request.group, 1);
    EXPECT_EQ(request.crc, 101);
    EXPECT_TRUE(request.urgent);
    EXPECT_EQ(request.priority, &Priority::HIGHEST);
    EXPECT_EQ(m_provider->GetUrgentInFlight(), 1u);

    AnswerGroup(1, true, GROUP_SUCCESS, "hello");
    Frame();
    shared_ptr<Packet> out;
    ASSERT_EQ(m_provider->GetFile(out, *m_archive, 1, 0, &Priority::HIGHEST, true, false, false), &DataStatus::READY);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out->GetDataPtr()), out->GetSize()), "hello");
    EXPECT_EQ(m_provider->GetUrgentInFlight(), 0u);
    EXPECT_EQ(m_provider->GetQueuedRequestCount(kArchive), 0u);
}

// A request not yet sent gives way to a more urgent one; a sent one never.
TEST_F(CaskResourceProviderTest, MoreUrgentRequestReplacesOnlyAnUnsentOne) {
    Start();
    ReachIndex();
    bool fromServer = false;
    EXPECT_EQ(m_provider->GroupPreloaded(*m_archive, 2, false, fromServer), &DataStatus::NOTLOADED);
    EXPECT_TRUE(fromServer);
    const auto low = m_provider->GetQueuedRequest(kArchive, 2);
    ASSERT_TRUE(low);
    EXPECT_EQ(low->priority, &Priority::LOW);

    struct Case {
        const Priority* priority;
        bool urgent;
        bool replaces;
    };
    // Against the queued LOW non-urgent request, in order.
    const Case cases[] = {
        {&Priority::LOW, false, false},   // same priority, not urgent
        {&Priority::NONE, true, true},    // less urgent priority but urgent
        {&Priority::NONE, false, false},  // the urgent one stays
        {&Priority::HIGH, true, true},    // more urgent priority
        {&Priority::HIGH, true, false},   // the same again
    };
    for (const Case& c : cases) {
        const auto before = m_provider->GetQueuedRequest(kArchive, 2);
        shared_ptr<Packet> out;
        m_provider->FileReady(*m_archive, 2, 0, c.priority, c.urgent);
        const auto after = m_provider->GetQueuedRequest(kArchive, 2);
        EXPECT_EQ(after.get() != before.get(), c.replaces) << c.priority->name << " " << c.urgent;
        EXPECT_EQ(after->priority, c.replaces ? c.priority : before->priority);
    }
    EXPECT_EQ(m_provider->GetQueuedRequestCount(kArchive), 1u);

    Frame();
    const auto sent = m_provider->GetQueuedRequest(kArchive, 2);
    ASSERT_TRUE(sent->sent);
    EXPECT_EQ(FileStatus(2, Priority::HIGHEST, true), &DataStatus::NOTLOADED);
    EXPECT_EQ(m_provider->GetQueuedRequest(kArchive, 2).get(), sent.get());
}

TEST_F(CaskResourceProviderTest, MissingDataLeavesTheRequestQueuedAndItIsSentAgain) {
    Start();
    ReachIndex();
    EXPECT_EQ(FileStatus(3), &DataStatus::NOTLOADED);
    Frame();
    ASSERT_TRUE(test::WaitFor([&] { return m_worker->CountOf(WORKER_GROUP) == 1; }));
    test::LogCapture log;
    AnswerGroup(3, true, GROUP_MISSING_DATA);
    Frame();
    EXPECT_EQ(m_provider->GetUrgentInFlight(), 1u);  // dropped by one, then sent again in the same frame
    ASSERT_TRUE(test::WaitFor([&] { return m_worker->CountOf(WORKER_GROUP) == 2; }));
    EXPECT_TRUE(m_provider->GetQueuedRequest(kArchive, 3)->sent);
    EXPECT_EQ(m_provider->GetUrgentTotal(), 2u);
    EXPECT_EQ(log.Count("Failed to receive group"), 0u);

    // An answer nobody asked for (another group, or the wrong kind) is dropped.
    AnswerGroup(1, true, GROUP_SUCCESS, "stray");
    AnswerGroup(3, false, GROUP_SUCCESS, "stray");
    Frame();
    EXPECT_EQ(log.Count("that was not asked for"), 2u);
    EXPECT_EQ(m_provider->GetUrgentInFlight(), 1u);

    // A failed check is the worker's give-up (it has said so): the group is
    // missing to its callers for a while, and not asked for again.
    AnswerGroup(3, true, GROUP_INCORRECT_CRC);
    Frame();
    EXPECT_EQ(log.Count("Failed to receive group"), 0u);
    EXPECT_FALSE(m_provider->GetQueuedRequest(kArchive, 3));
    EXPECT_EQ(m_provider->GetUrgentInFlight(), 0u);
    EXPECT_TRUE(m_provider->IsGivenUp(kArchive, 3));
    EXPECT_EQ(FileStatus(3), &DataStatus::MISSING);
    Frame();
    EXPECT_FALSE(m_provider->GetQueuedRequest(kArchive, 3));
    m_provider->ForgetGivenUpGroups();
    EXPECT_EQ(FileStatus(3), &DataStatus::NOTLOADED);
    EXPECT_TRUE(m_provider->GetQueuedRequest(kArchive, 3));

    // Any other failure is the worker's give-up after copies that did not
    // decode: given up alike, and reported here, once.
    Frame();
    ASSERT_TRUE(test::WaitFor([&] { return m_worker->CountOf(WORKER_GROUP) == 3; }));
    AnswerGroup(3, true, GROUP_DECOMPRESSION_FAILURE);
    Frame();
    EXPECT_EQ(log.Count("Failed to receive group: 2, 3 (DECOMPRESSION_FAILURE)"), 1u);
    EXPECT_TRUE(m_provider->IsGivenUp(kArchive, 3));
    EXPECT_EQ(FileStatus(3), &DataStatus::MISSING);
    EXPECT_FALSE(m_provider->GetQueuedRequest(kArchive, 3));
    EXPECT_EQ(m_provider->GetUrgentInFlight(), 0u);
}

TEST_F(CaskResourceProviderTest, SignedMasterIndexIsVerifiedWithThePublicKey) {
    masters = {Master(true)};
    const cachegen::CaskSigningKey& key = cachegen::FixtureSigningKey();
    const math::BigInteger e(key.publicExponent.data(), key.publicExponent.size());
    const math::BigInteger n(key.modulus.data(), key.modulus.size());
    Start(&e, &n);
    ReachIndex();
    EXPECT_TRUE(m_provider->CheckIndexValid(*m_archive));
}

// Master indexes that fail their checks and indexes with impossible file
// counts are refused and asked for again; nothing stops the program.
TEST_F(CaskResourceProviderTest, RejectedMasterIndexAndIndexAreRequestedAgain) {
    masters = {Master(false, true), Master(false)};
    indexes = {ArchiveIndex(65536), ArchiveIndex()};
    test::LogCapture log;
    test::AssertCapture asserts;
    Start();
    ReachIndex();
    EXPECT_TRUE(m_provider->CheckIndexValid(*m_archive));
    EXPECT_EQ(m_worker->CountOf(WORKER_MASTER_INDEX), 2u);
    EXPECT_EQ(m_worker->CountOf(WORKER_INDEX), 2u);
    EXPECT_EQ(log.Count("Digest does not match."), 1u);
    EXPECT_EQ(log.Count("file count of 65536 or more"), 1u);
    EXPECT_EQ(asserts.Count(), 0u);
}

// An HTTP-served archive is asked of the server only once the HTTP master
// index agrees with the TCP one on its index CRC and version.
class HttpValidationTest : public CaskResourceProviderTest, public ::testing::WithParamInterface<bool> {
protected:
    HttpValidationTest() {
        httpServed = true;
        httpAddress = "http://assets";
        httpMasters = {Master(false, false, GetParam() ? 55 : 56)};
    }
};

TEST_P(HttpValidationTest, GroupsOfAnHttpArchiveWaitForItsValidation) {
    const bool agree = GetParam();
    Start();
    ReachIndex();
    ASSERT_TRUE(test::WaitFor([&] { return m_worker->CountOf(WORKER_HTTP_MASTER_INDEX) == 1; }));
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(m_archive->IsHTTPValidated(), agree);
    EXPECT_EQ(FileStatus(1), &DataStatus::NOTLOADED);
    Frame();
    EXPECT_EQ(m_provider->GetQueuedRequestCount(kArchive), agree ? 1u : 0u);
    if (agree) {
        ASSERT_TRUE(test::WaitFor([&] { return m_worker->CountOf(WORKER_GROUP) == 1; }));
        Packet sent = m_worker->Received().back();
        sent.SetPos(1);
        CaskWorkerRequestMessage request;
        ASSERT_TRUE(request.Deserialize(sent));
        EXPECT_TRUE(request.overHTTP);
    }
}

INSTANTIATE_TEST_SUITE_P(Agreement, HttpValidationTest, ::testing::Bool());

// The provider over a disk cache in a folder of its own; a first run leaves
// the index and group 1 on disk.
class CaskResourceProviderDiskTest : public CaskResourceProviderTest {
protected:
    void SetUp() override {
        CaskResourceProviderTest::SetUp();
        ASSERT_TRUE(folder.Ok());
        m_previous = SystemPaths::GetCacheFolder();
        SystemPaths::SetCacheFolder(Filename(folder.Path()));
        diskCaching = true;
    }
    void TearDown() override {
        CaskResourceProviderTest::TearDown();
        SystemPaths::SetCacheFolder(m_previous);
    }
    CaskDiskCacheFileStatus DiskState(int32_t group) { return m_provider->GetDiskCache()->CheckGroup(kArchive, group); }
    void FirstRunStoresGroupOne() {
        Start();
        ReachIndex();
        EXPECT_EQ(FileStatus(1), &DataStatus::NOTLOADED);
        ASSERT_TRUE(FrameUntil([&] { return m_worker->CountOf(WORKER_GROUP) == 1; }));
        AnswerGroup(1, true, GROUP_SUCCESS, "group one");
        ASSERT_TRUE(FrameUntil([&] {
            return DiskState(1) == CaskDiskCacheFileStatus::STATE_PRESENT &&
                   DiskState(-1) == CaskDiskCacheFileStatus::STATE_PRESENT;
        }));
        m_provider.reset();
    }
    std::string Bytes(const shared_ptr<Packet>& p) {
        return p ? std::string(reinterpret_cast<const char*>(p->GetDataPtr()), p->GetSize()) : std::string();
    }

    test::TempFolder folder;
    Filename m_previous;
};

TEST_F(CaskResourceProviderDiskTest, GetFileThatWaitsForTheDiskHasTheAnswerWithinTheCall) {
    FirstRunStoresGroupOne();
    Start();
    ReachIndex();
    shared_ptr<Packet> out;
    // Without waiting: asked of the disk, answered on a later call.
    EXPECT_EQ(m_provider->GetFile(out, *m_archive, 1, 0, &Priority::HIGHEST, true, false, false),
              &DataStatus::NOTLOADED);
    EXPECT_EQ(m_provider->GetFile(out, *m_archive, 1, 0, &Priority::HIGHEST, true, false, true), &DataStatus::READY);
    EXPECT_EQ(Bytes(out), "group one");
    // Not on disk: once the disk has said so, the group goes to the server
    // within the same call.
    EXPECT_EQ(m_provider->GetFile(out, *m_archive, 3, 0, &Priority::HIGHEST, true, false, true),
              &DataStatus::NOTLOADED);
    EXPECT_EQ(m_provider->GetQueuedRequestCount(kArchive), 1u);
    EXPECT_NE(m_provider->GetQueuedRequest(kArchive, 3), nullptr);
    // A disk cache that has been shut down answers nothing: no waiting.
    m_provider->Shutdown();
    EXPECT_EQ(m_provider->GetFile(out, *m_archive, 0, 0, &Priority::HIGHEST, true, false, true),
              &DataStatus::NOTLOADED);
}

TEST_F(CaskResourceProviderDiskTest, AGroupTheReadOnlyFileHoldsAsTheIndexHasItIsPreloaded) {
    FirstRunStoresGroupOne();
    const std::string store = folder / "store";
    ASSERT_EQ(std::rename((store + "/cask-2.tcache").c_str(), (store + "/core-cask-2.tcache").c_str()), 0);
    // The server's index now differs from the read-only file's for group 2.
    indexes = {ArchiveIndex(0, 777)};
    Start();
    ReachIndex();
    ASSERT_TRUE(m_provider->GetDiskCache()->HasReadOnlyArchive(kArchive));
    bool requested = true;
    // While the disk cache is still busy with the archive the answer is
    // NOTLOADED without a request; then the read-only file's groups are there.
    for (const uint32_t group : {0u, 1u, 3u}) {
        EXPECT_TRUE(FrameUntil([&] {
            return m_provider->GroupPreloaded(*m_archive, group, false, requested) == &DataStatus::READY;
        })) << group;
        EXPECT_FALSE(requested) << group;
    }
    EXPECT_EQ(m_provider->GroupPreloaded(*m_archive, 9, false, requested), &DataStatus::MISSING);
    // Group 2 is neither in the writable file nor the same in the read-only
    // one: once the disk has said so (its validation waits for two quiet
    // seconds of the frame clock), it is asked of the server.
    ASSERT_TRUE(FrameUntil([&] {
        FrameTime::NewFrame();
        return m_provider->GroupPreloaded(*m_archive, 2, false, requested) == &DataStatus::NOTLOADED && requested;
    }));
    EXPECT_EQ(m_provider->GetQueuedRequestCount(kArchive), 1u);
    const auto queued = m_provider->GetQueuedRequest(kArchive, 2);
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(queued->priority, &Priority::LOW);
}

TEST_F(CaskResourceProviderTest, WithoutDiskCachingAPreloadGoesStraightToTheServer) {
    Start();
    ReachIndex();
    bool requested = false;
    EXPECT_EQ(m_provider->GroupPreloaded(*m_archive, 2, false, requested), &DataStatus::NOTLOADED);
    EXPECT_TRUE(requested);
    EXPECT_EQ(m_provider->GetQueuedRequestCount(kArchive), 1u);
}

}  // namespace
}  // namespace tvk
