// Billboard and material records over the network: archives made by our
// own encoders, served by the test world's store server on loopback to a
// real resource provider with its network worker, so every file first
// reports not loaded; the billboard table and the material records fill
// once their groups have arrived.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "cachegen/billboard_record_encoder.h"
#include "cachegen/cask_pack_encoder.h"
#include "cachegen/material_record_encoder.h"
#include "cask/store/cask_archive.h"
#include "graphics/marrow7/billboards/billboard_manager.h"
#include "graphics/marrow7/materials/material_modes.h"
#include "graphics/marrow7/materials/material_raw_loader.h"
#include "graphics/marrow7/tests/served_store.h"
#include "log_capture.h"
#include "wait_for.h"

namespace tvk::graphics {
namespace {

class RecordStoreTest : public ::testing::Test {
protected:
    // Installed before any test body runs, so Provider() and Id() can be used as soon as the test
    // starts.
    RecordStoreTest() { m_store.Install(); }
    // The billboard types are reached through static calls and outlive the manager of one test, so
    // they are reset here to keep a filled table from leaking into the next test.
    ~RecordStoreTest() override {
        m_store.Stop();
        BillboardManager::ResetTypes();
    }

    void Start(const std::map<uint8_t, cachegen::CaskFixtureArchive>& archives) { m_store.Serve(archives); }
    void Frame() { m_store.Frame(); }
    CaskResourceProvider* Provider() { return m_store.Provider(); }
    static uint8_t Id(const CaskArchiveSettings* archive) { return test::ServedStore::Id(archive); }

    test::ServedStore m_store;
};

TEST_F(RecordStoreTest, TheBillboardTableFillsOnceItsGroupHasArrived) {
    cachegen::BillboardRecord sized;
    // The table is expected to report 32 as m_secondValue for this record, one more than the 31
    // encoded here.
    sized.sizes = {{31, 15}};
    sized.firstBlendMode = 4;
    cachegen::CaskFixtureArchive billboards;
    billboards.groups.resize(1);
    // Id 2 is left out on purpose: the table is sized by the last id plus one, so three files give
    // 3 + 1 = 4 entries with a hole at index 2.
    billboards.groups[0].fileIds = {0, 1, 3};
    // The third file is a lone byte 8, which the decoder reports as an unrecognised config type;
    // its entry must then end up invalid without stopping the others.
    billboards.groups[0].files = {cachegen::EncodeBillboardRecord({}), cachegen::EncodeBillboardRecord(sized),
                                  cachegen::Bytes{8}};
    Start({{Id(CaskArchive::CASK_CONFIG_BILLBOARD), billboards}});

    shared_ptr<Packet> file;
    EXPECT_EQ(Provider()->GetFile(file, *CaskArchive::CASK_CONFIG_BILLBOARD, 0, 1, &Priority::HIGH, true, false, false),
              &DataStatus::NOTLOADED);
    BillboardManager manager;
    manager.Initialise(Provider(), CaskArchive::CASK_CONFIG_BILLBOARD);
    manager.MainLogic();
    EXPECT_FALSE(BillboardManager::BillboardsReady());
    // Capturing starts before the wait because the messages checked below are written by the
    // MainLogic call that fills the table, inside the loop.
    test::LogCapture log;
    // Each pass runs a store frame before the manager looks again. A timeout ends the test here,
    // since the checks below index into the table.
    ASSERT_TRUE(test::WaitFor([&] {
        Frame();
        manager.MainLogic();
        return BillboardManager::BillboardsReady();
    }));
    EXPECT_TRUE(log.Contains("BillboardManager: Loaded 4 billboards from pack!"));
    EXPECT_TRUE(log.Contains("BillboardRaw: Unrecognised config type: 8"));
    const std::vector<BillboardType>& types = BillboardManager::GetTypes();
    ASSERT_EQ(types.size(), 4u);
    EXPECT_TRUE(types[0].m_valid);
    EXPECT_EQ(types[1].m_settings.m_secondValue, 32);
    EXPECT_EQ(types[1].m_settings.m_firstBlendMode, &BlendMode::ADDITIVE);
    EXPECT_FALSE(types[2].m_valid);  // no file
    EXPECT_FALSE(types[3].m_valid);  // a record that lied
    // Files 0, 1 and 3 are counted, although file 3 gave no valid type; the hole at id 2 is not.
    EXPECT_EQ(BillboardManager::GetLoadedBillboardCount(), 3u);
}

TEST_F(RecordStoreTest, ASourceOfThreeMaterialsYieldsFourRecords) {
    cachegen::NewerMaterialRecord tested;
    tested.alphaMode = 1;
    tested.alphaTestThreshold = 77;
    cachegen::CaskFixtureArchive materials;
    materials.groups.resize(1);
    // The ids have no hole, so a fourth record can only come from sizing by last id plus one, not
    // from a gap.
    materials.groups[0].fileIds = {0, 1, 2};
    materials.groups[0].files = {cachegen::EncodeNewerMaterialRecord({}), cachegen::EncodeNewerMaterialRecord(tested),
                                 cachegen::EncodeNewerMaterialRecord({})};
    Start({{Id(CaskArchive::CASK_MATERIALS), materials}});

    MW7MaterialRawProvider source(Provider(), CaskArchive::CASK_MATERIALS);
    MaterialRawLoader loader;
    loader.Initialise(&source);
    EXPECT_FALSE(loader.MainLogic());
    // The loader is polled until MainLogic returns true, and the record count is read only after
    // that.
    ASSERT_TRUE(test::WaitFor([&] {
        Frame();
        return loader.MainLogic();
    }));
    EXPECT_EQ(loader.GetMaterialCount(), 3u);
    EXPECT_EQ(loader.GetDecodedCount(), 3u);
    const std::vector<MaterialRaw>& records = loader.GetRecords();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_TRUE(records[2].m_loaded);
    EXPECT_FALSE(records[3].m_loaded);  // the one past the last id stays default
    EXPECT_EQ(records[1].m_alphaMode, &AlphaMode::ALPHA_TESTED);
    EXPECT_EQ(records[1].m_alphaTestThreshold, 77u);
}

}  // namespace
}  // namespace tvk::graphics
