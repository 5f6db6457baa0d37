#include <gtest/gtest.h>

#include "log_capture.h"
#include "render_fixture.h"

namespace tvk::quellmark::graphics {
namespace {

using namespace test;
using dash3d::Pix3D;

// An eight-sided gem of radius 30 and height 80: four smooth upper faces and
// four flat lower ones in eight colours, wound outwards.
cachegen::ModelRecord Gem() {
    cachegen::ModelRecord m;
    m.vertices = {{0, -40, 0, 0, {}}, {30, 0, 0, 0, {}}, {0, 0, 30, 0, {}}, {-30, 0, 0, 0, {}},
                  {0, 0, -30, 0, {}}, {0, 40, 0, 0, {}}};
    const uint16_t colours[8] = {0x0A60, 0x1A60, 0x2A60, 0x3A60, 0x4A50, 0x5A50, 0x6A50, 0x7A50};
    for (int i = 0; i < 4; ++i) {
        const int a = 1 + i, b = 1 + (i + 1) % 4;
        cachegen::ModelFace up;
        up.a = 0, up.b = b, up.c = a, up.colour = colours[i];
        cachegen::ModelFace down;
        down.a = 5, down.b = a, down.c = b, down.colour = colours[4 + i], down.renderType = 1;
        m.faces.push_back(up);
        m.faces.push_back(down);
    }
    m.renderTypes = true;
    return m;
}

// The item-sprite camera: the offsets put the model's origin at depth
// distance on the view axis after the eye pitch.
struct Camera {
    int pitch = 0, yaw = 0, roll = 0, eyePitch = 0, distance = 1400;
    int Y() const { return int((int64_t(Pix3D::GetSinTable()[size_t(eyePitch)]) * distance) >> 16); }
    int Z() const { return int((int64_t(Pix3D::GetCosTable()[size_t(eyePitch)]) * distance) >> 16); }
};

void Draw(ItemView& v, ModelLitImpl& m, const Camera& c, bool orthog = false) {
    if (orthog)
        v.renderer().ObjRenderOrthog(m, c.pitch, c.yaw, c.roll, c.eyePitch, 0, c.Y(), c.Z(), c.distance);
    else
        v.renderer().ObjRender(m, c.pitch, c.yaw, c.roll, c.eyePitch, 0, c.Y(), c.Z());
}

TEST(ItemView, GoldenImages) {
    struct Case {
        const char* golden;
        Camera camera;
        bool orthog;
        int hiddenFace;
    };
    const Case cases[] = {
        {"gem_front.png", {0, 0, 0, 0, 1400}, false, -1},
        {"gem_turned.png", {0, 300, 0, 180, 1400}, false, -1},
        {"gem_rolled.png", {200, 100, 120, 100, 1100}, false, -1},
        {"gem_orthog.png", {0, 300, 0, 180, 1400}, true, -1},
        {"gem_hidden_face.png", {0, 300, 0, 180, 1400}, false, 2},
    };
    for (const Case& c : cases) {
        ItemView v;
        shared_ptr<ModelLitImpl> m = LightRecord(Gem());
        if (c.hiddenFace >= 0) m->m_colour3[uint64_t(c.hiddenFace)] = -2;
        Draw(v, *m, c.camera, c.orthog);
        EXPECT_GT(v.Drawn(), 100) << c.golden;
        EXPECT_EQ(v.Golden(c.golden), "") << c.golden;
    }
}

TEST(ItemView, HiddenFaceLeavesOnlyItsOwnPixels) {
    const Camera c{0, 300, 0, 180, 1400};
    ItemView full, hidden;
    shared_ptr<ModelLitImpl> a = LightRecord(Gem()), b = LightRecord(Gem());
    b->m_colour3[2] = -2;  // the upper face in view
    Draw(full, *a, c);
    Draw(hidden, *b, c);
    int changed = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 36; ++x)
            if (full.At(x, y) != hidden.At(x, y)) {
                ++changed;
                // Nothing of the hidden face is left and nothing shows through.
                EXPECT_EQ(hidden.At(x, y), 0u) << x << "," << y;
            }
    EXPECT_GT(changed, 10);
    EXPECT_LT(hidden.Drawn(), full.Drawn());
}

// Vertices first to first + 2: a triangle facing the camera over the whole
// item view, at depth offset dz.
void Cover(ModelLitImpl& m, int first, int dz) {
    SetPoint(m, first, -100, -100, dz);
    SetPoint(m, first + 1, 0, 100, dz);
    SetPoint(m, first + 2, 100, -100, dz);
}

// Two faces over the same pixels, the second at depth offset dz.
shared_ptr<ModelLitImpl> TwoSquares(int dz) {
    shared_ptr<ModelLitImpl> m = LitModel(6, 2);
    Cover(*m, 0, 0);
    Cover(*m, 3, dz);
    SetFace(*m, 0, 0, 1, 2, 1000);
    SetFace(*m, 1, 3, 4, 5, 2000);
    return m;
}

TEST(ItemView, FacesAreDrawnFarBucketsFirstThenInFaceOrder) {
    struct Case {
        int dz;            // depth of the second face against the first
        bool priorities;   // face 0 priority 5, face 1 priority 0
        int topColour;
    };
    const Case cases[] = {
        {0, false, 2000},    // one bucket: face order
        {40, false, 1000},   // second face farther: drawn first
        {-40, false, 2000},  // second nearer
        {-40, true, 1000},   // nearer but of lower priority: drawn first
    };
    for (const Case& c : cases) {
        ItemView v;
        shared_ptr<ModelLitImpl> m = TwoSquares(c.dz);
        if (c.priorities) {
            m->m_facePriority = dash3d::MakeModelArray<int8_t>(2);
            (*m->m_facePriority)[0] = 5;
            (*m->m_facePriority)[1] = 0;
        }
        Draw(v, *m, Camera{});
        EXPECT_EQ(v.At(16, 16), Rgb(c.topColour)) << c.dz << " " << c.priorities;
    }
}

TEST(ItemView, LateFacesGoBeforeTheAveragePriorityDepths) {
    // Faces of priority 10 farther than the mean depth of priorities 1 and 2
    // are drawn before priority 0; nearer ones after priority 9.
    struct Case {
        int lateDz;
        int topColour;
    };
    const Case cases[] = {{60, 1000}, {-60, 2000}};
    for (const Case& c : cases) {
        ItemView v;
        shared_ptr<ModelLitImpl> m = TwoSquares(c.lateDz);
        m->m_facePriority = dash3d::MakeModelArray<int8_t>(2);
        (*m->m_facePriority)[0] = 1;
        (*m->m_facePriority)[1] = 10;
        Draw(v, *m, Camera{});
        EXPECT_EQ(v.At(16, 16), Rgb(c.topColour)) << c.lateDz;
    }
}

TEST(ItemView, DepthRangeOfSixThousandIsNotDrawn) {
    const struct {
        int range;
        bool drawn;
    } cases[] = {{5999, true}, {6000, false}, {20000, false}};
    for (const auto& c : cases) {
        ItemView v;
        shared_ptr<ModelLitImpl> m = TwoSquares(0);
        m->CalcBoundingSphere();
        m->m_boundDepthRange = c.range;
        Draw(v, *m, Camera{});
        EXPECT_EQ(v.Drawn() > 0, c.drawn) << c.range;
    }
}

TEST(ItemView, ModelsOverTheVertexOrFaceLimitAreRefused) {
    const struct {
        int points, faces;
        bool drawn;
    } cases[] = {{6500, 1, true}, {6501, 1, false}, {3, 6500, true}, {3, 6501, false}};
    tvk::test::LogCapture log;
    for (const auto& c : cases) {
        ItemView v;
        shared_ptr<ModelLitImpl> m = LitModel(c.points, c.faces);
        Cover(*m, 0, 0);
        for (int f = 0; f < c.faces; ++f) SetFace(*m, f, 0, 1, 2);
        Draw(v, *m, Camera{});
        EXPECT_EQ(v.Drawn() > 0, c.drawn) << c.points << " " << c.faces;
    }
    EXPECT_EQ(log.Count("the limit is 6500"), 2u);
}

TEST(ItemView, AFullDepthBucketLeavesLaterFacesOut) {
    ItemView v;
    shared_ptr<ModelLitImpl> m = LitModel(3, 600);
    m->m_modelId = 601;
    Cover(*m, 0, 0);
    for (int f = 0; f < 600; ++f) SetFace(*m, f, 0, 1, 2);
    tvk::test::LogCapture log;
    Draw(v, *m, Camera{});
    ASSERT_NE(Rgb(100 + 511), Rgb(100 + 599));
    EXPECT_EQ(v.At(16, 16), Rgb(100 + 511));  // the 512th face of the bucket is the last drawn
    EXPECT_EQ(log.Count("beyond 512 a bucket not drawn"), 1u);
}

TEST(ItemView, AFullPriorityListLeavesLaterFacesOut) {
    // 2100 faces of priority 0 in five buckets of 420, farthest first: list
    // entry i is face i, and entries past 2000 are left out.
    ItemView v;
    shared_ptr<ModelLitImpl> m = LitModel(15, 2100);
    m->m_modelId = 2101;
    for (int g = 0; g < 5; ++g) Cover(*m, g * 3, (4 - g) * 3);
    for (int f = 0; f < 2100; ++f) SetFace(*m, f, f / 420 * 3, f / 420 * 3 + 1, f / 420 * 3 + 2);
    m->m_facePriority = dash3d::MakeModelArray<int8_t>(2100);
    tvk::test::LogCapture log;
    Draw(v, *m, Camera{});
    ASSERT_NE(Rgb(100 + 1999), Rgb(100 + 2099));
    EXPECT_EQ(v.At(16, 16), Rgb(100 + 1999));
    EXPECT_EQ(log.Count("beyond 2000 a priority not drawn"), 1u);
}

TEST(ItemView, PrioritiesOutsideTheTwelveAreLeftOut) {
    for (int priority : {-1, 12, 127}) {
        ItemView v;
        shared_ptr<ModelLitImpl> m = TwoSquares(0);
        m->m_facePriority = dash3d::MakeModelArray<int8_t>(2);
        (*m->m_facePriority)[1] = int8_t(priority);
        Draw(v, *m, Camera{});
        EXPECT_EQ(v.At(16, 16), Rgb(1000)) << priority;
    }
}

TEST(ItemView, FacesTouchingAVertexAtTheEyeAreLeftOut) {
    // Vertex 3 ends at depth 0 and vertex 4 behind the eye; dividing by their
    // depth would fault or flip the face across the screen.
    ItemView v;
    shared_ptr<ModelLitImpl> m = LitModel(6, 3);
    Cover(*m, 0, 0);
    SetPoint(*m, 3, 0, 0, -1400), SetPoint(*m, 4, 5, 0, -1500), SetPoint(*m, 5, 100, -100, 0);
    SetFace(*m, 0, 0, 1, 2, 1000);
    SetFace(*m, 1, 0, 3, 5, 2000);
    SetFace(*m, 2, 4, 1, 5, 3000);
    Draw(v, *m, Camera{});
    EXPECT_EQ(v.Count(Rgb(1000)), v.Drawn());
    EXPECT_GT(v.Drawn(), 100);
}

TEST(ItemView, OrthographicViewNeedsAPositiveDistance) {
    tvk::test::LogCapture log;
    for (int distance : {0, -5}) {
        ItemView v;
        shared_ptr<ModelLitImpl> m = TwoSquares(0);
        v.renderer().ObjRenderOrthog(*m, 0, 0, 0, 0, 0, 0, 1400, distance);
        EXPECT_EQ(v.Drawn(), 0) << distance;
    }
    EXPECT_EQ(log.Count("orthographic model view at distance"), 2u);
}

}  // namespace
}  // namespace tvk::quellmark::graphics
