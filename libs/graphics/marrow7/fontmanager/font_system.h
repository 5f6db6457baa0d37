#pragma once
// One current font for a caller that draws with a single font: the font
// manager that makes it, the font chosen by its place in a font archive's
// group list, and the text drawing helpers over the GUI manager.
#include <cstdint>

#include "tvl/shared_ptr.h"

namespace tvk {
class CaskArchiveSettings;
class CaskResourceProvider;
}  // namespace tvk

namespace tvk::graphics {

class Font;
class FontHelpers;
class FontManager;
class GUIManager;

class FontSystem {
public:
    FontSystem(GUIManager& gui, const shared_ptr<FontManager>& fontManager);
    ~FontSystem() { Destroy(); }
    FontSystem(const FontSystem&) = delete;
    FontSystem& operator=(const FontSystem&) = delete;

    // Makes the font of group list entry index of the archive current,
    // once the archive's index is in and the font can be made; asks nothing
    // again for the index already loaded. Whether any font is loaded.
    bool LoadFont(CaskResourceProvider* provider, const CaskArchiveSettings& archive, int32_t index);
    void Destroy();

    int32_t GetLoadedIndex() const { return m_loadedIndex; }
    const shared_ptr<Font>& GetFont() const { return m_font; }
    const shared_ptr<FontManager>& GetFontManager() const { return m_fontManager; }
    const shared_ptr<FontHelpers>& GetFontHelpers() const { return m_fontHelpers; }

private:
    int32_t m_loadedIndex = -1;
    shared_ptr<Font> m_font;
    shared_ptr<FontManager> m_fontManager;
    shared_ptr<FontHelpers> m_fontHelpers;
};

}  // namespace tvk::graphics
