#pragma once
// The six bitmap fonts of the classic interface and the loader that builds
// them from the sprites archive (glyphs) and the fonts archive (metrics),
// keeping each once it has loaded. Logic thread.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark {

namespace torvik3 {
class Cask;
}

enum class Font : int { P11_FULL = 0, P12_FULL = 1, B12_FULL = 2, VERDANA_11 = 3, VERDANA_13 = 4, VERDANA_15 = 5 };

// The font's group name in both archives; any other value names "p11_full".
const char* GetStringName(Font font);

struct FontHash {
    size_t operator()(Font font) const { return size_t(static_cast<int>(font)); }
};

using FontMap = std::unordered_map<Font, shared_ptr<jstring::PixfontGeneric>, FontHash>;

extern const std::vector<Font> AllFonts;

class FontLoader {
public:
    FontLoader(torvik3::Cask* sprites, torvik3::Cask* fonts) : m_sprites(sprites), m_fonts(fonts) {}

    // The fonts of the list available now: cached ones, and those whose
    // files are downloaded (loaded now and cached). Others are left out.
    FontMap LoadFonts(const std::vector<Font>& fonts);

private:
    torvik3::Cask* m_sprites;
    torvik3::Cask* m_fonts;
    FontMap m_cache;
};

}  // namespace tvk::quellmark
