#pragma once
// For tests of model jobs: the renderer fixture's core on Mesa with a render
// asset builder of two workers, each with its secondary context, the jobs
// made and run to their end on it, and model records of triangles.
#include <memory>
#include <vector>

#include "cachegen/engine_model_encoder.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/build_model.h"
#include "game/marrow5/assetbuilder/render_asset_builder.h"
#include "game/marrow5/assetbuilder/tests/scripted_job.h"
#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "graphics/marrow7/model/model.h"
#include "tvl/memory/bucket_make_shared.h"
#include "wait_for.h"

namespace tvk::game::test {

// One triangle batch, a face colour a triangle.
inline cachegen::EngineBatchRecord Triangle(std::vector<uint16_t> colours = {0x1234}) {
    cachegen::EngineBatchRecord b;
    b.faceColours = std::move(colours);
    b.lods = {{}};
    for (uint16_t i = 0; i < 3 * b.faceColours.size(); ++i) b.lods[0].push_back(i % 3);
    b.positions = {{0, 0, 0}, {0, 90, 0}, {90, 0, 0}};
    b.uvs = {{0, 0}, {0, 0x3C00}, {0x3C00, 0}};
    return b;
}
inline std::vector<uint8_t> Record(std::vector<cachegen::EngineBatchRecord> batches) {
    return cachegen::EncodeEngineModel(cachegen::EngineModelRecord(2, 4, std::move(batches)));
}

class ModelBuildFixture : public graphics::test::RendererFixture {
protected:
    using Bytes = std::vector<uint8_t>;
    using Model = graphics::Model;
    using ModelConstructedState = graphics::ModelConstructedState;

    void SetUp() override {
        RendererFixture::SetUp();
        if (IsSkipped()) return;
        m_builder = std::make_unique<RenderAssetBuilder>(2);
        test::InitialiseWithStandIns(*m_builder);
        ASSERT_TRUE(m_builder->SecondaryContextCreate());
    }
    void TearDown() override {
        if (m_builder) {
            m_builder->SecondaryContextDestroy();
            m_builder.reset();
        }
        RendererFixture::TearDown();
    }
    void Ready() { ASSERT_TRUE(TickUntil([&] { return Model::IsReadyToConstruct(m_core.get()); })); }

    shared_ptr<BuildModelMain> Job(ModelConstructedState amount, const std::vector<const Bytes*>& parts,
                                   shared_ptr<Model> model = make_shared<Model>()) {
        fixed_vector<PacketView, 1> views;
        for (const Bytes* part : parts) views.push_back(PacketView(part->data(), part->size()));
        auto job = bucket_make_shared<BuildModelMain>(10, amount, false, m_core.get(), std::move(views), model);
        job->SetUseUncompressedTextures(true);  // the fixture's textures are served uncompressed only
        return job;
    }
    // Submits and services (the core ticking) until finished.
    bool Build(const shared_ptr<BuildModelMain>& job) {
        m_builder->SubmitJob(job);
        return FramesUntil([&] {
            m_builder->Service();
            return job->IsFinished();
        });
    }
    // Services until the worker is done, without finishing the job.
    bool UntilWorkerDone(const shared_ptr<BuildModelMain>& job) {
        m_builder->SubmitJob(job);
        m_builder->Service();
        return tvk::test::WaitFor([&] { return job->GetState() == AssetJob::STATE_WORKER_DONE; });
    }
    std::unique_ptr<RenderAssetBuilder> m_builder;
};

}  // namespace tvk::game::test
