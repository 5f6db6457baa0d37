#pragma once
// The archive table of the newer engine: its known archives as settings in
// one archive set and one static handle per archive. Nothing in this client
// builds it; components reading the newer store are handed archive settings
// by their owners.
#include <vector>

#include "cask/store/cask_archive_settings.h"

namespace tvk {

class CaskArchive {
public:
    // Creates the set and the rows, keeping only archives the filter allows
    // (all when it is null). Takes ownership of the filter. Called again, it
    // first destroys the table it made before.
    static void Initialise(std::vector<bool>* archivesToLoad);
    static void Destroy();

    static void InitialiseArchive(CaskArchiveSettings*& out, uint32_t archiveId, const Priority* priority,
                                  int32_t openPriority, bool languageSpecific, const EncodeType* encodeType,
                                  bool httpServed, CaskDiskCacheFormat format, const char* localFileName);
    static void InitialiseArchive(CaskArchiveSettings*& out, uint32_t archiveId, const Priority* priority,
                                  bool languageSpecific, const EncodeType* encodeType, bool httpServed,
                                  CaskDiskCacheFormat format, const char* localFileName) {
        InitialiseArchive(out, archiveId, priority, 99, languageSpecific, encodeType, httpServed, format,
                          localFileName);
    }

    static CaskArchiveSetSettings* CASK_ARCHIVESET;
    static std::vector<bool>* archivesToLoad;

    static CaskArchiveSettings* CASK_BASES;
    static CaskArchiveSettings* CASK_CONFIG;
    static CaskArchiveSettings* CASK_INTERFACES;
    static CaskArchiveSettings* CASK_MAPS;
    static CaskArchiveSettings* CASK_SPRITES;
    static CaskArchiveSettings* CASK_BINARY;
    static CaskArchiveSettings* CASK_CLIENTSCRIPTS;
    static CaskArchiveSettings* CASK_FONTMETRICS;
    static CaskArchiveSettings* CASK_VORBIS;
    static CaskArchiveSettings* CASK_CONFIG_LOC;
    static CaskArchiveSettings* CASK_CONFIG_ENUM;
    static CaskArchiveSettings* CASK_CONFIG_NPC;
    static CaskArchiveSettings* CASK_CONFIG_OBJ;
    static CaskArchiveSettings* CASK_CONFIG_SEQ;
    static CaskArchiveSettings* CASK_CONFIG_SPOT;
    static CaskArchiveSettings* CASK_CONFIG_STRUCT;
    static CaskArchiveSettings* CASK_WORLDMAPDATA;
    static CaskArchiveSettings* CASK_QUICKCHAT;
    static CaskArchiveSettings* CASK_MATERIALS;
    static CaskArchiveSettings* CASK_CONFIG_PARTICLE;
    static CaskArchiveSettings* CASK_DEFAULTS;
    static CaskArchiveSettings* CASK_CONFIG_BILLBOARD;
    static CaskArchiveSettings* CASK_AUDIOSTREAMS;
    static CaskArchiveSettings* CASK_WORLDMAPAREADATA;
    static CaskArchiveSettings* CASK_WORLDMAPLABELS;
    static CaskArchiveSettings* CASK_MODELSMW7;
    static CaskArchiveSettings* CASK_ANIMSMW7;
    static CaskArchiveSettings* CASK_DBTABLEINDEX;
    static CaskArchiveSettings* CASK_TEXTURES_DXT;
    static CaskArchiveSettings* CASK_TEXTURES_PNG_MIPPED;
    static CaskArchiveSettings* CASK_TEXTURES_ETC;
    static CaskArchiveSettings* CASK_KEYFRAMES;
    static CaskArchiveSettings* CASK_CONFIG_ACHIEVEMENT;
    static CaskArchiveSettings* CASK_FONTMETRICSMW7;
    static CaskArchiveSettings* CASK_TRUETYPEFONTS;
    static CaskArchiveSettings* CASK_STYLESHEETS;
    static CaskArchiveSettings* CASK_VFX;
    static CaskArchiveSettings* CASK_ANIMSTATEMACHINES;
    static CaskArchiveSettings* CASK_UI_ANIMATIONS;
    static CaskArchiveSettings* CASK_CUTSCENES2D;
    static CaskArchiveSettings* CASK_DEBUG_STRINGS;
};

// The client's version numbers and the version of the connected server.
class Version {
public:
    static int32_t GetClientVersion() { return 930; }
    static int32_t GetClientSubVersion() { return 1; }
    static bool ConnectedServerMeetsVersion(int32_t version) { return m_connectedServerVersion >= version; }
    static int32_t m_connectedServerVersion;
};

}  // namespace tvk
