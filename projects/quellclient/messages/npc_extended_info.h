#pragma once
// The extended information block of one NPC in an NPC update, decoded into
// a record the NPC table then applies. Its fields are read in the order of
// their flags; the counts of recolours and retextures of a customisation
// are the NPC type's, which a transform earlier in the block changes.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quellclient/messages/entity_hits.h"
#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "quellmark/vd2lib/configdecoder/npc_customisation.h"
#include "tvl/containers/array.h"

namespace tvk::quellmark {

namespace configdecoder {
class NpcType;
}

namespace messages {

struct NpcExtendedInfo {
    // Which parts the block carries.
    enum Flag : uint32_t {
        SAY = 0x01,
        SKIPPED = 0x02,
        TRANSFORM = 0x04,
        SECOND_BYTE = 0x08,
        FACE_ENTITY = 0x10,
        FACE_COORD = 0x20,
        ANIM = 0x40,
        HITS = 0x80,
        BODY_CUSTOM = 0x100,
        HEAD_CUSTOM = 0x200,
        COMBAT_LEVEL = 0x400,
        THIRD_BYTE = 0x800,
        EXACT_MOVE = 0x1000,
        TINT = 0x2000,
        OPS = 0x4000,
        NAME = 0x8000,
        BASE_ANIMS = 0x10000,
        SPOT_ANIMS = 0x20000,
        HEAD_ICONS = 0x40000,
    };
    static constexpr int32_t BASE_ANIM_COUNT = 15;
    using Hitmark = EntityHitmark;
    using Headbar = EntityHeadbar;
    // Cleared, or replaced by the lists it carries (empty: the type's).
    struct Customisation {
        bool clear = false;
        std::vector<int32_t> models;
        Array<int16_t> recolours;
        Array<int16_t> retextures;
        bool usePlayerModel = false;
    };
    struct SpotAnim {
        int32_t slot = 0;
        int32_t id = 0;
        int32_t height = 0;
        int32_t delay = 0;
    };

    uint32_t flags = 0;
    std::vector<Hitmark> hitmarks;
    std::vector<Headbar> headbars;
    Customisation head;
    Customisation body;
    int32_t faceX = 0;
    int32_t faceZ = 0;
    bool faceInstant = false;
    int32_t seq = -1;
    int32_t seqDelay = 0;
    std::vector<SpotAnim> spotAnims;
    int32_t transformType = 0;
    int32_t faceEntity = -1;  // -1 for none
    // The exact move: tiles relative to the NPC's newest route tile, cycles
    // from now.
    int32_t exactStartX = 0;
    int32_t exactStartZ = 0;
    int32_t exactEndX = 0;
    int32_t exactEndZ = 0;
    int32_t exactStartDelay = 0;
    int32_t exactEndDelay = 0;
    int32_t exactDirection = 0;
    // Bit n of the mask: base animation n was sent (the others are the type's).
    uint32_t baseAnimMask = 0;
    std::array<int32_t, BASE_ANIM_COUNT> baseAnims {};
    configdecoder::NPCHeadIconCustomisation::Slots headIconGroups;
    configdecoder::NPCHeadIconCustomisation::Slots headIconIndices;
    std::string name;
    std::string say;
    int32_t tintStartDelay = 0;
    int32_t tintEndDelay = 0;
    int8_t tintHue = 0;
    int8_t tintSaturation = 0;
    int8_t tintLuminance = 0;
    int8_t tintAmount = 0;
    uint8_t ops = 0;
    int32_t combatLevel = 0;
};

enum class NpcExtendedDecode : uint8_t {
    OK,
    CUT_SHORT,            // the packet ended inside the block
    HEAD_WITHOUT_TYPE,    // a head customisation for an NPC without a type
    BODY_WITHOUT_TYPE,    // a body customisation for an NPC without a type
};

// The block at the packet's position for an NPC of the type (null: none).
// The record is reused: its lists keep their storage between blocks.
NpcExtendedDecode DecodeNpcExtendedInfo(core::SuperPacket& p, const configdecoder::NpcType* type,
                                        NpcExtendedInfo& out);

}  // namespace messages
}  // namespace tvk::quellmark
