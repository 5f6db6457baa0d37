/*
 * Decodes sprite files that are described from their end: LoadFromPacket reads the last two bytes,
 * whose top bit picks the layout and whose low 15 bits give the sprite count. LoadAllColour then
 * reads a header and direct colours from the start. LoadIndexed reads sizes and offsets from a
 * trailer, the palette just before it, and palette indices from the start. A false result can
 * leave the vector partly filled, so callers must go by the return value.
 */
#include "image/raw_decoder.h"

#include <utility>

#include "bytepacking/packet_view.h"
#include "image/rgba_image.h"
#include "logger/logger.h"

namespace tvk {
namespace {

struct RAWSpriteInfo {
    int32_t xOffset = 0;
    int32_t rightMargin = 0;
    int32_t yOffset = 0;
    int32_t bottomMargin = 0;
    int32_t width = 0;
    int32_t height = 0;
};

constexpr uint16_t ALL_COLOUR_BIT = 0x8000;

bool LoadAllColour(std::vector<RGBAImage>& images, PacketView& view, uint32_t count) {
    view.SetPos(0);
    const uint8_t format = view.g1();
    if (format == 1) {
        LOG_ERROR("SpriteRawLoader: Unsupported all colour sprite format: JPEG");
        return false;
    }
    if (format != 0) {
        LOG_ERROR("RAWDecoder : Unknown all colour sprite format : %i", int(format));
        return false;
    }
    const bool hasAlpha = view.g1() == 1;
    const int32_t width = view.g2();
    const int32_t height = view.g2();
    // The header must end before the trailing sprite word begins.
    if (!view.Ok() || view.GetPos() + 2 > view.GetSize()) {
        LOG_ERROR("RAW all colour sprite header is cut short");
        return false;
    }
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    const uint64_t perSprite = pixels * (hasAlpha ? 4u : 3u);
    // The trailing sprite word follows the pixels.
    if (count != 0 && perSprite * count > view.GetSize() - 2 - view.GetPos()) {
        LOG_ERROR("RAW all colour file holds fewer pixels than %u sprites of %ix%i", count, width, height);
        return false;
    }
    // Images are made only once the file is known to hold their pixels, so a short file cannot
    // claim a huge allocation.
    images.resize(count);
    for (RGBAImage& image : images) {
        if (!image.Create(width, height, nullptr)) {
            LOG_ERROR("Failed to create new image using the resolution %ix%i", width, height);
            return false;
        }
        uint8_t* out = image.GetColourDataPtr();
        // Alpha is a separate plane after the sprite's colours, so pixels start opaque and the
        // second pass overwrites that.
        for (uint64_t i = 0; i < pixels; ++i) RAWDecoder::ColorAndAlphaToRGBA(out + i * 4, view.g3(), 255);
        if (hasAlpha) {
            for (uint64_t i = 0; i < pixels; ++i) out[i * 4 + 3] = view.g1();
        }
    }
    return view.Ok();
}

bool LoadIndexed(std::vector<RGBAImage>& images, PacketView& view, uint32_t count) {
    const uint64_t length = view.GetSize();
    // Each sprite has four 2-byte values; the other 7 bytes are the canvas size (4), the palette
    // size (1) and the count word (2). One sprite makes 15 bytes.
    const uint64_t trailer = 8ull * count + 7;
    if (trailer > length) {
        LOG_ERROR("RAW sprite file of %llu bytes is too short for %u sprites", (unsigned long long)length, count);
        return false;
    }
    images.resize(count);
    std::vector<RAWSpriteInfo> sprites(count);
    view.SetPos(static_cast<unsigned long>(length - trailer));
    const int32_t canvasWidth = view.g2();
    const int32_t canvasHeight = view.g2();
    const uint32_t paletteSize = view.g1();
    // The values are stored as one array per field, so these loops must stay separate and in this
    // order.
    for (RAWSpriteInfo& s : sprites) s.xOffset = view.g2();
    for (RAWSpriteInfo& s : sprites) s.yOffset = view.g2();
    for (RAWSpriteInfo& s : sprites) s.width = view.g2();
    for (RAWSpriteInfo& s : sprites) s.height = view.g2();
    for (RAWSpriteInfo& s : sprites) {
        // On a canvas 32 wide, a sprite 20 wide at offset 5 has a right margin of 7.
        s.rightMargin = canvasWidth - s.width - s.xOffset;
        s.bottomMargin = canvasHeight - s.height - s.yOffset;
    }
    const uint64_t paletteStart = length - trailer;
    if (3ull * paletteSize > paletteStart) {
        LOG_ERROR("RAW sprite palette of %u colours starts before the file", paletteSize);
        return false;
    }
    view.SetPos(static_cast<unsigned long>(paletteStart - 3ull * paletteSize));
    // The file stores no colour for index 0; its entry stays 0, which ColorToRGBA makes
    // transparent.
    std::vector<uint32_t> palette(paletteSize + 1, 0);
    for (uint32_t i = 1; i <= paletteSize; ++i) {
        const uint32_t colour = view.g3();
        // Only index 0 is transparent: a stored black becomes the nearest
        // colour that is not.
        palette[i] = colour == 0 ? 1 : colour;
    }
    if (!view.Ok()) return false;
    const uint64_t pixelEnd = paletteStart - 3ull * paletteSize;
    view.SetPos(0);

    for (uint32_t n = 0; n < count; ++n) {
        const RAWSpriteInfo& s = sprites[n];
        const uint64_t pixels = uint64_t(s.width) * uint64_t(s.height);
        // The extra 1 is the sprite's flags byte; pixel data must stop where the palette begins.
        if (view.GetPos() + 1 + pixels > pixelEnd) {
            LOG_ERROR("RAW sprite %u of %ix%i runs past its pixel data", n, s.width, s.height);
            return false;
        }
        RGBAImage& image = images[n];
        if (!image.Create(s.width, s.height, nullptr)) {
            LOG_ERROR("Failed to create new image using the resolution %ix%i", s.width, s.height);
            return false;
        }
        image.SetMargins(s.xOffset, s.yOffset, s.rightMargin, s.bottomMargin);
        const uint8_t flags = view.g1();
        const bool columns = (flags & 1) != 0;
        // In a sprite 3 wide and 4 high, index 5 is (1, 1) by columns and (2, 1) by rows. A zero
        // side gives no pixels, so the divisions are never reached with it.
        const auto pixelAt = [&](uint64_t i) {
            const uint64_t x = columns ? i / uint64_t(s.height) : i % uint64_t(s.width);
            const uint64_t y = columns ? i % uint64_t(s.height) : i / uint64_t(s.width);
            return image.PixelAt(int32_t(x), int32_t(y));
        };
        for (uint64_t i = 0; i < pixels; ++i) {
            const uint8_t index = view.g1();
            // An index past the palette is drawn transparent instead of reading outside the table.
            RAWDecoder::ColorToRGBA(pixelAt(i), index <= paletteSize ? palette[index] : 0);
        }
        if ((flags & 2) != 0) {
            if (view.GetPos() + pixels > pixelEnd) {
                LOG_ERROR("RAW sprite %u alpha plane runs past its pixel data", n);
                return false;
            }
            const uint8_t* alpha = view.GetDataPtr() + view.GetPos();
            bool allOpaque = true;
            for (uint64_t i = 0; i < pixels && allOpaque; ++i) allOpaque = alpha[i] == 255;
            // A plane of nothing but 255 is ignored, which keeps index 0 transparent; otherwise
            // the plane replaces the alpha of every pixel, index 0 included.
            if (!allOpaque) {
                for (uint64_t i = 0; i < pixels; ++i) pixelAt(i)[3] = alpha[i];
            }
            // The plane is stepped over even when ignored, since the next sprite starts after it.
            view.SetPos(static_cast<unsigned long>(view.GetPos() + pixels));
        }
    }
    return view.Ok();
}

}  // namespace

// The colour is packed with red highest: 0x112233 gives red 0x11, green 0x22 and blue 0x33.
void RAWDecoder::ColorAndAlphaToRGBA(uint8_t* pixel, uint32_t colour, uint8_t alpha) {
    pixel[0] = uint8_t(colour >> 16);
    pixel[1] = uint8_t(colour >> 8);
    pixel[2] = uint8_t(colour);
    pixel[3] = alpha;
}

void RAWDecoder::ColorToRGBA(uint8_t* pixel, uint32_t colour) {
    ColorAndAlphaToRGBA(pixel, colour, colour != 0 ? 255 : 0);
}

bool RAWDecoder::LoadFromPacket(std::vector<RGBAImage>& images, PacketView& view) {
    if (view.GetSize() < 2) {
        LOG_ERROR("Invalid position for the sprite count!");
        return false;
    }
    view.SetPos(static_cast<unsigned long>(view.GetSize() - 2));
    const uint16_t word = view.g2();
    // For example, 0x8003 means three sprites in the all colour layout.
    const uint32_t count = word & 0x7FFFu;
    if ((word & ALL_COLOUR_BIT) != 0) return LoadAllColour(images, view, count);
    return LoadIndexed(images, view, count);
}

bool RAWDecoder::LoadSingle(RGBAImage& image, PacketView& view) {
    std::vector<RGBAImage> imageVectorOut;
    const bool ok = LoadFromPacket(imageVectorOut, view);
    if (!imageVectorOut.empty()) {
        if (imageVectorOut.size() != 1) {
            LOG_ERROR("imageVectorOut.size() == 1: the file holds %zu sprites, the first is used",
                      imageVectorOut.size());
        }
        // The first image is moved out even when the load failed after the vector was sized, so a
        // changed image is no sign of success.
        image = std::move(imageVectorOut.front());
    }
    return ok;
}

}  // namespace tvk
