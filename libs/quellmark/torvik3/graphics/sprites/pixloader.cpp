/*
 * Turns a packed sprite file into 32-bit images or palette images through one shared record,
 * g_state. Each Depack overload ends in the packet one, which clears the record, reads the file
 * from its end backwards and fills it. BuildFirst or BuildAll then adds alpha to the palette,
 * builds the images and empties the record. The archive overloads at the end join both halves,
 * running a builder only after a successful Depack.
 */
#include "quellmark/torvik3/graphics/sprites/pixloader.h"

#include <cstring>
#include <utility>

#include "logger/logger.h"
#include "quellmark/torvik3/cask/cask.h"

namespace tvk::quellmark::graphics::pixloader {
namespace {

// Holds one file at a time: decoding another discards whatever has not been built yet. The default
// count of 0 is what the builders take as nothing held.
DepackedSprites g_state;

// A file may not make the decoder allocate more than this many indices in
// all (transparent sprites have sizes but no bytes behind them).
constexpr uint64_t kMaxIndices = uint64_t(32) << 20;

// Depack sets the count before its later checks, so a rejected file leaves the record half filled.
// Clearing it here keeps a builder from using a count without its arrays.
bool Reject(const char* why) {
    LOG_WARN("Dropping sprite file: %s", why);
    Cleanup();
    return false;
}

}  // namespace

DepackedSprites& GetDepacked() {
    return g_state;
}

void Cleanup() {
    g_state = DepackedSprites();
}

bool Depack(const uint8_t* data, size_t size) {
    GamePacket packet(data, size);
    return Depack(packet);
}

// An unavailable file returns before the record is touched, so an earlier decoded file stays held;
// a file that fails to decode leaves it empty.
bool Depack(torvik3::Cask& archive, int id) {
    torvik3::CaskPacketPtr file;
    if (archive.GetFile(file, id) != torvik3::StatusReady() || !file) return false;
    return Depack(*file);
}

bool Depack(torvik3::Cask& archive, int group, int file) {
    torvik3::CaskPacketPtr bytes;
    if (archive.GetFile(bytes, group, file) != torvik3::StatusReady() || !bytes) return false;
    return Depack(*bytes);
}

// A negative id means unknown. The file name is looked up only within a known group, and both
// outputs are written even on failure.
bool LookupNames(torvik3::Cask& archive, const char* group, const char* file, int& groupId, int& fileId) {
    groupId = archive.GetGroupId(group);
    fileId = groupId < 0 ? -1 : archive.GetFileId(groupId, file);
    return groupId >= 0 && fileId >= 0;
}

bool Depack(GamePacket& whole) {
    Cleanup();
    // Only the bytes from the position on are the file.
    GamePacket tail;
    // The offsets below count from the packet's start, so a file that begins further in gets a
    // packet of its own, and the caller's position then stays where it was.
    if (whole.GetPos() != 0) tail = GamePacket(whole.GetDataPtr() + whole.GetPos(), whole.GetSize() - whole.GetPos());
    GamePacket& packet = whole.GetPos() != 0 ? tail : whole;
    const uint64_t size = packet.GetSize();
    // Sizes are unsigned, so each subtraction from size needs a check like this first, or it would
    // wrap to a huge position.
    if (size < 2) return Reject("shorter than its trailer");
    packet.SetPos(size - 2);
    const int count = packet.g2();
    if (count > MAX_SPRITES) return Reject("more than 256 sprites");
    if (count == 0) return Reject("no sprites");
    // The 7 bytes are full width, full height, palette size and count (2 + 2 + 1 + 2); each sprite
    // adds four 2-byte values. Two sprites give 7 + 16 = 23.
    const uint64_t trailer = 7 + 8 * uint64_t(count);
    if (trailer > size) return Reject("trailer does not fit the file");
    packet.SetPos(size - trailer);
    DepackedSprites& s = g_state;
    s.m_count = count;
    s.m_owi = packet.g2();
    s.m_ohi = packet.g2();
    const int paletteSize = packet.g1();
    s.m_xof.set_max_size(count, 0);
    s.m_yof.set_max_size(count, 0);
    s.m_wi.set_max_size(count, 0);
    s.m_hi.set_max_size(count, 0);
    // Made for all 256 slots whatever the count, so TakeIndices finds an empty index array in a
    // slot beyond the last sprite.
    s.m_bspr.set_max_size(MAX_SPRITES, 0);
    for (int i = 0; i < count; ++i) s.m_xof[i] = packet.g2();
    for (int i = 0; i < count; ++i) s.m_yof[i] = packet.g2();
    for (int i = 0; i < count; ++i) s.m_wi[i] = packet.g2();
    for (int i = 0; i < count; ++i) s.m_hi[i] = packet.g2();
    if (!packet.Ok()) return Reject(packet.ErrorText());

    const uint64_t paletteBytes = 3 * uint64_t(paletteSize);
    if (trailer + paletteBytes > size) return Reject("palette does not fit the file");
    // The palette lies just before the trailer. With 100 bytes, two sprites and 4 colours, the
    // trailer takes 23 and the palette 12, so pixel data must end at 65.
    const uint64_t dataEnd = size - trailer - paletteBytes;
    packet.SetPos(dataEnd);
    s.m_bpal = SharedArray<uint32_t>(uint64_t(paletteSize) + 1);
    for (int i = 1; i <= paletteSize; ++i) {
        const uint32_t rgb = packet.g3();
        // Zero is kept for transparent, and AddAlphaToPalette skips it. Black is therefore stored
        // as 1, which later becomes the opaque 0xFF000001.
        s.m_bpal[i] = rgb == 0 ? 1 : rgb;
    }

    packet.SetPos(0);
    uint64_t allocated = 0;
    for (int i = 0; i < count; ++i) {
        const int w = s.m_wi[i], h = s.m_hi[i];
        const uint64_t n = uint64_t(w) * uint64_t(h);
        // Counted before the order byte is known, so transparent sprites use up the limit too. Two
        // sprites of 4096 x 4096 reach it exactly and pass; one more index is refused.
        allocated += n;
        if (allocated > kMaxIndices) return Reject("sprites too large");
        if (packet.GetPos() + 1 > dataEnd) return Reject("pixel data does not fit the file");
        const int order = packet.g1();
        if (order != 0 && order != 1) {
            s.m_blank[size_t(i)] = true;
            continue;
        }
        // Checked against dataEnd, not the packet size, so that indices cannot run on into the
        // palette or trailer.
        if (packet.GetPos() + n > dataEnd) return Reject("pixel data does not fit the file");
        Array<uint8_t>& indices = s.m_bspr[i];
        indices.set_max_size(n, Array<uint8_t>::RESIZE_EXISTING);
        const uint8_t* src = packet.GetDataPtr() + packet.GetPos();
        // An index equal to paletteSize is valid, because the palette has one extra entry at 0.
        for (uint64_t k = 0; k < n; ++k)
            if (src[k] > paletteSize) return Reject("palette index beyond the palette");
        if (order == 0) {
            // An empty sprite may have no buffer, and memcpy must not be given a null pointer even
            // for zero bytes.
            if (n != 0) std::memcpy(indices.data(), src, n);
        } else {
            // Columns are turned into rows. For a 2 x 3 sprite, byte 1 is (0, 1) and goes to index
            // 2, while byte 3 is (1, 0) and goes to index 1.
            uint64_t k = 0;
            for (int x = 0; x < w; ++x)
                for (int y = 0; y < h; ++y) indices[uint64_t(x) + uint64_t(y) * uint64_t(w)] = src[k++];
        }
        // The indices were read through src, which does not move the packet, so the position is
        // advanced to the next sprite's order byte here.
        packet.Skip(n);
    }
    if (!packet.Ok()) return Reject(packet.ErrorText());
    return true;
}

// Each sprite can be taken once. Clearing the blank flag makes a second call fall through to the
// array Depack left empty. The count is tested first because the widths and heights have only that
// many entries.
Array<uint8_t> TakeIndices(int i) {
    DepackedSprites& s = g_state;
    if (i < 0 || uint64_t(i) >= s.m_bspr.size()) return Array<uint8_t>();
    if (i < s.m_count && s.m_blank[size_t(i)]) {
        s.m_blank[size_t(i)] = false;
        return Array<uint8_t>(uint64_t(s.m_wi[i]) * uint64_t(s.m_hi[i]));
    }
    return std::move(s.m_bspr[i]);
}

void AddAlphaToPalette() {
    for (uint64_t i = 0; i < g_state.m_bpal.size(); ++i)
        if (g_state.m_bpal[i] != 0) g_state.m_bpal[i] |= 0xFF000000u;
}

namespace {

// Resolves each index to its colour and leaves the record unchanged. The palette must already have
// its alpha, since later changes to it do not reach the copied pixels.
void BuildPix32(int i, Pix32& out) {
    const DepackedSprites& s = g_state;
    out.Create(s.m_wi[i], s.m_hi[i]);
    out.m_offsetX = s.m_xof[i];
    out.m_offsetY = s.m_yof[i];
    out.m_fullWidth = s.m_owi;
    out.m_fullHeight = s.m_ohi;
    // A new image is all zero, the colour of index 0: a sprite of indices
    // 0 alone, which may be large without a byte of the file behind it,
    // needs no copy.
    if (s.m_blank[size_t(i)]) return;
    const Array<uint8_t>& indices = s.m_bspr[i];
    // Depack has checked every index against the palette, so the copy runs
    // on plain pointers.
    const uint64_t n = indices.size();
    TVK_ASSERT(out.m_pixels.size() >= n);
    const uint8_t* from = indices.data();
    const uint32_t* palette = s.m_bpal.data();
    uint32_t* to = out.m_pixels.data();
    for (uint64_t k = 0; k < n; ++k) to[k] = palette[from[k]];
}

// Keeps indices and palette apart instead of resolving colours. It takes the indices out of the
// record, so it can run only once per sprite after a Depack.
void BuildPix8(int i, Pix8& out) {
    DepackedSprites& s = g_state;
    out.m_pixels = TakeIndices(i);
    out.m_palette.ref_assign(s.m_bpal);
    out.m_width = s.m_wi[i];
    out.m_height = s.m_hi[i];
    out.m_offsetX = s.m_xof[i];
    out.m_offsetY = s.m_yof[i];
    out.m_fullWidth = s.m_owi;
    out.m_fullHeight = s.m_ohi;
}

}  // namespace

namespace {

// The first depacked sprite, built into out; none when nothing is held.
template <class Sprite, class Owner>
Owner BuildFirst(Owner out, void (*build)(int, Sprite&)) {
    if (g_state.m_count == 0) return Owner();
    AddAlphaToPalette();
    // Only sprite 0 is built; the Cleanup that follows drops the others.
    build(0, *out);
    Cleanup();
    return out;
}

// Every depacked sprite in order; empty when nothing is held.
template <class Sprite>
Array<Sprite> BuildAll(void (*build)(int, Sprite&)) {
    Array<Sprite> out;
    if (g_state.m_count == 0) return out;
    AddAlphaToPalette();
    // The elements must exist before the loop, as build fills each one in place.
    out.set_max_size(g_state.m_count, 0);
    for (int i = 0; i < g_state.m_count; ++i) build(i, out[i]);
    Cleanup();
    return out;
}

}  // namespace

shared_ptr<Pix32> Makepix32() { return BuildFirst(make_shared<Pix32>(), BuildPix32); }

Array<Pix32> Makepix32Array() { return BuildAll(BuildPix32); }

std::unique_ptr<Pix8> Makepix8() { return BuildFirst(std::make_unique<Pix8>(), BuildPix8); }

Array<Pix8> Pix8Array() { return BuildAll(BuildPix8); }

shared_ptr<Pix32> Makepix32(GamePacket& packet) {
    return Depack(packet) ? Makepix32() : shared_ptr<Pix32>();
}
Array<Pix32> Makepix32Array(GamePacket& packet) {
    return Depack(packet) ? Makepix32Array() : Array<Pix32>();
}
std::unique_ptr<Pix8> Makepix8(GamePacket& packet) {
    return Depack(packet) ? Makepix8() : nullptr;
}
Array<Pix8> Makepix8Array(GamePacket& packet) {
    return Depack(packet) ? Pix8Array() : Array<Pix8>();
}

namespace {

// The result type is the builder's own, so a failed Depack gives that type's default: a null
// pointer or an empty array.
template <class Build>
auto FromArchive(torvik3::Cask& archive, int id, Build&& build) -> decltype(build()) {
    return Depack(archive, id) ? build() : decltype(build())();
}
template <class Build>
auto FromArchive(torvik3::Cask& archive, int group, int file, Build&& build) -> decltype(build()) {
    return Depack(archive, group, file) ? build() : decltype(build())();
}
// Resolves the names first, then takes the same path as numeric ids; an unknown name never reaches
// Depack.
template <class Build>
auto FromNames(torvik3::Cask& archive, const char* group, const char* file, Build&& build) -> decltype(build()) {
    int g = -1, f = -1;
    if (!LookupNames(archive, group, file, g, f)) return decltype(build())();
    return FromArchive(archive, g, f, build);
}

// An empty array becomes null, so a multi that exists has at least one sprite.
std::unique_ptr<pix32multi> Build32Multi() {
    Array<Pix32> sprites = Makepix32Array();
    return sprites.empty() ? nullptr : std::make_unique<pix32multi>(std::move(sprites));
}
std::unique_ptr<pix8multi> Build8Multi() {
    Array<Pix8> sprites = Pix8Array();
    return sprites.empty() ? nullptr : std::make_unique<pix8multi>(std::move(sprites));
}
// Makepix32, Makepix32Array and Makepix8 are overloaded, so their names alone cannot fix the Build
// template argument. These wrappers each name a single function.
shared_ptr<Pix32> Build32() { return Makepix32(); }
Array<Pix32> Build32Array() { return Makepix32Array(); }
std::unique_ptr<Pix8> Build8() { return Makepix8(); }
Array<Pix8> Build8Array() { return Pix8Array(); }

}  // namespace

// These overloads differ only in how the file is named and which Build function runs.
shared_ptr<Pix32> Makepix32(torvik3::Cask& a, int id) { return FromArchive(a, id, Build32); }
shared_ptr<Pix32> Makepix32(torvik3::Cask& a, int g, int f) { return FromArchive(a, g, f, Build32); }
shared_ptr<Pix32> Makepix32(torvik3::Cask& a, const char* g, const char* f) { return FromNames(a, g, f, Build32); }
Array<Pix32> Makepix32Array(torvik3::Cask& a, int id) { return FromArchive(a, id, Build32Array); }
Array<Pix32> Makepix32Array(torvik3::Cask& a, int g, int f) { return FromArchive(a, g, f, Build32Array); }
Array<Pix32> Makepix32Array(torvik3::Cask& a, const char* g, const char* f) {
    return FromNames(a, g, f, Build32Array);
}
std::unique_ptr<pix32multi> Makepix32Multi(torvik3::Cask& a, int id) { return FromArchive(a, id, Build32Multi); }
std::unique_ptr<pix32multi> Makepix32Multi(torvik3::Cask& a, int g, int f) {
    return FromArchive(a, g, f, Build32Multi);
}
std::unique_ptr<pix32multi> Makepix32Multi(torvik3::Cask& a, const char* g, const char* f) {
    return FromNames(a, g, f, Build32Multi);
}
std::unique_ptr<Pix8> Makepix8(torvik3::Cask& a, int id) { return FromArchive(a, id, Build8); }
std::unique_ptr<Pix8> Makepix8(torvik3::Cask& a, int g, int f) { return FromArchive(a, g, f, Build8); }
std::unique_ptr<Pix8> Makepix8(torvik3::Cask& a, const char* g, const char* f) { return FromNames(a, g, f, Build8); }
Array<Pix8> Makepix8Array(torvik3::Cask& a, int id) { return FromArchive(a, id, Build8Array); }
Array<Pix8> Makepix8Array(torvik3::Cask& a, int g, int f) { return FromArchive(a, g, f, Build8Array); }
Array<Pix8> Makepix8Array(torvik3::Cask& a, const char* g, const char* f) { return FromNames(a, g, f, Build8Array); }
std::unique_ptr<pix8multi> Makepix8Multi(torvik3::Cask& a, int id) { return FromArchive(a, id, Build8Multi); }
std::unique_ptr<pix8multi> Makepix8Multi(torvik3::Cask& a, int g, int f) { return FromArchive(a, g, f, Build8Multi); }
std::unique_ptr<pix8multi> Makepix8Multi(torvik3::Cask& a, const char* g, const char* f) {
    return FromNames(a, g, f, Build8Multi);
}

}  // namespace tvk::quellmark::graphics::pixloader
