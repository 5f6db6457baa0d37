/*
 * Draws small hand-built models through the software lit renderer and checks near-plane clipping,
 * culling, back faces and mouse picking. A case builds a fresh Scene, calls Draw once and reads
 * the triangles counted, the pixels left in the 36 by 32 buffer or the entries held by
 * MousePickingHelper. Camera and picking state is static and outlives a Scene, so the constructor
 * sets the camera and switches the mouse off, and the destructor turns the box check back on. A
 * test that picks must therefore set its mouse after building the Scene.
 */
#include <gtest/gtest.h>

#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "render_fixture.h"

namespace tvk::quellmark::graphics {
namespace {

using namespace test;
using dash3d::MousePickingHelper;

constexpr long long kTypecode = (long long)(uint64_t(42) << 20 | 1 << 16 | 5 << 7 | 9);

// The real rasteriser, counting the triangles it is given.
class CountingPix3D final : public dash3d::SoftwarePix3D {
public:
    using SoftwarePix3D::SoftwarePix3D;
    void FlatTriangle(int yA, int yB, int yC, int xA, int xB, int xC, uint32_t rgb) override {
        ++m_triangles;
        SoftwarePix3D::FlatTriangle(yA, yB, yC, xA, xB, xC, rgb);
    }
    void GouraudTriangle(int yA, int yB, int yC, int xA, int xB, int xC, int a, int b, int c) override {
        ++m_triangles;
        SoftwarePix3D::GouraudTriangle(yA, yB, yC, xA, xB, xC, a, b, c);
    }
    int m_triangles = 0;
};

// A level camera looking along z; the scene draws 25 tiles deep.
struct Scene {
    Scene() {
        InitTablesOnce();
        pixels = SharedArray<unsigned int>(36 * 32);
        pix3D = std::make_unique<CountingPix3D>(pixels, 36, 32);
        pix3D->SetOrigin(16, 16);
        pix3D->SetRenderDepth(3500);
        renderer = std::make_unique<dash3d::SoftwareModelLitRenderer>(pix3D.get());
        // Sine 0 and cosine 65536 (1.0 in 16.16 fixed point) mean no turn about either axis, so
        // with yaw 0 a model's depth offsets add straight to the z given to Draw.
        dash3d::world::m_cameraSinX = 0, dash3d::world::m_cameraCosX = 65536;
        dash3d::world::m_cameraSinY = 0, dash3d::world::m_cameraCosY = 65536;
        MousePickingHelper::SetMouseCoords(0, 0, false);
    }
    // BoxPickingFollowsTheMouseRay does not set this flag itself and needs the true value put back
    // here after the tests that clear it.
    ~Scene() { MousePickingHelper::m_useAABBMouseCheck = true; }
    void Draw(ModelLitImpl& m, int x, int y, int z, long long typecode = kTypecode, int yaw = 0) {
        renderer->WorldRender(m, yaw, 0, 65536, 0, 65536, x, y, z, typecode, 0, RenderableOverlay(), false);
    }
    int Drawn() const {
        int n = 0;
        for (uint64_t i = 0; i < pixels.size(); ++i) n += pixels[i] != 0;
        return n;
    }
    uint32_t At(int x, int y) const { return pixels[uint64_t(y * 36 + x)]; }
    std::string Golden(const std::string& name) const {
        return tvk::test::CompareWithGolden(pixels.data(), 36, 32, std::string(TVK_GOLDEN_DIR) + "/" + name);
    }

    SharedArray<unsigned int> pixels;
    std::unique_ptr<CountingPix3D> pix3D;
    // The renderer is given a raw pointer to pix3D. Members die in reverse order, so it must stay
    // declared after pix3D.
    std::unique_ptr<dash3d::SoftwareModelLitRenderer> renderer;
};

// One flat face with camera-space depths zA, zB, zC at x and y offsets that
// keep it facing the camera.
shared_ptr<ModelLitImpl> Face(int zA, int zB, int zC, int colour = 3000) {
    shared_ptr<ModelLitImpl> m = LitModel(3, 1);
    SetPoint(*m, 0, -4, -3, zA);
    SetPoint(*m, 1, 0, 3, zB);
    SetPoint(*m, 2, 4, -3, zC);
    SetFace(*m, 0, 0, 1, 2, colour);
    return m;
}

TEST(SceneModel, NearPlaneClipsFacesIntoTrianglesOrQuads) {
    // The model sits at depth 100; corners at offset -70 are at depth 30,
    // behind the near plane at 50.
    struct Case {
        int zA, zB, zC;
        int triangles;
        const char* golden;
    };
    // One corner behind the plane cuts the triangle into a quad, drawn as two triangles; two
    // corners behind leave one smaller triangle, and three leave nothing.
    const Case cases[] = {
        {0, 0, 0, 1, "scene_face_whole.png"},
        {-70, 0, 0, 2, "scene_face_one_behind.png"},
        {-70, -70, 0, 1, "scene_face_two_behind.png"},
        {-70, -70, -70, 0, nullptr},
    };
    for (const Case& c : cases) {
        Scene s;
        shared_ptr<ModelLitImpl> m = Face(c.zA, c.zB, c.zC);
        s.Draw(*m, 0, 0, 100);
        EXPECT_EQ(s.pix3D->m_triangles, c.triangles) << c.zA << c.zB << c.zC;
        if (c.golden) {
            EXPECT_GT(s.Drawn(), 0) << c.golden;
            EXPECT_EQ(s.Golden(c.golden), "") << c.golden;
        } else {
            EXPECT_EQ(s.Drawn(), 0);
        }
    }
}

TEST(SceneModel, NearPlaneCrossingKeepsFarEdgesInsideTheReciprocalTable) {
    // Edges from depth 30 to 2900: their depth difference is past the
    // 2048-entry table, so the crossings come from its last entry.
    Scene s;
    // The depths are 30, 2900 and 2900, a difference of 2870, and the one corner behind the plane
    // makes it two triangles. The far corners are moved well out because an offset of 3 at depth
    // 2900 projects to under one pixel.
    shared_ptr<ModelLitImpl> m = Face(-70, 2800, 2800);
    SetPoint(*m, 0, -4, 1, -70);
    SetPoint(*m, 1, 0, 60, 2800);
    SetPoint(*m, 2, 80, -60, 2800);
    s.Draw(*m, 0, 0, 100);
    EXPECT_EQ(s.pix3D->m_triangles, 2);
    EXPECT_GT(s.Drawn(), 0);
    EXPECT_EQ(s.Golden("scene_face_far_edges.png"), "");
}

TEST(SceneModel, CulledModelsAreNeitherDrawnNorPicked) {
    // A face of radius 1600: its far side is below depth 51 from z = -1550 on,
    // and the scene ends at the render depth 3500. A model wholly behind the
    // near plane that is not culled draws nothing but can still be picked.
    struct Case {
        // -1550 + 1600 is 50, not past the near plane, so the model is culled; -1549 reaches 51
        // and stays. The far limit goes by the model's own depth: 3500 is culled although the
        // radius reaches back to 1900.
        int z;
        bool drawn, picked;
    } const cases[] = {
        {100, true, true}, {-1549, false, true}, {-1550, false, false}, {3499, true, true}, {3500, false, false}};
    for (const Case& c : cases) {
        Scene s;
        MousePickingHelper::m_useAABBMouseCheck = false;
        MousePickingHelper::SetMouseCoords(16, 10, true);
        shared_ptr<ModelLitImpl> m = Face(0, 0, 0);
        // An object model is picked by its screen box with no face test, which lets the model at
        // -1549 be picked while its one face, behind the near plane, draws nothing.
        m->m_isObjModel = true;
        for (int v = 0; v < 3; ++v) {
            m->m_pointX[uint64_t(v)] *= 400;
            m->m_pointY[uint64_t(v)] *= 400;
        }
        s.Draw(*m, 0, 0, c.z);
        EXPECT_EQ(s.Drawn() > 0, c.drawn) << c.z;
        EXPECT_EQ(MousePickingHelper::GetPickedEntityCount(), c.picked ? 1 : 0) << c.z;
    }
}

// Drawn 1000 deep and 10 below the eye: faces 0 and 1 over the centre of
// the view (x 12 to 20, y 8 to 24 and x 11 to 21, y 12 to 20), face 2 in the
// top-left corner. The model's screen box is x 2 to 29, y 3 to 20.
shared_ptr<ModelLitImpl> PickModel() {
    shared_ptr<ModelLitImpl> m = LitModel(9, 3);
    // At depth 1000 a unit is about half a pixel: x -8 and 8 land 4 pixels either side of column
    // 16, and y -26, drawn 10 lower, is 16 above the eye and lands on row 8.
    SetPoint(*m, 0, -8, -26, 0), SetPoint(*m, 1, 0, 6, 0), SetPoint(*m, 2, 8, -26, 0);
    SetPoint(*m, 3, -10, -18, 0), SetPoint(*m, 4, 0, -2, 0), SetPoint(*m, 5, 10, -18, 0);
    SetPoint(*m, 6, -30, -40, 0), SetPoint(*m, 7, -26, -32, 0), SetPoint(*m, 8, -22, -40, 0);
    SetFace(*m, 0, 0, 1, 2, 1000);
    SetFace(*m, 1, 3, 4, 5, 2000);
    SetFace(*m, 2, 6, 7, 8, 3000);
    return m;
}

TEST(SceneModel, PicksWithTheFirstFaceWhoseWidenedBoxHoldsTheMouse) {
    struct Case {
        const char* what;
        int mouseX, mouseY;
        int hiddenFace, backFace;
        bool objModel;
        int picked;
    };
    // The first two rows share one input: faces 0 and 1 both hold the mouse, yet the code is
    // recorded once. On row 4 only face 0 holds it, as its top widens to 8 - 5 = 3 and that of
    // face 1 to 12 - 5 = 7. Column 28 is past the widened right edge, 21 + 5 = 26. Row 22 lies
    // within face 0 but below the model's box, which ends at 20.
    const Case cases[] = {
        {"centre", 16, 16, -1, -1, false, 1},
        {"two faces hold it, one code", 16, 16, -1, -1, false, 1},
        {"a hidden face is passed over", 16, 16, 0, -1, false, 1},
        {"facing away still picks", 16, 16, -1, 0, false, 1},
        {"widened by five pixels", 16, 4, -1, -1, false, 1},
        {"outside every face box, inside the model's", 28, 10, -1, -1, false, 0},
        {"whole-model pick skips the faces", 28, 10, -1, -1, true, 1},
        {"outside the model's box", 16, 22, -1, -1, true, 0},
    };
    for (const Case& c : cases) {
        Scene s;
        MousePickingHelper::m_useAABBMouseCheck = false;
        MousePickingHelper::SetMouseCoords(c.mouseX, c.mouseY, true);
        shared_ptr<ModelLitImpl> m = PickModel();
        m->m_isObjModel = c.objModel;
        if (c.hiddenFace >= 0) m->m_colour3[uint64_t(c.hiddenFace)] = -2;
        // Swapping two corners reverses the winding, which turns the face away from the eye.
        if (c.backFace >= 0) std::swap(m->m_point2[uint64_t(c.backFace)], m->m_point3[uint64_t(c.backFace)]);
        s.Draw(*m, 0, 10, 1000);
        EXPECT_EQ(MousePickingHelper::GetPickedEntityCount(), c.picked) << c.what;
        if (c.picked) {
            EXPECT_EQ(MousePickingHelper::GetPickedEntityTypecode(0), kTypecode) << c.what;
        }
        EXPECT_GT(s.Drawn(), 0) << c.what;
    }
}

TEST(SceneModel, HiddenFaceIsNeitherDrawnNorPicked) {
    Scene s;
    MousePickingHelper::m_useAABBMouseCheck = false;
    MousePickingHelper::SetMouseCoords(16, 16, true);
    shared_ptr<ModelLitImpl> m = PickModel();
    // Both centre faces must be hidden, since either one alone would still pick. Face 2 remains as
    // the one triangle counted, and its box in the corner is far from (16, 16).
    m->m_colour3[0] = -2;
    m->m_colour3[1] = -2;
    s.Draw(*m, 0, 10, 1000);
    EXPECT_EQ(MousePickingHelper::GetPickedEntityCount(), 0);
    EXPECT_EQ(s.At(16, 16), 0u);
    EXPECT_EQ(s.pix3D->m_triangles, 1);
}

TEST(SceneModel, BackFacesPickButAreNotDrawn) {
    Scene s;
    MousePickingHelper::m_useAABBMouseCheck = false;
    MousePickingHelper::SetMouseCoords(16, 16, true);
    shared_ptr<ModelLitImpl> m = PickModel();
    std::swap(m->m_point2[0], m->m_point3[0]);
    std::swap(m->m_point2[1], m->m_point3[1]);
    s.Draw(*m, 0, 10, 1000);
    // Picking tests the screen box without regard to winding, while drawing drops both turned
    // faces and keeps face 2.
    EXPECT_EQ(MousePickingHelper::GetPickedEntityCount(), 1);
    EXPECT_EQ(s.pix3D->m_triangles, 1);
    EXPECT_EQ(s.At(16, 16), 0u);
}

TEST(SceneModel, PickingNeedsAnActiveCodeAndAnEnabledFrame) {
    struct Case {
        long long typecode;
        bool enabled;
        int picked;
    } const cases[] = {
        {kTypecode, true, 1},
        {0, true, 0},
        {kTypecode | 1 << 19, true, 0},
        {kTypecode, false, 0},
    };
    for (const Case& c : cases) {
        Scene s;
        MousePickingHelper::m_useAABBMouseCheck = false;
        MousePickingHelper::SetMouseCoords(16, 16, c.enabled);
        shared_ptr<ModelLitImpl> m = PickModel();
        s.Draw(*m, 0, 10, 1000, c.typecode);
        EXPECT_EQ(MousePickingHelper::GetPickedEntityCount(), c.picked) << c.typecode;
    }
}

TEST(SceneModel, BoxPickingFollowsTheMouseRay) {
    struct Case {
        int mouseX, mouseY, relX;
        // Runs with the box check on, unlike the tests above. At depth 1000, 400 units are about
        // 200 pixels, far to the right of the mouse; row 31 is below the lowest corner, which sits
        // 16 units under the eye, on row 24.
        int picked;
    } const cases[] = {{16, 16, 0, 1}, {16, 16, 400, 0}, {16, 31, 0, 0}};
    for (const Case& c : cases) {
        Scene s;
        MousePickingHelper::SetMouseCoords(c.mouseX, c.mouseY, true);
        shared_ptr<ModelLitImpl> m = PickModel();
        m->m_isObjModel = true;
        s.Draw(*m, c.relX, 10, 1000);
        EXPECT_EQ(MousePickingHelper::GetPickedEntityCount(), c.picked) << c.mouseY << " " << c.relX;
    }
}

}  // namespace
}  // namespace tvk::quellmark::graphics
