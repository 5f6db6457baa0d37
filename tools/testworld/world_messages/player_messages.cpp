#include "testworld/world_messages/player_messages.h"

#include <cstdlib>

namespace tvk::testworld {

// Bits most significant first, as the client's bit reader takes them.
class BitWriter {
public:
    void Put(int count, uint32_t value) {
        for (int i = count - 1; i >= 0; --i) {
            if (m_bit == 0) m_bytes.push_back(0);
            if ((value >> i) & 1u) m_bytes.back() |= uint8_t(0x80u >> m_bit);
            m_bit = (m_bit + 1) & 7;
        }
    }
    // Ends the block on a whole byte.
    Bytes Finish() {
        m_bit = 0;
        return m_bytes;
    }

private:
    Bytes m_bytes;
    int m_bit = 0;
};

namespace {

struct Writer {
    Bytes b;
    void p1(uint32_t v) { b.push_back(uint8_t(v)); }
    void p2(uint32_t v) { p1(v >> 8), p1(v); }
    void p4(uint32_t v) { p2(v >> 16), p2(v); }
    void p1_alt1(uint32_t v) { p1(v + 128); }
    void p1_alt2(uint32_t v) { p1(0 - v); }
    void p1_alt3(uint32_t v) { p1(128 - v); }
    void p2_alt1(uint32_t v) { p1(v), p1(v >> 8); }
    void p2_alt2(uint32_t v) { p1(v >> 8), p1(v + 128); }
    void p2_alt3(uint32_t v) { p1(v + 128), p1(v >> 8); }
    void p4_alt2(uint32_t v) { p1(v >> 8), p1(v), p1(v >> 24), p1(v >> 16); }
    void smart(uint32_t v) { v < 128 ? p1(v) : p2(v + 32768); }
    void str(const std::string& s) {
        for (char c : s) p1(uint8_t(c));
        p1(0);
    }
    void raw(const Bytes& bytes) { b.insert(b.end(), bytes.begin(), bytes.end()); }
    void slot(uint16_t v) { v == 0 ? p1(0) : p2(v); }
};

constexpr int kWalkDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int kWalkDz[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr int kRunDx[16] = {-2, -1, 0, 1, 2, -2, 2, -2, 2, -2, 2, -2, -1, 0, 1, 2};
constexpr int kRunDz[16] = {-2, -2, -2, -2, -2, -1, -1, 0, 0, 1, 1, 2, 2, 2, 2, 2};

int Direction(const int* dxs, const int* dzs, int count, int dx, int dz) {
    for (int d = 0; d < count; ++d)
        if (dxs[d] == dx && dzs[d] == dz) return d;
    std::abort();  // a test asked for a step the protocol cannot send
}

void WriteStationary(BitWriter& bits, int run) {
    if (run == 0) bits.Put(2, 0);
    else if (run < 32) bits.Put(2, 1), bits.Put(5, uint32_t(run));
    else if (run < 256) bits.Put(2, 2), bits.Put(8, uint32_t(run));
    else bits.Put(2, 3), bits.Put(11, uint32_t(run));
}

}  // namespace

Bytes EncodeAppearance(const AppearanceBlock& a, bool withBaseSlots) {
    Writer w;
    w.p1(a.bodyType);
    w.p1(uint8_t(a.overheadIcon1));
    w.p1(uint8_t(a.overheadIcon2));
    if (a.npcType >= 0) {
        w.p2(65535);
        w.p2(uint32_t(a.npcType));
    } else {
        for (uint16_t v : a.slots) w.slot(v);
    }
    if (withBaseSlots)
        for (uint16_t v : a.baseSlots) w.slot(v);
    for (uint8_t c : a.colours) w.p1(c);
    for (uint16_t anim : a.anims) w.p2(anim);
    w.str(a.name);
    w.p1(a.combatLevel);
    w.p2(a.skillLevel);
    w.p1(a.hidden ? 1 : 0);
    w.p2(a.customisationMask);
    w.raw(a.customisations);
    w.str(a.namePrefix);
    w.str(a.nameSuffix);
    w.str(a.afterLevel);
    w.p1(a.furtherValue);
    return w.b;
}

Bytes EncodeExtended(const PlayerExtended& e) {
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
    if (flags > 0xFFFF) flags |= 0x8000;
    if (flags > 0xFF) flags |= 0x01;
    Writer w;
    w.p1(flags);
    if (flags & 0x01) w.p1(flags >> 8);
    if (flags & 0x8000) w.p1(flags >> 16);
    if (e.appearance) {
        w.p1(uint32_t(e.appearance->size()));
        for (uint8_t b : *e.appearance) w.p1(b + 128u);
    }
    if (!e.spotAnims.empty()) {
        w.p1(uint32_t(e.spotAnims.size()));
        for (const auto& s : e.spotAnims) w.p1_alt1(s.slot), w.p2_alt3(s.id), w.p4_alt2(s.info);
    }
    if (e.faceDirection) w.p2_alt3(*e.faceDirection);
    if (e.faceEntity) {
        const uint32_t v = *e.faceEntity < 0 ? 0xFFFFFFu : uint32_t(*e.faceEntity);
        w.p2_alt3(v & 0xFFFF);
        w.p1_alt1(v >> 16);
    }
    if (e.chat) {
        const auto& c = *e.chat;
        const uint32_t info = uint32_t(c.colour) << 8 | (c.effect & 0xFF);
        if (c.older) {
            w.p2_alt2(info);
            w.p1_alt2(c.crown);
            w.p1_alt2(c.autoChat);
            w.p1(uint32_t(c.packed.size()));
            for (uint8_t b : c.packed) w.p1(b + 128u);
        } else {
            w.p2_alt3(info);
            w.p1_alt1(c.crown);
            w.p1(c.autoChat);
            w.p1_alt2(uint32_t(c.packed.size()));
            for (uint8_t b : c.packed) w.p1(b + 128u);
            for (uint8_t b : c.pattern) w.p1_alt3(b);
        }
    }
    if (e.hitmarksAndHeadbars) w.raw(*e.hitmarksAndHeadbars);
    if (e.exactMove) {
        const auto& m = *e.exactMove;
        w.p1_alt3(uint8_t(m.startX));
        w.p1_alt1(uint8_t(m.startZ));
        w.p1(uint8_t(m.endX));
        w.p1(uint8_t(m.endZ));
        w.p2_alt2(m.startCycle);
        w.p2_alt2(m.endCycle);
        w.p2_alt3(m.direction);
    }
    if (e.standingSpeed) w.p1(uint8_t(*e.standingSpeed));
    if (e.say) w.str(*e.say);
    if (e.tint) {
        const auto& t = *e.tint;
        w.p2_alt1(t.startCycle);
        w.p2_alt1(t.endCycle);
        w.p1_alt3(uint8_t(t.hue));
        w.p1_alt2(uint8_t(t.saturation));
        w.p1_alt1(uint8_t(t.luminance));
        w.p1_alt2(uint8_t(t.amount));
    }
    if (e.menuStrings)
        for (const std::string& s : *e.menuStrings) w.str(s);
    if (e.updateSpeed) w.p1(uint8_t(*e.updateSpeed));
    if (e.anim) {
        w.p2(e.anim->first);
        w.p1_alt1(e.anim->second);
    }
    return w.b;
}

Bytes PlayerInfoEncoder::AbsolutePositions(int localIndex, int level, int x, int z,
                                           const std::map<int, std::array<int, 3>>& lowRes) {
    m_localIndex = localIndex;
    m_highRes.fill(false);
    m_stationary.fill(0);
    m_highRes[size_t(localIndex)] = true;
    BitWriter bits;
    bits.Put(30, uint32_t(level) << 28 | uint32_t(x & 0x3FFF) << 14 | uint32_t(z & 0x3FFF));
    for (int i = 1; i < MAX_PLAYERS; ++i) {
        if (i == localIndex) continue;
        const auto it = lowRes.find(i);
        m_lowRes[size_t(i)] = it != lowRes.end() ? it->second : std::array<int, 3>{0, 0, 0};
        const auto& p = m_lowRes[size_t(i)];
        bits.Put(18, uint32_t(p[0] & 3) << 16 | uint32_t(p[1] & 0xFF) << 8 | uint32_t(p[2] & 0xFF));
    }
    return bits.Finish();
}

void PlayerInfoEncoder::WritePass(BitWriter& bits, int pass, const std::array<bool, MAX_PLAYERS>& wasHighRes,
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
            for (size_t j = k; j < end; ++j) m_stationary[size_t(visited[j])] |= 2;
            bits.Put(1, 0);
            WriteStationary(bits, int(end - k - 1));
            k = end;
            continue;
        }
        const Update& u = it->second;
        const bool ext = !u.extended.empty();
        if (ext) extended.push_back(index);
        bits.Put(1, 1);
        if (highRes) {
            bits.Put(1, ext ? 1 : 0);
            switch (u.kind) {
                case Update::Kind::NONE:
                    bits.Put(2, 0);
                    break;
                case Update::Kind::TO_LOW_RES:
                    bits.Put(2, 0);
                    bits.Put(1, 0);  // no coarse update follows
                    m_highRes[size_t(index)] = false;
                    break;
                case Update::Kind::WALK:
                    bits.Put(2, 1);
                    bits.Put(3, uint32_t(Direction(kWalkDx, kWalkDz, 8, u.dx, u.dz)));
                    break;
                case Update::Kind::RUN:
                    bits.Put(2, 2);
                    bits.Put(4, uint32_t(Direction(kRunDx, kRunDz, 16, u.dx, u.dz)));
                    break;
                case Update::Kind::JUMP:
                    bits.Put(2, 3);
                    bits.Put(1, u.far ? 1 : 0);
                    if (u.far) {
                        bits.Put(30, uint32_t(u.levelChange & 3) << 28 | uint32_t(u.dx & 0x3FFF) << 14 |
                                         uint32_t(u.dz & 0x3FFF));
                    } else {
                        bits.Put(12, uint32_t(u.levelChange & 3) << 10 | uint32_t(u.dx & 31) << 5 | uint32_t(u.dz & 31));
                    }
                    break;
                default:
                    std::abort();
            }
        } else if (u.kind == Update::Kind::ADD) {
            bits.Put(2, 0);
            auto& p = m_lowRes[size_t(index)];
            const std::array<int, 3> target = {u.level & 3, (u.x >> 13) & 0xFF, (u.z >> 13) & 0xFF};
            if (target != p) {
                bits.Put(1, 1);
                bits.Put(2, 3);
                bits.Put(18, uint32_t((target[0] - p[0]) & 3) << 16 | uint32_t((target[1] - p[1]) & 0xFF) << 8 |
                                 uint32_t((target[2] - p[2]) & 0xFF));
                p = target;
            } else {
                bits.Put(1, 0);
            }
            bits.Put(13, uint32_t(u.x & 0x1FFF));
            bits.Put(13, uint32_t(u.z & 0x1FFF));
            bits.Put(1, ext ? 1 : 0);
            m_highRes[size_t(index)] = true;
            m_stationary[size_t(index)] |= 2;
        } else if (u.kind == Update::Kind::COARSE) {
            auto& p = m_lowRes[size_t(index)];
            bits.Put(2, 3);
            bits.Put(18, uint32_t(u.levelChange & 3) << 16 | uint32_t(u.dx & 0xFF) << 8 | uint32_t(u.dz & 0xFF));
            p = {(p[0] + u.levelChange) & 3, (p[1] + u.dx) & 0xFF, (p[2] + u.dz) & 0xFF};
        } else {
            std::abort();
        }
        ++k;
    }
}

Bytes PlayerInfoEncoder::Encode(const std::map<int, Update>& updates) {
    Bytes out;
    // The passes go by the lists as the last update left them.
    const std::array<bool, MAX_PLAYERS> wasHighRes = m_highRes;
    std::vector<int> extended;
    for (int pass = 0; pass < 4; ++pass) {
        BitWriter bits;
        WritePass(bits, pass, wasHighRes, updates, extended);
        const Bytes block = bits.Finish();
        out.insert(out.end(), block.begin(), block.end());
    }
    for (int i = 1; i < MAX_PLAYERS; ++i) m_stationary[size_t(i)] >>= 1;
    // Extended information in the order the passes flagged it.
    for (const int index : extended) {
        const Bytes& block = updates.at(index).extended;
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

}  // namespace tvk::testworld
