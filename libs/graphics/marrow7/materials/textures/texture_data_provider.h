#pragma once
// Where texture content comes from. Any provider serves the four archives'
// settings and fills TextureData in the format asked for; GetTextureData
// picks the reader for a format set. MW7TextureDataProvider reads the asset
// store's archives (group = texture id, file 0).
#include <cstdint>

#include "cask/store/cask_archive_settings.h"
#include "constants/constants.h"
#include "graphics/marrow7/materials/textures/texture_data.h"
#include "graphics/marrow7/materials/textures/texture_type.h"
#include "hal/render/textures/texture_format_bitset.h"

namespace tvk {
class CaskResourceProvider;
}

namespace tvk::graphics {

struct TextureFileLayout;

class TextureDataProvider {
public:
    virtual ~TextureDataProvider() = default;
    virtual const CaskArchiveSettings* GetTexturesCompressedDXTArchive() const = 0;
    virtual const CaskArchiveSettings* GetTexturesCompressedETCArchive() const = 0;
    virtual const CaskArchiveSettings* GetTexturesUncompressedMippedArchive() const = 0;
    virtual const CaskArchiveSettings* GetSpritesArchive() const = 0;
    virtual const DataStatus* GetTextureDataUncompressed(TextureData& data, const TextureType* type, uint32_t id) = 0;
    virtual const DataStatus* GetTextureDataPNG(TextureData& data, const TextureType* type, uint32_t id) = 0;
    virtual const DataStatus* GetTextureDataDXT(TextureData& data, const TextureType* type, uint32_t id) = 0;
    virtual const DataStatus* GetTextureDataETC(TextureData& data, const TextureType* type, uint32_t id) = 0;
    virtual uint8_t* AllocateImageData(uint32_t byteCount) { return new uint8_t[byteCount]; }

    // ETC2 sets to the ETC reader, other compressed sets to the DXT reader,
    // everything else to the raw mipped one.
    const DataStatus* GetTextureData(TextureData& data, const TextureType* type, uint32_t id,
                                     render::TextureFormatBitSet formats);
};

class MW7TextureDataProvider : public TextureDataProvider {
public:
    MW7TextureDataProvider(CaskResourceProvider* resourceProvider, const CaskArchiveSettings* dxtArchive,
                           const CaskArchiveSettings* etcArchive, const CaskArchiveSettings* mippedArchive,
                           const CaskArchiveSettings* spritesArchive);

    const CaskArchiveSettings* GetTexturesCompressedDXTArchive() const override { return m_dxtArchive; }
    const CaskArchiveSettings* GetTexturesCompressedETCArchive() const override { return m_etcArchive; }
    const CaskArchiveSettings* GetTexturesUncompressedMippedArchive() const override { return m_mippedArchive; }
    const CaskArchiveSettings* GetSpritesArchive() const override { return m_spritesArchive; }
    // This provider has no uncompressed source: READY, the record untouched.
    const DataStatus* GetTextureDataUncompressed(TextureData& data, const TextureType* type, uint32_t id) override;
    const DataStatus* GetTextureDataPNG(TextureData& data, const TextureType* type, uint32_t id) override;
    const DataStatus* GetTextureDataDXT(TextureData& data, const TextureType* type, uint32_t id) override;
    const DataStatus* GetTextureDataETC(TextureData& data, const TextureType* type, uint32_t id) override;

private:
    class FileBytes;
    // The file once it is here: MISSING passes on, anything but READY is NOTLOADED.
    const DataStatus* Fetch(const CaskArchiveSettings* archive, uint32_t id, FileBytes& file);
    using LayoutReader = bool (*)(const uint8_t*, uint64_t, TextureFileLayout&);
    // DXT and ETC: never for sprites; the file through its layout reader.
    const DataStatus* ReadCompressed(TextureData& data, const TextureType* type, uint32_t id,
                                     const CaskArchiveSettings* archive, const char* spriteMessage,
                                     LayoutReader reader);

    CaskResourceProvider* m_resourceProvider;
    const CaskArchiveSettings* m_dxtArchive;
    const CaskArchiveSettings* m_etcArchive;
    const CaskArchiveSettings* m_mippedArchive;
    const CaskArchiveSettings* m_spritesArchive;
};

}  // namespace tvk::graphics
