#include "cask/store/cask_archive.h"

#include "core/assert.h"
#include "hal/render/device/render_device.h"

namespace tvk {

CaskArchiveSetSettings* CaskArchive::CASK_ARCHIVESET = nullptr;
std::vector<bool>* CaskArchive::archivesToLoad = nullptr;
int32_t Version::m_connectedServerVersion = 930;

#define TVK_CASK_HANDLE(name) CaskArchiveSettings* CaskArchive::name = nullptr;
TVK_CASK_HANDLE(CASK_BASES)
TVK_CASK_HANDLE(CASK_CONFIG)
TVK_CASK_HANDLE(CASK_INTERFACES)
TVK_CASK_HANDLE(CASK_MAPS)
TVK_CASK_HANDLE(CASK_SPRITES)
TVK_CASK_HANDLE(CASK_BINARY)
TVK_CASK_HANDLE(CASK_CLIENTSCRIPTS)
TVK_CASK_HANDLE(CASK_FONTMETRICS)
TVK_CASK_HANDLE(CASK_VORBIS)
TVK_CASK_HANDLE(CASK_CONFIG_LOC)
TVK_CASK_HANDLE(CASK_CONFIG_ENUM)
TVK_CASK_HANDLE(CASK_CONFIG_NPC)
TVK_CASK_HANDLE(CASK_CONFIG_OBJ)
TVK_CASK_HANDLE(CASK_CONFIG_SEQ)
TVK_CASK_HANDLE(CASK_CONFIG_SPOT)
TVK_CASK_HANDLE(CASK_CONFIG_STRUCT)
TVK_CASK_HANDLE(CASK_WORLDMAPDATA)
TVK_CASK_HANDLE(CASK_QUICKCHAT)
TVK_CASK_HANDLE(CASK_MATERIALS)
TVK_CASK_HANDLE(CASK_CONFIG_PARTICLE)
TVK_CASK_HANDLE(CASK_DEFAULTS)
TVK_CASK_HANDLE(CASK_CONFIG_BILLBOARD)
TVK_CASK_HANDLE(CASK_AUDIOSTREAMS)
TVK_CASK_HANDLE(CASK_WORLDMAPAREADATA)
TVK_CASK_HANDLE(CASK_WORLDMAPLABELS)
TVK_CASK_HANDLE(CASK_MODELSMW7)
TVK_CASK_HANDLE(CASK_ANIMSMW7)
TVK_CASK_HANDLE(CASK_DBTABLEINDEX)
TVK_CASK_HANDLE(CASK_TEXTURES_DXT)
TVK_CASK_HANDLE(CASK_TEXTURES_PNG_MIPPED)
TVK_CASK_HANDLE(CASK_TEXTURES_ETC)
TVK_CASK_HANDLE(CASK_KEYFRAMES)
TVK_CASK_HANDLE(CASK_CONFIG_ACHIEVEMENT)
TVK_CASK_HANDLE(CASK_FONTMETRICSMW7)
TVK_CASK_HANDLE(CASK_TRUETYPEFONTS)
TVK_CASK_HANDLE(CASK_STYLESHEETS)
TVK_CASK_HANDLE(CASK_VFX)
TVK_CASK_HANDLE(CASK_ANIMSTATEMACHINES)
TVK_CASK_HANDLE(CASK_UI_ANIMATIONS)
TVK_CASK_HANDLE(CASK_CUTSCENES2D)
TVK_CASK_HANDLE(CASK_DEBUG_STRINGS)
#undef TVK_CASK_HANDLE

void CaskArchive::InitialiseArchive(CaskArchiveSettings*& out, uint32_t archiveID, const Priority* priority,
                                    int32_t openPriority, bool languageSpecific, const EncodeType* encodeType,
                                    bool httpServed, CaskDiskCacheFormat format, const char* localFileName) {
    TVK_ASSERT(archiveID < CaskConstants::NUM_FIXED_ARCHIVES);
    if (archiveID >= CaskConstants::NUM_FIXED_ARCHIVES) return;
    if (archivesToLoad != nullptr && (archiveID >= archivesToLoad->size() || !(*archivesToLoad)[archiveID])) return;
    out = new CaskArchiveSettings(archiveID, priority, openPriority, languageSpecific, encodeType, httpServed, format,
                                  localFileName);
    CASK_ARCHIVESET->Add(*out);
}

void CaskArchive::Initialise(std::vector<bool>* filter) {
    CASK_ARCHIVESET = new CaskArchiveSetSettings();
    archivesToLoad = filter;
    const Priority* highest = &Priority::HIGHEST;
    const Priority* high = &Priority::HIGH;
    const Priority* low = &Priority::LOW;
    const Priority* none = &Priority::NONE;
    const EncodeType* plain = &EncodeType::NONE;
    constexpr CaskDiskCacheFormat client = CaskDiskCacheFormat::CLIENT_COMPRESSED;
    constexpr CaskDiskCacheFormat server = CaskDiskCacheFormat::SERVER_COMPRESSED;

    const Priority* dxt = none;
    const Priority* etc = none;
    if (const render::RenderDevice* device = render::RenderDevice::InstancePtr()) {
        dxt = device->GetDeviceCaps().m_CompressedTexturesDXT ? low : none;
        etc = device->GetDeviceCaps().m_CompressedTexturesETC ? low : none;
    }

    InitialiseArchive(CASK_BASES, 1, highest, false, plain, false, client, "client.bases.cask");
    InitialiseArchive(CASK_CONFIG, 2, highest, 16, true, plain, false, client, "client.config.cask");
    InitialiseArchive(CASK_INTERFACES, 3, highest, 11, true, plain, false, client, "client.interfaces.cask");
    InitialiseArchive(CASK_MAPS, 5, highest, false, plain, false, client, "client.mapsv2.cask");
    InitialiseArchive(CASK_SPRITES, 8, low, 15, false, plain, false, server, "client.sprites.cask");
    InitialiseArchive(CASK_BINARY, 10, highest, false, plain, false, client, "client.binary.cask");
    InitialiseArchive(CASK_CLIENTSCRIPTS, 12, highest, 10, true, plain, false, client, "client.scripts.cask");
    InitialiseArchive(CASK_FONTMETRICS, 13, highest, 13, false, plain, false, client, "client.fontmetrics.cask");
    InitialiseArchive(CASK_VORBIS, 14, none, false, plain, false, client, "client.vorbis");
    InitialiseArchive(CASK_CONFIG_LOC, 16, highest, true, plain, false, client, "client.loc.config.cask");
    InitialiseArchive(CASK_CONFIG_ENUM, 17, highest, true, plain, false, client, "client.enum.config.cask");
    InitialiseArchive(CASK_CONFIG_NPC, 18, highest, true, plain, false, client, "client.npc.config.cask");
    InitialiseArchive(CASK_CONFIG_OBJ, 19, highest, true, plain, false, client, "client.obj.config.cask");
    InitialiseArchive(CASK_CONFIG_SEQ, 20, highest, true, plain, false, client, "client.seq.config.cask");
    InitialiseArchive(CASK_CONFIG_SPOT, 21, highest, true, plain, false, client, "client.spot.config.cask");
    InitialiseArchive(CASK_CONFIG_STRUCT, 22, highest, true, plain, false, client, "client.struct.config.cask");
    InitialiseArchive(CASK_WORLDMAPDATA, 23, low, true, plain, false, client, "client.worldmap.cask");
    InitialiseArchive(CASK_QUICKCHAT, 24, highest, true, plain, false, client, "client.quickchat.cask");
    InitialiseArchive(CASK_MATERIALS, 26, highest, false, plain, false, client, "client.materials.cask");
    InitialiseArchive(CASK_CONFIG_PARTICLE, 27, highest, false, plain, false, client, "client.particles.cask");
    InitialiseArchive(CASK_DEFAULTS, 28, highest, 14, false, plain, false, client, "client.defaults.cask");
    InitialiseArchive(CASK_CONFIG_BILLBOARD, 29, highest, false, plain, false, client, "client.billboards.cask");
    InitialiseArchive(CASK_AUDIOSTREAMS, 40, none, false, plain, true, client, "client.audiostreams");
    InitialiseArchive(CASK_WORLDMAPAREADATA, 41, high, true, plain, false, client, "client.worldmapareas.cask");
    InitialiseArchive(CASK_WORLDMAPLABELS, 42, highest, true, plain, false, client, "client.worldmaplabels.cask");
    InitialiseArchive(CASK_MODELSMW7, 47, high, false, plain, false, server, "client.modelsmw7.cask");
    InitialiseArchive(CASK_ANIMSMW7, 48, high, false, plain, false, client, "client.animsmw7.cask");
    InitialiseArchive(CASK_DBTABLEINDEX, 49, highest, true, plain, false, client, "client.dbtableindex.cask");
    InitialiseArchive(CASK_TEXTURES_DXT, 52, dxt, false, &EncodeType::DXT, false, client, "client.textures.dxt.cask");
    InitialiseArchive(CASK_TEXTURES_PNG_MIPPED, 54, low, false, &EncodeType::PNG_MIPPED, false, client,
                      "client.textures.png.mipped.cask");
    InitialiseArchive(CASK_TEXTURES_ETC, 55, etc, false, &EncodeType::ETC, false, client, "client.textures.etc.cask");
    InitialiseArchive(CASK_KEYFRAMES, 56, high, false, plain, false, client, "client.anims.keyframes.cask");
    InitialiseArchive(CASK_CONFIG_ACHIEVEMENT, 57, highest, true, plain, false, client,
                      "client.achievement.config.cask");
    InitialiseArchive(CASK_FONTMETRICSMW7, 58, highest, 13, false, plain, false, client, "client.fonts.metrics.cask");
    InitialiseArchive(CASK_TRUETYPEFONTS, 59, highest, false, plain, false, client, "client.fonts.truetype.cask");
    InitialiseArchive(CASK_STYLESHEETS, 60, high, false, plain, false, client, "client.stylesheets.cask");
    InitialiseArchive(CASK_VFX, 61, low, false, plain, false, client, "client.vfx.cask");
    InitialiseArchive(CASK_ANIMSTATEMACHINES, 62, high, false, plain, false, client,
                      "client.anims.animstatemachines.cask");
    if (Version::ConnectedServerMeetsVersion(928)) {
        InitialiseArchive(CASK_UI_ANIMATIONS, 65, highest, true, plain, false, client,
                          "client.interfaces.animations.cask");
        InitialiseArchive(CASK_CUTSCENES2D, 66, low, false, plain, false, client, "client.cutscenes.2d.cask");
    }
    if (Version::ConnectedServerMeetsVersion(928)) {
        InitialiseArchive(CASK_DEBUG_STRINGS, 64, highest, false, plain, false, client, "debug.strings.cask");
    }
}

void CaskArchive::Destroy() {
    delete CASK_ARCHIVESET;
    CASK_ARCHIVESET = nullptr;
    delete archivesToLoad;
    archivesToLoad = nullptr;
}

}  // namespace tvk
