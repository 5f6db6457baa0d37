/*
 * Builds the static archive table with and without a filter and checks the named handles, the set
 * they belong to and what Destroy leaves. The table is global state shared by the tests, so each
 * one ends with Destroy.
 */
#include "cask/store/cask_archive.h"

#include <gtest/gtest.h>

#include <set>

namespace tvk {
namespace {

TEST(CaskArchive, TableCreatesTheKnownArchives) {
    CaskArchive::Initialise(nullptr);
    // Refers into the table, so it must not be used after Destroy below.
    CaskArchiveSetSettings& set = *CaskArchive::CASK_ARCHIVESET;
    ASSERT_NE(CaskArchive::CASK_CONFIG, nullptr);
    EXPECT_EQ(CaskArchive::CASK_CONFIG->GetArchiveID(), 2u);
    EXPECT_STREQ(CaskArchive::CASK_CONFIG->GetLocalFileName(), "client.config.cask");
    EXPECT_EQ(CaskArchive::CASK_CONFIG->GetOpenPriority(), 16);
    EXPECT_TRUE(CaskArchive::CASK_CONFIG->IsLangSpecific());
    EXPECT_EQ(CaskArchive::CASK_SPRITES->GetDiskEncodeType(), CaskDiskCacheFormat::SERVER_COMPRESSED);
    EXPECT_EQ(CaskArchive::CASK_BASES->GetOpenPriority(), 99);
    EXPECT_TRUE(CaskArchive::CASK_AUDIOSTREAMS->IsHTTPServed());
    // Without a render device neither compressed texture archive is fetched.
    EXPECT_EQ(CaskArchive::CASK_TEXTURES_DXT->GetPrefetchPriority(), &Priority::NONE);
    EXPECT_EQ(CaskArchive::CASK_TEXTURES_ETC->GetPrefetchPriority(), &Priority::NONE);
    EXPECT_EQ(CaskArchive::CASK_TEXTURES_PNG_MIPPED->GetEncodeType(), &EncodeType::PNG_MIPPED);

    int cursor = 0;
    std::set<uint32_t> ids;
    for (CaskArchiveSettings* a = set.GetStart(cursor); a != nullptr; a = set.GetNext(cursor)) {
        ids.insert(a->GetArchiveID());
    }
    EXPECT_EQ(ids.size(), 41u);
    // A sample of the gaps rather than the whole list: ids 0 to 66 are 67, less these 16 leaves
    // 51, yet the table has 41 archives.
    for (uint32_t absent : {0u, 4u, 6u, 7u, 9u, 11u, 15u, 25u, 30u, 39u, 43u, 46u, 50u, 51u, 53u, 63u}) {
        EXPECT_EQ(ids.count(absent), 0u) << absent;
    }
    EXPECT_EQ(set.GetMaximumArchiveID(), 66u);
    CaskArchive::Destroy();
    EXPECT_EQ(CaskArchive::CASK_ARCHIVESET, nullptr);
}

TEST(CaskArchive, FilterKeepsOnlyTheArchivesItAllows) {
    CaskArchiveSettings* const before = CaskArchive::CASK_MAPS;
    // The filter is indexed by archive id. With six entries it covers ids 0 to 5, and archives
    // past its end are left out as if marked false. It is allocated on the heap because the table
    // takes it over, so the test never deletes it.
    auto* filter = new std::vector<bool>(6, false);
    (*filter)[2] = true;
    (*filter)[5] = true;
    CaskArchive::Initialise(filter);
    int cursor = 0;
    std::vector<uint32_t> ids;
    for (CaskArchiveSettings* a = CaskArchive::CASK_ARCHIVESET->GetStart(cursor); a != nullptr;
         a = CaskArchive::CASK_ARCHIVESET->GetNext(cursor)) {
        ids.push_back(a->GetArchiveID());
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{2, 5}));
    EXPECT_NE(CaskArchive::CASK_MAPS, before);
    CaskArchive::Destroy();
}

// Set up again, the table replaces the one before: nothing of the first is
// left (a handle of an archive the new filter leaves out is null, not the
// first table's row), and a filter handed in again is kept, not freed.
TEST(CaskArchive, InitialisingAgainReplacesTheTableBefore) {
    CaskArchive::Initialise(nullptr);
    ASSERT_NE(CaskArchive::CASK_MAPS, nullptr);
    auto* filter = new std::vector<bool>(6, false);
    (*filter)[2] = true;
    CaskArchive::Initialise(filter);
    // The filter allows id 2 alone, so the handle set by the first table must have been cleared.
    EXPECT_EQ(CaskArchive::CASK_MAPS, nullptr);
    ASSERT_NE(CaskArchive::CASK_CONFIG, nullptr);
    EXPECT_EQ(CaskArchive::CASK_ARCHIVESET->GetMaximumArchiveID(), 2u);
    CaskArchive::Initialise(filter);
    ASSERT_EQ(CaskArchive::archivesToLoad, filter);
    EXPECT_TRUE((*CaskArchive::archivesToLoad)[2]);
    EXPECT_NE(CaskArchive::CASK_CONFIG, nullptr);
    CaskArchive::Destroy();
    // Destroy drops the filter along with the table, so the pointer held here must not be used
    // again.
    EXPECT_EQ(CaskArchive::archivesToLoad, nullptr);
}

}  // namespace
}  // namespace tvk
