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
#include "cask/store/cask_net_worker_thread.h"
#include "cask/store/cask_resource_provider.h"
#include "graphics/marrow7/billboards/billboard_manager.h"
#include "graphics/marrow7/materials/material_modes.h"
#include "graphics/marrow7/materials/material_raw_loader.h"
#include "hal/settings/system_settings.h"
#include "hal/task/task_runner.h"
#include "log_capture.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk::graphics {
namespace {

class RecordStoreTest : public ::testing::Test {
protected:
    RecordStoreTest() : m_world({}, [](const std::string&) {}), m_server(m_world.Store()) {
        CaskArchive::Initialise(nullptr);
        CaskNetWorkerThread::Install();
    }
    ~RecordStoreTest() override {
        m_provider.reset();
        CaskWorkerThread::SetFactory({});
        CaskArchive::Destroy();
        BillboardManager::ResetTypes();
    }

    void Start(const std::map<uint8_t, cachegen::CaskFixtureArchive>& archives) {
        m_server.ServeArchives(archives);
        Packet hello(5);
        hello.p1(15);
        hello.p4(930);
        m_provider = std::make_unique<CaskResourceProvider>("store", m_server.Address(), m_world.StoreHttpBase(),
                                                            &m_settings, hello, 0, *CaskArchive::CASK_ARCHIVESET,
                                                            false, nullptr, nullptr, m_server.Address());
    }
    void Frame() {
        getTaskRunner().Service();
        m_provider->Service();
    }
    static uint8_t Id(const CaskArchiveSettings* archive) { return uint8_t(archive->GetArchiveID()); }

    testworld::World m_world;
    testworld::StoreServer& m_server;
    SystemSettings m_settings;
    std::unique_ptr<CaskResourceProvider> m_provider;
};

TEST_F(RecordStoreTest, TheBillboardTableFillsOnceItsGroupHasArrived) {
    cachegen::BillboardRecord sized;
    sized.sizes = {{31, 15}};
    sized.firstBlendMode = 4;
    cachegen::CaskFixtureArchive billboards;
    billboards.groups.resize(1);
    billboards.groups[0].fileIds = {0, 1, 3};
    billboards.groups[0].files = {cachegen::EncodeBillboardRecord({}), cachegen::EncodeBillboardRecord(sized),
                                  cachegen::Bytes{8}};
    Start({{Id(CaskArchive::CASK_CONFIG_BILLBOARD), billboards}});

    shared_ptr<Packet> file;
    EXPECT_EQ(m_provider->GetFile(file, *CaskArchive::CASK_CONFIG_BILLBOARD, 0, 1, &Priority::HIGH, true, false, false),
              &DataStatus::NOTLOADED);
    BillboardManager manager;
    manager.Initialise(m_provider.get(), CaskArchive::CASK_CONFIG_BILLBOARD);
    manager.MainLogic();
    EXPECT_FALSE(BillboardManager::BillboardsReady());
    test::LogCapture log;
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
    EXPECT_EQ(BillboardManager::GetLoadedBillboardCount(), 3u);
}

TEST_F(RecordStoreTest, ASourceOfThreeMaterialsYieldsFourRecords) {
    cachegen::NewerMaterialRecord tested;
    tested.alphaMode = 1;
    tested.alphaTestThreshold = 77;
    cachegen::CaskFixtureArchive materials;
    materials.groups.resize(1);
    materials.groups[0].fileIds = {0, 1, 2};
    materials.groups[0].files = {cachegen::EncodeNewerMaterialRecord({}), cachegen::EncodeNewerMaterialRecord(tested),
                                 cachegen::EncodeNewerMaterialRecord({})};
    Start({{Id(CaskArchive::CASK_MATERIALS), materials}});

    MW7MaterialRawProvider source(m_provider.get(), CaskArchive::CASK_MATERIALS);
    MaterialRawLoader loader;
    loader.Initialise(&source);
    EXPECT_FALSE(loader.MainLogic());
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
