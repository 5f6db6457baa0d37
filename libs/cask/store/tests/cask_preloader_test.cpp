/*
 * Drives a CaskPreloader one Service call at a time against a scripted provider and disk, so its
 * states and progress figures can be checked without a server or real files. Tests first fill an
 * archive set, the indexes and the disk answers, then build the preloader, give it request slots
 * and service it. Groups it asks for are recorded in the provider and reach the scripted disk only
 * when a test lets them arrive. In the states checked here, 0 waits for indexes, 1 checks the
 * disk, 2 is reached once that check is over, and 4 leads to 5, the finish.
 */
#include "cask/store/cask_preloader.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "cachegen/cask_index_encoder.h"
#include "cask/store/cask_resource_provider.h"

namespace tvk {
namespace {

// The disk cache's answers, set by the test.
struct DiskState final : CaskDiskCacheState {
    // Lists exceptions only: an archive not named here is ready and validated.
    std::set<uint32_t> notReady;
    std::map<uint32_t, uint32_t> missing;
    std::map<std::pair<uint32_t, int32_t>, CaskDiskCacheFileStatus> groups;

    bool Ready(uint32_t archive) const override { return notReady.count(archive) == 0; }
    bool IsValidated(uint32_t archive) const override { return Ready(archive); }
    // An archive without an entry has nothing missing, whatever the groups map says. The two maps
    // are independent, and Arrive changes only groups, so a test that wants downloads must set
    // this count itself.
    uint32_t GetMissingGroupCount(uint32_t archive) const override {
        const auto it = missing.find(archive);
        return it == missing.end() ? 0 : it->second;
    }
    void UpdateMissingGroupCount(uint32_t archive, uint32_t count) override { missing[archive] = count; }
    CaskDiskCacheFileStatus CheckGroup(uint32_t archive, int32_t group) const override {
        const auto it = groups.find({archive, group});
        return it == groups.end() ? CaskDiskCacheFileStatus::STATE_MISSING : it->second;
    }
};

// A provider whose indexes and disk come from the test; a group asked for
// is queued "to the server" once and lands on disk when the test says so.
class PreloadProvider final : public CaskResourceProvider {
public:
    explicit PreloadProvider(CaskArchiveSetSettings& set)
        : CaskResourceProvider("preload", "", "", nullptr, Packet(), 0, set, true, nullptr, nullptr, "") {
        // Puts the scripted answers in place of the base class's disk state, so changes a test
        // makes to disk later are seen on the next query.
        m_diskCacheState = &disk;
    }

    DiskState disk;
    bool masterReady = true;
    std::map<uint32_t, CaskIndex> indexes;
    std::vector<std::pair<uint32_t, uint32_t>> asked;  // every GroupPreloaded call
    std::set<std::pair<uint32_t, uint32_t>> queued;

    const DataStatus* IndexReady(const CaskArchiveSettings& a) override {
        return indexes.count(a.GetArchiveID()) ? &DataStatus::READY : &DataStatus::NOTLOADED;
    }
    const DataStatus* GetMasterIndex(const CaskMasterIndex** out) const override {
        *out = nullptr;
        return masterReady ? &DataStatus::READY : &DataStatus::NOTLOADED;
    }
    // The pointer handed out leads into the map. Nodes of std::map stay put, so a test may add
    // another archive's index between Service calls without invalidating it.
    const DataStatus* GetIndex(CaskIndex** out, const CaskArchiveSettings& a) override {
        const auto it = indexes.find(a.GetArchiveID());
        *out = it == indexes.end() ? nullptr : &it->second;
        return *out ? &DataStatus::READY : &DataStatus::NOTLOADED;
    }
    // Answers in a fixed order: a group the index lacks is MISSING, one on disk is READY, and
    // anything else is NOTLOADED. The flag is set only on the first request, when the insert into
    // queued succeeds, so polling the same group again does not look like a second download. The
    // archive's index must be present, or at() throws.
    const DataStatus* GroupPreloaded(const CaskArchiveSettings& a, uint32_t group, bool urgent,
                                     bool& requestedFromServer) override {
        EXPECT_FALSE(urgent);
        requestedFromServer = false;
        asked.emplace_back(a.GetArchiveID(), group);
        const uint32_t id = a.GetArchiveID();
        if (!indexes.at(id).DoesGroupExist(group)) return &DataStatus::MISSING;
        if (disk.CheckGroup(id, int32_t(group)) == CaskDiskCacheFileStatus::STATE_PRESENT) return &DataStatus::READY;
        if (queued.insert({id, group}).second) requestedFromServer = true;
        return &DataStatus::NOTLOADED;
    }
    // The server's answer reaches the disk.
    void Arrive(uint32_t id, uint32_t group) {
        disk.groups[{id, int32_t(group)}] = CaskDiskCacheFileStatus::STATE_PRESENT;
    }
    // Leaves queued untouched, so it remains a full record of what was requested; marking a group
    // present twice changes nothing.
    void ArriveAll() {
        for (const auto& [id, group] : queued) Arrive(id, group);
    }
};

// Builds the index by encoding a layout and decoding it again, so group sizes reach the preloader
// through the real index format. All groups get the same packed size, which makes the weights easy
// to work out by hand.
CaskIndex IndexOf(std::vector<uint32_t> groups, int32_t bytesPerGroup) {
    cachegen::CaskIndexLayout layout;
    layout.flags = 4;
    for (uint32_t g : groups) {
        cachegen::CaskIndexGroup entry;
        entry.id = g;
        entry.version = 1;
        entry.packedSize = bytesPerGroup;
        layout.groups.push_back(entry);
    }
    const cachegen::Bytes bytes = cachegen::EncodeCaskIndex(layout);
    Packet data(bytes.data(), bytes.size());
    return CaskIndex(0, {}, data);
}

// Returns the archive so that a test can still change its settings before the preloader is
// constructed.
CaskArchiveSettings& Add(CaskArchiveSetSettings& set, uint32_t id, const Priority* priority, uint32_t totalSize) {
    auto* a = new CaskArchiveSettings(id, priority, 0, false, &EncodeType::NONE, false,
                                      CaskDiskCacheFormat::CLIENT_COMPRESSED, "");
    a->SetTotalSize(totalSize);
    set.Add(*a);
    return *a;
}

// The round limit keeps a stuck preloader from hanging the test. Running out of rounds is silent,
// so callers must check the state afterwards.
void ServiceUntil(CaskPreloader& preloader, PreloadProvider& provider, int32_t state, int rounds = 50) {
    for (int i = 0; i < rounds && preloader.GetState() != state; ++i) {
        preloader.Service();
        provider.ArriveAll();
    }
}

TEST(CaskPreloader, DoesNothingUntilGivenRequestSlots) {
    CaskArchiveSetSettings set;
    Add(set, 1, &Priority::LOW, 100);
    PreloadProvider provider(set);
    provider.indexes[1] = IndexOf({0, 1}, 10);
    CaskPreloader preloader(provider, set);
    for (int i = 0; i < 3; ++i) preloader.Service();
    EXPECT_EQ(preloader.GetState(), 0);
    EXPECT_EQ(preloader.GetPreloadProgressPercentage(), 0.0f);
    EXPECT_TRUE(provider.asked.empty());

    CaskArchiveSetSettings none;
    PreloadProvider emptyProvider(none);
    CaskPreloader nothing(emptyProvider, none);
    // The disk check accounts for the first 10 percent, and with no archives it counts as complete
    // already.
    EXPECT_EQ(nothing.GetPreloadProgressPercentage(), 10.0f);
    // With nothing to walk it goes straight through to the finish.
    nothing.SetMaximumConcurrentLoads(4);
    nothing.Service();
    EXPECT_EQ(nothing.GetState(), 4);
    nothing.Service();
    EXPECT_EQ(nothing.GetState(), 5);
}

TEST(CaskPreloader, ChecksTheDiskThenFetchesOnlyWhatIsMissingByPriorityWithinItsSlots) {
    CaskArchiveSetSettings set;
    Add(set, 2, &Priority::LOW, 4096);
    Add(set, 5, &Priority::HIGHEST, 4096);
    Add(set, 9, &Priority::NONE, 4096);  // not prefetched at all
    PreloadProvider provider(set);
    provider.indexes[2] = IndexOf({0, 1}, 512);     // 1 KiB
    provider.indexes[5] = IndexOf({0, 3, 4}, 1024);  // 3 KiB
    provider.indexes[9] = IndexOf({0}, 1);
    provider.Arrive(5, 0);
    // Kept in step with the groups by hand: archive 5 has one of three on disk, archive 2 none of
    // two.
    provider.disk.missing = {{5, 2}, {2, 2}};
    CaskPreloader preloader(provider, set);
    // Archive 9 is left out, and 5 comes before 2 although it was added later.
    ASSERT_EQ(preloader.GetArchives().size(), 2u);
    EXPECT_EQ(preloader.GetArchives()[0]->GetArchiveID(), 5u);
    preloader.SetMaximumConcurrentLoads(2);

    preloader.Service();  // measures, checks the disk and fills both slots
    EXPECT_FALSE(preloader.IsVerifyingFiles());
    // 3 KiB of the 4 KiB in total gives 0.75, and 1 KiB gives 0.25.
    EXPECT_FLOAT_EQ(preloader.GetProgress()[0].weight, 0.75f);
    EXPECT_FLOAT_EQ(preloader.GetProgress()[1].weight, 0.25f);
    EXPECT_EQ(preloader.GetProgress()[0].groupsLoaded, 1u);
    EXPECT_EQ(preloader.GetProgress()[0].groupsToDownload, 2u);
    EXPECT_EQ(preloader.GetPendingCount(), 2u);
    EXPECT_EQ(provider.queued, (std::set<std::pair<uint32_t, uint32_t>>{{5, 3}, {5, 4}}));
    // One of archive 5's three groups is loaded, so this is 10 + 90 * 0.75 / 3 = 32.5.
    EXPECT_FLOAT_EQ(preloader.GetPreloadProgressPercentage(), 10.0f + 90.0f * 0.75f / 3.0f);
    EXPECT_EQ(preloader.GetDownloadAmountTotalInMb(), 0u);

    provider.Arrive(5, 3);
    preloader.Service();  // 5/3 done; the free slot takes archive 2's first group
    EXPECT_EQ(preloader.GetProgress()[0].groupsDownloaded, 1u);
    EXPECT_TRUE(provider.queued.count({2, 0}));

    ServiceUntil(preloader, provider, 5);
    EXPECT_EQ(preloader.GetState(), 5);
    EXPECT_FLOAT_EQ(preloader.GetPreloadProgressPercentage(), 100.0f);
    EXPECT_FLOAT_EQ(preloader.GetOverallPercentProgressPercentage(), 100.0f);
    // Counts the group that was on disk from the start: 3 * 1024 + 2 * 512 = 4096, though only
    // 3072 bytes were requested.
    EXPECT_EQ(preloader.GetDownloadAmountDoneInBytes(), 4096u);
    EXPECT_EQ(provider.queued.size(), 4u);  // 5/0 was on disk already
    EXPECT_EQ(provider.queued.count({9, 0}), 0u);
}

// No missing count is set, so zero missing groups is enough to finish, even though CheckGroup
// would report each group as missing.
TEST(CaskPreloader, AnArchiveSetWhollyOnDiskFinishesWithoutARequest) {
    CaskArchiveSetSettings set;
    Add(set, 1, &Priority::HIGH, 100);
    PreloadProvider provider(set);
    provider.indexes[1] = IndexOf({0, 1, 2}, 10);
    CaskPreloader preloader(provider, set);
    preloader.SetMaximumConcurrentLoads(8);
    preloader.Service();
    EXPECT_EQ(preloader.GetState(), 4);
    preloader.Service();
    EXPECT_EQ(preloader.GetState(), 5);
    EXPECT_TRUE(provider.asked.empty());
}

TEST(CaskPreloader, WaitsForTheIndexesAndForEachArchiveOnDisk) {
    CaskArchiveSetSettings set;
    Add(set, 1, &Priority::HIGH, 100);
    Add(set, 2, &Priority::HIGH, 100);
    PreloadProvider provider(set);
    provider.masterReady = false;
    provider.indexes[1] = IndexOf({0}, 10);
    provider.disk.notReady = {2};
    CaskPreloader preloader(provider, set);
    preloader.SetMaximumConcurrentLoads(1);
    preloader.Service();
    EXPECT_EQ(preloader.GetState(), 0);
    provider.masterReady = true;
    preloader.Service();
    EXPECT_EQ(preloader.GetState(), 0);  // archive 2's index is not there
    provider.indexes[2] = IndexOf({0}, 10);
    preloader.Service();
    EXPECT_EQ(preloader.GetState(), 1);
    EXPECT_TRUE(preloader.IsVerifyingFiles());
    EXPECT_EQ(preloader.GetDownloadAmountDoneInBytes(), 0u);
    const uint32_t first = preloader.GetArchives()[0]->GetArchiveID();
    // Both archives have the same priority, so the test allows either order. The walk halts at
    // archive 2, which is not ready: if archive 1 came first, half of the 10 percent is done,
    // otherwise none.
    EXPECT_FLOAT_EQ(preloader.GetPreloadProgressPercentage(), first == 1 ? 5.0f : 0.0f);
    provider.disk.notReady.clear();
    preloader.Service();
    EXPECT_GE(preloader.GetState(), 2);
}

TEST(CaskPreloader, DisabledAndPartlyCachedArchivesAreNotWalked) {
    CaskArchiveSetSettings set;
    Add(set, 1, &Priority::HIGHEST, 100);
    CaskArchiveSettings& disabled = Add(set, 2, &Priority::HIGH, 100);
    disabled.SetPreloadEnabled(false);
    CaskArchiveSettings& partial = Add(set, 3, &Priority::LOW, 100);
    // A disk cache of 50 cannot hold the archive's total of 100, which makes it partly cached.
    partial.SetDiskCacheSize(50);
    PreloadProvider provider(set);
    provider.indexes[1] = IndexOf({0}, 2048);
    provider.indexes[2] = IndexOf({0}, 2048);
    provider.indexes[3] = IndexOf({0, 1}, 2048);
    provider.disk.missing = {{1, 1}, {2, 1}, {3, 2}};
    CaskPreloader preloader(provider, set);
    preloader.SetMaximumConcurrentLoads(4);
    ServiceUntil(preloader, provider, 5);
    EXPECT_EQ(preloader.GetState(), 5);
    EXPECT_EQ(provider.queued, (std::set<std::pair<uint32_t, uint32_t>>{{1, 0}}));
    // Archives that are not walked keep their place in the progress list, so entry 1 is archive 2
    // and entry 2 is archive 3.
    EXPECT_EQ(preloader.GetProgress()[1].weight, 0.0f);
    // At the finish every enabled archive counts as loaded.
    EXPECT_EQ(preloader.GetProgress()[2].groupsLoaded, 2u);
    EXPECT_FLOAT_EQ(preloader.GetPreloadProgressPercentage(), 100.0f);
}

TEST(CaskPreloader, WithDownloadOffItStopsAfterTheCheck) {
    CaskArchiveSetSettings set;
    Add(set, 1, &Priority::HIGH, 100);
    PreloadProvider provider(set);
    provider.indexes[1] = IndexOf({0, 1}, 10);
    provider.disk.missing = {{1, 2}};
    CaskPreloader preloader(provider, set);
    preloader.SetMaximumConcurrentLoads(4);
    preloader.SetDownloadEnabled(false);
    for (int i = 0; i < 5; ++i) preloader.Service();
    EXPECT_EQ(preloader.GetState(), 2);
    EXPECT_TRUE(provider.asked.empty());
    EXPECT_EQ(preloader.GetDownloadSpeed(), 0.0f);  // no worker, no stream

    // Takes effect within the call: the state is back at 0 before any further Service.
    preloader.Restart();
    EXPECT_EQ(preloader.GetState(), 0);
    EXPECT_EQ(preloader.GetGroupsLoaded(), 0u);
}

}  // namespace
}  // namespace tvk
