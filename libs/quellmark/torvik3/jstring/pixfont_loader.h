#pragma once
// Fonts from the sprite loader: the glyph masks, offsets and sizes of a
// 256-sprite file and the metrics file with the same ids.
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::torvik3 {
class Cask;
}

namespace tvk::quellmark::graphics::pixloader {

// From the depacked sprite file and the metrics bytes (from the packet's
// position on); empties the loader state. Empty when there is no depacked file or the metrics do not decode.
shared_ptr<jstring::PixfontGeneric> MakePixfontGeneric(GamePacket& metrics);
// Depacks the sprite file, then builds the font.
shared_ptr<jstring::PixfontGeneric> MakepixfontGeneric(GamePacket& sprites, GamePacket& metrics);
// The sprite file from the sprite archive and the metrics file with the same
// group and file ids from the metrics archive; empty unless both are ready.
shared_ptr<jstring::PixfontGeneric> MakepixfontGeneric(torvik3::Cask& sprites, torvik3::Cask& metrics, int group,
                                                       int file);
shared_ptr<jstring::PixfontGeneric> MakepixfontGeneric(torvik3::Cask& sprites, torvik3::Cask& metrics,
                                                       const char* group, const char* file);

}  // namespace tvk::quellmark::graphics::pixloader
