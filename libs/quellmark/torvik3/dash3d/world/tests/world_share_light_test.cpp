#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "quellmark/torvik3/dash3d/model/tests/model_fixture.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "quellmark/torvik3/dash3d/model/model_lit.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {
namespace {

using namespace test;
using MPH = MousePickingHelper;

struct Pair {
    const ModelUnlit* a;
    const ModelUnlit* b;
    int dx, dy, dz;
    bool sameLevel;
};

// Lists every pair the world shares, and lets the model code merge them.
class PairRecorder {
public:
    PairRecorder() : m_previous(world::m_sharePair) {
        m_current = this;
        world::m_sharePair = &Record;
    }
    ~PairRecorder() {
        world::m_sharePair = m_previous;
        m_current = nullptr;
    }
    const std::vector<Pair>& Pairs() const { return m_pairs; }
    // The pairs in which a is the given model.
    std::vector<Pair> From(const ModelUnlit* a) const {
        std::vector<Pair> out;
        for (const Pair& p : m_pairs)
            if (p.a == a) out.push_back(p);
        return out;
    }

private:
    static void Record(ModelUnlit& a, ModelUnlit& b, int dx, int dy, int dz, bool sameLevel) {
        m_current->m_pairs.push_back({&a, &b, dx, dy, dz, sameLevel});
        ModelUnlit::ShareLight(a, b, dx, dy, dz, sameLevel);
    }

    static inline PairRecorder* m_current = nullptr;
    world::SharePairFn m_previous;
    std::vector<Pair> m_pairs;
};

// A triangle whose edge lies on x = 128, where the one-triangle model's edge
// on x = 0 meets it from the next tile east.
ModelRecord EastEdge() {
    ModelRecord m = Triangle();
    m.vertices = {{128, 0, 0, 0, {}}, {128, 0, 100, 0, {}}, {28, -50, 0, 0, {}}};
    return m;
}

// The model archive: group 0 the one-triangle model, group 1 EastEdge. Each
// load is a model of its own.
graphics::test::SpriteArchive& Models() {
    static graphics::test::SpriteArchive archive(
        7, {{"m0", {{"", cachegen::EncodeModel(Triangle(), ModelLayout::OB2_ENGINE200)}}},
            {"m1", {{"", cachegen::EncodeModel(EastEdge(), ModelLayout::OB2_ENGINE200)}}}});
    return archive;
}

shared_ptr<ModelUnlitImpl> Load(int group) {
    EXPECT_TRUE(Models().ok);
    const shared_ptr<ModelUnlit> m = ModelUnlit::Load(*Models().archive, group, 0, false);
    EXPECT_TRUE(m && !m->IsForHeptar());
    return static_pointer_cast<ModelUnlitImpl>(m);
}

shared_ptr<ModelUnlitImpl> Unlit() { return Load(0); }

long long Loc(int x, int z, int level, int id, int layer) { return MPH::GetPackedTypeCodeLoc(x, z, level, false, id, layer); }

class ShareLight : public ::testing::Test {
protected:
    static constexpr int kSize = 16;

    void SetUp() override {
        InitTrig();
        // Vertex heights slope so that every tile's mean differs: the mean
        // of tile (l, x, z) is -(3x + 7z + 5) - 100l.
        for (int l = 0; l < 4; ++l)
            for (int x = 0; x <= kSize; ++x)
                for (int z = 0; z <= kSize; ++z)
                    m_heights[uint64_t(m_world.GetHeightIndex(l, x, z))] = -(3 * x + 7 * z) - 100 * l;
    }
    static int Mean(int l, int x, int z) { return -(3 * x + 7 * z + 5) - 100 * l; }

    // A wall with an unlit model 1 on the tile; the model is remembered by
    // its tile.
    const ModelUnlit* AddWall(int level, int x, int z) {
        shared_ptr<ModelUnlitImpl> m = Unlit();
        EXPECT_TRUE(m_world.SetWall(level, x, z, 0, m, {}, EDGE_WEST, 0, Loc(x, z, level, 1, 0), 0));
        m_where[m.get()] = {level, x, z};
        m_keep.push_back(m);
        return m.get();
    }
    const ModelUnlit* AddLoc(int level, int x, int z, int width, int length) {
        shared_ptr<ModelUnlitImpl> m = Unlit();
        EXPECT_TRUE(m_world.AddScenery(level, x, z, 0, width, length, m, 0, Loc(x, z, level, 2, 2), 10));
        m_where[m.get()] = {level, x, z};
        m_keep.push_back(m);
        return m.get();
    }
    const ModelUnlit* AddGd(int level, int x, int z) {
        shared_ptr<ModelUnlitImpl> m = Unlit();
        EXPECT_TRUE(m_world.SetGroundDecor(level, x, z, 0, m, Loc(x, z, level, 3, 3), 22));
        m_where[m.get()] = {level, x, z};
        m_keep.push_back(m);
        return m.get();
    }
    std::tuple<int, int, int> Where(const ModelUnlit* m) const { return m_where.at(m); }

    Array<int32_t> m_heights = Array<int32_t>(uint64_t(4 * (kSize + 1) * (kSize + 1)));
    world m_world{4, kSize, kSize, 25, m_heights, nullptr};
    std::map<const ModelUnlit*, std::tuple<int, int, int>> m_where;
    std::vector<shared_ptr<ModelUnlit>> m_keep;  // the unlit models outlive their lighting
};

TEST_F(ShareLight, ALocationMeetsTheTilesNotYetLitOnItsLevelAndAllAroundAbove) {
    for (int l = 0; l < 2; ++l)
        for (int x = 8; x <= 13; ++x)
            for (int z = 8; z <= 13; ++z) AddWall(l, x, z);
    const shared_ptr<ModelUnlitImpl> loc = Unlit();
    PairRecorder rec;
    m_world.ShareLightLoc(*loc, 0, 10, 10, 2, 2);

    std::set<std::tuple<int, int, int>> expected;
    for (int x = 10; x <= 12; ++x)
        for (int z = 9; z <= 12; ++z) expected.insert({0, x, z});
    for (auto t : {std::tuple{0, 10, 9}, {0, 10, 10}, {0, 10, 11}, {0, 11, 10}, {0, 11, 11}}) expected.erase(t);
    for (int x = 9; x <= 12; ++x)
        for (int z = 9; z <= 12; ++z) expected.insert({1, x, z});

    std::set<std::tuple<int, int, int>> met;
    for (const Pair& p : rec.Pairs()) {
        ASSERT_EQ(p.a, loc.get());
        const auto [l, x, z] = Where(p.b);
        EXPECT_TRUE(met.insert(Where(p.b)).second) << "twice: " << l << " " << x << " " << z;
        // From the centre of the 2 x 2 footprint to the wall's tile centre.
        EXPECT_EQ(p.dx, (x - 10) * 128 + 64 - 128) << x << " " << z;
        EXPECT_EQ(p.dz, (z - 10) * 128 + 64 - 128) << x << " " << z;
        EXPECT_EQ(p.dy, Mean(l, x, z) - Mean(0, 10, 10)) << l << " " << x << " " << z;
        EXPECT_EQ(p.sameLevel, l == 0);
    }
    EXPECT_EQ(met, expected);
    EXPECT_EQ(met.size(), 7u + 16u);
}

TEST_F(ShareLight, LocationNeighboursAreOffsetCentreToCentre) {
    const ModelUnlit* small = AddLoc(0, 12, 9, 1, 1);  // south-east of the footprint
    const ModelUnlit* large = AddLoc(0, 12, 12, 2, 2);  // north-east, one tile of it visited
    const ModelUnlit* above = AddLoc(1, 9, 10, 1, 3);   // west on the level above, three tiles visited
    const shared_ptr<ModelUnlitImpl> loc = Unlit();
    PairRecorder rec;
    m_world.ShareLightLoc(*loc, 0, 10, 10, 2, 2);
    struct Expect {
        const ModelUnlit* b;
        int dx, dz;
        bool sameLevel;
        int times;
    };
    const Expect expects[] = {{small, 192, -192, true, 1}, {large, 256, 256, true, 1}, {above, -192, 64, false, 3}};
    for (const Expect& e : expects) {
        int times = 0;
        for (const Pair& p : rec.Pairs()) {
            if (p.b != e.b) continue;
            ++times;
            EXPECT_EQ(p.dx, e.dx);
            EXPECT_EQ(p.dz, e.dz);
            EXPECT_EQ(p.sameLevel, e.sameLevel);
        }
        EXPECT_EQ(times, e.times) << std::get<1>(Where(e.b)) << " " << std::get<2>(Where(e.b));
    }
}

TEST_F(ShareLight, TilesPastTheWorldsEdgesAreSkipped) {
    // Reading z - 1 at z = 0 or x + 1 at the last column through the tile
    // index would land on these tiles: the last row of the previous column,
    // and the first column of the level above.
    for (int x = 3; x <= 7; ++x) AddWall(0, x, kSize - 1);
    for (int z = 3; z <= 7; ++z) AddWall(1, 0, z);
    for (int z = 3; z <= 7; ++z) AddWall(2, 0, z);
    for (int z = 3; z <= 7; ++z) AddWall(1, kSize - 1, z);  // and reading x - 1 at x = 0 on these
    struct Case {
        int level, x, z;
        std::set<std::tuple<int, int, int>> expected;
    };
    const Case cases[] = {
        {0, 5, 0, {}},                         // south edge
        {0, kSize - 1, 5, {{1, kSize - 1, 4}, {1, kSize - 1, 5}, {1, kSize - 1, 6}}},  // east edge
        {1, kSize - 1, 5, {{1, kSize - 1, 6}}},  // east edge, with the level above
        {0, 0, 0, {}},                         // the corner
        {1, 0, 5, {{1, 0, 6}, {2, 0, 4}, {2, 0, 5}, {2, 0, 6}}},  // west edge: x - 1 above is skipped
    };
    for (const Case& c : cases) {
        const shared_ptr<ModelUnlitImpl> loc = Unlit();
        PairRecorder rec;
        m_world.ShareLightLoc(*loc, c.level, c.x, c.z, 1, 1);
        std::set<std::tuple<int, int, int>> met;
        for (const Pair& p : rec.Pairs()) met.insert(Where(p.b));
        EXPECT_EQ(met, c.expected) << c.level << " " << c.x << " " << c.z;
    }
    // A ground decoration at the edge looks past it for nothing.
    AddGd(0, kSize - 1, kSize - 1);
    AddGd(0, 0, 0);
    const shared_ptr<ModelUnlitImpl> gd = Unlit();
    PairRecorder rec;
    m_world.ShareLightGd(*gd, 0, kSize - 1, kSize - 1);
    m_world.ShareLightGd(*gd, 0, kSize - 1, 0);
    EXPECT_TRUE(rec.Pairs().empty());
}

TEST_F(ShareLight, OnTheTopLevelThereIsNoSecondPass) {
    AddWall(3, 6, 6);
    AddWall(2, 5, 5);
    const shared_ptr<ModelUnlitImpl> loc = Unlit();
    PairRecorder rec;
    m_world.ShareLightLoc(*loc, 3, 5, 5, 1, 1);
    ASSERT_EQ(rec.Pairs().size(), 1u);
    EXPECT_EQ(Where(rec.Pairs()[0].b), std::make_tuple(3, 6, 6));
    EXPECT_TRUE(rec.Pairs()[0].sameLevel);
}

TEST_F(ShareLight, AGroundDecorationLooksOnlyEastAndNorth) {
    for (int x = 4; x <= 6; ++x)
        for (int z = 4; z <= 6; ++z)
            if (x != 5 || z != 5) AddGd(0, x, z);
    AddGd(1, 5, 6);  // other levels are not neighbours
    const shared_ptr<ModelUnlitImpl> gd = Unlit();
    PairRecorder rec;
    m_world.ShareLightGd(*gd, 0, 5, 5);
    const std::vector<std::tuple<int, int, int>> order = {{0, 5, 6}, {0, 6, 4}, {0, 6, 5}, {0, 6, 6}};
    ASSERT_EQ(rec.Pairs().size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const Pair& p = rec.Pairs()[i];
        const auto [l, x, z] = Where(p.b);
        EXPECT_EQ(Where(p.b), order[i]);
        EXPECT_EQ(p.dx, (x - 5) * 128);
        EXPECT_EQ(p.dz, (z - 5) * 128);
        EXPECT_EQ(p.dy, Mean(0, x, z) - Mean(0, 5, 5));
        EXPECT_TRUE(p.sameLevel);
    }
}

TEST_F(ShareLight, NeighbouringWallsAreSharedOnce) {
    const ModelUnlit* west = AddWall(0, 5, 5);
    const ModelUnlit* east = AddWall(0, 6, 5);
    PairRecorder rec;
    m_world.ShareLight(-50, -10, -50);
    ASSERT_EQ(rec.Pairs().size(), 1u);
    const Pair& p = rec.Pairs()[0];
    EXPECT_EQ(p.a, west);
    EXPECT_EQ(p.b, east);
    EXPECT_EQ(p.dx, 128);
    EXPECT_EQ(p.dz, 0);
    EXPECT_EQ(p.dy, Mean(0, 6, 5) - Mean(0, 5, 5));
    EXPECT_TRUE(p.sameLevel);
    EXPECT_TRUE(m_world.GetWall(0, 5, 5)->m_model1->IsLit());
    EXPECT_TRUE(m_world.GetWall(0, 6, 5)->m_model1->IsLit());
}

TEST_F(ShareLight, AWallsTwoModelsShareWithEachOtherAtNoOffset) {
    const shared_ptr<ModelUnlitImpl> m1 = Unlit(), m2 = Unlit();
    ASSERT_TRUE(m_world.SetWall(0, 5, 5, 0, m1, m2, EDGE_WEST, EDGE_NORTH, Loc(5, 5, 0, 1, 0), 0));
    m_where[m1.get()] = {0, 5, 5};
    m_where[m2.get()] = {0, 5, 5};
    const ModelUnlit* north = AddWall(0, 5, 6);
    PairRecorder rec;
    m_world.ShareLight(-50, -10, -50);
    // Model 1 with its neighbour, model 2 with it, then the two together.
    ASSERT_EQ(rec.Pairs().size(), 3u);
    EXPECT_EQ(rec.Pairs()[0].a, m1.get());
    EXPECT_EQ(rec.Pairs()[0].b, north);
    EXPECT_EQ(rec.Pairs()[1].a, m2.get());
    EXPECT_EQ(rec.Pairs()[1].b, north);
    const Pair& both = rec.Pairs()[2];
    EXPECT_EQ(both.a, m1.get());
    EXPECT_EQ(both.b, m2.get());
    EXPECT_EQ(std::make_tuple(both.dx, both.dy, both.dz, both.sameLevel), std::make_tuple(0, 0, 0, false));
    EXPECT_TRUE(m_world.GetWall(0, 5, 5)->m_model1->IsLit());
    EXPECT_TRUE(m_world.GetWall(0, 5, 5)->m_model2->IsLit());
}

TEST_F(ShareLight, AWallWhoseFirstModelIsLitIsLeftAlone) {
    const shared_ptr<ModelLit> lit = Unlit()->Light(64, 768, -50, -10, -50);
    const shared_ptr<ModelUnlitImpl> m2 = Unlit();
    ASSERT_TRUE(m_world.SetWall(0, 5, 5, 0, lit, m2, EDGE_WEST, EDGE_NORTH, Loc(5, 5, 0, 1, 0), 0));
    PairRecorder rec;
    m_world.ShareLight(-50, -10, -50);
    EXPECT_TRUE(rec.Pairs().empty());
    EXPECT_EQ(m_world.GetWall(0, 5, 5)->m_model1.get(), lit.get());
    EXPECT_EQ(m_world.GetWall(0, 5, 5)->m_model2.get(), m2.get());
}

TEST_F(ShareLight, EveryWallLocationAndGroundDecorationEndsLit) {
    AddWall(0, 2, 2);
    const shared_ptr<ModelUnlitImpl> a = Unlit(), b = Unlit();
    ASSERT_TRUE(m_world.SetWall(1, 3, 2, 0, a, b, EDGE_WEST, EDGE_NORTH, Loc(3, 2, 1, 1, 0), 0));
    AddLoc(0, 3, 3, 3, 2);
    AddLoc(0, 4, 3, 1, 1);  // stacked on the large one's tiles
    AddLoc(1, 3, 3, 1, 1);
    AddGd(0, 2, 3);
    AddGd(0, 3, 4);
    AddGd(2, 9, 9);
    // A wall decoration is not shared and stays as it is.
    const shared_ptr<ModelUnlitImpl> decor = Unlit();
    ASSERT_TRUE(m_world.SetDecor(0, 2, 2, 0, decor, {}, EDGE_WEST, 0, 0, 0, Loc(2, 2, 0, 5, 1), 0));
    PairRecorder rec;
    m_world.ShareLight(-50, -10, -50);
    EXPECT_FALSE(rec.Pairs().empty());
    int models = 0;
    for (int l = 0; l < 4; ++l)
        for (int x = 0; x < kSize; ++x)
            for (int z = 0; z < kSize; ++z) {
                const shared_ptr<Square> s = m_world.GetSquare(l, x, z);
                if (!s) continue;
                auto check = [&](const shared_ptr<ModelSource>& m) {
                    if (!m) return;
                    ++models;
                    EXPECT_TRUE(m->IsLit()) << l << " " << x << " " << z;
                };
                if (s->m_wall) check(s->m_wall->m_model1), check(s->m_wall->m_model2);
                for (int i = 0; i < s->m_spriteCount; ++i) check(s->m_sprites[size_t(i)]->m_model);
                if (s->m_groundDecor) check(s->m_groundDecor->m_model);
            }
    EXPECT_EQ(models, 1 + 2 + 6 + 1 + 1 + 3);  // the 3 x 2 location counted on each of its tiles
    EXPECT_EQ(m_world.GetDecor(0, 2, 2)->m_model1.get(), decor.get());
    // Each pair once, never a model with itself.
    std::set<std::pair<const ModelUnlit*, const ModelUnlit*>> seen;
    for (const Pair& p : rec.Pairs()) {
        EXPECT_NE(p.a, p.b);
        if (p.a == a.get() && p.b == b.get()) continue;
        EXPECT_FALSE(seen.count({p.b, p.a})) << "shared from both sides";
        seen.insert({p.a, p.b});
    }
}

TEST_F(ShareLight, MeetingVerticesMergeTheirNormals) {
    for (int i = 0; i < int(m_heights.size()); ++i) m_heights[uint64_t(i)] = 0;
    // The west wall's east edge lies where the east wall's west edge is.
    const shared_ptr<ModelUnlitImpl> west = Load(1);
    const shared_ptr<ModelUnlitImpl> east = Unlit();
    const shared_ptr<ModelUnlitImpl> far = Unlit();
    ASSERT_TRUE(m_world.SetWall(0, 5, 5, 0, west, {}, EDGE_WEST, 0, Loc(5, 5, 0, 1, 0), 0));
    ASSERT_TRUE(m_world.SetWall(0, 6, 5, 0, east, {}, EDGE_WEST, 0, Loc(6, 5, 0, 1, 0), 0));
    ASSERT_TRUE(m_world.SetWall(0, 9, 9, 0, far, {}, EDGE_WEST, 0, Loc(9, 9, 0, 1, 0), 0));
    m_world.ShareLight(-50, -10, -50);
    EXPECT_TRUE(west->m_sharedPointNormals);
    EXPECT_TRUE(east->m_sharedPointNormals);
    EXPECT_FALSE(far->m_sharedPointNormals);
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
