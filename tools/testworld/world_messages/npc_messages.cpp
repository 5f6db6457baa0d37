/*
 * Encodes NPC update messages: a bit-packed list of known NPCs and newly added ones, followed by
 * whole-byte blocks of extended information. FlagsOf derives from the filled fields which blocks
 * exist, and WriteExtended writes the flags and then those blocks in a fixed order.
 * EncodeNpcUpdate builds the two sections in separate writers and joins them. NpcWorldScript uses
 * it to produce a short sequence of messages in which each one depends on the NPC list left by the
 * one before.
 */
#include "testworld/world_messages/npc_messages.h"

#include "testworld/world_messages/message_writer.h"

namespace tvk::testworld {

namespace {

// Extended information flags, in the order their blocks are written.
constexpr uint32_t kHits = 0x80, kHeadCustom = 0x200, kFaceCoord = 0x20, kAnim = 0x40, kSpotAnims = 0x20000,
                   kTransform = 0x04, kFaceEntity = 0x10, kExactMove = 0x1000, kBaseAnims = 0x10000,
                   kHeadIcons = 0x40000, kName = 0x8000, kSkipped = 0x02, kSay = 0x01, kTint = 0x2000,
                   kBodyCustom = 0x100, kOps = 0x4000, kCombatLevel = 0x400;

// The hits flag forces the hits block even when both lists are empty; it then holds just the two
// counts.
uint32_t FlagsOf(const NpcExtended& e) {
    uint32_t f = 0;
    if (e.hits || !e.hitmarks.empty() || !e.headbars.empty()) f |= kHits;
    if (e.head) f |= kHeadCustom;
    if (e.faceCoord) f |= kFaceCoord;
    if (e.anim) f |= kAnim;
    if (e.spotAnims) f |= kSpotAnims;
    if (e.transform) f |= kTransform;
    if (e.faceEntity) f |= kFaceEntity;
    if (e.exactMove) f |= kExactMove;
    if (e.baseAnims) f |= kBaseAnims;
    if (e.headIcons) f |= kHeadIcons;
    if (e.name) f |= kName;
    if (e.skipped) f |= kSkipped;
    if (e.say) f |= kSay;
    if (e.tint) f |= kTint;
    if (e.body) f |= kBodyCustom;
    if (e.ops) f |= kOps;
    if (e.combatLevel) f |= kCombatLevel;
    // These two steps must stay in this order. Bit 0x800 announces the third flag byte and itself
    // lies in the second, so setting it must also lead to 0x08, which announces the second. Spot
    // animations alone give 0x20000, then 0x20800, then 0x20808, sent as 08 08 02.
    if (f & 0xFF0000) f |= 0x800;
    if (f & 0xFFFF00) f |= 0x08;
    return f;
}

// Head and body share the structure but not the byte forms: body switches the transform of the
// mask, the model ids and the retextures.
void WriteCustomisation(MessageWriter& w, const NpcCustomisation& c, bool body) {
    int32_t b = 0;
    if (c.clear) b |= 1;
    if (c.models) b |= 2;
    if (c.recolours) b |= 4;
    if (c.retextures) b |= 8;
    if (c.usePlayerModel) b |= 0x10;
    if (body)
        w.P1Alt1(b);
    else
        w.P1(b);
    // A clear ends the block after its mask byte, even if other bits are set in it.
    if (c.clear) return;
    if (c.models) {
        w.P1Alt1(int32_t(c.models->size()));
        for (int32_t m : *c.models) {
            const int32_t v = m == -1 ? 65535 : m;
            if (body)
                w.P2Alt2(v);
            else
                w.P2Alt3(v);
        }
    }
    // Unlike the models, recolours and retextures go out without a count, so their lengths must
    // match what the reader expects.
    if (c.recolours)
        for (int16_t r : *c.recolours) w.P2Alt2(r);
    if (c.retextures)
        for (int16_t r : *c.retextures) {
            if (body)
                w.P2Alt1(r);
            else
                w.P2Alt2(r);
        }
    if (c.usePlayerModel) w.P1Alt3(*c.usePlayerModel ? 1 : 0);
}

// The blocks carry no tags, so the reader relies on their order alone, which is not the numeric
// order of the flags. A new block needs its flag in FlagsOf and its write at the right place here.
void WriteExtended(MessageWriter& w, const NpcExtended& e) {
    const uint32_t flags = FlagsOf(e);
    w.P1(int32_t(flags & 0xFF));
    if (flags & 0x08) w.P1(int32_t((flags >> 8) & 0xFF));
    if (flags & 0x800) w.P1(int32_t((flags >> 16) & 0xFF));
    if (flags & kHits) {
        w.P1Alt2(int32_t(e.hitmarks.size()));
        for (const NpcHitmark& h : e.hitmarks) {
            // Values 32766 and 32767 stand where a type would be and select the entry's form: no
            // type or value at all, or two pairs of them. The delay follows in each form.
            if (h.empty) {
                w.PSmart1or2(32766);
            } else if (h.withSecond) {
                w.PSmart1or2(32767).PSmart1or2(h.type).PSmart1or2(h.value).PSmart1or2(h.type2).PSmart1or2(h.value2);
            } else {
                w.PSmart1or2(h.type).PSmart1or2(h.value);
            }
            w.PSmart1or2(h.delay);
        }
        w.P1Alt3(int32_t(e.headbars.size()));
        for (const NpcHeadbar& b : e.headbars) {
            w.PSmart1or2(b.bar).PSmart1or2(b.duration);
            // This duration ends the entry early, with no delay or fills. A duration of 0 has a
            // delay and a start fill but no end fill.
            if (b.duration == 32767) continue;
            w.PSmart1or2(b.delay).P1Alt2(b.startFill);
            if (b.duration > 0) w.P1Alt2(b.endFill);
        }
    }
    if (e.head) WriteCustomisation(w, *e.head, false);
    if (e.faceCoord) w.P2Alt2(e.faceCoord->x).P2(e.faceCoord->z).P1Alt2(e.faceCoord->instant ? 1 : 0);
    if (e.anim) w.P2(e.anim->seq == -1 ? 65535 : e.anim->seq).P1Alt3(e.anim->delay);
    if (e.spotAnims) {
        w.P1Alt2(int32_t(e.spotAnims->size()));
        for (const NpcSpotAnim& s : *e.spotAnims)
            w.P1Alt3(s.slot).P2Alt3(s.id).P4Alt1((uint32_t(s.height) << 16) | (uint32_t(s.delay) & 0xFFFF));
    }
    if (e.transform) w.P2(*e.transform);
    if (e.faceEntity) {
        // No entity is 24 bits of ones. The low 16 bits go first and the high byte follows as 128
        // - 255, so the bytes are FF FF 81.
        const int32_t v = *e.faceEntity == -1 ? 0xFFFFFF : *e.faceEntity;
        w.P2Alt1(v & 0xFFFF).P1Alt3(v >> 16);
    }
    if (e.exactMove) {
        const NpcExtended::ExactMove& m = *e.exactMove;
        w.P1Alt3(m.startX).P1Alt3(m.startZ).P1Alt2(m.endX).P1Alt1(m.endZ);
        w.P2Alt1(m.startDelay).P2(m.endDelay).P2Alt3(m.direction);
    }
    if (e.baseAnims) {
        const NpcExtended::BaseAnims& b = *e.baseAnims;
        w.P4Alt3(b.mask);
        // The reader of each field, in order: 1 = alt1, 2 = alt2, 3 = alt3.
        static constexpr int kReaders[15] = {3, 2, 1, 3, 2, 2, 3, 3, 1, 3, 1, 3, 1, 2, 1};
        // Only animations whose mask bit is set are written, and the table is indexed by bit
        // number, not by how many were written. Mask 0x5 sends animation 0 in alt3 form and
        // animation 2 in alt1 form.
        for (int i = 0; i < 15; ++i) {
            if (!(b.mask & (1u << i))) continue;
            const int32_t v = b.anims[size_t(i)];
            if (kReaders[i] == 1) w.P2Alt1(v);
            if (kReaders[i] == 2) w.P2Alt2(v);
            if (kReaders[i] == 3) w.P2Alt3(v);
        }
    }
    if (e.headIcons) {
        // Each set bit is followed by a group and index pair, lowest bit first.
        w.P1(int32_t(e.headIcons->mask));
        for (size_t i = 0; i < 8; ++i)
            if (e.headIcons->mask & (1u << i))
                w.PSmart2or4s(e.headIcons->groups[i]).PSmart1Or2Minus1(e.headIcons->indices[i]);
    }
    if (e.name) w.PString(*e.name);
    if (e.skipped) w.P2(0).P4(0);
    if (e.say) w.PString(*e.say);
    if (e.tint) {
        const NpcExtended::Tint& t = *e.tint;
        w.P2(t.startDelay).P2(t.endDelay).P1Alt2(t.hue).P1Alt2(t.saturation).P1Alt2(t.luminance).P1(t.amount);
    }
    if (e.body) WriteCustomisation(w, *e.body, true);
    if (e.ops) w.P1Alt1(*e.ops);
    if (e.combatLevel) w.P4(uint32_t(*e.combatLevel));
}

}  // namespace

std::vector<uint8_t> EncodeNpcExtended(const NpcExtended& extended) {
    MessageWriter w;
    WriteExtended(w, extended);
    return w.GetBytes();
}

std::vector<uint8_t> EncodeNpcUpdate(const NpcUpdate& update) {
    // The blocks get their own writer because they must start on a byte boundary after the bit
    // section, and their size is needed before that section can be finished. They carry no NPC
    // index, so update.extended must be in the order of the entries that announce them.
    MessageWriter extended;
    for (const NpcExtended& e : update.extended) WriteExtended(extended, e);

    MessageWriter w;
    w.BitStart();
    // An explicit knownCount replaces the list's size in the message but does not change how many
    // entries are written below.
    w.PBit(8, uint32_t(update.knownCount.value_or(int32_t(update.known.size()))));
    using Kind = NpcKnownMove::Kind;
    for (const NpcKnownMove& m : update.known) {
        if (m.kind == Kind::STAY) {
            w.PBit(1, 0);
            continue;
        }
        w.PBit(1, 1);
        switch (m.kind) {
        // FLAG_ONLY and REMOVE use continue, not break, to skip the extended bit that the moving
        // kinds write after the switch.
        case Kind::FLAG_ONLY: w.PBit(2, 0); continue;
        case Kind::REMOVE: w.PBit(2, 3); continue;
        case Kind::WALK: w.PBit(2, 1).PBit(3, uint32_t(m.direction)); break;
        case Kind::CRAWL: w.PBit(2, 2).PBit(1, 0).PBit(3, uint32_t(m.direction)); break;
        case Kind::RUN: w.PBit(2, 2).PBit(1, 1).PBit(3, uint32_t(m.direction)).PBit(3, uint32_t(m.direction2)); break;
        case Kind::STAY: break;
        }
        w.PBit(1, m.extended ? 1 : 0);
    }
    const int32_t offsetBits = update.largeView ? 8 : 5;
    // Cuts a signed offset to the field's width in two's complement: -3 becomes 29 in five bits,
    // or 253 in eight.
    const uint32_t offsetMask = (1u << offsetBits) - 1;
    for (const NpcAdded& a : update.added) {
        w.PBit(16, a.index);
        w.PBit(offsetBits, uint32_t(a.dx) & offsetMask);
        w.PBit(1, a.creationCycle ? 1 : 0);
        if (a.creationCycle) w.PBit(32, *a.creationCycle);
        w.PBit(1, a.jump ? 1 : 0);
        w.PBit(3, uint32_t(a.direction));
        w.PBit(14, a.type);
        w.PBit(1, a.extended ? 1 : 0);
        w.PBit(offsetBits, uint32_t(a.dz) & offsetMask);
    }
    // The client reads on while 28 bits or more remain, so the marker goes
    // where what follows the list would leave that many.
    const size_t bitsLeft = ((w.BitPosition() + 7) / 8 + extended.Size()) * 8 - w.BitPosition();
    // The remaining bits are the padding to the next byte plus the extended blocks. A message of
    // 29 bits without blocks leaves 3, so it gets no marker. The marker fills the 16 bits of an
    // index, so 65535 can't be used as a real one.
    if (bitsLeft >= 28) w.PBit(16, 65535);
    w.BitEnd();
    std::vector<uint8_t> out = w.GetBytes();
    out.insert(out.end(), extended.GetBytes().begin(), extended.GetBytes().end());
    return out;
}

// The three messages must be applied in order, as known entries are matched to NPCs by position:
// the first adds three NPCs, the second moves two and removes the last, and the third lists the
// two that remain.
std::vector<NpcScriptMessage> NpcWorldScript() {
    using Kind = NpcKnownMove::Kind;
    NpcUpdate appear;
    const int32_t offsets[3][2] = {{2, 1}, {-3, 4}, {5, -2}};
    for (uint16_t i = 0; i < 3; ++i) {
        NpcAdded a;
        a.index = uint16_t(101 + i);
        a.dx = offsets[i][0];
        a.dz = offsets[i][1];
        a.direction = 6;
        a.type = i;
        // Only the first NPC announces a block, matching the single entry in appear.extended.
        a.extended = i == 0;
        appear.added.push_back(a);
    }
    NpcExtended guard;
    guard.name = "Gate guard";
    guard.say = "Halt! Who goes there?";
    appear.extended = {guard};

    NpcUpdate move;
    move.known = {{Kind::WALK, 4}, {Kind::RUN, 1, 1}, {Kind::REMOVE}};

    NpcUpdate hit;
    hit.known = {{Kind::FLAG_ONLY}, {Kind::STAY}};
    NpcExtended struck;
    struck.hitmarks = {{false, false, 0, 7, 0, 0, 0}};
    struck.headbars = {{0, 0, 0, 20, 20}};
    hit.extended = {struck};

    return {{ServerProt::NPC_INFO, EncodeNpcUpdate(appear)},
            {ServerProt::NPC_INFO, EncodeNpcUpdate(move)},
            {ServerProt::NPC_INFO, EncodeNpcUpdate(hit)}};
}

}  // namespace tvk::testworld
