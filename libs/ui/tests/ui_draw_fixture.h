#pragma once
// For the toolkit's pictures: the sans sprite font fixture with font helpers
// over its GUI manager, the dependencies a drawn component needs, band
// sprites kept alive for the test (the dropdown kinds' six in one call), and
// the comparison of a picture with its golden PNG within 2 levels a channel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golden_image.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/marrow7/fontmanager/tests/sans_sprite_font.h"
#include "ui/components/component_dependencies.h"
#include "ui/components/scroll_bar.h"
#include "ui/tests/band_sprites.h"

namespace tvk::ui::test {

class UIDrawFixture : public tvk::test::SansSpriteFontFixture {
protected:
    void SetUp() override {
        SansSpriteFontFixture::SetUp();
        if (IsSkipped()) return;
        m_helpers.Initialise(&m_core->GetGUIManager());
    }
    void TearDown() override {
        m_references.clear();
        SansSpriteFontFixture::TearDown();
    }
    ComponentDependencies DrawDependencies(InterfaceManager& host) {
        ComponentDependencies deps;
        deps.m_core = m_core.get();
        deps.m_fontManager = m_fonts.get();
        deps.m_fontHelpers = &m_helpers;
        deps.m_interfaceManager = &host;
        return deps;
    }
    void Give(SpriteData& sprite, int32_t id, const std::vector<uint32_t>& bands) {
        m_references.push_back(GiveBandSprite(*m_core, sprite, id, bands));
        ASSERT_TRUE(m_references.back() && m_references.back()->IsReady());
    }
    // Ids from firstId: the header and the button in the four state bands
    // given, a plain body, and the bar's grey track, red buttons and green
    // handle in four bands each.
    void GiveDropdownSprites(int32_t firstId, SpriteData& header, const std::vector<uint32_t>& headerBands,
                             SpriteData& button, const std::vector<uint32_t>& buttonBands, SpriteData& body,
                             uint32_t bodyColour, ScrollBar& bar) {
        Give(header, firstId, headerBands);
        Give(button, firstId + 1, buttonBands);
        Give(body, firstId + 2, {bodyColour});
        Give(bar.GetBackground(), firstId + 3, {0x404040FFu});
        Give(bar.GetButton(), firstId + 4, {0xC00000FFu, 0xFF4040FFu, 0xFF8080FFu, 0x602020FFu});
        Give(bar.GetHandle(), firstId + 5, {0x00A000FFu, 0x40FF40FFu, 0x80FF80FFu, 0x206020FFu});
    }
    // A dropdown (a list's or a combo field's) of the width, 18 high, with
    // rows of 12 and a scroll bar of 8 with buttons of 6, dressed as above.
    template <class Dropdown>
    void DressDropdown(Dropdown& d, int32_t firstId, int32_t width, const std::vector<uint32_t>& headerBands,
                       const std::vector<uint32_t>& buttonBands, uint32_t bodyColour) {
        d.SetCurrentWidth(width);
        d.SetCurrentHeight(18);
        d.SetEntryHeight(12);
        d.GetScrollBar().SetSize(8);
        d.GetScrollBar().SetButtonSize(6);
        GiveDropdownSprites(firstId, d.GetHeaderSprite(), headerBands, d.GetButtonSprite(), buttonBands,
                            d.GetBodySprite(), bodyColour, d.GetScrollBar());
    }
    // "" when the picture matches golden/<name> (see CompareWithGoldenWithin).
    std::string CompareWithGolden(const std::vector<uint32_t>& picture, int w, int h, const char* name) {
        tvk::test::GoldenTolerance within;
        within.channelTolerance = 2;
        return tvk::test::CompareWithGoldenWithin(tvk::test::golden::ToRgba(picture.data(), w, h), w, h,
                                                  std::string(TVK_GOLDEN_DIR) + "/" + name, within);
    }

    graphics::FontHelpers m_helpers;
    std::vector<shared_ptr<graphics::SpriteAtlasReference>> m_references;
};

}  // namespace tvk::ui::test
