/*
 * Checks the built-in look of four sample types against literal modes, widths and alphas, and the
 * fallback for type numbers outside the table.
 */
#include "game/marrow5/scene/entities/components/visual/entity_highlight_visual_config.h"

#include <gtest/gtest.h>

#include "log_capture.h"

namespace tvk::game {
namespace {

TEST(EntityHighlightVisualConfig, DefaultsPerTypeAndTheirAlpha) {
    struct Case {
        int type;
        int32_t mode;
        float width;
        float alpha;
    };
    const Case cases[] = {
        {0, EntityHighlightVisualConfig::MODE_ALWAYS_ON, 0.0f, 0.5f},
        {3, EntityHighlightVisualConfig::MODE_ON_MOUSEOVER, 4.0f, 0.83f},
        {6, EntityHighlightVisualConfig::MODE_ON_MOUSEOVER, 6.0f, 0.83f},
        {7, EntityHighlightVisualConfig::MODE_ALWAYS_ON, 4.0f, 0.83f},
    };
    for (const Case& c : cases) {
        const EntityHighlightVisualConfig& config = EntityHighlightVisualConfig::GetDefault(c.type);
        EXPECT_EQ(config.m_mode, c.mode) << c.type;
        EXPECT_EQ(config.m_defaults.outlineWidth, c.width) << c.type;
        EXPECT_EQ(config.IsSilhouette(), c.width == 0.0f) << c.type;
        // Alpha follows from the width alone: type 0 has width 0 and gets 0.3 + 0.2, the outlined
        // rows get 0.63 + 0.2.
        EXPECT_NEAR(config.GetDefaultColour().w, c.alpha, 1e-6f) << c.type;
        EXPECT_EQ(config.m_defaults.colour, config.m_defaults.defaultColour) << c.type;
    }
    EXPECT_NEAR(EntityHighlightVisualConfig::GetDefaultAlpha(true), 0.5f, 1e-6f);
    EXPECT_NEAR(EntityHighlightVisualConfig::GetDefaultAlpha(false), 0.83f, 1e-6f);
    EXPECT_EQ(EntityHighlightVisualConfig::GetDefault(4).GetDefaultColour().x, 0.77f);
    EXPECT_STREQ(EntityHighlightVisualConfig::m_entityHighlightModeNames[1], "Radius Around Player");
}

TEST(EntityHighlightVisualConfig, AnInvalidTypeIsLoggedAndAnsweredWithTypeZero) {
    // 8 is the first number past the table and -1 covers the lower bound.
    for (int type : {8, 9, -1}) {
        // A new capture for each type keeps the expected count at one message.
        test::LogCapture log;
        // Comparing addresses shows that the shared table entry itself comes back, not an equal
        // copy.
        EXPECT_EQ(&EntityHighlightVisualConfig::GetDefault(type), &EntityHighlightVisualConfig::GetDefault(0));
        EXPECT_EQ(log.Count("Attempted to call GetDefault for an invalid highlight type."), 1u) << type;
    }
}

}  // namespace
}  // namespace tvk::game
