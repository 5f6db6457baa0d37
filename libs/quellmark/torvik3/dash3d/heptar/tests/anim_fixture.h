#pragma once
// Label-animation fixtures: bases and frames written by our encoders into a
// bases archive (base k is file 0 of group k) and a frames archive.
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cachegen/anim_encoder.h"
#include "quellmark/torvik3/dash3d/anim/anim_frame_set.h"
#include "hal/thread/thread_pool.h"
#include "quellmark/torvik3/graphics/animation/quellmark_anim_key_frame_set.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"

namespace tvk::quellmark::dash3d::test {

using graphics::test::NamedGroup;
using graphics::test::SpriteArchive;

constexpr int kFrames = 11;
constexpr int kBases = 12;

inline cachegen::Bytes BaseBytes(const std::vector<uint8_t>& types, const std::vector<std::vector<uint8_t>>& labels) {
    cachegen::AnimBaseRecord r;
    r.types = types;
    r.labels = labels;
    return cachegen::EncodeAnimBase(r);
}

// A bases archive (base k is file 0 of group k) and a frames archive.
struct FrameStore {
    FrameStore(const std::vector<NamedGroup>& baseGroups, const std::vector<NamedGroup>& frameGroups)
        : bases(kBases, baseGroups), frames(kFrames, frameGroups) {}
    // Bases 1 and 2 (group 0 is a spare) and one group of frames: frame 0 on
    // base 1, frame 1 on base 2.
    FrameStore()
        : FrameStore({{"spare", {{"", {0}}}},
                      {"b1", {{"", BaseBytes({0, 1, 1}, {{0}, {0}, {1}})}}},
                      {"b2", {{"", BaseBytes({1, 5}, {{0}, {0}})}}}},
                     {{"walk",
                       {{"f0", cachegen::EncodeAnimFrame({1, {0, 1, 1}, {10, 20}, {}})},
                        {"f1", cachegen::EncodeAnimFrame({2, {0, 1}, {1}, {}})}}}}) {}
    SpriteArchive bases;
    SpriteArchive frames;
};

// Each frame gets its own base (group k + 1 of the bases archive).
inline std::unique_ptr<FrameStore> StoreOf(const std::vector<std::pair<cachegen::Bytes, cachegen::AnimFrameRecord>>& frames) {
    std::vector<NamedGroup> baseGroups{{"spare", {{"", {0}}}}};
    NamedGroup frameGroup{"g", {}};
    for (size_t k = 0; k < frames.size(); ++k) {
        baseGroups.push_back({"b" + std::to_string(k + 1), {{"", frames[k].first}}});
        cachegen::AnimFrameRecord r = frames[k].second;
        r.baseId = uint16_t(k + 1);
        frameGroup.files.push_back({"f" + std::to_string(k), cachegen::EncodeAnimFrame(r)});
    }
    return std::make_unique<FrameStore>(baseGroups, std::vector<NamedGroup>{frameGroup});
}

// A frame set of the given frames, one base each; the store must outlive it.
inline shared_ptr<AnimFrameSet> LoadSet(const FrameStore& store) {
    return AnimFrameSet::Load(*store.frames.archive, *store.bases.archive, 0, false);
}

// A curve holding v from frame 0 to 10.
inline cachegen::AnimCurveRecord FlatCurve(uint8_t type, int index, uint8_t sub, float v) {
    cachegen::AnimCurveRecord c;
    c.type = type;
    c.index = index;
    c.subType = sub;
    c.keys = {{0, v, 1, 0, 1, 0}, {10, v, 1, 0, 1, 0}};
    return c;
}

// A base whose transform 0 animates the transparency of label 0, with one
// root joint bound at the origin.
inline shared_ptr<graphics::animation::AnimBase> TransparencyBaseWithOneJoint() {
    cachegen::AnimBaseRecord r;
    r.types = {5};
    r.labels = {{0}};
    r.joints = {{-1, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}}};
    const cachegen::Bytes bytes = cachegen::EncodeAnimBase(r);
    GamePacket p(bytes.data(), bytes.size());
    return make_shared<graphics::animation::AnimBase>(1, p);
}

// A key-frame set over the base, parsed and baked on the pool and READY.
inline shared_ptr<graphics::animation::QuellmarkAnimKeyFrameSet> ReadyKeyFrameSet(
    const shared_ptr<graphics::animation::AnimBase>& base, const std::vector<cachegen::AnimCurveRecord>& curves) {
    if (!ThreadPoolSingleton::Exists()) ThreadPoolSingleton::Create(2);
    cachegen::KeyFrameRecord k;
    k.baseId = uint16_t(base->GetId());
    k.end = 10;
    k.curves = curves;
    const cachegen::Bytes file = cachegen::EncodeKeyFrameFile(k);
    shared_ptr<GamePacket> packet = make_shared<GamePacket>(file.data(), file.size());
    packet->SetPos(3);  // after the version and the base id
    auto set = make_shared<graphics::animation::QuellmarkAnimKeyFrameSet>(9);
    if (!set->StartLoad(base, packet, 1)) return {};
    while (set->GetStatus() != &DataStatus::READY) std::this_thread::yield();
    return set;
}

}  // namespace tvk::quellmark::dash3d::test
