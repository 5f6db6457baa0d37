/*
 * Turns decoded PNG images into Pix32 sprites and writes sprites back out as PNG files. Both
 * createPix32FromPNGData overloads wrap their bytes in a PacketView and share DecodeView, which
 * decodes and passes the image to createPix32FromRGBAImage. Export runs the other way: image,
 * encoded packet, then file.
 */
#include "quellmark/torvik3/graphics/sprites/pix32_tools.h"

#include "bytepacking/packet_view.h"
#include "hal/file/file.h"
#include "hal/file/filename.h"
#include "image/png_decoder.h"
#include "image/png_encoder.h"
#include "image/rgba_image.h"
#include "logger/logger.h"

namespace tvk::quellmark::javapal {

shared_ptr<graphics::Pix32> Pix32Tools::createPix32FromRGBAImage(const RGBAImage& image) {
    auto sprite = make_shared<graphics::Pix32>(image.GetWidth(), image.GetHeight());
    const uint8_t* p = image.GetColourDataPtr();
    const size_t count = size_t(image.GetWidth()) * size_t(image.GetHeight());
    for (size_t i = 0; i < count; ++i, p += 4) {
        // Bytes come in as R, G, B, A and are packed as ARGB: 10 20 30 80 in hex becomes
        // 0x80102030. Opaque black is 0xFF000000, so it stays distinct from transparent.
        sprite->m_pixels[i] =
            p[3] == 0 ? 0u : uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
    }
    return sprite;
}

namespace {

shared_ptr<graphics::Pix32> DecodeView(PacketView& view, const PNGBound& bound) {
    RGBAImage image;
    const PNGDecoder::Result decoded = PNGDecoder::Decode(image, view, bound);
    if (decoded != PNGDecoder::Result::OK) {
        if (decoded == PNGDecoder::Result::BROKEN) LOG_INFO("createPix32FromPNGData could not decode image data");
        return {};
    }
    return Pix32Tools::createPix32FromRGBAImage(image);
}

}  // namespace

shared_ptr<graphics::Pix32> Pix32Tools::createPix32FromPNGData(GamePacket& packet, const PNGBound& bound) {
    PacketView view(packet.GetDataPtr(), packet.GetSize());
    // The view covers the whole packet, so it has to be moved to the packet's position; the
    // packet's own position stays where it was.
    view.SetPos(static_cast<unsigned long>(packet.GetPos()));
    return DecodeView(view, bound);
}

shared_ptr<graphics::Pix32> Pix32Tools::createPix32FromPNGData(const PacketBytes& bytes, const PNGBound& bound) {
    PacketView view(bytes.data(), bytes.size());
    return DecodeView(view, bound);
}

void Pix32Tools::ExportPix32ToPNG(const graphics::Pix32& sprite, const Filename& name) {
    RGBAImage image;
    if (!image.CreateFromARGB(sprite.m_width, sprite.m_height, sprite.m_pixels.data())) return;
    Packet packet(30000);
    if (!PNGEncoder::EncodeToPacket(packet, image)) return;
    // Opened only once encoding has worked, so a failure above creates no file and leaves an
    // existing one unchanged.
    File file(name, File::DEFAULT_CREATE_MODE);
    if (!file.isopen()) return;
    file.write(packet.GetDataPtr(), size_t(packet.GetPos()));
    file.close();
}

}  // namespace tvk::quellmark::javapal
