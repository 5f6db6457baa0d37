/*
 * Turns a texture id into raw or block-compressed pixels in a TextureData. The base class picks a
 * reader from the format set; the archive readers of MW7TextureDataProvider get the file through
 * Fetch, have it decoded or described as a layout of byte runs, and copy the pixels into a buffer
 * that the record owns. In that provider a status other than READY leaves the record as it was.
 * Statuses and texture types are compared by address.
 */
#include "graphics/marrow7/materials/textures/texture_data_provider.h"

#include <cinttypes>
#include <cstring>
#include <limits>

#include "bytepacking/packet_view.h"
#include "cask/store/cask_resource_provider.h"
#include "graphics/marrow7/materials/textures/texture_file_layouts.h"
#include "image/raw_decoder.h"
#include "image/rgba_image.h"
#include "logger/logger.h"

namespace tvk::graphics {

const DataStatus* TextureDataProvider::GetTextureData(TextureData& data, const TextureType* type, uint32_t id,
                                                      render::TextureFormatBitSet formats) {
    if (formats.IsCompressed()) {
        if (formats.HasFormatType(render::TextureFormatType::ETC2)) return GetTextureDataETC(data, type, id);
        return GetTextureDataDXT(data, type, id);
    }
    return GetTextureDataPNG(data, type, id);
}

// Holds a reference to the packet while its bytes are read. Data and Size need m_packet to be set,
// which Fetch ensures whenever it returns READY.
class MW7TextureDataProvider::FileBytes {
public:
    shared_ptr<Packet> m_packet;
    const uint8_t* Data() const { return m_packet->GetDataPtr(); }
    uint64_t Size() const { return m_packet->GetSize(); }
};

namespace {

// Allocates from the validated layout and copies its runs.
const DataStatus* FillFromLayout(TextureDataProvider& provider, TextureData& data, const uint8_t* bytes,
                                 const TextureFileLayout& layout) {
    // The layout counts in 64 bits, the record in 32. Cut to 32 bits, a larger count would
    // allocate less than CopyLayoutRuns writes.
    if (layout.m_byteCount > std::numeric_limits<uint32_t>::max()) {
        LOG_ERROR("Texture data of %" PRIu64 " bytes is too large", layout.m_byteCount);
        return &DataStatus::MISSING;
    }
    data.m_size = uint32_t(layout.m_byteCount);
    // The record frees this buffer with delete[], so an override of AllocateImageData has to
    // return memory that allows it.
    data.m_rgbData.reset(provider.AllocateImageData(data.m_size));
    CopyLayoutRuns(bytes, layout, data.m_rgbData.get());
    data.m_mipCount = layout.m_mipCount;
    data.m_width = layout.m_width;
    data.m_height = layout.m_height;
    return &DataStatus::READY;
}

}  // namespace

MW7TextureDataProvider::MW7TextureDataProvider(CaskResourceProvider* resourceProvider,
                                               const CaskArchiveSettings* dxtArchive,
                                               const CaskArchiveSettings* etcArchive,
                                               const CaskArchiveSettings* mippedArchive,
                                               const CaskArchiveSettings* spritesArchive)
    : m_resourceProvider(resourceProvider),
      m_dxtArchive(dxtArchive),
      m_etcArchive(etcArchive),
      m_mippedArchive(mippedArchive),
      m_spritesArchive(spritesArchive) {}

// Asks whether the file is there before getting it. The first check turns any state other than
// MISSING and READY into NOTLOADED, while the status of GetFile is passed on as it is, except that
// READY without a packet becomes MISSING, because the readers use the packet untested.
const DataStatus* MW7TextureDataProvider::Fetch(const CaskArchiveSettings* archive, uint32_t id, FileBytes& file) {
    const DataStatus* status = m_resourceProvider->FileReady(*archive, id, 0, &Priority::LOW, true);
    if (status == &DataStatus::MISSING) return status;
    if (status != &DataStatus::READY) return &DataStatus::NOTLOADED;
    status = m_resourceProvider->GetFile(file.m_packet, *archive, id, 0, &Priority::HIGH, true, true, false);
    if (status == &DataStatus::READY && !file.m_packet) return &DataStatus::MISSING;
    return status;
}

const DataStatus* MW7TextureDataProvider::GetTextureDataUncompressed(TextureData&, const TextureType*, uint32_t) {
    return &DataStatus::READY;
}

// Sprites come from their own archive and are decoded into a single RGBA level; other types are
// read from the mipped archive, whose pixels are already raw and only need copying.
const DataStatus* MW7TextureDataProvider::GetTextureDataPNG(TextureData& data, const TextureType* type,
                                                            uint32_t id) {
    const CaskArchiveSettings* archive = type == &TextureType::SPRITE ? m_spritesArchive : m_mippedArchive;
    if (archive == nullptr) {
        LOG_ERROR("TextureManager.GetTextureDataPNG: Texture type %s cannot be processed directly", type->GetName());
        return &DataStatus::MISSING;
    }
    FileBytes file;
    const DataStatus* status = Fetch(archive, id, file);
    if (status != &DataStatus::READY) return status;
    if (type == &TextureType::SPRITE) {
        RGBAImage image;
        PacketView view(file.m_packet);
        if (!RAWDecoder::LoadSingle(image, view) || !image.IsValid()) {
            LOG_ERROR("TextureManager.GetTextureDataPNG: sprite %u does not decode", id);
            return &DataStatus::MISSING;
        }
        data.m_size = uint32_t(image.GetWidth()) * uint32_t(image.GetHeight()) * 4;
        data.m_rgbData.reset(AllocateImageData(data.m_size));
        std::memcpy(data.m_rgbData.get(), image.GetData(), data.m_size);
        data.m_mipCount = 1;
        data.m_width = uint32_t(image.GetWidth());
        data.m_height = uint32_t(image.GetHeight());
        return &DataStatus::READY;
    }
    TextureFileLayout layout;
    // The number of faces is not taken from the file here, so the type has to supply it. The
    // layout reader logs its own reason for a failure.
    if (!ReadRawMippedLayout(file.Data(), file.Size(), type == &TextureType::CUBEMAP, layout)) {
        return &DataStatus::MISSING;
    }
    return FillFromLayout(*this, data, file.Data(), layout);
}

// Sprites are refused before Fetch, so no file is requested for them. For other types the layout
// reader checks the file first, and FillFromLayout allocates only after it has passed.
const DataStatus* MW7TextureDataProvider::ReadCompressed(TextureData& data, const TextureType* type, uint32_t id,
                                                         const CaskArchiveSettings* archive,
                                                         const char* spriteMessage, LayoutReader reader) {
    if (type == &TextureType::SPRITE) {
        LOG_ERROR("%s", spriteMessage);
        return &DataStatus::MISSING;
    }
    FileBytes file;
    const DataStatus* status = Fetch(archive, id, file);
    if (status != &DataStatus::READY) return status;
    TextureFileLayout layout;
    if (!reader(file.Data(), file.Size(), layout)) return &DataStatus::MISSING;
    // The layout holds offsets into the packet and no pixels, so file must stay alive until the
    // copy is done.
    return FillFromLayout(*this, data, file.Data(), layout);
}

const DataStatus* MW7TextureDataProvider::GetTextureDataDXT(TextureData& data, const TextureType* type,
                                                            uint32_t id) {
    return ReadCompressed(data, type, id, m_dxtArchive,
                          "TextureDataProvider::GetTextureDataDXT - cannot return compressed texture data for Sprites",
                          ReadDDSLayout);
}

// Whether there is one face or six comes from the file; the type only serves to turn sprites away.
const DataStatus* MW7TextureDataProvider::GetTextureDataETC(TextureData& data, const TextureType* type,
                                                            uint32_t id) {
    return ReadCompressed(data, type, id, m_etcArchive,
                          "TextureManager::GetTextureDataETC - cannot return compressed texture data for Sprites",
                          ReadKTXLayout);
}

}  // namespace tvk::graphics
