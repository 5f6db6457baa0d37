#pragma once
// The sprite file decoder. One file holds up to 256 palette sprites that
// share a full size and a palette; the trailer at the end of the file gives
// the count, sizes, offsets and palette, and the pixel indices follow from
// the start of the file, each sprite in row or column order:
//
//   per sprite: 1 pixel-order byte (0 rows, 1 columns, else nothing follows
//               and the sprite is transparent), then width x height indices
//   palette:    3 x paletteSize bytes of RGB (entries 1..paletteSize)
//   trailer:    full width g2, full height g2, paletteSize g1, then count x
//               g2 each of x offsets, y offsets, widths, heights; count g2
//
// Loading is a two-step transaction on module state: Depack fills it and one
// builder consumes it and empties it. Loads must not overlap (one loading
// thread). Malformed files (more than 256 sprites, an index beyond the
// palette, sizes that do not fit the file) are rejected: Depack logs and
// returns false and the builders give their empty result.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "quellmark/torvik3/graphics/sprites/pix8.h"
#include "quellmark/torvik3/graphics/sprites/pix_multi.h"
#include "tvl/containers/array.h"
#include "tvl/containers/shared_array.h"

namespace tvk::quellmark::torvik3 {
class Cask;
}

namespace tvk::quellmark::graphics::pixloader {

constexpr int MAX_SPRITES = 256;

// The decoded file, between Depack and a builder.
struct DepackedSprites {
    int32_t m_count = 0;
    int32_t m_owi = 0;  // full width, common to all sprites
    int32_t m_ohi = 0;  // full height
    Array<int32_t> m_xof;
    Array<int32_t> m_yof;
    Array<int32_t> m_wi;
    Array<int32_t> m_hi;
    SharedArray<uint32_t> m_bpal;  // entry 0 = 0
    Array<Array<uint8_t>> m_bspr;  // 256 index arrays
    // Sprites the file gave no pixel bytes for: every index is 0, so every
    // pixel is transparent. Their index arrays are made only when a builder
    // takes them (TakeIndices), so that what Depack allocates stays within
    // the file's own bytes.
    std::array<bool, MAX_SPRITES> m_blank{};
};

// Moves sprite i's indices out of the module state: for a transparent
// sprite, width x height zeros made now.
Array<uint8_t> TakeIndices(int i);

// The module state (for the font builder, which lives with the fonts).
DepackedSprites& GetDepacked();

// The file is the packet's bytes from its position to its end.
bool Depack(GamePacket& packet);
// The file from an archive by combined id, or by group and file id; false
// when it is not available (yet) or does not decode.
bool Depack(torvik3::Cask& archive, int id);
bool Depack(torvik3::Cask& archive, int group, int file);
bool Depack(const uint8_t* data, size_t size);
void Cleanup();
// Alpha 0xFF on every non-zero palette entry.
void AddAlphaToPalette();

// Builders from the module state; each empties it.
shared_ptr<Pix32> Makepix32();
Array<Pix32> Makepix32Array();
std::unique_ptr<Pix8> Makepix8();
Array<Pix8> Pix8Array();

// Depack and build. A file that does not decode gives the empty result.
shared_ptr<Pix32> Makepix32(GamePacket& packet);
Array<Pix32> Makepix32Array(GamePacket& packet);
std::unique_ptr<Pix8> Makepix8(GamePacket& packet);
Array<Pix8> Makepix8Array(GamePacket& packet);

// From an archive: by combined id, by group and file id, and by group and
// file name. A file that is not available gives the empty result.
shared_ptr<Pix32> Makepix32(torvik3::Cask& archive, int id);
shared_ptr<Pix32> Makepix32(torvik3::Cask& archive, int group, int file);
shared_ptr<Pix32> Makepix32(torvik3::Cask& archive, const char* group, const char* file);
Array<Pix32> Makepix32Array(torvik3::Cask& archive, int id);
Array<Pix32> Makepix32Array(torvik3::Cask& archive, int group, int file);
Array<Pix32> Makepix32Array(torvik3::Cask& archive, const char* group, const char* file);
std::unique_ptr<pix32multi> Makepix32Multi(torvik3::Cask& archive, int id);
std::unique_ptr<pix32multi> Makepix32Multi(torvik3::Cask& archive, int group, int file);
std::unique_ptr<pix32multi> Makepix32Multi(torvik3::Cask& archive, const char* group, const char* file);
std::unique_ptr<Pix8> Makepix8(torvik3::Cask& archive, int id);
std::unique_ptr<Pix8> Makepix8(torvik3::Cask& archive, int group, int file);
std::unique_ptr<Pix8> Makepix8(torvik3::Cask& archive, const char* group, const char* file);
Array<Pix8> Makepix8Array(torvik3::Cask& archive, int id);
Array<Pix8> Makepix8Array(torvik3::Cask& archive, int group, int file);
Array<Pix8> Makepix8Array(torvik3::Cask& archive, const char* group, const char* file);
std::unique_ptr<pix8multi> Makepix8Multi(torvik3::Cask& archive, int id);
std::unique_ptr<pix8multi> Makepix8Multi(torvik3::Cask& archive, int group, int file);
std::unique_ptr<pix8multi> Makepix8Multi(torvik3::Cask& archive, const char* group, const char* file);

// Group and file ids of names in an archive; false when either is unknown.
bool LookupNames(torvik3::Cask& archive, const char* group, const char* file, int& groupId, int& fileId);

}  // namespace tvk::quellmark::graphics::pixloader
