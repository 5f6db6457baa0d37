// Viewport maps over a core with a fixture texture: loaded once the
// texture's data is in, refreshed by use and dropped ten seconds after the
// last, sky boxes named by -3 and below, and every map dropped when the
// accepted formats change.
#include <gtest/gtest.h>

#include "graphics/marrow7/effects/skybox/sky_box_manager.h"
#include "graphics/marrow7/effects/viewportmap/viewport_map_effect.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"

namespace tvk::graphics {
namespace {

class ViewportMapTest : public tvk::test::MW7CoreFixture {
protected:
    ViewportMapEffect& Effect() { return m_core->GetEffectManager().GetEffect<ViewportMapEffect>(VIEWPORTMAP); }
    ViewportMapManager& Manager() { return Effect().GetViewportMapManager(); }
};

TEST_F(ViewportMapTest, ATextureMapLoadsOnceItsDataIsInAndExpiresUnused) {
    Manager().SetTextureMode(TextureMode::TEXTURE_MODE_UNCOMPRESSED);
    EXPECT_TRUE(Manager().GetAcceptedFormats().HasFormatType(render::TextureFormatType::RGBA8));
    const int id = int(kTexture);
    ASSERT_TRUE(TickUntil([&] {
        Manager().RegisterViewportMapID(id, 1000);
        return Manager().GetViewportMapTexture(id) != nullptr;
    }));
    ASSERT_EQ(Manager().GetEntries().size(), 1u);
    // Used again at 5000: kept until ten seconds after that.
    Manager().RegisterViewportMapID(id, 5000);
    EXPECT_EQ(Manager().GetEntries().size(), 1u);
    Manager().Update(15000);
    EXPECT_NE(Manager().GetViewportMapTexture(id), nullptr);
    Manager().Update(15001);
    EXPECT_EQ(Manager().GetViewportMapTexture(id), nullptr);
    EXPECT_TRUE(Manager().GetEntries().empty());
}

TEST_F(ViewportMapTest, NegativeIdsNameSkyBoxesAndANewModeDropsEveryMap) {
    Manager().SetTextureMode(TextureMode::TEXTURE_MODE_UNCOMPRESSED);
    ASSERT_TRUE(TickUntil([&] {
        Manager().RegisterViewportMapID(int(kTexture), 0);
        return Manager().GetViewportMapTexture(int(kTexture)) != nullptr;
    }));
    const size_t boxes = m_core->GetSkyBoxManager().GetSkyBoxes().size();
    Manager().RegisterViewportMapID(-2, 0);
    EXPECT_EQ(m_core->GetSkyBoxManager().GetSkyBoxes().size(), boxes);
    Manager().RegisterViewportMapID(-4, 0);
    ASSERT_EQ(m_core->GetSkyBoxManager().GetSkyBoxes().size(), boxes + 1);
    EXPECT_EQ(m_core->GetSkyBoxManager().GetSkyBoxes().back().m_id, 1);
    EXPECT_EQ(Manager().GetEntries().size(), 1u);  // sky boxes are the sky-box manager's
    Manager().SetTextureMode(TextureMode::TEXTURE_MODE_UNCOMPRESSED);
    EXPECT_EQ(Manager().GetEntries().size(), 1u);  // the same mode changes nothing
    Manager().SetTextureMode(TextureMode::TEXTURE_MODE_COMPRESSED);
    EXPECT_TRUE(Manager().GetEntries().empty());
}

TEST_F(ViewportMapTest, TheCoresViewportMapEffectTakesTheDrawsId) {
    Effect().SetViewportMapID(int(kTexture));
    EXPECT_EQ(Effect().GetViewportMapID(), int(kTexture));
}

}  // namespace
}  // namespace tvk::graphics
