/*
 * Builds the bytes of the player messages in three layers. An encoded appearance goes into a
 * PlayerExtended, EncodeExtended turns that into the bytes an Update carries, and
 * PlayerInfoEncoder appends those bytes behind its four bit-coded passes. The encoder has state:
 * AbsolutePositions resets it, and each Encode is coded against the state the one before left, so
 * payloads must be encoded in the order they are sent.
 */
#include "testworld/world_messages/player_messages.h"

#include "testworld/world_messages/message_writer.h"

#include <cstdlib>

namespace tvk::testworld {

namespace {

using Writer = MessageWriter;

// The position of a step in these tables is the direction code sent, so their order is part of the
// protocol. A walk of (1, 0) is code 4. The run tables hold the sixteen tiles on the edge of a 5
// by 5 square.
constexpr int kWalkDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int kWalkDz[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr int kRunDx[16] = {-2, -1, 0, 1, 2, -2, 2, -2, 2, -2, 2, -2, -1, 0, 1, 2};
constexpr int kRunDz[16] = {-2, -2, -2, -2, -2, -1, -1, 0, 0, 1, 1, 2, 2, 2, 2, 2};

// One slot value: 0 alone, else two bytes.
void Slot(Writer& w, uint16_t v) {
    // The offsets of 256 and 512 give a filled slot a nonzero high byte, which sets it apart from
    // the single 0.
    if (v == 0) w.P1(0);
    else w.P2(v);
}

int Direction(const int* dxs, const int* dzs, int count, int dx, int dz) {
    // The count must match the length of both tables. A step of (0, 0) is in neither pair and ends
    // in the abort.
    for (int d = 0; d < count; ++d)
        if (dxs[d] == dx && dzs[d] == dz) return d;
    std::abort();  // a test asked for a step the protocol cannot send
}

// Two selector bits give the width of the count that follows: none, 5, 8 or 11 bits. A run of 39
// is sent as selector 2 and 8 bits. At most 2047 players are visited, so 11 bits hold the longest
// run.
void WriteStationary(MessageWriter& bits, int run) {
    if (run == 0) bits.PBit(2, 0);
    else if (run < 32) bits.PBit(2, 1), bits.PBit(5, uint32_t(run));
    else if (run < 256) bits.PBit(2, 2), bits.PBit(8, uint32_t(run));
    else bits.PBit(2, 3), bits.PBit(11, uint32_t(run));
}

}  // namespace

Bytes EncodeAppearance(const AppearanceBlock& a, bool withBaseSlots) {
    Writer w;
    w.P1(a.bodyType);
    w.P1(uint8_t(a.overheadIcon1));
    w.P1(uint8_t(a.overheadIcon2));
    // An NPC look replaces all twelve slots by two values, 65535 where the first slot would be and
    // then the type. The base slots below are written either way.
    if (a.npcType >= 0) {
        w.P2(65535);
        w.P2(uint32_t(a.npcType));
    } else {
        for (uint16_t v : a.slots) Slot(w, v);
    }
    if (withBaseSlots)
        for (uint16_t v : a.baseSlots) Slot(w, v);
    for (uint8_t c : a.colours) w.P1(c);
    for (uint16_t anim : a.anims) w.P2(anim);
    w.PString(a.name);
    w.P1(a.combatLevel);
    w.P2(a.skillLevel);
    w.P1(a.hidden ? 1 : 0);
    w.P2(a.customisationMask);
    w.PBytes(a.customisations);
    w.PString(a.namePrefix);
    w.PString(a.nameSuffix);
    w.PString(a.afterLevel);
    w.P1(a.furtherValue);
    return w.GetBytes();
}

Bytes EncodeExtended(const PlayerExtended& e) {
    // The flags come before the blocks, so they are gathered first. The blocks then follow in a
    // fixed order that is not the order of their bits; moving one would shift all that is read
    // after it.
    uint32_t flags = 0;
    if (e.appearance) flags |= 0x08;
    if (!e.spotAnims.empty()) flags |= 0x10000;
    if (e.faceDirection) flags |= 0x40;
    if (e.faceEntity) flags |= 0x10;
    if (e.chat) flags |= e.chat->older ? 0x20 : 0x1000;
    if (e.hitmarksAndHeadbars) flags |= 0x04;
    if (e.exactMove) flags |= 0x200;
    if (e.standingSpeed) flags |= 0x800;
    if (e.say) flags |= 0x80;
    if (e.tint) flags |= 0x4000;
    if (e.menuStrings) flags |= 0x2000;
    if (e.updateSpeed) flags |= 0x400;
    if (e.anim) flags |= 0x02;
    // 0x8000 announces a third flag byte and 0x01 a second. Spot animations alone give 0x10000,
    // which becomes 0x18001 and is sent as 0x01, 0x80, 0x01; a say block alone stays the single
    // byte 0x80.
    if (flags > 0xFFFF) flags |= 0x8000;
    if (flags > 0xFF) flags |= 0x01;
    Writer w;
    w.P1(flags);
    if (flags & 0x01) w.P1(flags >> 8);
    if (flags & 0x8000) w.P1(flags >> 16);
    if (e.appearance) {
        // The length has one byte, so an appearance may take up to 255 bytes.
        w.P1(uint32_t(e.appearance->size()));
        // Each byte is shifted by 128 modulo 256: 0 goes out as 128 and 200 as 72.
        for (uint8_t b : *e.appearance) w.P1(int32_t(b) + 128);
    }
    if (!e.spotAnims.empty()) {
        w.P1(uint32_t(e.spotAnims.size()));
        for (const auto& s : e.spotAnims) w.P1Alt1(s.slot), w.P2Alt3(s.id), w.P4Alt2(s.info);
    }
    if (e.faceDirection) w.P2Alt3(*e.faceDirection);
    if (e.faceEntity) {
        // The value takes 24 bits, low 16 first and then the high 8. Any negative value becomes
        // 0xFFFFFF; 0x10005 is sent as 5 and then 1.
        const uint32_t v = *e.faceEntity < 0 ? 0xFFFFFFu : uint32_t(*e.faceEntity);
        w.P2Alt3(v & 0xFFFF);
        w.P1Alt1(v >> 16);
    }
    if (e.chat) {
        const auto& c = *e.chat;
        // Colour 2 with effect 1 gives 0x0201. The colour has to fit in eight bits to stay within
        // the two bytes sent.
        const uint32_t info = uint32_t(c.colour) << 8 | (c.effect & 0xFF);
        if (c.older) {
            w.P2Alt2(info);
            w.P1Alt2(c.crown);
            w.P1Alt2(c.autoChat);
            w.P1(uint32_t(c.packed.size()));
            for (uint8_t b : c.packed) w.P1(int32_t(b) + 128);
        } else {
            w.P2Alt3(info);
            w.P1Alt1(c.crown);
            w.P1(c.autoChat);
            w.P1Alt2(uint32_t(c.packed.size()));
            for (uint8_t b : c.packed) w.P1(int32_t(b) + 128);
            // No count precedes the pattern, so its size must agree with the colour: colour 15
            // needs three bytes. The older form above does not send it.
            for (uint8_t b : c.pattern) w.P1Alt3(b);
        }
    }
    // No length is added here, so the given bytes must show by themselves where they end.
    if (e.hitmarksAndHeadbars) w.PBytes(*e.hitmarksAndHeadbars);
    if (e.exactMove) {
        const auto& m = *e.exactMove;
        // The cast sends a negative offset as its two's complement byte, so -3 becomes 253.
        w.P1Alt3(uint8_t(m.startX));
        w.P1Alt1(uint8_t(m.startZ));
        w.P1(uint8_t(m.endX));
        w.P1(uint8_t(m.endZ));
        w.P2Alt2(m.startCycle);
        w.P2Alt2(m.endCycle);
        w.P2Alt3(m.direction);
    }
    if (e.standingSpeed) w.P1(uint8_t(*e.standingSpeed));
    if (e.say) w.PString(*e.say);
    if (e.tint) {
        const auto& t = *e.tint;
        w.P2Alt1(t.startCycle);
        w.P2Alt1(t.endCycle);
        w.P1Alt3(uint8_t(t.hue));
        w.P1Alt2(uint8_t(t.saturation));
        w.P1Alt1(uint8_t(t.luminance));
        w.P1Alt2(uint8_t(t.amount));
    }
    if (e.menuStrings)
        for (const std::string& s : *e.menuStrings) w.PString(s);
    if (e.updateSpeed) w.P1(uint8_t(*e.updateSpeed));
    if (e.anim) {
        w.P2(e.anim->first);
        w.P1Alt1(e.anim->second);
    }
    return w.GetBytes();
}

Bytes PlayerInfoEncoder::AbsolutePositions(int localIndex, int level, int x, int z,
                                           const std::map<int, std::array<int, 3>>& lowRes) {
    m_localIndex = localIndex;
    m_highRes.fill(false);
    m_stationary.fill(0);
    m_highRes[size_t(localIndex)] = true;
    MessageWriter bits;
    bits.BitStart();
    // Two bits of level, then 14 each of x and z. The level is not masked and must be 0 to 3.
    bits.PBit(30, uint32_t(level) << 28 | uint32_t(x & 0x3FFF) << 14 | uint32_t(z & 0x3FFF));
    // No index is sent: the reader counts along, so every index from 1 except the local player's
    // needs its 18 bits, even when nothing is known of it.
    for (int i = 1; i < MAX_PLAYERS; ++i) {
        if (i == localIndex) continue;
        const auto it = lowRes.find(i);
        m_lowRes[size_t(i)] = it != lowRes.end() ? it->second : std::array<int, 3>{0, 0, 0};
        const auto& p = m_lowRes[size_t(i)];
        bits.PBit(18, uint32_t(p[0] & 3) << 16 | uint32_t(p[1] & 0xFF) << 8 | uint32_t(p[2] & 0xFF));
    }
    bits.BitEnd();
    return bits.GetBytes();
}

// Passes 0 and 1 take the high resolution players, 2 and 3 the low. Passes 0 and 3 take those that
// were active in the last update, 1 and 2 those that were idle. Each index from 1 falls into
// exactly one pass, because wasHighRes is a snapshot and bit 0 of m_stationary does not change
// during the passes.
void PlayerInfoEncoder::WritePass(MessageWriter& bits, int pass, const std::array<bool, MAX_PLAYERS>& wasHighRes,
                                  const std::map<int, Update>& updates, std::vector<int>& extended) {
    const bool highRes = pass < 2;
    const bool idleLast = pass == 1 || pass == 2;
    std::vector<int> visited;
    for (int i = 1; i < MAX_PLAYERS; ++i)
        if (wasHighRes[size_t(i)] == highRes && ((m_stationary[size_t(i)] & 1) != 0) == idleLast) visited.push_back(i);
    for (size_t k = 0; k < visited.size();) {
        const int index = visited[k];
        const auto it = updates.find(index);
        if (it == updates.end()) {
            // An idle run: the first player's 0 bit and the count of the rest.
            size_t end = k + 1;
            while (end < visited.size() && updates.find(visited[end]) == updates.end()) ++end;
            // Bit 1 records idleness in this update. Bit 0 still holds that of the last one, which
            // the later passes select by.
            for (size_t j = k; j < end; ++j) m_stationary[size_t(visited[j])] |= 2;
            bits.PBit(1, 0);
            // Three idle players in a row are one 0 bit and a run of 2.
            WriteStationary(bits, int(end - k - 1));
            k = end;
            continue;
        }
        const Update& u = it->second;
        const bool ext = !u.extended.empty();
        if (ext) extended.push_back(index);
        bits.PBit(1, 1);
        if (highRes) {
            bits.PBit(1, ext ? 1 : 0);
            switch (u.kind) {
                // Move code 0 is shared with leaving high resolution. Only the extended bit tells
                // them apart, hence NONE needs extended information and TO_LOW_RES must have none.
                case Update::Kind::NONE:
                    bits.PBit(2, 0);
                    break;
                case Update::Kind::TO_LOW_RES:
                    bits.PBit(2, 0);
                    bits.PBit(1, 0);  // no coarse update follows
                    m_highRes[size_t(index)] = false;
                    break;
                case Update::Kind::WALK:
                    bits.PBit(2, 1);
                    bits.PBit(3, uint32_t(Direction(kWalkDx, kWalkDz, 8, u.dx, u.dz)));
                    break;
                case Update::Kind::RUN:
                    bits.PBit(2, 2);
                    bits.PBit(4, uint32_t(Direction(kRunDx, kRunDz, 16, u.dx, u.dz)));
                    break;
                case Update::Kind::JUMP:
                    bits.PBit(2, 3);
                    bits.PBit(1, u.far ? 1 : 0);
                    if (u.far) {
                        // The masks wrap negative offsets, so -1 is sent as 0x3FFF here and as 31
                        // in the near form, whose five bits limit it to -16..15.
                        bits.PBit(30, uint32_t(u.levelChange & 3) << 28 | uint32_t(u.dx & 0x3FFF) << 14 |
                                         uint32_t(u.dz & 0x3FFF));
                    } else {
                        bits.PBit(12, uint32_t(u.levelChange & 3) << 10 | uint32_t(u.dx & 31) << 5 | uint32_t(u.dz & 31));
                    }
                    break;
                default:
                    std::abort();
            }
        } else if (u.kind == Update::Kind::ADD) {
            bits.PBit(2, 0);
            auto& p = m_lowRes[size_t(index)];
            // A region is 8192 tiles wide: x = 10000 lies in region 1, and the remaining 1808 goes
            // into the 13 bits below.
            const std::array<int, 3> target = {u.level & 3, (u.x >> 13) & 0xFF, (u.z >> 13) & 0xFF};
            // Those 13 bits only make sense within the right region, so a stale coarse position is
            // corrected first.
            if (target != p) {
                bits.PBit(1, 1);
                bits.PBit(2, 3);
                // Differences wrap: going from region 255 to 0 sends 1.
                bits.PBit(18, uint32_t((target[0] - p[0]) & 3) << 16 | uint32_t((target[1] - p[1]) & 0xFF) << 8 |
                                 uint32_t((target[2] - p[2]) & 0xFF));
                p = target;
            } else {
                bits.PBit(1, 0);
            }
            bits.PBit(13, uint32_t(u.x & 0x1FFF));
            bits.PBit(13, uint32_t(u.z & 0x1FFF));
            bits.PBit(1, ext ? 1 : 0);
            m_highRes[size_t(index)] = true;
            // A player just added counts as idle, which places it in pass 1 of the next update.
            m_stationary[size_t(index)] |= 2;
        } else if (u.kind == Update::Kind::COARSE) {
            auto& p = m_lowRes[size_t(index)];
            bits.PBit(2, 3);
            bits.PBit(18, uint32_t(u.levelChange & 3) << 16 | uint32_t(u.dx & 0xFF) << 8 | uint32_t(u.dz & 0xFF));
            // The same wrapping is applied to the mirror, so a later ADD takes its difference from
            // the position the client holds.
            p = {(p[0] + u.levelChange) & 3, (p[1] + u.dx) & 0xFF, (p[2] + u.dz) & 0xFF};
        } else {
            // A low resolution player can only be added or moved coarsely.
            std::abort();
        }
        ++k;
    }
}

Bytes PlayerInfoEncoder::Encode(const std::map<int, Update>& updates) {
    MessageWriter out;
    // The passes go by the lists as the last update left them.
    const std::array<bool, MAX_PLAYERS> wasHighRes = m_highRes;
    std::vector<int> extended;
    for (int pass = 0; pass < 4; ++pass) {
        out.BitStart();
        WritePass(out, pass, wasHighRes, updates, extended);
        out.BitEnd();
    }
    // This update's idle bit moves down to bit 0 for the next update, and the old one drops out.
    for (int i = 1; i < MAX_PLAYERS; ++i) m_stationary[size_t(i)] >>= 1;
    // Extended information in the order the passes flagged it.
    for (const int index : extended) out.PBytes(updates.at(index).extended);
    return out.GetBytes();
}

}  // namespace tvk::testworld
