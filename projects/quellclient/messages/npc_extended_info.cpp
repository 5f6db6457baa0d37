/*
 * Decodes the extended part of an NPC update into an NpcExtendedInfo, without touching the NPC
 * itself. A flag word of one to three bytes says which blocks follow, and they are read in a fixed
 * order that is not the caller's to choose. Blocks have no length of their own, so one wrong
 * reader or size shifts everything after it. The customisation blocks take sizes from the NPC's
 * type, which a transform block can replace halfway through.
 */
#include "quellclient/messages/npc_extended_info.h"

#include <utility>

#include "quellmark/vd2lib/configdecoder/npc_type.h"

namespace tvk::quellmark::messages {

using configdecoder::NpcType;
using configdecoder::NPCHeadIconCustomisation;
using core::SuperPacket;

namespace {

int32_t Id16(uint16_t value) { return value == 65535 ? -1 : value; }

// A head or body customisation block; the two forms differ in their readers.
void ReadCustomisation(const NpcType& type, bool body, SuperPacket& p, NpcExtendedInfo::Customisation& out) {
    // Starts from empty, so nothing from an earlier decode survives in a block that sends only
    // some parts.
    out = {};
    const int32_t b = body ? p.g1_alt1() : p.g1();
    if (!p.Ok()) return;
    // A clear ends the block at once: the other bits are not looked at and no more bytes belong to
    // it.
    if (b & 1) {
        out.clear = true;
        return;
    }
    if (b & 2) {
        const int32_t count = p.g1_alt1();
        for (int32_t m = 0; m < count && p.Ok(); ++m) out.models.push_back(Id16(body ? p.g2_alt2() : p.g2_alt3()));
    }
    if (b & 4) {
        // The number of colours is not sent; it is the length of the type's own list. The wrong
        // type would therefore read the wrong number of bytes and misplace every later block. The
        // textures below work the same way.
        out.recolours = Array<int16_t>(type.m_recolDest.size());
        for (auto& r : out.recolours) r = int16_t(p.g2_alt2());
    }
    if (b & 8) {
        out.retextures = Array<int16_t>(type.m_retexDest.size());
        for (auto& r : out.retextures) r = int16_t(body ? p.g2_alt1() : p.g2_alt2());
    }
    if (b & 0x10) out.usePlayerModel = p.g1_alt3() == 1;
}

// The readers of the base animations, by their bit in the mask.
using Reader = uint16_t (SuperPacket::*)();
// Entry i reads the animation of mask bit i, so the order of this table is part of the wire
// format.
constexpr Reader kBaseAnimReaders[NpcExtendedInfo::BASE_ANIM_COUNT] = {
    &SuperPacket::g2_alt3, &SuperPacket::g2_alt2, &SuperPacket::g2_alt1, &SuperPacket::g2_alt3,
    &SuperPacket::g2_alt2, &SuperPacket::g2_alt2, &SuperPacket::g2_alt3, &SuperPacket::g2_alt3,
    &SuperPacket::g2_alt1, &SuperPacket::g2_alt3, &SuperPacket::g2_alt1, &SuperPacket::g2_alt3,
    &SuperPacket::g2_alt1, &SuperPacket::g2_alt2, &SuperPacket::g2_alt1,
};

}  // namespace

// A block whose flag is clear leaves its fields in out as they were, so the caller must consult
// out.flags before using them. The type may be null as long as no customisation block needs it.
NpcExtendedDecode DecodeNpcExtendedInfo(SuperPacket& p, const NpcType* type, NpcExtendedInfo& out) {
    using F = NpcExtendedInfo;
    shared_ptr<NpcType> transformed;
    uint32_t flags = p.g1();
    if (flags & F::SECOND_BYTE) flags |= uint32_t(p.g1()) << 8;
    // Tested after the second byte has been merged, so that a bit from that byte can also announce
    // the third.
    if (flags & F::THIRD_BYTE) flags |= uint32_t(p.g1()) << 16;
    out.flags = flags;

    if (flags & F::HITS) {
        const int32_t hits = p.g1_alt2();
        out.hitmarks.resize(size_t(hits));
        for (NpcExtendedInfo::Hitmark& hit : out.hitmarks) {
            hit = {};
            const int32_t t = p.gSmarts();
            // 32767 announces a double hitmark with four values, and 32766 one with no parts; any
            // other number is itself the type of a single one. The delay follows in all three
            // cases.
            if (t == 32767) {
                hit.type = p.gSmarts();
                hit.value = p.gSmarts();
                hit.type2 = p.gSmarts();
                hit.value2 = p.gSmarts();
            } else if (t != 32766) {
                hit.type = t;
                hit.value = p.gSmarts();
            }
            hit.delay = p.gSmarts();
        }
        const int32_t bars = p.g1_alt3();
        out.headbars.resize(size_t(bars));
        for (NpcExtendedInfo::Headbar& bar : out.headbars) {
            bar = {};
            bar.bar = p.gSmarts();
            bar.duration = p.gSmarts();
            if (bar.duration == 32767) {
                bar.clear = true;
            } else {
                bar.delay = p.gSmarts();
                bar.startFill = p.g1_alt2();
                // A bar with duration 0 sends no end fill, so it ends where it starts.
                bar.endFill = bar.duration > 0 ? p.g1_alt2() : bar.startFill;
            }
        }
    }
    if (flags & F::HEAD_CUSTOM) {
        if (!type) return NpcExtendedDecode::HEAD_WITHOUT_TYPE;
        ReadCustomisation(*type, false, p, out.head);
    }
    if (flags & F::FACE_COORD) {
        out.faceX = p.g2_alt2();
        out.faceZ = p.g2();
        out.faceInstant = p.g1_alt2() != 0;
    }
    if (flags & F::ANIM) {
        out.seq = Id16(p.g2());
        out.seqDelay = p.g1_alt3();
    }
    if (flags & F::SPOT_ANIMS) {
        out.spotAnims.clear();
        const int32_t count = p.g1_alt2();
        for (int32_t s = 0; s < count && p.Ok(); ++s) {
            NpcExtendedInfo::SpotAnim spot;
            spot.slot = p.g1_alt3();
            spot.id = p.g2_alt3();
            const uint32_t info = p.g4_alt1();
            // One word holds both values, the height signed in the upper half: 0xFFF6001E gives
            // height -10 and delay 30.
            spot.height = int32_t(int16_t(info >> 16));
            spot.delay = int32_t(info & 0xFFFF);
            out.spotAnims.push_back(spot);
        }
    }
    if (flags & F::TRANSFORM) {
        out.transformType = p.g2();
        // What follows in the block is read for the new type.
        if (p.Ok()) {
            // The shared pointer lives to the end of the function and keeps the raw type pointer
            // valid. The head block above was sized by the old type; the body block below uses
            // this one.
            transformed = NpcType::List(out.transformType);
            type = transformed.get();
        }
    }
    if (flags & F::FACE_ENTITY) {
        const int32_t low = p.g2_alt1();
        const int32_t high = p.g1_alt3();
        // A 24-bit value in two parts: low 0x1234 and high 0x01 give 0x011234. All 24 bits set
        // means no entity.
        const int32_t value = low + (high << 16);
        out.faceEntity = value == 0xFFFFFF ? -1 : value;
    }
    if (flags & F::EXACT_MOVE) {
        out.exactStartX = p.g1s_alt3();
        out.exactStartZ = p.g1s_alt3();
        out.exactEndX = p.g1s_alt2();
        out.exactEndZ = p.g1s_alt1();
        out.exactStartDelay = p.g2_alt1();
        out.exactEndDelay = p.g2();
        out.exactDirection = p.g2_alt3();
    }
    if (flags & F::BASE_ANIMS) {
        out.baseAnimMask = uint32_t(p.g4s_alt3());
        for (int32_t i = 0; i < F::BASE_ANIM_COUNT; ++i)
            out.baseAnims[size_t(i)] = (out.baseAnimMask & (1u << i)) ? int32_t((p.*kBaseAnimReaders[i])()) : -1;
    }
    if (flags & F::HEAD_ICONS) {
        const int32_t m = p.g1();
        out.headIconGroups.clear();
        out.headIconIndices.clear();
        for (int32_t i = 0; i < NPCHeadIconCustomisation::SLOTS; ++i) {
            int32_t group = -1, icon = -1;
            if (m & (1 << i)) {
                group = p.gSmart2or4s();
                icon = int16_t(p.gSmart1Or2Minus1());
            }
            // Slots without a bit get -1 in both lists, so that a position in either list is the
            // slot number.
            out.headIconGroups.push_back(group);
            out.headIconIndices.push_back(icon);
        }
    }
    if (flags & F::NAME) out.name = p.gStringCP1252ToUTF8(false);
    if (flags & F::SKIPPED) {
        // These six bytes are dropped, but they must be read so that the next block starts in the
        // right place.
        p.g2();
        p.g4();
    }
    if (flags & F::SAY) out.say = p.gStringCP1252ToUTF8(false);
    if (flags & F::TINT) {
        out.tintStartDelay = p.g2();
        out.tintEndDelay = p.g2();
        out.tintHue = p.g1s_alt2();
        out.tintSaturation = p.g1s_alt2();
        out.tintLuminance = p.g1s_alt2();
        out.tintAmount = p.g1s();
    }
    if (flags & F::BODY_CUSTOM) {
        if (!type) return NpcExtendedDecode::BODY_WITHOUT_TYPE;
        ReadCustomisation(*type, true, p, out.body);
    }
    if (flags & F::OPS) out.ops = p.g1_alt1();
    if (flags & F::COMBAT_LEVEL) out.combatLevel = p.g4s();
    // Failed reads are noticed here at the latest, so out may be partly filled whenever the result
    // is not OK.
    return p.Ok() ? NpcExtendedDecode::OK : NpcExtendedDecode::CUT_SHORT;
}

}  // namespace tvk::quellmark::messages
