/*
 * Builds and tears down a static table of archive settings: one handle per archive and the set
 * that collects them. Initialise clears any earlier table through Destroy and then makes one
 * InitialiseArchive call per row, which creates the settings, stores them in the handle and adds
 * them to the set. The filter and the connected server's version decide which rows exist, and the
 * render device's texture support sets the priority of two of them. The handle of a row left out
 * stays null. All of this state is static and changed without a lock, so setup and teardown must
 * not overlap with use of the handles.
 */
#include "cask/store/cask_archive.h"

#include "core/assert.h"
#include "hal/render/device/render_device.h"

namespace tvk {

CaskArchiveSetSettings* CaskArchive::CASK_ARCHIVESET = nullptr;
// Indexed by archive number; null lets every archive through.
std::vector<bool>* CaskArchive::archivesToLoad = nullptr;
// Starts at the same number as the client version, so the rows that depend on the server's version
// are created unless a lower value is stored before Initialise runs.
int32_t Version::m_connectedServerVersion = 930;

// Every archive handle of the table.
#define TVK_CASK_HANDLES(X) \
    X(CASK_BASES) \
    X(CASK_CONFIG) \
    X(CASK_INTERFACES) \
    X(CASK_MAPS) \
    X(CASK_SPRITES) \
    X(CASK_BINARY) \
    X(CASK_CLIENTSCRIPTS) \
    X(CASK_FONTMETRICS) \
    X(CASK_VORBIS) \
    X(CASK_CONFIG_LOC) \
    X(CASK_CONFIG_ENUM) \
    X(CASK_CONFIG_NPC) \
    X(CASK_CONFIG_OBJ) \
    X(CASK_CONFIG_SEQ) \
    X(CASK_CONFIG_SPOT) \
    X(CASK_CONFIG_STRUCT) \
    X(CASK_WORLDMAPDATA) \
    X(CASK_QUICKCHAT) \
    X(CASK_MATERIALS) \
    X(CASK_CONFIG_PARTICLE) \
    X(CASK_DEFAULTS) \
    X(CASK_CONFIG_BILLBOARD) \
    X(CASK_AUDIOSTREAMS) \
    X(CASK_WORLDMAPAREADATA) \
    X(CASK_WORLDMAPLABELS) \
    X(CASK_MODELSMW7) \
    X(CASK_ANIMSMW7) \
    X(CASK_DBTABLEINDEX) \
    X(CASK_TEXTURES_DXT) \
    X(CASK_TEXTURES_PNG_MIPPED) \
    X(CASK_TEXTURES_ETC) \
    X(CASK_KEYFRAMES) \
    X(CASK_CONFIG_ACHIEVEMENT) \
    X(CASK_FONTMETRICSMW7) \
    X(CASK_TRUETYPEFONTS) \
    X(CASK_STYLESHEETS) \
    X(CASK_VFX) \
    X(CASK_ANIMSTATEMACHINES) \
    X(CASK_UI_ANIMATIONS) \
    X(CASK_CUTSCENES2D) \
    X(CASK_DEBUG_STRINGS)

// The list is expanded twice, here to define the static members and in Destroy to null them. A new
// archive therefore needs an entry in the list, a declaration in the class and a row in
// Initialise.
#define TVK_CASK_HANDLE(name) CaskArchiveSettings* CaskArchive::name = nullptr;
TVK_CASK_HANDLES(TVK_CASK_HANDLE)
#undef TVK_CASK_HANDLE

void CaskArchive::InitialiseArchive(CaskArchiveSettings*& out, uint32_t archiveID, const Priority* priority,
                                    int32_t openPriority, bool languageSpecific, const EncodeType* encodeType,
                                    bool httpServed, CaskDiskCacheFormat format, const char* localFileName) {
    TVK_ASSERT(archiveID < CaskConstants::NUM_FIXED_ARCHIVES);
    // Repeats the asserted condition so that the row is skipped even where the assert does not
    // stop the program.
    if (archiveID >= CaskConstants::NUM_FIXED_ARCHIVES) return;
    // An archive number beyond the end of the filter counts as refused: a filter of 10 entries can
    // admit archives 0 to 9 only, so CASK_BINARY, number 10, is left out. On this return the
    // handle is not touched and keeps the null that Destroy gave it.
    if (archivesToLoad != nullptr && (archiveID >= archivesToLoad->size() || !(*archivesToLoad)[archiveID])) return;
    out = new CaskArchiveSettings(archiveID, priority, openPriority, languageSpecific, encodeType, httpServed, format,
                                  localFileName);
    // The set must already exist, so a row can be added only after Initialise has created it.
    CASK_ARCHIVESET->Add(*out);
}

void CaskArchive::Initialise(std::vector<bool>* filter) {
    // A table set up again replaces the one before: its set, its rows and its
    // filter (unless that is the new one) go first instead of being leaked.
    if (archivesToLoad == filter) archivesToLoad = nullptr;
    // Settings pointers that a caller copied out of the earlier table are no longer valid after
    // this.
    Destroy();
    CASK_ARCHIVESET = new CaskArchiveSetSettings();
    // Has to be in place before the first row, because each InitialiseArchive call reads it.
    // Destroy later frees it with delete, so it must come from new.
    archivesToLoad = filter;
    // Short names for the rows below. They point at static members, so nothing here owns or frees
    // them.
    const Priority* highest = &Priority::HIGHEST;
    const Priority* high = &Priority::HIGH;
    const Priority* low = &Priority::LOW;
    const Priority* none = &Priority::NONE;
    const EncodeType* plain = &EncodeType::NONE;
    constexpr CaskDiskCacheFormat client = CaskDiskCacheFormat::CLIENT_COMPRESSED;
    constexpr CaskDiskCacheFormat server = CaskDiskCacheFormat::SERVER_COMPRESSED;

    const Priority* dxt = none;
    const Priority* etc = none;
    // Without a render device both priorities stay at none, yet the two rows are still created.
    // The capabilities are read once, so a device that appears later changes nothing until
    // Initialise runs again.
    if (const render::RenderDevice* device = render::RenderDevice::InstancePtr()) {
        dxt = device->GetDeviceCaps().m_CompressedTexturesDXT ? low : none;
        etc = device->GetDeviceCaps().m_CompressedTexturesETC ? low : none;
    }

    // A row gives the handle, archive number, priority, an optional open priority, the language
    // flag, encoding, HTTP flag, disk format and file name. Rows without an open priority go
    // through the shorter overload, which fills in 99: CASK_BASES gets 99, CASK_CONFIG its own 16.
    // The archive numbers have gaps and select the filter entry, so they must not be taken for row
    // positions.
    InitialiseArchive(CASK_BASES, 1, highest, false, plain, false, client, "client.bases.cask");
    InitialiseArchive(CASK_CONFIG, 2, highest, 16, true, plain, false, client, "client.config.cask");
    InitialiseArchive(CASK_INTERFACES, 3, highest, 11, true, plain, false, client, "client.interfaces.cask");
    InitialiseArchive(CASK_MAPS, 5, highest, false, plain, false, client, "client.mapsv2.cask");
    // This row and CASK_MODELSMW7 are the two that use the server's compressed format.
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
    // The only row with httpServed set.
    InitialiseArchive(CASK_AUDIOSTREAMS, 40, none, false, plain, true, client, "client.audiostreams");
    InitialiseArchive(CASK_WORLDMAPAREADATA, 41, high, true, plain, false, client, "client.worldmapareas.cask");
    InitialiseArchive(CASK_WORLDMAPLABELS, 42, highest, true, plain, false, client, "client.worldmaplabels.cask");
    InitialiseArchive(CASK_MODELSMW7, 47, high, false, plain, false, server, "client.modelsmw7.cask");
    InitialiseArchive(CASK_ANIMSMW7, 48, high, false, plain, false, client, "client.animsmw7.cask");
    InitialiseArchive(CASK_DBTABLEINDEX, 49, highest, true, plain, false, client, "client.dbtableindex.cask");
    InitialiseArchive(CASK_TEXTURES_DXT, 52, dxt, false, &EncodeType::DXT, false, client, "client.textures.dxt.cask");
    // Unlike its DXT and ETC neighbours, this row has low priority whatever the device supports.
    // With a device that has DXT only, DXT and PNG get low and ETC gets none.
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
    // The version is tested while the table is built: with a server at 927 these handles stay
    // null, and raising the number afterwards adds no rows until Initialise is called again.
    if (Version::ConnectedServerMeetsVersion(928)) {
        InitialiseArchive(CASK_UI_ANIMATIONS, 65, highest, true, plain, false, client,
                          "client.interfaces.animations.cask");
        InitialiseArchive(CASK_CUTSCENES2D, 66, low, false, plain, false, client, "client.cutscenes.2d.cask");
    }
    if (Version::ConnectedServerMeetsVersion(928)) {
        // Number 64 joins the set after 65 and 66; rows are added in the order of these calls, not
        // by number.
        InitialiseArchive(CASK_DEBUG_STRINGS, 64, highest, false, plain, false, client, "debug.strings.cask");
    }
}

// May be called with no table set up, or twice in a row: deleting a null pointer does nothing, and
// every pointer is null afterwards.
void CaskArchive::Destroy() {
    delete CASK_ARCHIVESET;
    CASK_ARCHIVESET = nullptr;
    // The settings went with the set; a handle left behind would outlive them
    // and survive a later table set up without its archive.
#define TVK_CASK_FORGET(name) name = nullptr;
    TVK_CASK_HANDLES(TVK_CASK_FORGET)
#undef TVK_CASK_FORGET
    delete archivesToLoad;
    // Left set, the pointer would be read by the next InitialiseArchive call and deleted a second
    // time by the next Destroy.
    archivesToLoad = nullptr;
}

}  // namespace tvk
