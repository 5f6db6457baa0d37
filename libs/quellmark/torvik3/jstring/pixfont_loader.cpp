/*
 * Builds a bitmap font by pairing the sprites held in the loader's shared depacked state with a
 * block of metrics bytes. The overloads narrow step by step: names become ids, ids become a
 * depacked sprite file and a metrics packet, and MakePixfontGeneric joins the two. Depacking has
 * to come first, because the joining step reads whatever the shared state holds. With sprites in
 * it, every way out runs Cleanup.
 */
#include "quellmark/torvik3/jstring/pixfont_loader.h"

#include <utility>

#include "logger/logger.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/graphics/sprites/pixloader.h"

namespace tvk::quellmark::graphics::pixloader {

shared_ptr<jstring::PixfontGeneric> MakePixfontGeneric(GamePacket& metrics) {
    DepackedSprites& s = GetDepacked();
    if (s.m_count == 0) return shared_ptr<jstring::PixfontGeneric>();
    const uint8_t* begin = metrics.GetDataPtr() + metrics.GetPos();
    const uint64_t size = metrics.GetSize() - metrics.GetPos();
    // Tested before anything is moved out of the loader state; the constructor cannot report bad
    // metrics and would leave a font without advances.
    if (!jstring::PixfontGeneric::IsValidMetrics(begin, size)) {
        LOG_WARN("Dropping font: metrics of %llu bytes do not decode", static_cast<unsigned long long>(size));
        Cleanup();
        return shared_ptr<jstring::PixfontGeneric>();
    }
    Array<uint8_t> bytes(begin, begin + size);
    jstring::PixfontGeneric::Glyphs glyphs(s.m_bspr.size());
    for (uint64_t i = 0; i < s.m_bspr.size(); ++i) glyphs[i] = TakeIndices(int(i));
    // Moving the offset and size arrays out leaves the loader state half empty, hence the Cleanup
    // straight after.
    shared_ptr<jstring::PixfontGeneric> font =
        make_shared<jstring::PixfontGeneric>(std::move(bytes), std::move(s.m_xof), std::move(s.m_yof),
                                             std::move(s.m_wi), std::move(s.m_hi), s.m_bpal, std::move(glyphs));
    Cleanup();
    return font;
}

shared_ptr<jstring::PixfontGeneric> MakepixfontGeneric(GamePacket& sprites, GamePacket& metrics) {
    if (!Depack(sprites)) return shared_ptr<jstring::PixfontGeneric>();
    return MakePixfontGeneric(metrics);
}

shared_ptr<jstring::PixfontGeneric> MakepixfontGeneric(torvik3::Cask& sprites, torvik3::Cask& metrics, int group,
                                                       int file) {
    if (!Depack(sprites, group, file)) return shared_ptr<jstring::PixfontGeneric>();
    torvik3::CaskPacketPtr bytes;
    if (metrics.GetFile(bytes, group, file) != torvik3::StatusReady() || !bytes) {
        Cleanup();
        return shared_ptr<jstring::PixfontGeneric>();
    }
    return MakePixfontGeneric(*bytes);
}

shared_ptr<jstring::PixfontGeneric> MakepixfontGeneric(torvik3::Cask& sprites, torvik3::Cask& metrics,
                                                       const char* group, const char* file) {
    int g = -1, f = -1;
    // The ids come from the sprite archive's names alone; the metrics archive is then read with
    // the same numbers.
    if (!LookupNames(sprites, group, file, g, f)) return shared_ptr<jstring::PixfontGeneric>();
    return MakepixfontGeneric(sprites, metrics, g, f);
}

}  // namespace tvk::quellmark::graphics::pixloader
