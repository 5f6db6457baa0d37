#pragma once
// Test support: a skeleton (bases group 1) translating label 1 and six
// frames of it (frame set 3), for a store to serve; a sequence record over
// those frames, a tick each, decoded by its own decoder; and a model an
// animation can be built for (data and materials, two label centres).
#include <cstdint>
#include <vector>

#include "cask/store/cask_archive.h"
#include "game/marrow5/assetbuilder/asset_builder.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/types/seq_type.h"
#include "graphics/marrow7/animation/tests/animation_store.h"
#include "graphics/marrow7/animation/tests/keyframe_fixtures.h"
#include "graphics/marrow7/model/model.h"

namespace tvk::game::test {

constexpr int kSixFrames = 6;

inline void AddSixFrames(tvk::test::AnimationStore& store) {
    cachegen::SkeletonRecord skeleton;
    skeleton.types = {1};
    skeleton.labels = {{1}};
    store.AddRecord(tvk::test::AnimationStore::kBases, 1, cachegen::EncodeSkeleton(skeleton));
    tvk::test::AnimationStore::Files frames;
    for (int i = 0; i < kSixFrames; ++i) {
        cachegen::SkeletonFrameRecord f;
        f.skeletonId = 1;
        f.flags = {0x01};
        f.values = {i};
        frames[uint32_t(i)] = cachegen::EncodeSkeletonFrame(f);
    }
    store.AddGroup(tvk::test::AnimationStore::kFrames, 3, frames);
}

// The store serves the six frames as the engine's animation archives, and
// the builder builds from it (its config provider is a stand-in: the
// animation job reads none).
inline void ServeSixFrames(tvk::test::AnimationStore& store, AssetBuilder& builder) {
    if (graphics::AnimationManager::InstancePtr() == nullptr) graphics::AnimationManager::Create();
    AddSixFrames(store);
    store.Start();
    CaskArchive::Initialise(nullptr);
    static char configStandIn;
    builder.Initialise(&store.Provider(), reinterpret_cast<ConfigProvider*>(&configStandIn));
}

// The six frames, then the given opcodes.
inline shared_ptr<SeqType> SeqOfSixFrames(int32_t id, const std::vector<uint8_t>& more = {}) {
    std::vector<uint8_t> bytes = {1, 0, kSixFrames};
    for (int i = 0; i < kSixFrames; ++i) bytes.insert(bytes.end(), {0, 1});
    for (int i = 0; i < kSixFrames; ++i) bytes.insert(bytes.end(), {0, uint8_t(i)});
    for (int i = 0; i < kSixFrames; ++i) bytes.insert(bytes.end(), {0, 3});
    bytes.insert(bytes.end(), more.begin(), more.end());
    bytes.push_back(0);
    shared_ptr<SeqType> record = MakeRecord<SeqType>(nullptr, id);
    Packet packet(bytes.data(), bytes.size());
    if (record->Decode(packet) != &DataStatus::READY) return nullptr;
    record->PostDecode();
    return record;
}

inline shared_ptr<graphics::Model> AnimatableModel(int externalID = -1) {
    auto model = make_shared<graphics::Model>();
    model->SetLabelCentres(tvk::test::MakeLabels(2));
    model->SetConstructedState(graphics::ModelConstructedState::DATA_AND_MAT);
    model->SetExternalID(externalID, false);
    return model;
}

}  // namespace tvk::game::test
