#pragma once
// For tests that draw text: the sans typeface at 11 pixels as an engine
// sprite font made by our encoder (its metrics record and its glyph sheet),
// served as sprite group kSheetGroup, and the font manager's font over it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cachegen/engine_font_encoder.h"
#include "cachegen/typeface_font_encoder.h"
#include "graphics/marrow7/fontmanager/font_manager.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"

namespace tvk::test {

// The sans typeface at 11 pixels as an engine sprite font, made once.
inline const cachegen::EngineSpriteFont& SansElevenSpriteFont() {
    static const cachegen::EngineSpriteFont font = [] {
        cachegen::TypefaceFont face;
        std::string error;
        EXPECT_TRUE(cachegen::RasteriseTypeface(cachegen::kSansTypeface, 11, face, error)) << error;
        return cachegen::EngineSpriteFontFromTypeface(face);
    }();
    return font;
}

class SansSpriteFontFixture : public MW7CoreFixture {
protected:
    static constexpr uint32_t kSheetGroup = 900;

    static const cachegen::EngineSpriteFont& SansFont() { return SansElevenSpriteFont(); }
    void SetUp() override {
        cachegen::CaskFixtureGroup sheet;
        sheet.id = kSheetGroup;
        sheet.files = {SansFont().sheet};
        m_sprites.groups.push_back(sheet);
        MW7CoreFixture::SetUp();
    }
    void TearDown() override {
        m_font.reset();
        m_fonts.reset();
        MW7CoreFixture::TearDown();
    }
    // The font, once its sheet is placed; false when it never is.
    bool LoadFont() {
        m_fonts = std::make_unique<graphics::FontManager>(&m_core->GetTextureManager().GetSpriteAtlasManager(),
                                                          m_provider, nullptr, nullptr,
                                                          m_packs->Settings(kSpritesArchive));
        m_fonts->LoadMetricsRecord(kSheetGroup,
                                   tvk::make_shared<Packet>(cachegen::EncodeEngineFontMetrics(SansFont().record)));
        return FramesUntil([&] {
            m_font = m_fonts->GetFont(int32_t(kSheetGroup), graphics::SpriteAtlasManager::NullSpriteAtlas);
            return m_font && m_font->GetCharactersTexture() != nullptr;
        });
    }

    std::unique_ptr<graphics::FontManager> m_fonts;
    shared_ptr<graphics::Font> m_font;
};

}  // namespace tvk::test
