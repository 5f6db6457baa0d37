/*
 * Holds the decoded settings as plain members behind const getters, one class per record. A
 * constructor takes the packet and drives the decoding; the member initialisers are what callers
 * see for a setting the file doesn't give, except that the hitmark offsets are computed. Members
 * called value or flag with a number carry the number of the opcode that fills them. Getters that
 * return references or pointers refer into the record, so the results must not outlive it.
 */
#pragma once
// Single records of game-wide settings, one per group of the defaults
// archive. Each decodes its group's file in its constructor and is read-only
// afterwards; the config provider keeps one of each. The skill defaults,
// the eighth of the family, are in skill_defaults.h.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "bytepacking/packet.h"
#include "game/shared/input/input_event.h"

namespace tvk::game {

// The groups of the defaults archive that hold a record.
enum class DefaultsGroup : uint32_t {
    // These are group ids in the archive, so the data fixes them and they can't be renumbered to
    // close the gaps.
    MAP = 1,
    GRAPHICS = 3,
    AUDIO = 4,
    WEARPOS = 6,
    MINIMENU = 7,
    SKILL = 9,
    WORLDMAP = 10,
    CUSTOMIZATION = 12,
};

// Settings for hitmarks, head bars, player recolours, stack colours, fonts and sprites. Colours
// and ids are stored as read; the hitmark slots are the part with rules of their own, as their
// count, x offsets and y offsets must agree.
class GraphicsDefaults {
public:
    // Ten player recolour groups of four source colours each.
    static constexpr int RECOL_GROUPS = 10;
    // Also the width of each group's array in the recolour and rematerial tables, so changing it
    // changes both their types and how many bytes are read.
    static constexpr int RECOL_SOURCES = 4;
    // Seconds an NPC's chat line stays when the record does not say.
    static constexpr int32_t NPC_CHAT_TIMEOUT = 2;

    // Doesn't report failure: after a file cut short the object is still usable, with unread
    // settings at their initial values.
    explicit GraphicsDefaults(Packet& packet);

    // Equals the length of both offset lists once the record is built, whichever opcodes the file
    // had.
    int32_t GetMaxHitmarks() const { return m_maxHitmarks; }
    // Screen offsets of hitmark slot i, one entry per slot.
    const std::vector<int32_t>& GetHitmarkOffsetsX() const { return m_hitmarkOffsetX; }
    // When the file gives no offsets these are 0, 20, 40 and so on, while the x offsets are all 0.
    const std::vector<int32_t>& GetHitmarkOffsetsY() const { return m_hitmarkOffsetY; }
    int32_t GetMaxHeadbarsQueued() const { return m_maxHeadbarsQueued; }
    int32_t GetMaxHeadbarsSimultaneous() const { return m_maxHeadbarsSimultaneous; }
    // Empty until the file gives the table.
    const std::vector<std::array<uint16_t, RECOL_SOURCES>>& GetPlayerRecolSource() const { return m_recolSource; }
    // Indexed by group and then source like the source table, with a list of any length, perhaps
    // empty, in each place. The outer vector is either empty or ten groups long, so test for empty
    // before indexing.
    const std::vector<std::array<std::vector<uint16_t>, RECOL_SOURCES>>& GetPlayerRecolDest() const {
        return m_recolDest;
    }
    // Laid out like the recolour tables but filled by its own opcode, so one pair can be empty
    // while the other is not.
    const std::vector<std::array<uint16_t, RECOL_SOURCES>>& GetPlayerRematSource() const { return m_rematSource; }
    const std::vector<std::array<std::vector<uint16_t>, RECOL_SOURCES>>& GetPlayerRematDest() const {
        return m_rematDest;
    }
    int32_t GetNpcChatTimeout() const { return m_npcChatTimeout; }
    // This and the next five getters read one array whose order is fixed by how the decoder turns
    // opcodes into indices.
    uint32_t GetObjStackColourUnits() const { return m_stackColours[0]; }
    uint32_t GetObjStackColourThousands() const { return m_stackColours[1]; }
    uint32_t GetObjStackColourMillions() const { return m_stackColours[2]; }
    uint32_t GetObjStackColourBillions() const { return m_stackColours[3]; }
    uint32_t GetObjStackColourTrillions() const { return m_stackColours[4]; }
    uint32_t GetObjStackColourQuadrillions() const { return m_stackColours[5]; }
    int32_t GetFont11pxRegularID() const { return m_font11pxRegular; }
    int32_t GetFont12pxRegularID() const { return m_font12pxRegular; }
    int32_t GetFont12pxBoldID() const { return m_font12pxBold; }
    int32_t GetSpriteHintHeadIconsID() const { return m_spriteHintHeadIcons; }
    int32_t GetSpriteHintMapMarkersID() const { return m_spriteHintMapMarkers; }
    int32_t GetSpriteMapFlagID() const { return m_spriteMapFlag; }
    int32_t GetSpriteCrossID() const { return m_spriteCross; }
    int32_t GetSpriteMapDotsID() const { return m_spriteMapDots; }
    int32_t GetSpriteModIconsID() const { return m_spriteModIcons; }
    int32_t GetSpriteCompassID() const { return m_spriteCompass; }
    int32_t GetSpriteOtherLevelID() const { return m_spriteOtherLevel; }
    int32_t GetSpriteHintMapEdgeID() const { return m_spriteHintMapEdge; }

private:
    // Reads one opcode's payload from the packet; false means the opcode is unknown and nothing
    // was read for it.
    bool DecodeOne(Packet& packet, unsigned int opcode);
    void DecodeRecolours(Packet& packet, std::vector<std::array<uint16_t, RECOL_SOURCES>>& sources,
                         std::vector<std::array<std::vector<uint16_t>, RECOL_SOURCES>>& destinations);
    void SizeHitmarkSlots(int32_t count);

    // Matches the four slots the decoder makes when the file gives no count.
    int32_t m_maxHitmarks = 4;
    // Empty means not sized yet while decoding, which is what makes the decoder fall back to four
    // slots. Change its length only through SizeHitmarkSlots, which keeps the y list and the count
    // in step.
    std::vector<int32_t> m_hitmarkOffsetX;
    std::vector<int32_t> m_hitmarkOffsetY;
    int32_t m_maxHeadbarsQueued = 4;
    int32_t m_maxHeadbarsSimultaneous = 4;
    int32_t m_value15 = 7;
    int32_t m_value2 = -1;
    int32_t m_value5 = -1;
    int32_t m_value6 = -1;
    bool m_flag4 = true;
    // Read as unsigned 16 bits, so a value from the file can't be negative and -1 shows that none
    // was given.
    int32_t m_value20a = -1;
    int32_t m_value20b = 0;
    std::vector<std::array<uint16_t, RECOL_SOURCES>> m_recolSource;
    std::vector<std::array<std::vector<uint16_t>, RECOL_SOURCES>> m_recolDest;
    std::vector<std::array<uint16_t, RECOL_SOURCES>> m_rematSource;
    std::vector<std::array<std::vector<uint16_t>, RECOL_SOURCES>> m_rematDest;
    bool m_flag8 = true;
    int32_t m_npcChatTimeout = NPC_CHAT_TIMEOUT;
    bool m_flag10 = true;
    int32_t m_value11 = 3;
    bool m_flag16 = false;
    // Units, thousands, millions, billions, trillions, quadrillions.
    std::array<uint32_t, 6> m_stackColours = {0xFFFF00FF, 0xFFFFFFFF, 0x00FF80FF, 0x00FF80FF, 0x00FF80FF, 0x00FF80FF};
    int32_t m_value12a = -1;
    int32_t m_value12b = -1;
    int32_t m_value21 = 100;
    // Opcode 22 sets everything from here to m_spriteHintMapEdge in one payload, in the order of
    // declaration.
    int32_t m_font11pxRegular = -1;
    int32_t m_font12pxRegular = -1;
    int32_t m_font12pxBold = -1;
    int32_t m_spriteHintHeadIcons = -1;
    int32_t m_spriteHintMapMarkers = -1;
    int32_t m_spriteMapFlag = -1;
    // This and the next are read as signed bytes, so they range from -128 to 127.
    int32_t m_value22a = 0;
    int32_t m_value22b = 0;
    int32_t m_spriteCross = -1;
    int32_t m_spriteMapDots = -1;
    int32_t m_spriteModIcons = -1;
    int32_t m_sprite22c = -1;
    int32_t m_spriteCompass = -1;
    int32_t m_spriteOtherLevel = -1;
    int32_t m_spriteHintMapEdge = -1;
    int32_t m_value24 = -1;
    std::array<int32_t, 6> m_values25 = {-1, -1, -1, -1, -1, -1};
};

// World map colours and label fonts. Colours are turned from ARGB to RGBA while decoding, so the
// getters return them without further work.
class WorldMapDefaults {
public:
    // Size and zoom are both table indices and parts of the file's opcode, 100 + size + 8 * zoom:
    // the large font at 75 is opcode 126. The values can't change without changing the file
    // format, and the factor leaves room for at most eight sizes.
    enum Size : int { SMALL = 0, MEDIUM = 1, LARGE = 2 };
    enum Zoom : int { ZOOM25 = 0, ZOOM37 = 1, ZOOM50 = 2, ZOOM75 = 3, ZOOM100 = 4 };

    explicit WorldMapDefaults(Packet& packet);

    int32_t GetF2PLayerMapID() const { return m_f2pLayerMapId; }
    // Stored as 0xRRGGBBAA.
    uint32_t GetF2PLayerColourRGBA() const { return m_f2pLayerColour; }
    uint32_t GetF2POutlineColourRGBA() const { return m_f2pOutlineColour; }
    uint32_t GetLabelSecondColourRGBA() const { return m_labelSecondColour; }
    // The labels' second colour is the shadow their text is drawn with.
    uint32_t GetDropShadowColourRGBA() const { return m_labelSecondColour; }
    // The label font of a size and zoom; other values are a programming error.
    int32_t GetFontID(int size, int zoom) const;

private:
    bool DecodeOne(Packet& packet, unsigned int opcode);

    int32_t m_f2pLayerMapId = 0;
    // Already in RGBA order. Zero, the value without a file setting, has an alpha of 0.
    uint32_t m_f2pLayerColour = 0;
    uint32_t m_f2pOutlineColour = 0;
    int32_t m_value4 = 0;
    int32_t m_value5 = 0;
    int32_t m_value6 = 0;
    uint32_t m_labelSecondColour = 0;
    // Sized from the last size and zoom, so LARGE and ZOOM100 must remain the highest enumerators.
    // The braces zero the table, which makes 0 the answer for a font the file doesn't name.
    std::array<std::array<int32_t, ZOOM100 + 1>, LARGE + 1> m_fontIds{};
};

// A list of wear position types, indexed by position, with tallies and optional values that are
// kept in step with it whenever the list is read again.
class WearposDefaults {
public:
    using WearposType = uint8_t;

    explicit WearposDefaults(Packet& packet);

    const std::vector<WearposType>& GetWearposTypes() const { return m_types; }
    // Either empty or one entry per position. An entry of 0xFFFFFFFF comes from a stored 0 or from
    // a position added after the values were read.
    const std::vector<uint32_t>& GetValues7() const { return m_values7; }
    // Counted while the types are read, so it agrees with the number of 0 entries in the type
    // list.
    int32_t GetType0Count() const { return m_type0Count; }
    int32_t GetType2Count() const { return m_type2Count; }
    // -1 when the file doesn't say; a value from the file is one byte, 0 to 255.
    int32_t GetReplaceHeldLeftWearPos() const { return m_replaceHeldLeft; }
    int32_t GetReplaceHeldRightWearPos() const { return m_replaceHeldRight; }
    const std::vector<uint32_t>& GetReplaceHeldLeftResetWearPos() const { return m_replaceHeldLeftReset; }
    const std::vector<uint32_t>& GetReplaceHeldRightResetWearPos() const { return m_replaceHeldRightReset; }

private:
    bool DecodeOne(Packet& packet, unsigned int opcode);

    std::vector<WearposType> m_types;
    std::vector<uint32_t> m_values7;
    int32_t m_type0Count = 0;
    int32_t m_type2Count = 0;
    int32_t m_replaceHeldLeft = -1;
    int32_t m_replaceHeldRight = -1;
    std::vector<uint32_t> m_replaceHeldLeftReset;
    std::vector<uint32_t> m_replaceHeldRightReset;
};

// Owns its input events through unique_ptr, so a record can be moved but not copied. The event
// getters lend plain pointers and use at(), which throws for an index out of range; a negative
// index becomes a huge size_t and throws too.
class MiniMenuDefaults {
public:
    explicit MiniMenuDefaults(Packet& packet);

    // Input events 1 to 4 by index 0 to 3; null for an empty slot.
    const InputEvent* GetInputEvent(int i) const { return m_events.at(size_t(i)).get(); }
    // Key-held events 1 to 3 by index 0 to 2.
    const KeyHeldInputEvent* GetKeyHeldEvent(int i) const { return m_keyHeld.at(size_t(i)).get(); }
    int32_t GetValue12() const { return m_value12; }
    int32_t GetValue13() const { return m_value13; }
    bool GetFlag11() const { return m_flag11; }

private:
    bool DecodeOne(Packet& packet, unsigned int opcode);

    std::array<std::unique_ptr<InputEvent>, 4> m_events;
    // A slot is null when its opcode never came or its data ran out while the event was being
    // read.
    std::array<std::unique_ptr<KeyHeldInputEvent>, 3> m_keyHeld;
    int32_t m_value12 = 0;
    int32_t m_value13 = 0;
    // The opcode has no payload; its presence alone sets this.
    bool m_flag11 = false;
};

// Both settings are read as unsigned 16 bits, so a file gives 0 to 65535 and -1 can only mean not
// given.
class MapDefaults {
public:
    explicit MapDefaults(Packet& packet);
    int32_t GetDefaultEnvironmentMap() const { return m_defaultEnvironmentMap; }
    int32_t GetDefaultWaterType() const { return m_defaultWaterType; }

private:
    int32_t m_defaultEnvironmentMap = -1;
    int32_t m_defaultWaterType = -1;
};

// The value is a full 32 bits, so a file that stores 0xFFFFFFFF can't be told from one that gives
// no value.
class AudioDefaults {
public:
    explicit AudioDefaults(Packet& packet);
    int32_t GetValue() const { return m_value; }

private:
    int32_t m_value = -1;
};

class CustomizationDefaults {
public:
    explicit CustomizationDefaults(Packet& packet);
    // The second title enum for gender 1, the first for any other.
    int32_t GetTitleEnum(int32_t gender) const { return gender == 1 ? m_titleEnum2 : m_titleEnum1; }

private:
    // Both enums come from one opcode, so a whole file gives either both or neither.
    int32_t m_titleEnum1 = -1;
    int32_t m_titleEnum2 = -1;
};

}  // namespace tvk::game
