#pragma once
// A model built from our encoder's record by a render asset builder over the
// empty-store core (empty_store_core.h), the core's frames run until the
// builder's worker has made it, for benchmarks that hand built models to the
// engine's hooks. Needs a display (xvfb-run).
#include <cstdint>
#include <vector>

#include "bytepacking/packet_view.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/build_model.h"
#include "game/marrow5/assetbuilder/render_asset_builder.h"
#include "graphics/marrow7/model/model.h"
#include "marrow7/empty_store_core.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/memory/bucket_make_shared.h"

namespace tvk::bench {

// The model of `bytes` built to `state`, or null if it was not. The bytes
// are the caller's until the model is built.
inline shared_ptr<graphics::Model> StoreBuiltModel(EmptyStoreCore& store, game::RenderAssetBuilder& builder,
                                                   const std::vector<uint8_t>& bytes,
                                                   graphics::ModelConstructedState state,
                                                   bool uncompressedTextures = false) {
    fixed_vector<PacketView, 1> views;
    views.push_back(PacketView(bytes.data(), bytes.size()));
    auto job = bucket_make_shared<game::BuildModelMain>(10, state, false, store.m_core.get(), std::move(views),
                                                        make_shared<graphics::Model>());
    job->SetUseUncompressedTextures(uncompressedTextures);
    builder.SubmitJob(job);
    if (!store.Frames([&] {
            builder.Service();
            return job->IsFinished();
        }) ||
        !job->IsAssetConstructed()) {
        return nullptr;
    }
    return job->GetConstructedAsset();
}

}  // namespace tvk::bench
