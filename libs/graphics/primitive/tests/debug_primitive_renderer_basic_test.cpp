// The debug primitive renderer on Mesa, drawing a collector into a 1280 x 720
// render-target set through the real device: draw calls and indices read
// from the render statistics, the groups' order and states, nearest first,
// the shape meshes and their transforms, images, rectangles, circles and
// labels with and without hooks, and a scene of every kind against a golden
// picture.
#include "graphics/primitive/debugbasic/debug_primitive_renderer_basic.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "golden_image.h"
#include "graphics/graphicutils/tests/primitive_draw_fixture.h"
#include "graphics/graphicutils/texture_creation.h"
#include "hal/render/renderstats/render_stats.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/textures/texture_2d.h"
#include "hal/render/textures/texture_3d.h"
#include "hal/render/textures/texture_cube.h"
#include "math/matrix/projection.h"

namespace tvk {
namespace {

using V3 = math::Vector3T<float>;
using V2 = math::Vector2T<float>;
using Collector = DebugPrimitiveCollectorBasic;
using Colour = std::array<uint8_t, 4>;
using render::TextureFormatType;

// Pixel positions in the tests below are worked out from this size: a fraction of 0.25 across is
// column 320, and 0.5 down is row 360.
constexpr uint32_t W = 1280;
constexpr uint32_t H = 720;

// The colour ClearTarget leaves behind. Lit compares against it, so a primitive drawn in opaque
// black would count as not drawn.
const Colour BLACK{0, 0, 0, 255};

// Pure geometry first: the shape meshes and transforms need no device.

TEST(DebugShapeMeshes, ABoxIsScaledByItsSizeAndMovedToItsCentre) {
    PrimVertPosCol mesh[8];
    DebugAABBShape::BuildTemplate(mesh);
    // Corners (0, -1, -2) and (2, 3, 4) give the centre (1, 1, 1) and the size (2, 4, 6). The
    // three sizes differ so that a scale put on the wrong axis would show in the bounds below.
    Collector::AABB box{math::AABB(V3(0, -1, -2), V3(2, 3, 4)), DebugDataBasic()};
    ASSERT_EQ(box.m_Box.GetCentrePos(), V3(1, 1, 1));
    const math::Matrix44T<float> m = DebugAABBShape::Transform(box, mesh);
    // Starting the bounds far out on the wrong side lets the first vertex replace both of them.
    // The transformed template must then span exactly the box it was given.
    V3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (const PrimVertPosCol& v : mesh) {
        const V3 p = m.TransformPoint(V3(v.m_pos[0], v.m_pos[1], v.m_pos[2]));
        lo = V3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = V3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    EXPECT_EQ(lo, V3(0, -1, -2));
    EXPECT_EQ(hi, V3(2, 3, 4));
}

TEST(DebugShapeMeshes, TheUnitConeHasItsApexUpAndItsBaseOfRadiusOneBelow) {
    PrimVertPosCol mesh[DebugConeShape::VERTICES];
    DebugConeShape::BuildTemplate(mesh);
    const Collector::Cone cone{math::Matrix44T<float>(), DebugDataBasic()};
    const math::Matrix44T<float> m = DebugConeShape::Transform(cone, mesh);
    // Vertex 0 is the apex, vertex 1 the middle of the base, and the rest lie on its rim. The
    // height is 1, from -0.5 to 0.5, against a radius of 1, so a uniform scale of 3 gives a cone 3
    // high and 6 wide.
    EXPECT_EQ(m.TransformPoint(V3(mesh[0].m_pos[0], mesh[0].m_pos[1], mesh[0].m_pos[2])), V3(0, 0.5f, 0));
    EXPECT_EQ(V3(mesh[1].m_pos[0], mesh[1].m_pos[1], mesh[1].m_pos[2]), V3(0, -0.5f, 0));
    for (uint32_t k = 2; k < DebugConeShape::VERTICES; ++k) {
        EXPECT_NEAR(std::hypot(mesh[k].m_pos[0], mesh[k].m_pos[2]), 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(mesh[k].m_pos[1], -0.5f);
    }
}

TEST(DebugShapeMeshes, ACapsuleOfOnePointStandsAlongTheWorldUp) {
    struct Case {
        V3 start, end;
        V3 up;
    };
    // The first case has no length, so its direction cannot be had by normalising end against
    // start and the world's up stands in. The other two show that up points from the end to the
    // start: from (0, 0, -5) to (0, 0, 5) is +z.
    const Case cases[] = {{V3(1, 2, 3), V3(1, 2, 3), V3(0, 1, 0)},
                          {V3(0, 0, 5), V3(0, 0, -5), V3(0, 0, 1)},  // along z: another reference axis
                          {V3(4, 0, 0), V3(0, 0, 0), V3(1, 0, 0)}};
    for (const Case& c : cases) {
        PrimVertPosCol mesh[DebugCapsuleShape::VERTICES];
        const Collector::Capsule capsule{math::Capsule3D(c.start, c.end, 0.5f), DebugDataBasic()};
        // The mesh goes in unfilled and Transform writes its vertices for this capsule, unlike the
        // box and the cone, which start from a template. Up comes back with length 1 below, so the
        // capsule's length is in the vertices and not in the matrix.
        const math::Matrix44T<float> m = DebugCapsuleShape::Transform(capsule, mesh);
        const V3 up = m.TransformVector(V3(0, 1, 0));
        EXPECT_NEAR((up - c.up).Length(), 0.0f, 1e-5f);
        EXPECT_EQ(m.GetPos(), (c.start + c.end) * 0.5f);
        // The top pole sits half the length plus the radius up the axis.
        const V3 top = m.TransformPoint(V3(mesh[0].m_pos[0], mesh[0].m_pos[1], mesh[0].m_pos[2]));
        // For the three cases this is 0 + 0.5, 5 + 0.5 and 2 + 0.5.
        EXPECT_NEAR((top - m.GetPos()).Length(), (c.start - c.end).Length() * 0.5f + 0.5f, 1e-4f);
    }
}

TEST(DebugShapeMeshes, CentresAndTheSortPutTheNearestFirst) {
    math::Matrix44T<float> projection;
    math::Matrix44PerspectiveFovLH(projection, 1.0f, 16.0f / 9.0f, 1.0f, 100.0f,
                                   math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    const math::Frustum frustum(math::Matrix44T<float>(), projection);
    Collector::Config config;
    Collector collector(config);
    // Added in the order 40, 10, 20 away from a camera at the origin, so neither the order of
    // adding nor its reverse passes for a sorted group.
    collector.AddAABB(math::AABB(V3(-1, -1, 40), V3(1, 1, 42)), DebugDataBasic(0xFFFF0000u, 0));
    collector.AddAABB(math::AABB(V3(-1, -1, 10), V3(1, 1, 12)), DebugDataBasic(0xFF00FF00u, 0));
    collector.AddAABB(math::AABB(V3(-1, -1, 20), V3(1, 1, 22)), DebugDataBasic(0xFF0000FFu, 0));
    auto& group = collector.GetRenderGroups<Collector::AABB>().GetRenderGroup(0);
    // Sorts the group's entries in place and leaves the key in each entry's second member. The key
    // is larger the nearer the primitive is, so the order is descending.
    SortDebugPrimitiveGroup<Collector::AABB>(frustum, group);
    ASSERT_EQ(group.size(), 3u);
    EXPECT_EQ(group[0].first->m_Data.m_Colour, 0xFF00FF00u);
    EXPECT_EQ(group[1].first->m_Data.m_Colour, 0xFF0000FFu);
    EXPECT_EQ(group[2].first->m_Data.m_Colour, 0xFFFF0000u);
    EXPECT_GT(group[0].second, group[1].second);
}

// Gives each test a cleared target, a camera at the origin looking along +z, a collector and the
// renderer. A test fills m_collector, calls Draw, and then checks the returned statistics or reads
// pixels back from the target.
class DebugPrimitiveRendererTest : public test::PrimitiveDrawFixture {
protected:
    void SetUp() override {
        PrimitiveDrawFixture::SetUp();
        // When the base fixture is not ready nothing below gets made. GoogleTest still calls
        // TearDown afterwards, which then meets a renderer and a collector that were never
        // created.
        if (Unready()) return;
        m_targets = MakeColourSet("debug primitives", W, H, render::FORMAT_D24_S8_UINT);
        ASSERT_TRUE(m_targets);
        m_viewport.m_Width = int32_t(W);
        m_viewport.m_Height = int32_t(H);
        math::Matrix44T<float> projection;
        math::Matrix44PerspectiveFovLH(projection, 1.0f, float(W) / float(H), 1.0f, 20000.0f,
                                       math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
        m_view = graphics::ViewTransforms(math::Matrix44T<float>(), projection);
        // Just enough for the two circles of the batch test and of the scene; a third circle in
        // one frame would find the list full.
        m_config.m_MaxCircle2Ds = 2;
        m_collector = Collector::CreateCollector("", m_config);
        // The pointer is not kept because the constructor makes this object the singleton:
        // Renderer reaches it through Instance, and TearDown ends it through Destroy. It gets the
        // same config as the collector, so their capacities agree.
        new DebugPrimitiveRendererBasic(m_config);
        ClearTarget();
    }
    void TearDown() override {
        // The hooks are static, and the tests set lambdas that capture their own locals by
        // reference. One left in place would be called in a later test with those locals gone.
        DebugText2DRender::m_debugText2DRenderCallback = nullptr;
        DebugText2DRender::m_debugText2DRenderGuiRenderCallback = nullptr;
        DebugTextRender::m_debugTextRenderCallback = nullptr;
        DebugTextRender::m_debugTextRenderGuiRenderCallback = nullptr;
        // The order matters: the renderer goes first, then the collectors, which were given plain
        // texture pointers, then the textures and the target, and the base fixture last, since all
        // of these were made on its device.
        DebugPrimitiveRendererBasic::Destroy();
        Collector::DestroyAllCollectors();
        m_textures.clear();
        m_targets.reset();
        PrimitiveDrawFixture::TearDown();
    }

    DebugPrimitiveRendererBasic& Renderer() { return DebugPrimitiveRendererBasic::Instance(); }
    void ClearTarget() {
        const math::Vector4 black(0.0f, 0.0f, 0.0f, 1.0f);
        // The 2-D pass leaves depth writes off, and a depth clear needs them.
        Primary().GetImmediateContext().SetDepthStencilState(
            &render::BuiltinStates::Instance().m_DefaultDepthStencilState);
        Primary().SetRenderTargets(m_targets.get());
        // This call names no target and clears whatever is bound, so the set has to be bound in
        // the line before. The depth clear is handed its target directly.
        Primary().ClearRenderTargets(&black, 1);
        Primary().ClearDepthStencilTarget(m_targets.get(), 1.0f, 0, render::OutputMergerState::CLEAR_DEPTH | render::OutputMergerState::CLEAR_STENCIL);
    }
    // Draws the collector; the statistics of that draw alone.
    render::RenderStats::FrameStats Draw() {
        // The counters run on from draw to draw, so a copy is taken before and after and the
        // difference returned. Three fields are filled in; a test that needs another one has to
        // add its subtraction here.
        const render::RenderStats::FrameStats before = Primary().GetImmediateContext().GetStats().GetCurrent();
        Renderer().Render3D(Primary(), m_targets.get(), m_view, m_viewport, *m_collector);
        // The 2-D pass comes second so that it lands on top of the 3-D picture.
        Renderer().Render2D(Primary(), m_targets.get(), m_viewport, *m_collector);
        const render::RenderStats::FrameStats after = Primary().GetImmediateContext().GetStats().GetCurrent();
        render::RenderStats::FrameStats d;
        d.m_drawCalls = after.m_drawCalls - before.m_drawCalls;
        d.m_triangles = after.m_triangles - before.m_triangles;
        d.m_lines = after.m_lines - before.m_lines;
        return d;
    }
    // x, y in pixels from the top left.
    Colour Pixel(unsigned x, unsigned y) {
        Colour c{};
        // The target's rows count from the bottom, so y = 0 at the top is read from row 719. One
        // pixel of four 8-bit channels just fills a Colour.
        Primary().ReadColourTargetData(m_targets.get(), c.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, x, H - 1 - y, 1,
                                       1);
        return c;
    }
    bool Lit(unsigned x, unsigned y) { return Pixel(x, y) != BLACK; }
    std::vector<uint8_t> Picture() {
        std::vector<uint8_t> rows(size_t(W) * H * 4);
        Primary().ReadColourTargetData(m_targets.get(), rows.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, W, H);
        std::vector<uint8_t> flipped(rows.size());
        const size_t stride = size_t(W) * 4;
        // Output row y is copied from row H - 1 - y, 5120 bytes at a time, which puts the top row
        // first as in Pixel.
        for (size_t y = 0; y < H; ++y) std::copy_n(&rows[(H - 1 - y) * stride], stride, &flipped[y * stride]);
        return flipped;
    }

    // A 2 x 2 cube map, each face one colour.
    render::Texture* MakeCube(const std::array<Colour, 6>& faces) {
        std::vector<uint8_t> texels;
        for (const Colour& c : faces)
            for (int i = 0; i < 4; ++i) texels.insert(texels.end(), c.begin(), c.end());
        // Four texels for each face make 6 * 4 * 4 = 96 bytes, with the faces one after another in
        // the order of the array.
        auto cube = graphicutils::CreateHALTextureCube(2, 2, texels.data(), 1, uint32_t(texels.size()), false, false,
                                                       TextureFormatType::RGBA8);
        // The fixture holds the reference and the test gets a plain pointer, which therefore stays
        // good until TearDown clears the vector.
        m_textures.push_back(cube);
        return cube.get();
    }
    // A 2 x 2 x depth volume, each slice one colour, unfiltered.
    render::Texture* MakeVolume(const std::vector<Colour>& slices) {
        std::vector<uint8_t> texels;
        for (const Colour& c : slices)
            for (int i = 0; i < 4; ++i) texels.insert(texels.end(), c.begin(), c.end());
        // The number of slices is the depth, and each adds 2 * 2 * 4 = 16 bytes, so four slices
        // are 64 bytes.
        auto volume = graphicutils::CreateHALTexture3D(2, 2, uint32_t(slices.size()), texels.data(), 1,
                                                       uint32_t(texels.size()), false, false, false,
                                                       TextureFormatType::RGBA8);
        m_textures.push_back(volume);
        return volume.get();
    }
    // A 2 x 2 texture: the top row red and green, the bottom blue and white.
    render::Texture* MakeFlat() {
        const uint8_t texels[16] = {0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255};
        auto flat = graphicutils::CreateHALTexture2D(2, 2, texels, 1, sizeof(texels), false, false, false,
                                                     TextureFormatType::RGBA8, 0);
        m_textures.push_back(flat);
        return flat.get();
    }

    Collector::Config m_config;
    // Owned by the collector registry and not by the fixture; DestroyAllCollectors in TearDown
    // ends it.
    Collector* m_collector = nullptr;
    shared_ptr<render::RenderTargets> m_targets;
    render::Viewport m_viewport;
    graphics::ViewTransforms m_view;
    std::vector<shared_ptr<render::Texture>> m_textures;
};

TEST_F(DebugPrimitiveRendererTest, AnEmptyCollectorMakesNoDrawCall) {
    // All the groups are empty here, so this also says that an empty group is passed over and not
    // submitted as a draw of nothing.
    EXPECT_EQ(Draw().m_drawCalls, 0u);
}

// The flags choose the group and with it the form: 0 and 4 are solid, 2 and 3 wireframe. A solid
// box has 36 indices, so three make 108 or 36 triangles; in wireframe it has 24, so three make 72
// or 36 lines. Whatever the kind, the whole group must come out as one draw call.
TEST_F(DebugPrimitiveRendererTest, AGroupIsOneDrawOfEveryPrimitiveInIt) {
    struct Case {
        const char* what;
        uint32_t flags;
        std::function<void(Collector&)> add;
        uint32_t triangles, lines;  // indices / 3 and / 2
    };
    const math::AABB box(V3(-1, -1, 20), V3(1, 1, 22));
    const Case cases[] = {
        {"three boxes solid: 108 indices", 0,
         [&](Collector& c) { for (int i = 0; i < 3; ++i) c.AddAABB(box, DebugDataBasic(0xFFFFFFFFu, 0)); }, 36, 0},
        {"three boxes wireframe: 72 line indices", 2,
         [&](Collector& c) { for (int i = 0; i < 3; ++i) c.AddAABB(box, DebugDataBasic(0xFFFFFFFFu, 2)); }, 0, 36},
        {"two triangles wireframe: 6 line indices each", 2,
         [](Collector& c) {
             // Each triangle's three edges become three index pairs, so two triangles give 12
             // indices or 6 lines.
             for (int i = 0; i < 2; ++i) c.AddTri(V3(0, 0, 10), V3(1, 0, 10), V3(0, 1, 10), DebugDataBasic(0xFFFFFFFFu, 2));
         },
         0, 6},
        {"two triangles solid: 3 vertices each", 0,
         [](Collector& c) {
             for (int i = 0; i < 2; ++i) c.AddTri(V3(0, 0, 10), V3(1, 0, 10), V3(0, 1, 10), DebugDataBasic(0xFFFFFFFFu, 0));
         },
         2, 0},
        {"two circles of capacity 2: one batch of 96 indices", 0,
         [](Collector& c) {
             // Two circles fill the capacity set in SetUp exactly, and a full batch must still be
             // one draw. With 48 indices each they are 16 triangles apiece.
             for (int i = 0; i < 2; ++i) c.AddCircle2D(V2(100, 100), 20.0f, false, DebugDataBasic(0xFFFFFFFFu, 0));
         },
         32, 0},
        {"a sphere: 2520 indices", 0,
         [](Collector& c) { c.AddSphere(math::Sphere(V3(0, 0, 30), 2.0f), DebugDataBasic(0xFFFFFFFFu, 4)); }, 840, 0},
        {"a cylinder wireframe: 240 line indices", 3,
         [](Collector& c) { c.AddCylinder(math::Matrix44T<float>(), DebugDataBasic(0xFFFFFFFFu, 3)); }, 0, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The collector keeps its primitives after a draw, so without this the earlier cases would
        // be counted again. The target is left alone because the statistics are all that is
        // compared.
        m_collector->Clear();
        c.add(*m_collector);
        const render::RenderStats::FrameStats drawn = Draw();
        EXPECT_EQ(drawn.m_drawCalls, 1u);
        EXPECT_EQ(drawn.m_triangles, c.triangles);
        EXPECT_EQ(drawn.m_lines, c.lines);
    }
}

TEST_F(DebugPrimitiveRendererTest, GroupsSixAndSevenAndTwoDOutsideGroupZeroAreNeverDrawn) {
    // Flags 6 and 7 are below the collector's limit of 8, so these lines are filed; it is the
    // renderer that passes their groups over.
    m_collector->AddLine(V3(0, 0, 10), V3(1, 1, 10), DebugDataBasic(0xFFFFFFFFu, 6));
    m_collector->AddLine(V3(0, 0, 10), V3(1, 1, 10), DebugDataBasic(0xFFFFFFFFu, 7));
    m_collector->AddRect2D(math::Rect<int>(0, 0, 50, 50), false, DebugDataBasic(0xFFFFFFFFu, 1));
    m_collector->AddCircle2D(V2(10, 10), 5.0f, false, DebugDataBasic(0xFFFFFFFFu, 3));
    EXPECT_EQ(Draw().m_drawCalls, 0u);
    // Pixel (10, 10) lies in the rectangle and at the centre of the circle, so either of them
    // being drawn would light it.
    EXPECT_FALSE(Lit(10, 10));
}

TEST_F(DebugPrimitiveRendererTest, WithoutTheDepthTestAGroupShowsThroughEverythingDepthTested) {
    // A green box behind a red wall: hidden in group 0, seen in group 1.
    for (uint32_t flags : {0u, 1u}) {
        SCOPED_TRACE(flags);
        // The pixel read below must come from this pass alone, so the target and its depth are
        // cleared as well as the collector.
        ClearTarget();
        m_collector->Clear();
        m_collector->AddAABB(math::AABB(V3(-1, -1, 30), V3(1, 1, 32)), DebugDataBasic(0xFF00FF00u, flags));
        // The walls in groups 0 and 4 are nearer than the green box and cover the centre. For
        // green to be left there, group 1 must be drawn after both; going untested but earlier, it
        // would be painted over.
        m_collector->AddAABB(math::AABB(V3(-20, -20, 10), V3(20, 20, 11)), DebugDataBasic(0xFFFF0000u, 0));
        m_collector->AddAABB(math::AABB(V3(-20, -20, 12), V3(20, 20, 13)), DebugDataBasic(0xFFFF0000u, 4));
        m_collector->AddAABB(math::AABB(V3(-20, -20, 14), V3(20, 20, 15)), DebugDataBasic(0xFFFF0000u, 2));
        Draw();
        EXPECT_EQ(Pixel(W / 2, H / 2), flags == 1 ? (Colour{0, 255, 0, 255}) : (Colour{255, 0, 0, 255}));
    }
}

TEST_F(DebugPrimitiveRendererTest, ABottomOriginRectangleCountsUpFromTheTargetsFoot) {
    // The last two numbers are width and height: columns 10 to 39, and 20 to 60 up from the foot.
    // Counted from the top that is 720 - 60 = 660 to 720 - 20 = 700, so rows 661 and 699 are lit
    // while 658 and 701 are not.
    m_collector->AddRect2D(math::Rect<int>(10, 20, 30, 40), true, DebugDataBasic(0xFFFFFFFFu, 0));
    m_collector->AddRect2D(math::Rect<int>(0, 0, 4, 4), false, DebugDataBasic(0xFF00FF00u, 0));
    // Rectangles of either origin share a batch, hence one draw for the two.
    EXPECT_EQ(Draw().m_drawCalls, 1u);
    EXPECT_TRUE(Lit(20, 661));
    EXPECT_TRUE(Lit(20, 699));
    EXPECT_FALSE(Lit(20, 658));
    EXPECT_FALSE(Lit(20, 701));
    EXPECT_TRUE(Lit(11, 680));
    EXPECT_FALSE(Lit(41, 680));
    EXPECT_EQ(Pixel(0, 0), (Colour{0, 255, 0, 255})) << "pixel (0, 0) is the top left";
}

TEST_F(DebugPrimitiveRendererTest, ALabelWithoutAHookIsDrawnWithTheSegmentFontFromItsPixel) {
    m_collector->AddText2D(V2(0.25f, 0.5f), "HI", DebugDataBasic(0xFFFFFFFFu, 0));
    EXPECT_EQ(Draw().m_drawCalls, 1u);
    EXPECT_GT(Renderer().GetText2DRender().GetLastGlyphQuads(), 0u);
    bool lit = false;
    // The label's point is (0.25 * 1280, 0.5 * 720) = (320, 360). The scan starts five pixels to
    // the left and above it, so a glyph centred on the point or growing upwards would fail.
    for (unsigned y = 355; y < 375; ++y)
        for (unsigned x = 315; x < 335; ++x) {
            if (!Lit(x, y)) continue;
            lit = true;
            EXPECT_GE(x, 320u);
            EXPECT_GE(y, 360u);
        }
    EXPECT_TRUE(lit);
}

TEST_F(DebugPrimitiveRendererTest, ALabelOutsideTheFontsRangeIsDrawnAsQuestionMarks) {
    // The segment font's table covers printable ASCII; a byte beyond it
    // would be read from outside the table.
    m_collector->AddText2D(V2(0.1f, 0.1f), "????", DebugDataBasic(0xFFFFFFFFu, 0));
    EXPECT_EQ(Draw().m_drawCalls, 1u);
    // Read before the next draw, which overwrites the count. It is checked to be above zero as
    // well, since two labels that drew nothing would also compare equal.
    const unsigned plain = Renderer().GetText2DRender().GetLastGlyphQuads();
    m_collector->Clear();
    // Four bytes to match the four question marks: the first is below the printable range and the
    // others above it. Where char is signed those three are negative, so a check against the upper
    // end alone would let them through.
    m_collector->AddText2D(V2(0.1f, 0.1f), "\x01\xff\xc3\xa9", DebugDataBasic(0xFFFFFFFFu, 0));
    EXPECT_EQ(Draw().m_drawCalls, 1u);
    EXPECT_GT(plain, 0u);
    EXPECT_EQ(Renderer().GetText2DRender().GetLastGlyphQuads(), plain);
}

TEST_F(DebugPrimitiveRendererTest, AWireframeOfMoreTrianglesThanSixteenBitsCountIsDrawnWhole) {
    // 11000 triangles: 66000 line indices, more than a 16-bit count holds.
    constexpr int32_t kTris = 11000;
    // The test needs its own collector and triangle renderer, both sized for 11000, because the
    // fixture's pair is built with the default triangle capacity.
    Collector::Config config;
    config.m_MaxTris = kTris;
    Collector many(config);
    for (int32_t i = 0; i < kTris; ++i) {
        // A grid of 100 columns and 110 rows at z = 30. Triangle 5050 has column 50 and row 50,
        // which puts its first corner at x = 0, y = 0, the middle of the target that is checked at
        // the end.
        const float x = float(i % 100) * 0.2f - 10.0f, y = float(i / 100) * 0.1f - 5.0f;
        many.AddTri(V3(x, y, 30), V3(x + 0.1f, y, 30), V3(x, y + 0.1f, 30), DebugDataBasic(0xFFFFFFFFu, 2));
    }
    DebugTriRender tris(kTris);
    // Render is called directly here and not through the renderer's Render3D, so the target and
    // the viewport have to be put into the state by hand.
    render::DrawCallState state;
    state.GetOutputMergerState().SetRenderTargets(m_targets.get());
    state.GetOutputMergerState().SetViewports(&m_viewport, 1);
    const render::RenderStats::FrameStats before = Primary().GetImmediateContext().GetStats().GetCurrent();
    tris.Render(Primary(), state, m_view, many.GetRenderGroups<Collector::Tri>().GetRenderGroup(2), true);
    const render::RenderStats::FrameStats after = Primary().GetImmediateContext().GetStats().GetCurrent();
    EXPECT_EQ(after.m_drawCalls - before.m_drawCalls, 1u);
    // 33000 lines. A 16-bit index count would wrap from 66000 to 464 and leave 232 of them.
    EXPECT_EQ(after.m_lines - before.m_lines, uint32_t(3 * kTris));
    EXPECT_TRUE(Lit(W / 2, H / 2));
}

TEST_F(DebugPrimitiveRendererTest, AHookIsGivenTheLabelsProjectedPixelAndItsColour) {
    struct Seen {
        math::Vector4T<float> p;
        std::string text;
        uint32_t colour;
    };
    std::vector<Seen> seen;
    int after = 0;
    DebugText2DRender::m_debugText2DRenderCallback = [&](const render::DrawCallState&, const math::Vector4T<float>& p,
                                                          const char* text, uint32_t colour) {
        seen.push_back({p, text, colour});
    };
    DebugText2DRender::m_debugText2DRenderGuiRenderCallback = [&] { ++after; };
    m_collector->AddText2D(V2(0.25f, 0.5f), "label", DebugDataBasic(0x80112233u, 0));
    // With the hook set the label goes to it and the built-in font draws nothing.
    EXPECT_EQ(Draw().m_drawCalls, 0u);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "label");
    // The collector keeps alpha in the top byte and the hook is given it in the lowest: 0x80 moves
    // from the front to the end and 112233 shifts up by a byte.
    EXPECT_EQ(seen[0].colour, 0x11223380u);
    // Pixel (320, 360) of 1280 x 720 in clip space.
    EXPECT_NEAR(seen[0].p.x, -0.5f, 1e-5f);
    EXPECT_NEAR(seen[0].p.y, 0.0f, 1e-5f);
    // The second hook has run once by the end of the draw.
    EXPECT_EQ(after, 1);
}

TEST_F(DebugPrimitiveRendererTest, ThreeDLabelsFadeWithDistanceAndStackAtOnePoint) {
    struct Seen {
        math::Vector4T<float> p;
        uint32_t colour;
    };
    std::vector<Seen> seen;
    DebugTextRender::m_debugTextRenderCallback = [&](render::DrawCallState, const math::Vector4T<float>& p,
                                                     const char*, uint32_t colour) { seen.push_back({p, colour}); };
    m_collector->AddText(V3(0, 0, 7500), "a", DebugDataBasic(0xFFFFFFFFu, 0));
    m_collector->AddText(V3(0, 0, 7500), "b", DebugDataBasic(0xFFFFFFFFu, 0));
    m_collector->AddText(V3(0, 0, 14000), "c", DebugDataBasic(0xFF0000FFu, 0));
    m_collector->AddText(V3(0, 0, -50), "behind", DebugDataBasic(0xFFFFFFFFu, 0));
    // 16000 is still inside the far plane of 20000 set in SetUp, so it is a distance limit of the
    // labels themselves that drops this one. The label at -50 is behind the camera.
    m_collector->AddText(V3(0, 0, 16000), "too far", DebugDataBasic(0xFFFFFFFFu, 0));
    Draw();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0].p.w, 7500.0f, 0.5f);
    // At 7500 the alpha is one half: 0.5 * 255 = 127.5, cut to 127. At 14000 it has reached the
    // floor of 0.1, and 25.5 is cut to 25, the 0x19 below.
    EXPECT_EQ(seen[0].colour & 0xFF, 127u);
    // The second label at the same point has its y lowered by 20, so that the two are not written
    // over each other.
    EXPECT_EQ(seen[1].p.y, seen[0].p.y - 20.0f);
    EXPECT_EQ(seen[1].colour, seen[0].colour);
    EXPECT_EQ(seen[2].colour, 0x0000FF19u) << "blue, alpha clamped at 0.1";
}

TEST_F(DebugPrimitiveRendererTest, ACubeMapIsACrossOfItsSixFaces) {
    const std::array<Colour, 6> faces = {Colour{255, 0, 0, 255},   Colour{0, 255, 0, 255}, Colour{0, 0, 255, 255},
                                         Colour{255, 255, 0, 255}, Colour{255, 0, 255, 255},
                                         Colour{0, 255, 255, 255}};
    m_collector->AddImageCube(MakeCube(faces), math::Rect<float>(0, 0, 0.4f, 0.3f), false, false,
                              DebugDataBasic(0xFFFFFFFFu, 0));
    EXPECT_EQ(Draw().m_drawCalls, 6u);
    // 0.1 x 0.1 faces: 128 x 72 pixels; +z at (0.1, 0.1), -z at (0.3, 0.1).
    struct Where {
        unsigned x, y;
        int face;
    };
    // The rectangle is split into four columns and three rows, and each position is the middle of
    // a cell: column 1, row 1 gives 128 + 64 = 192 and 72 + 36 = 108. The index is the face's
    // place in the array above.
    for (const Where w : {Where{192, 108, 4}, Where{448, 108, 5}, Where{320, 108, 0}, Where{64, 108, 1},
                          Where{192, 36, 2}, Where{192, 180, 3}}) {
        SCOPED_TRACE(w.face);
        EXPECT_EQ(Pixel(w.x, w.y), faces[size_t(w.face)]);
    }
    EXPECT_FALSE(Lit(64, 36)) << "the cross leaves its corners empty";
    // The last quad is the -z face in the fourth column, which runs from 0.3 to 0.4 of the width:
    // 384 to 512 pixels.
    const PrimVertPosUVCol* last = Renderer().GetImageRender().GetLastQuad();
    EXPECT_FLOAT_EQ(last[0].m_pos[0], 0.3f * float(W));
    EXPECT_FLOAT_EQ(last[2].m_pos[0], 0.4f * float(W));
}

TEST_F(DebugPrimitiveRendererTest, AVolumeIsItsSlicesSideBySide) {
    const std::vector<Colour> slices = {Colour{255, 0, 0, 255}, Colour{0, 255, 0, 255}, Colour{0, 0, 255, 255},
                                        Colour{255, 255, 255, 255}};
    m_collector->AddImage3D(MakeVolume(slices), math::Rect<float>(0, 0, 0.4f, 0.2f), false, false,
                            DebugDataBasic(0xFFFFFFFFu, 0));
    EXPECT_EQ(Draw().m_drawCalls, 4u);
    // "uSliceZ" 0, 0.25, 0.5, 0.75: each quad shows its own slice.
    for (unsigned i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The width is 0.4 * 1280 = 512 pixels, or 128 for each of four slices, so this reads the
        // middle of each quad. Row 72 is half of the height of 144.
        EXPECT_EQ(Pixel(64 + 128 * i, 72), slices[i]);
    }
}

TEST_F(DebugPrimitiveRendererTest, AFlatImageCoversItsFractionWithVFromTheTop) {
    render::Texture* flat = MakeFlat();
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip);
        ClearTarget();
        m_collector->Clear();
        m_collector->AddImage2D(flat, math::Rect<float>(0.5f, 0.5f, 0.5f, 0.5f), V2(0, 0), V2(1, 1), flip, false,
                                false, DebugDataBasic(0xFFFFFFFFu, 0));
        EXPECT_EQ(Draw().m_drawCalls, 1u);
        // The image covers columns from 640 and rows from 360, so these two pixels are the ones
        // just outside its left and top edges.
        EXPECT_FALSE(Lit(639, 500));
        EXPECT_FALSE(Lit(900, 359));
        // Row 360 takes v = the maximum's y: the texture's last row (blue, white).
        const Colour topLeft = Pixel(650, 370), bottomLeft = Pixel(650, 710);
        // Flipping swaps the two rows of the texture and leaves the quad where it is, so the same
        // two pixels are expected with their colours exchanged.
        EXPECT_EQ(flip ? bottomLeft : topLeft, (Colour{255, 0, 0, 255}));
        EXPECT_EQ(flip ? topLeft : bottomLeft, (Colour{0, 0, 255, 255}));
    }
}

TEST_F(DebugPrimitiveRendererTest, AFlatImageOfAVolumeIsReportedAndSkipped) {
    m_collector->AddImage2D(MakeVolume({Colour{255, 0, 0, 255}}), math::Rect<float>(0, 0, 0.5f, 0.5f), V2(0, 0),
                            V2(1, 1), false, false, false, DebugDataBasic(0xFFFFFFFFu, 0));
    m_collector->AddImage2D(MakeFlat(), math::Rect<float>(0.5f, 0.5f, 0.5f, 0.5f), V2(0, 0), V2(1, 1), false, false,
                            false, DebugDataBasic(0xFFFFFFFFu, 0));
    // Set up after both images were added: the collector takes a volume as a flat image, and the
    // one assertion counted comes from drawing it.
    test::AssertCapture asserts;
    EXPECT_EQ(Draw().m_drawCalls, 1u) << "the flat one is still drawn";
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_FALSE(Lit(100, 100));
    EXPECT_TRUE(Lit(900, 600));
}

// Every quad's four vertices must stay within 16-bit indices: a larger
// capacity is reported and cut to what they reach; none at all is one quad.
TEST_F(DebugPrimitiveRendererTest, ImageCapacitiesAreCutToSixteenBitIndices) {
    struct Case {
        // A cube map takes 6 quads and a volume 16, so the first case comes to 10 + 6 + 16 = 32.
        // The limit is 65536 / 4 = 16384 quads: the second case meets it without a report, while
        // 16000 + 100 * 6 = 16600 goes over.
        int image2Ds, imageCubes, image3Ds;
        int quads;
        size_t reports;
    } const cases[] = {
        {10, 1, 1, 10 + 6 + 16, 0},
        {16384, 0, 0, 16384, 0},
        {16000, 100, 0, 16384, 1},
        {0, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quads);
        test::AssertCapture asserts;
        DebugImageRender images(c.image2Ds, c.imageCubes, c.image3Ds);
        EXPECT_EQ(images.GetMaxQuads(), c.quads);
        EXPECT_EQ(asserts.Count(), c.reports);
        if (c.quads == 16384 && c.reports == 1) {
            EXPECT_NE(asserts.LastMessage().find("16600 image quads exceed 16-bit indices"), std::string::npos)
                << asserts.LastMessage();
        }
    }
}

TEST_F(DebugPrimitiveRendererTest, ASecondRendererIsRefused) {
    test::AssertCapture asserts;
    DebugPrimitiveRendererBasic* second = new DebugPrimitiveRendererBasic(m_config);
    EXPECT_EQ(asserts.LastMessage(), "Trying to create singleton twice");
    EXPECT_NE(&Renderer(), second);
    // The refused object was still constructed and belongs to the test. Deleting it must leave the
    // first one in place as the instance, since TearDown destroys that one through Destroy.
    delete second;
}

TEST_F(DebugPrimitiveRendererTest, EndOfFrameRetiresTheBuffersOfEveryRenderer) {
    m_collector->AddSphere(math::Sphere(V3(0, 0, 30), 2.0f), DebugDataBasic(0xFFFFFFFFu, 0));
    Draw();
    Renderer().OnEndFrame();
    EXPECT_EQ(Renderer().GetEllipsoidRender().GetLastUploadBytes(), 422u * 28u);
    // With the call above this makes nine frame ends, past the six named below, so the next draw
    // cannot count on the buffers of the first.
    for (int frame = 0; frame < 8; ++frame) Renderer().OnEndFrame();
    // The buffers outlive six frames at most; drawing again works.
    EXPECT_EQ(Draw().m_drawCalls, 1u);
}

TEST_F(DebugPrimitiveRendererTest, ASceneOfEveryKindMatchesItsPicture) {
    // Colours are alpha, red, green, blue from the top byte down. Yellow has an alpha of 0xC0 and
    // the others are opaque.
    const uint32_t red = 0xFFFF4040u, green = 0xFF40FF40u, blue = 0xFF4040FFu, yellow = 0xC0FFFF40u;
    Collector& c = *m_collector;
    // Group 0 culls the device's front faces: this winding is the one seen.
    c.AddTri(V3(-14, 6, 40), V3(-12, 9, 40), V3(-10, 6, 40), DebugDataBasic(red, 0));
    c.AddTri(V3(-14, 1, 40), V3(-10, 1, 40), V3(-12, 4, 40), DebugDataBasic(red, 2));
    c.AddLine(V3(-14, -1, 40), V3(-10, -4, 40), DebugDataBasic(green, 0));
    // The axes are filed as lines of group 0, so they share a draw call with the green line above.
    c.AddAxes(V3(-12, -9, 40), math::Matrix33T<float>(), 2.0f, DebugDataBasic(0, 0));
    c.AddAABB(math::AABB(V3(-7, 5, 40), V3(-4, 8, 43)), DebugDataBasic(blue, 4));
    c.AddAABB(math::AABB(V3(-7, 0, 40), V3(-4, 3, 43)), DebugDataBasic(blue, 2));
    math::OBB obb;
    obb.Set(V3(-5.5f, -4, 42), math::Matrix33T<float>(), V3(1.5f, 1.0f, 1.0f));
    c.AddOBB(obb, DebugDataBasic(yellow, 0));
    c.AddSphere(math::Sphere(V3(0, 6, 40), 2.0f), DebugDataBasic(green, 4));
    c.AddEllipsoid(V3(0, 1, 40), V3(2.5f, 1.2f, 1.0f), DebugDataBasic(green, 2));
    c.AddCapsule(math::Capsule3D(V3(-1, -5, 40), V3(1, -3, 40), 1.0f), DebugDataBasic(red, 4));
    // The translation is in the last row of the matrix. Scaled by 3 and moved to (6, 6, 40), the
    // unit cone has its apex at y = 7.5 and its base at y = 4.5 with a radius of 3.
    c.AddCone(math::Matrix44T<float>(3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 6, 6, 40, 1), DebugDataBasic(yellow, 4));
    c.AddCylinder(math::Matrix44T<float>(3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 6, 1, 40, 1), DebugDataBasic(blue, 2));
    const V3 tilted = math::Vector3Normalize(V3(0, 1, -1));
    // Taking d as minus the dot product makes the plane pass through the given point, so
    // projecting the point moves nothing and the quad of 4 by 4 is centred on it.
    c.AddPlane(V3(6, -4, 40), math::PlaneT<float>(tilted, -math::Vector3Dot(tilted, V3(6, -4, 40))), 4, 4,
               DebugDataBasic(0x80FFFFFFu, 4));
    math::Matrix44T<float> small;
    math::Matrix44PerspectiveFovLH(small, 0.5f, 1.0f, 2.0f, 6.0f, math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    math::Matrix44T<float> place(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, -8, 34, 1);
    math::Matrix44T<float> inverse;
    // The frustum is built from the inverse of the matrix that places it. With its origin at z =
    // 34 and planes at 2 and 6, it reaches from z = 36 to z = 40.
    math::Matrix44Inverse(inverse, static_cast<float*>(nullptr), place);
    c.AddFrustum(math::Frustum(inverse, small), math::Matrix44T<float>(), DebugDataBasic(green, 2));
    c.AddAABB(math::AABB(V3(11, -9, 45), V3(14, 9, 46)), DebugDataBasic(red, 0));
    c.AddLine(V3(10, -9, 50), V3(15, 9, 50), DebugDataBasic(yellow, 1));  // through the red bar

    const std::array<Colour, 6> faces = {Colour{255, 0, 0, 255},   Colour{0, 255, 0, 255}, Colour{0, 0, 255, 255},
                                         Colour{255, 255, 0, 255}, Colour{255, 0, 255, 255},
                                         Colour{0, 255, 255, 255}};
    c.AddImage2D(MakeFlat(), math::Rect<float>(0.8f, 0.02f, 0.08f, 0.14f), V2(0, 0), V2(1, 1), false, false, false,
                 DebugDataBasic(0xFFFFFFFFu, 0));
    c.AddImageCube(MakeCube(faces), math::Rect<float>(0.78f, 0.2f, 0.2f, 0.2f), false, false,
                   DebugDataBasic(0xFFFFFFFFu, 0));
    c.AddImage3D(MakeVolume({Colour{255, 0, 0, 255}, Colour{0, 255, 0, 255}, Colour{0, 0, 255, 255}}),
                 math::Rect<float>(0.78f, 0.44f, 0.2f, 0.06f), false, false, DebugDataBasic(0xFFFFFFFFu, 0));
    c.AddRect2D(math::Rect<int>(20, 20, 120, 40), false, DebugDataBasic(0x8000FFFFu, 0));
    // The same numbers as the line above but counted from the foot: the first covers rows 20 to 39
    // from the top, this one rows 680 to 699.
    c.AddRect2D(math::Rect<int>(20, 20, 120, 40), true, DebugDataBasic(0xFFFF00FFu, 0));
    c.AddCircle2D(V2(200, 40), 20.0f, false, DebugDataBasic(0xFFFFFF00u, 0));
    c.AddCircle2D(V2(260, 40), 15.0f, true, DebugDataBasic(0xFF00FF00u, 0));
    c.AddText2D(V2(0.02f, 0.12f), "DEBUG 2-D TEXT", DebugDataBasic(0xFFFFFFFFu, 0));

    const render::RenderStats::FrameStats drawn = Draw();
    // One draw a kind and group: group 0 triangles, lines, boxes, oriented
    // boxes; group 4 boxes, ellipsoids, capsules, cones, the plane's
    // triangles; group 2 triangles, boxes, ellipsoids, cylinders, the
    // frustum's lines; group 1 lines. Then 1 + 6 + 3 images, one rectangle
    // batch, one label, one circle batch.
    EXPECT_EQ(drawn.m_drawCalls, 4u + 5u + 5u + 1u + 10u + 3u);
    test::GoldenTolerance tolerance;
    tolerance.channelTolerance = 2;
    EXPECT_EQ(test::CompareWithGoldenWithin(Picture(), int(W), int(H),
                                            std::string(TVK_PRIMITIVE_GOLDEN_DIR) + "/debug_primitives_scene.png",
                                            tolerance),
              "");
}

}  // namespace
}  // namespace tvk
