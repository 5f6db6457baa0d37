/*
 * Loads fonts on demand and remembers only successes, so a font whose files are not there yet is
 * tried again on the next LoadFonts call. The returned map shares its fonts with the cache.
 */
#include "quellclient/fonts/font_loader.h"

#include "quellmark/torvik3/jstring/pixfont_loader.h"

namespace tvk::quellmark {

const std::vector<Font> AllFonts = {Font::P11_FULL,   Font::P12_FULL,   Font::B12_FULL,
                                    Font::VERDANA_11, Font::VERDANA_13, Font::VERDANA_15};

const char* GetStringName(Font font) {
    switch (font) {
        case Font::P12_FULL: return "p12_full";
        case Font::B12_FULL: return "b12_full";
        case Font::VERDANA_11: return "verdana_11pt_regular";
        case Font::VERDANA_13: return "verdana_13pt_regular";
        case Font::VERDANA_15: return "verdana_15pt_regular";
        default: return "p11_full";
    }
}

FontMap FontLoader::LoadFonts(const std::vector<Font>& fonts) {
    FontMap loaded;
    for (Font font : fonts) {
        auto cached = m_cache.find(font);
        // With either archive null, only fonts already cached can be returned.
        if (cached == m_cache.end() && m_sprites != nullptr && m_fonts != nullptr) {
            shared_ptr<jstring::PixfontGeneric> made =
                graphics::pixloader::MakepixfontGeneric(*m_sprites, *m_fonts, GetStringName(font), "");
            // Pointing cached at the new entry lets the line below serve both cases; a font listed
            // twice is built once.
            if (made) cached = m_cache.emplace(font, made).first;
        }
        if (cached != m_cache.end()) loaded[font] = cached->second;
    }
    return loaded;
}

}  // namespace tvk::quellmark
