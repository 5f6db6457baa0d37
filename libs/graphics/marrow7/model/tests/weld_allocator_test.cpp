// Welding on the threads' own free lists: the nodes of both maps come from
// the calling thread's two lists and all go back, a thread's lists are its
// own, a weld past a list's blocks still welds (the rest from the heap),
// and four pool workers welding copies of one model all end where one
// thread alone does.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <map>
#include <thread>
#include <vector>

#include "bytepacking/packet_view.h"
#include "cachegen/engine_model_encoder.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/model/weld_allocator.h"
#include "hal/thread/thread_pool.h"

namespace tvk::graphics {
namespace {

// A side x side grid in the x/z plane from x = x0, the left half on one bone
// and the right on another, every vertex skinned to two joints. Grids whose
// x0 differ by (side - 1) * 8 share a column of positions.
cachegen::EngineBatchRecord Grid(int side, int16_t x0, int16_t firstBone, uint16_t firstJoint) {
    cachegen::EngineBatchRecord b;
    b.flags = 1 | 8 | 0x20;
    for (int z = 0; z < side; ++z) {
        for (int x = 0; x < side; ++x) {
            b.positions.push_back({int16_t(x0 + x * 8), 0, int16_t(z * 8)});
            b.bones.push_back(int16_t(firstBone + (x < side / 2 ? 0 : 1)));
            b.skinJoints.insert(b.skinJoints.end(), {uint16_t(firstJoint + x % 2), uint16_t(firstJoint + 2), 0xFFFF});
            b.skinWeights.insert(b.skinWeights.end(), {200, 55, 0});
        }
    }
    std::vector<uint16_t> lod;
    for (int z = 0; z + 1 < side; ++z) {
        for (int x = 0; x + 1 < side; ++x) {
            const uint16_t a = uint16_t(z * side + x), c = uint16_t(a + side);
            lod.insert(lod.end(), {a, uint16_t(a + 1), c, uint16_t(a + 1), uint16_t(c + 1), c});
            b.faceColours.insert(b.faceColours.end(), {0x1234, 0x2345});
        }
    }
    b.lods = {lod};
    return b;
}

std::vector<uint8_t> ThreeGrids(int side) {
    cachegen::EngineModelRecord r{2, 4, {}};
    const int16_t step = int16_t((side - 1) * 8);
    r.batches = {Grid(side, 0, 1, 3), Grid(side, step, 5, 9), Grid(side, int16_t(2 * step), 11, 20)};
    return cachegen::EncodeEngineModel(r);
}

bool Load(Model& m, const std::vector<uint8_t>& bytes) {
    return m.LoadDataFromModelRawMW7(PacketView(bytes.data(), bytes.size()));
}

struct Welded {
    std::vector<std::vector<GeometryBatchVertexPos>> positions;
    std::vector<std::vector<GeometryBatchVertexSkin>> skins;
    std::vector<std::map<uint16_t, uint16_t>> bones;
};

Welded WeldOne(const std::vector<uint8_t>& bytes) {
    Model m;
    Welded out;
    if (!Load(m, bytes)) return out;
    m.WeldTouchingBatches();
    for (const GeometryBatchInstancePtr& i : m.GetBatchList()) {
        const GeometryBatch& b = *i->GetBatch();
        out.positions.push_back(b.GetVertexDataBufferPos());
        out.skins.push_back(b.GetVertexDataBufferSkin());
        out.bones.emplace_back(b.GetBoneIDMap().begin(), b.GetBoneIDMap().end());
    }
    return out;
}

// The welded fields of two results, batch by batch.
bool SameWeld(const Welded& a, const Welded& b) {
    auto samePos = [](const GeometryBatchVertexPos& p, const GeometryBatchVertexPos& q) {
        return p.x == q.x && p.y == q.y && p.z == q.z && p.boneSlot == q.boneSlot && p.labelSlot == q.labelSlot;
    };
    auto sameSkin = [](const GeometryBatchVertexSkin& p, const GeometryBatchVertexSkin& q) {
        return std::equal(p.joints, p.joints + 4, q.joints) && std::equal(p.weights, p.weights + 4, q.weights);
    };
    if (a.positions.size() != b.positions.size() || a.skins.size() != b.skins.size() || a.bones != b.bones) {
        return false;
    }
    for (size_t i = 0; i < a.positions.size(); ++i) {
        if (!std::equal(a.positions[i].begin(), a.positions[i].end(), b.positions[i].begin(), b.positions[i].end(),
                        samePos) ||
            !std::equal(a.skins[i].begin(), a.skins[i].end(), b.skins[i].begin(), b.skins[i].end(), sameSkin)) {
            return false;
        }
    }
    return true;
}

TEST(WeldAllocator, TheNodesOfBothMapsComeFromThisThreadsListsAndAllGoBack) {
    SimpleAllocator& bones = GetThreadWeldAllocator(WeldNodeList::BONES, WeldAllocatorLayout::BLOCK_SIZE);
    SimpleAllocator& skins = GetThreadWeldAllocator(WeldNodeList::SKINS, WELD_SKIN_NODE_SIZE);
    EXPECT_EQ(bones.GetCapacity(), 4352u);
    EXPECT_EQ(bones.GetEntrySize(), 24u);
    EXPECT_EQ(bones.GetAlignment(), 16u);
    EXPECT_EQ(skins.GetCapacity(), 4352u);
    EXPECT_NE(&bones, &skins);
    // Asked again, whatever the size: the same list.
    EXPECT_EQ(&GetThreadWeldAllocator(WeldNodeList::BONES, 64), &bones);

    Model m;
    ASSERT_TRUE(Load(m, ThreeGrids(8)));
    const size_t bonesBefore = bones.size(), skinsBefore = skins.size();
    const size_t overflowBefore = bones.GetOverflowAllocationCount();
    {
        WeldBoneMap boneMap;
        WeldSkinMap skinMap;
        for (const GeometryBatchInstancePtr& i : m.GetBatchList()) {
            i->GetBatch()->WeldVertexEdgesWithMap(boneMap);
            i->GetBatch()->WeldVertexEdgesWithMapSkin(skinMap);
        }
        // Three 8 x 8 grids sharing two columns of 8: 176 positions.
        EXPECT_EQ(boneMap.size(), 176u);
        EXPECT_EQ(bones.size() - bonesBefore, 176u);
        EXPECT_EQ(skins.size() - skinsBefore, 176u);
    }
    EXPECT_EQ(bones.size(), bonesBefore);
    EXPECT_EQ(skins.size(), skinsBefore);
    EXPECT_EQ(bones.GetOverflowAllocationCount(), overflowBefore);

    // Another thread welds on lists of its own and leaves this one's alone.
    const SimpleAllocator* other = nullptr;
    size_t otherPeak = 0;
    std::thread([&] {
        Model copy;
        if (!Load(copy, ThreeGrids(8))) return;
        copy.WeldTouchingBatches();
        other = &GetThreadWeldAllocator(WeldNodeList::BONES, WeldAllocatorLayout::BLOCK_SIZE);
        otherPeak = other->GetCeiling();
    }).join();
    EXPECT_NE(other, &bones);
    EXPECT_EQ(otherPeak, 176u);
    EXPECT_EQ(bones.size(), bonesBefore);
}

TEST(WeldAllocator, AWeldPastTheListsBlocksStillWeldsAsOnAFreshThread) {
    // Three 48 x 48 grids: 6,816 positions, more than a list's 4,352 blocks.
    const std::vector<uint8_t> bytes = ThreeGrids(48);
    const Welded here = WeldOne(bytes);
    ASSERT_EQ(here.positions.size(), 3u);
    Welded fresh;
    std::thread([&] { fresh = WeldOne(bytes); }).join();
    EXPECT_TRUE(SameWeld(here, fresh));
    EXPECT_GT(GetThreadWeldAllocator(WeldNodeList::BONES, WeldAllocatorLayout::BLOCK_SIZE).GetOverflowCount() +
                  GetThreadWeldAllocator(WeldNodeList::BONES, WeldAllocatorLayout::BLOCK_SIZE)
                      .GetOverflowAllocationCount(),
              0u);
    // The shared column of the second grid took the first grid's right bone.
    const GeometryBatchVertexPos& shared = here.positions[1][0];
    EXPECT_EQ(here.bones[1].count(2), 1u);
    EXPECT_EQ(shared.boneSlot, here.bones[1].at(2));
}

TEST(WeldAllocator, FourWorkersWeldAsOneDoes) {
    const std::vector<uint8_t> bytes = ThreeGrids(24);
    const Welded alone = WeldOne(bytes);
    ASSERT_EQ(alone.positions.size(), 3u);
    ThreadPool pool(4, "Weld");
    std::vector<std::future<Welded>> welds;
    for (int i = 0; i < 16; ++i) welds.push_back(pool.AddTask("Weld", [&bytes] { return WeldOne(bytes); }));
    for (std::future<Welded>& f : welds) {
        EXPECT_TRUE(SameWeld(f.get(), alone));
    }
}

}  // namespace
}  // namespace tvk::graphics
