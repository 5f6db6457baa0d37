#include <gtest/gtest.h>

#include "quellmark/torvik3/dash3d/texture/tests/texture_fixture.h"
#include "quellmark/torvik3/dash3d/texture/texture_cache.h"
#include "render_fixture.h"

namespace tvk::quellmark::graphics {
namespace {

using namespace test;
using namespace dash3d::test;

// Texture 0: columns of distinct colours, from our sprite and texture encoders.
struct Textures {
    Textures()
        : sprites(MakeSpriteArchive({SquareSprite(128, RampPalette(), [](int x, int) { return x + 1; })})),
          textures(MakeTextureArchive({OneLayer(0)})) {
        InitTablesOnce();
        cache = make_shared<dash3d::TextureCache>(*textures.archive, *sprites.archive, 20, 1.0, 128);
        dash3d::Pix3D::SetTextures(cache);
    }
    ~Textures() { dash3d::Pix3D::SetTextures(shared_ptr<dash3d::TextureProvider>()); }

    SpriteArchive sprites;
    SpriteArchive textures;
    shared_ptr<dash3d::TextureCache> cache;
};

// A square of two textured faces facing the eye: corners (-s, -s), (s, -s),
// (s, s), (-s, s) at depth offsets zA..zD; with mapped set, both faces take
// mapping 0 (the first three corners) instead of their own corners.
shared_ptr<ModelLitImpl> TexturedSquare(int s, int zA, int zB, int zC, int zD, bool mapped) {
    shared_ptr<ModelLitImpl> m = LitModel(4, 2);
    SetPoint(*m, 0, -s, -s, zA), SetPoint(*m, 1, s, -s, zB), SetPoint(*m, 2, s, s, zC), SetPoint(*m, 3, -s, s, zD);
    SetFace(*m, 0, 0, 2, 1, 90);
    SetFace(*m, 1, 0, 3, 2, 90);
    m->m_faceTexture = dash3d::MakeModelArray<int16_t>(2);
    if (mapped) {
        m->m_numT = 1;
        m->m_t1 = Array<int>(1), m->m_t2 = Array<int>(1), m->m_t3 = Array<int>(1);
        m->m_t1[0] = 0, m->m_t2[0] = 1, m->m_t3[0] = 3;
        m->m_faceTexCoord = dash3d::MakeModelArray<int8_t>(2);
    }
    return m;
}

TEST(TexturedModel, ItemViewGoldens) {
    Textures t;
    struct Case {
        bool mapped;
        const char* golden;
    } const cases[] = {{false, "textured_own_corners.png"}, {true, "textured_mapped.png"}};
    for (const Case& c : cases) {
        ItemView v;
        // An earlier model leaves camera-space positions behind; a face
        // spanning its own corners must not draw with them.
        shared_ptr<ModelLitImpl> other = TexturedSquare(10, 500, 500, 500, 500, true);
        v.renderer().ObjRender(*other, 0, 0, 0, 0, 0, 0, 3000);
        v.toolkit->SetScreenSize(36, 32);
        v.pix3D().SetOrigin(16, 16);
        shared_ptr<ModelLitImpl> m = TexturedSquare(40, 0, 0, 0, 0, c.mapped);
        v.renderer().ObjRender(*m, 0, 100, 0, 0, 0, 0, 1400);
        EXPECT_GT(v.Drawn(), 200) << c.golden;
        EXPECT_EQ(v.Golden(c.golden), "") << c.golden;
    }
}

TEST(TexturedModel, NearPlaneClipKeepsTheTextureSpaceOfTheWholeFace) {
    Textures t;
    ItemView v;
    v.pix3D().SetRenderDepth(3500);
    shared_ptr<ModelLitImpl> m = TexturedSquare(6, -70, 0, 0, 0, false);
    v.renderer().WorldRender(*m, 0, 0, 65536, 0, 65536, 0, 0, 100, 0, 0, RenderableOverlay(), false);
    EXPECT_GT(v.Drawn(), 200);
    EXPECT_EQ(v.Golden("textured_near_plane.png"), "");
}

}  // namespace
}  // namespace tvk::quellmark::graphics
