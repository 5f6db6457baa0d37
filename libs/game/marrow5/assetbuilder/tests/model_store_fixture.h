#pragma once
// Test support: config records that build models, served with their model
// files (models 1, 2 and 3, one triangle each) by the test world's store,
// and an asset builder whose workers own render contexts on Mesa. A test
// adds its records (AddRecords), then asks through Ask, frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "cask/store/cask_archive.h"
#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/build_model.h"
#include "game/marrow5/assetbuilder/render_asset_builder.h"
#include "game/marrow5/assetbuilder/tests/model_build_fixture.h"
#include "graphics/marrow7/animation/tests/animation_store.h"
#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "graphics/marrow7/model/model.h"

namespace tvk::game::test {

inline std::vector<uint8_t> TriangleModel(uint16_t colour) { return Record({Triangle({colour})}); }

// List is the records' type list.
template <class List>
class ModelStoreTest : public graphics::test::RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        if (IsSkipped()) return;
        // The store's and the builder's threads start only now, after the
        // fixture has started the video (which forks once).
        CaskArchive::Initialise(nullptr);
        m_store = std::make_unique<tvk::test::AnimationStore>();
        const uint8_t models = uint8_t(CaskArchive::CASK_MODELSMW7->GetArchiveID());
        for (uint32_t id : {1u, 2u, 3u}) m_store->AddRecord(models, id, TriangleModel(uint16_t(0x1000 * id)));
        const CaskArchiveSettings& records = AddRecords(*m_store);
        m_store->Start(CaskArchive::CASK_ARCHIVESET);
        ASSERT_TRUE(m_store->Pump([&] {
            return m_store->Provider().IndexReady(records) == &DataStatus::READY &&
                   m_store->Provider().IndexReady(*CaskArchive::CASK_MODELSMW7) == &DataStatus::READY;
        }));
        m_list = MakeList(m_store->Provider());
        m_builder = std::make_unique<RenderAssetBuilder>(2);
        static char configStandIn;  // model jobs read no configs
        m_builder->Initialise(&m_store->Provider(), reinterpret_cast<ConfigProvider*>(&configStandIn));
        ASSERT_TRUE(m_builder->SecondaryContextCreate());
        ASSERT_TRUE(TickUntil([&] { return graphics::Model::IsReadyToConstruct(m_core.get()); }));
    }
    void TearDown() override {
        if (m_builder) {
            m_builder->SecondaryContextDestroy();
            m_builder.reset();
        }
        m_list.reset();
        m_store.reset();
        RendererFixture::TearDown();
    }
    // The records' archive, with its groups added to the store.
    virtual const CaskArchiveSettings& AddRecords(tvk::test::AnimationStore& store) = 0;
    virtual std::unique_ptr<List> MakeList(CaskResourceProvider& provider) = 0;

    auto Record(int id) {
        std::remove_cvref_t<decltype(m_list->List(id))> record;
        EXPECT_TRUE(m_store->Pump([&] {
            record = m_list->List(id);
            return record != nullptr;
        }));
        return record;
    }
    // Asks frame by frame (both stores and the builder serving) until the
    // answer is not NOTLOADED; the last answer.
    template <class AskOnce>
    const DataStatus* Ask(AskOnce ask) {
        const DataStatus* status = &DataStatus::NOTLOADED;
        const bool answered = FramesUntil([&] {
            getTaskRunner().Service();
            m_store->Provider().Service();
            status = ask();
            m_builder->Service();
            return status != &DataStatus::NOTLOADED;
        });
        EXPECT_TRUE(answered);
        return status;
    }

    std::unique_ptr<tvk::test::AnimationStore> m_store;
    std::unique_ptr<List> m_list;
    std::unique_ptr<RenderAssetBuilder> m_builder;
};

}  // namespace tvk::game::test
