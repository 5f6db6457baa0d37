#pragma once
// What the loading stages made from the classic store: the open archives by
// id, the fonts (named, and by group once built), the sprite sets and
// minimap sprites, the graphics defaults, the chat-text coding and the
// client-script version, and the stage loading has reached. The client's
// loading and reload code fills and empties it.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "game/shared/chat/word_pack.h"
#include "quellclient/fonts/font_loader.h"
#include "quellclient/loading/graphics_defaults.h"
#include "quellmark/torvik3/cask/cask_types.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "quellmark/torvik3/graphics/sprites/pix8.h"
#include "tvl/containers/array.h"

namespace tvk::quellmark {

namespace torvik3 {
class Cask;
}
namespace dash3d {
class TextureCache;
}

class LoadedAssets {
public:
    static constexpr int32_t ARCHIVE_COUNT = 22;

    torvik3::Cask* GetArchive(int id) const { return id >= 0 && id < ARCHIVE_COUNT ? m_archives[size_t(id)] : nullptr; }
    const FontMap& GetFontMap() const { return m_fontMap; }
    const shared_ptr<jstring::PixfontGeneric>& GetFontB12() const { return m_fontB12; }
    const shared_ptr<jstring::PixfontGeneric>& GetFontP11() const { return m_fontP11; }
    // Sprite set A: the map scenes of the minimap and the world map.
    const Array<graphics::Pix8>& GetMapSceneSprites() const { return m_spriteSetA; }
    // Sprite set F: the classic scrollbar's up and down arrows.
    const Array<graphics::Pix8>& GetScrollbarSprites() const { return m_spriteSetF; }
    void SetScrollbarSpritesForTesting(Array<graphics::Pix8>&& sprites) { m_spriteSetF = std::move(sprites); }
    const defaults::GraphicsDefaults& GetGraphicsDefaults() const { return m_graphicsDefaults; }
    int32_t GetScriptVersion() const { return m_scriptVersion; }
    int GetSpriteSetsPresent() const { return m_spriteSetsPresent; }
    // The chat-text coding, built by the word-pack stage; null before it.
    game::WordPack* GetWordPack() const { return m_wordPack.get(); }
    // The classic textures, made by the texture stage; null before it.
    const shared_ptr<dash3d::TextureCache>& GetTextureCache() const { return m_textureCache; }
    int32_t GetLoadStage() const { return m_loadStage; }
    void SetLoadStageForTesting(int32_t stage) { m_loadStage = stage; }
    void SetArchiveForTesting(int id, torvik3::Cask* archive) { m_archives[size_t(id)] = archive; }
    void SetFontForTesting(Font font, shared_ptr<jstring::PixfontGeneric> pixfont) {
        if (font == Font::P11_FULL) m_fontP11 = pixfont;
        m_fontMap[font] = std::move(pixfont);
    }
    void SetWordPackForTesting(std::unique_ptr<game::WordPack> pack) { m_wordPack = std::move(pack); }

private:
    // The client's own code works on these fields directly.
    friend class Client;
    friend class LoginAttempt;
    friend class ConfigDocument;
    friend class FrameComposer;
    friend class AssetLoader;

    int32_t m_loadStage = 0;
    std::array<torvik3::Cask*, ARCHIVE_COUNT> m_archives{};
    defaults::GraphicsDefaults m_graphicsDefaults;
    std::unique_ptr<FontLoader> m_fontLoader;
    FontMap m_fontMap;
    shared_ptr<jstring::PixfontGeneric> m_fontP11;
    shared_ptr<jstring::PixfontGeneric> m_fontP12;
    shared_ptr<jstring::PixfontGeneric> m_fontB12;
    shared_ptr<jstring::PixfontGeneric> m_fontVerdana11;
    std::unordered_map<int64_t, jstring::PixfontGeneric> m_groupIdFonts;
    Array<graphics::Pix8> m_spriteSetA;
    Array<graphics::Pix32> m_spriteSetB;
    Array<graphics::Pix32> m_spriteSetC;
    Array<graphics::Pix32> m_spriteSetD;
    // Shared with the minimenu, whose click crosses it holds.
    std::shared_ptr<Array<graphics::Pix32>> m_spriteSetE;
    Array<graphics::Pix8> m_spriteSetF;
    // Shared with the bitmap fonts as their inline images.
    shared_ptr<Array<graphics::Pix8>> m_spriteSetG;
    shared_ptr<graphics::Pix32> m_minimapSprite1;
    shared_ptr<graphics::Pix32> m_minimapSprite2;
    Array<graphics::Pix32> m_minimapSprites7;
    Array<graphics::Pix32> m_minimapSprites9;
    int m_spriteSetsPresent = 0;
    std::unique_ptr<game::WordPack> m_wordPack;
    shared_ptr<dash3d::TextureCache> m_textureCache;
    int32_t m_scriptVersion = 0;
};

}  // namespace tvk::quellmark
