#include "quellmark/torvik3/jstring/pixfont_loader.h"

#include <utility>

#include "logger/logger.h"
#include "quellmark/torvik3/graphics/sprites/pixloader.h"

namespace tvk::quellmark::graphics::pixloader {

shared_ptr<jstring::PixfontGeneric> MakePixfontGeneric(GamePacket& metrics) {
    DepackedSprites& s = GetDepacked();
    if (s.m_count == 0) return shared_ptr<jstring::PixfontGeneric>();
    if (!jstring::PixfontGeneric::IsValidMetrics(metrics.GetDataPtr(), metrics.GetSize())) {
        LOG_WARN("Dropping font: metrics of %llu bytes do not decode",
                 static_cast<unsigned long long>(metrics.GetSize()));
        Cleanup();
        return shared_ptr<jstring::PixfontGeneric>();
    }
    Array<uint8_t> bytes(metrics.GetDataPtr(), metrics.GetDataPtr() + metrics.GetSize());
    jstring::PixfontGeneric::Glyphs glyphs(s.m_bspr.size());
    for (uint64_t i = 0; i < s.m_bspr.size(); ++i) glyphs[i] = std::move(s.m_bspr[i]);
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

}  // namespace tvk::quellmark::graphics::pixloader
