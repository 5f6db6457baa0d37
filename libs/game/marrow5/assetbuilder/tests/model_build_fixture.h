#pragma once
// For tests of model jobs: the renderer fixture's core on Mesa with a render
// asset builder of two workers, each with its secondary context, the jobs
// made and run to their end on it, and model records of triangles.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/engine_model_encoder.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/build_model.h"
#include "game/marrow5/assetbuilder/render_asset_builder.h"
#include "game/marrow5/assetbuilder/tests/scripted_job.h"
#include "game/marrow5/assetbuilder/tests/triangle_model.h"
#include "game/marrow5/config/tests/decode_record.h"
#include "game/marrow5/types/loc_type.h"
#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "graphics/marrow7/model/model.h"
#include "hal/render/device/render_device_caps.h"
#include "tvl/memory/bucket_make_shared.h"
#include "wait_for.h"

namespace tvk::game::test {

// A location type of our encoder's record, decoded by the real type.
inline shared_ptr<LocType> DecodeLoc(int id, const cachegen::LocRecord& record) {
    return DecodeRecord<LocType>(cachegen::EncodeLoc(record), id);
}

// Every vertex position of the model's geometry batches, in order.
inline std::vector<math::Vector3T<float>> Positions(const graphics::Model& m) {
    std::vector<math::Vector3T<float>> out;
    for (const auto& batch : m.GetBatchList()) {
        for (const auto& v : batch->GetBatch()->GetVertexDataBufferPos()) out.push_back({v.x, v.y, v.z});
    }
    return out;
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
    bool UntilWorkerDone(const shared_ptr<AssetJob>& job) {
        m_builder->SubmitJob(job);
        m_builder->Service();
        return tvk::test::WaitFor([&] { return job->GetState() == AssetJob::STATE_WORKER_DONE; });
    }
    // The worker's result with worker uploads off, so that its models keep
    // their positions on the CPU (once on the card a copy keeps none); the
    // owner has not taken it yet.
    template <class Result>
    const Result* WorkerResultWithoutUploads(const shared_ptr<AssetJob>& job) {
        Device().ApplyCapOverrides(render::CAP_OVERRIDE_MULTITHREADED_BUFFER_MANAGEMENT);
        if (!UntilWorkerDone(job)) return nullptr;
        return static_cast<const Result*>(job->GetWorkerResult().get());
    }
    std::unique_ptr<RenderAssetBuilder> m_builder;
};

}  // namespace tvk::game::test
