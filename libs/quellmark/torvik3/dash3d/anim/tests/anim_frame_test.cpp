#include "quellmark/torvik3/dash3d/anim/anim_frame.h"

#include <gtest/gtest.h>

#include "cachegen/anim_encoder.h"
#include "quellmark/torvik3/dash3d/model/tests/model_fixture.h"

namespace tvk::quellmark::dash3d {
namespace {

shared_ptr<AnimBase> Base(const std::vector<uint8_t>& types, const std::vector<std::vector<uint8_t>>& labels) {
    cachegen::AnimBaseRecord r;
    r.types = types;
    r.labels = labels;
    const std::vector<uint8_t> bytes = cachegen::EncodeAnimBase(r);
    GamePacket p(bytes.data(), bytes.size());
    return make_shared<AnimBase>(1, p);
}

AnimFrame Frame(const shared_ptr<AnimBase>& base, std::vector<uint8_t> flags, std::vector<int> values,
                std::vector<uint8_t> trailing = {}) {
    const std::vector<uint8_t> bytes = cachegen::EncodeAnimFrame({1, std::move(flags), std::move(values), trailing});
    return AnimFrame(make_shared<GamePacket>(bytes.data(), bytes.size()), base);
}

struct Emitted {
    int t, x, y, z;
    bool operator==(const Emitted&) const = default;
};

std::vector<Emitted> All(const AnimFrame& f) {
    std::vector<Emitted> out;
    for (int j = 0; j < f.GetCount(); ++j) out.push_back({f.GetTransform(j), f.GetX(j), f.GetY(j), f.GetZ(j)});
    return out;
}

TEST(AnimFrame, OriginsPrecedeTheTransformsThatNeedThem) {
    // Transform 1 is an origin, transform 2 is not; only rotation 3 is flagged.
    const auto base = Base({1, 0, 1, 2}, {{0}, {0}, {0}, {0}});
    EXPECT_EQ(All(Frame(base, {0, 0, 0, 1}, {64})), (std::vector<Emitted>{{1, 0, 0, 0}, {3, 64, 0, 0}}));
    // Types (0, 2, 2) with flags on 1 and 2: the origin once, before 1.
    const auto base2 = Base({0, 2, 2}, {{0}, {0}, {0}});
    EXPECT_EQ(All(Frame(base2, {0, 2, 4}, {5, 6})), (std::vector<Emitted>{{0, 0, 0, 0}, {1, 0, 5, 0}, {2, 0, 0, 6}}));
    // A scale with only x present keeps y and z at 128.
    const auto scale = Base({3}, {{0}});
    EXPECT_EQ(All(Frame(scale, {1}, {256})), (std::vector<Emitted>{{0, 256, 128, 128}}));
    EXPECT_EQ(Frame(scale, {0}, {}).GetCount(), 0);
}

TEST(AnimFrame, DamagedFilesLeaveAnEmptyFrame) {
    const auto base = Base({1}, {{0}});
    EXPECT_EQ(Frame(base, {7}, {1, 2, 3}).GetCount(), 1);
    EXPECT_EQ(Frame(base, {7}, {1, 2, 3}, {0x40}).GetCount(), 0);  // bytes after the values
    EXPECT_EQ(Frame(base, {7}, {1, 2}).GetCount(), 0);              // values cut short
    EXPECT_EQ(Frame(base, {1, 1}, {1, 2}).GetCount(), 0);           // more transforms than the base
}

TEST(AnimFrame, ResizePreciseScalesByTheRatio) {
    const auto base = Base({1, 2}, {{0}, {0}});
    AnimFrame f = Frame(base, {7, 1}, {10, -20, 30, 9});
    f.ResizePrecise(1, 2);
    EXPECT_EQ(All(f), (std::vector<Emitted>{{0, 5, -10, 15}, {1, 9, 0, 0}}));
}

TEST(AnimFrame, AppliedToAnUnlitModel) {
    test::InitTrig();
    auto m = make_shared<ModelUnlitImpl>(3, 1, 0);
    m->AddPoint(0, 100, 0);
    m->AddPoint(10, 10, 10);
    m->AddPoint(20, 30, 40);
    m->AddFace(0, 1, 2, 0, -1, 0, -1);
    m->m_vertexLabels = make_shared<Array<int32_t>>(3, 0);
    (*m->m_vertexLabels)[1] = 1;
    (*m->m_vertexLabels)[2] = 1;
    m->m_faceLabels = make_shared<Array<int32_t>>(1, 0);
    m->m_faceAlpha = make_shared<Array<int8_t>>(1, int8_t(250));
    // Transform 0 rotates label 0 a quarter turn about x; 1 is an origin over
    // label 2 (no vertices); 2 translates label 1; 3 is transparency of face label 0.
    const auto base = Base({2, 0, 1, 5}, {{0}, {2}, {1, 9}, {0}});
    m->ApplyFrame(Frame(base, {1, 0, 7, 1}, {64, 1, 2, 3, 1}));
    EXPECT_EQ(m->m_pointY[0], 0);
    EXPECT_EQ(m->m_pointZ[0], 99);  // the table's sine of a quarter turn is 65535
    EXPECT_EQ(m->m_pointX[2], 21);
    EXPECT_EQ(m->m_pointZ[1], 13);
    EXPECT_EQ((*m->m_faceAlpha)[0] & 0xFF, 255);

    // An origin over no vertex is exactly its values; a scale works around it.
    m->m_pointX[0] = 30;
    m->Animate2(0, {5}, 10, 0, 0);
    m->Animate2(3, {0}, 64, 128, 128);
    EXPECT_EQ(m->m_pointX[0], 20);
    m->m_faceAlpha = make_shared<Array<int8_t>>(1, int8_t(3));
    m->Animate2(5, {0}, -1, 0, 0);
    EXPECT_EQ((*m->m_faceAlpha)[0], 0);
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
