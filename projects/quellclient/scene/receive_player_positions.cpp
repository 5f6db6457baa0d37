/*
 * Turns the server's player packets into players in the scene, in two stages: decoding reads a
 * whole update into a PlayerUpdate without changing the game, and only an update that reads to its
 * exact size is applied. GetAbsolutePlayerPositions has to come first, as it fills the high and
 * low resolution lists that tell DecodePositions whose bits come next. Applying replays the moves
 * in order, rebuilds both lists for the next update, applies the extended blocks and lastly runs
 * the script triggers. The static arrays are indexed by player index and carry state from one
 * update to the next, some of it outliving a player's time in view.
 */
#include "quellclient/scene/receive_player_positions.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "game/shared/chat/word_pack.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/script/script_runner.h"
#include "quellclient/social/friend_system.h"
#include "quellmark/clientlib/error/quellmark_client_error.h"
#include "quellmark/torvik3/core/utils/string_tools.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/vd2lib/constants/chat_crown_type.h"
#include "quellmark/vd2lib/constants/string_constants.h"

namespace tvk::quellmark {

using core::SuperPacket;
using vd2lib::ClientTriggerType;

// Bit 0 says the player was idle in the last update, bit 1 that it is idle in the one being
// applied; ApplyPlayerInfo shifts bit 1 down at the end. Bit 0 decides in which pass the player's
// bits are read, so a wrong value here puts the whole bit stream out of step.
std::array<uint8_t, ReceivePlayerPositions::MAX_PLAYERS> ReceivePlayerPositions::m_plStationary{};
// Speed for moves whose extended block names none. It belongs to the index and not to the
// ClientPlayer, so it survives the player leaving view; 1 until a block with flag 0x800 changes
// it.
std::array<int8_t, ReceivePlayerPositions::MAX_PLAYERS> ReceivePlayerPositions::m_plMoveSpeed = [] {
    std::array<int8_t, MAX_PLAYERS> speeds{};
    speeds.fill(1);
    return speeds;
}();
// The last appearance block received for each index, kept when the player is destroyed so that it
// can be dressed again on coming back into view.
std::array<std::shared_ptr<GamePacket>, ReceivePlayerPositions::MAX_PLAYERS> ReceivePlayerPositions::m_apCache;
int32_t ReceivePlayerPositions::m_lastNum = 0;
// Indices of the players in high resolution; only the first m_lastNum entries count. Together with
// the low resolution list it holds each index from 1 up exactly once, in ascending order after an
// update.
std::array<int32_t, ReceivePlayerPositions::MAX_PLAYERS> ReceivePlayerPositions::m_lastID{};
int32_t ReceivePlayerPositions::m_lastLowRes = 0;
std::array<int32_t, ReceivePlayerPositions::MAX_PLAYERS> ReceivePlayerPositions::m_lowResPlayerID{};
// Packed as level << 28 | regionX << 14 | regionZ, where a region is 8192 units a side. Stale
// while the player is in high resolution, and written afresh when it leaves.
std::array<int32_t, ReceivePlayerPositions::MAX_PLAYERS> ReceivePlayerPositions::m_lowResPosition{};
std::array<int32_t, ReceivePlayerPositions::MAX_PLAYERS> ReceivePlayerPositions::m_lowResFacing{};
std::array<int32_t, ReceivePlayerPositions::MAX_PLAYERS> ReceivePlayerPositions::m_lowResFaceEntity{};
// Players to announce once the update is fully applied. The login's placement puts the local
// player here, so that its trigger runs with the first update.
fixed_vector<int32_t, ReceivePlayerPositions::MAX_PLAYERS> ReceivePlayerPositions::m_newVisIDs;
fixed_vector<int32_t, ReceivePlayerPositions::MAX_PLAYERS> ReceivePlayerPositions::m_updatedRouteIDs;

namespace {

// The eight neighbours row by row from z -1 to z 1, leaving out the centre: code 0 is (-1, -1),
// code 4 is (1, 0). COARSE_STEP uses the same tables for whole regions.
constexpr int kWalkDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int kWalkDz[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
// The outer ring of a 5 by 5 square, in the same row order: code 7 is (-2, 0), code 8 is (2, 0).
// All 16 values of a 4-bit code have an entry, so no range check is needed.
constexpr int kRunDx[16] = {-2, -1, 0, 1, 2, -2, 2, -2, 2, -2, 2, -2, -1, 0, 1, 2};
constexpr int kRunDz[16] = {-2, -2, -2, -2, -2, -1, -1, 0, 0, 1, 1, 2, 2, 2, 2, 2};
// The 24-bit value with all bits set, as DecodeExtend joins it from 16 low and 8 high bits;
// ApplyExtend stores it as -1.
constexpr int32_t kNoFaceEntity = 0xFFFFFF;
// The fine positions the local player walks within; beyond them it jumps.
constexpr int32_t kLocalWalkMin = 1536;
// With 128 fine units to a route step the range is 12 * 128 to 92 * 128 - 1, which is steps 12 to
// 91.
constexpr int32_t kLocalWalkMax = 11775;

// A signed 5-bit value.
int32_t Signed5(uint32_t v) { return v >= 16 ? int32_t(v) - 32 : int32_t(v); }

// The character goes through unsigned char because std::isspace is undefined for negative values,
// which the bytes of UTF-8 text can be. Text of nothing but spaces ends up empty.
void Trim(std::string& text) {
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
}

// Works byte by byte, so characters of several UTF-8 bytes are not folded as a whole.
std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Reused by every update, so that its lists keep their storage.
PlayerUpdate g_update;

PlayerMove MakeMove(PlayerMove::Kind kind, int32_t index) {
    PlayerMove move;
    move.kind = kind;
    move.index = uint16_t(index);
    return move;
}

// The login's placement as read, held here until the packet is known to be complete. The entries
// for index 0 and the local player are not written and must not be used.
struct Placement {
    uint32_t local = 0;
    std::array<uint32_t, ReceivePlayerPositions::MAX_PLAYERS> coarse{};
};
Placement g_placement;

// The active player is set first, as the script is given no other argument to tell it whom the
// trigger is about.
void RunTrigger(ClientTriggerType::ID trigger, int32_t index) {
    ScriptRunner::SetActivePlayer(index);
    ScriptRunner::ExecuteScript(trigger, -1, -1, ScriptRunner::DEFAULT_MAX_OPS);
}

}  // namespace

// Empties what would otherwise pile up or be mistaken for this update's. The other fields keep old
// values and may be read only when their flag is set; updateSpeed needs its -1 because ApplyExtend
// looks at it without testing the flag.
void PlayerExtendedInfo::Clear(int32_t forIndex, uint32_t withFlags) {
    index = forIndex;
    flags = withFlags;
    appearance.reset();
    spotAnims.clear();
    chats.clear();
    hitmarks.clear();
    headbars.clear();
    updateSpeed = -1;
    sequence = -1;
}

// Forgets what was learnt about players per index, so that cached looks and speeds do not pass to
// whoever holds those indices next. The low resolution list is left to GetAbsolutePlayerPositions,
// which refills it.
void ReceivePlayerPositions::Reset() {
    m_lastNum = 0;
    for (auto& entry : m_apCache) entry.reset();
    m_plMoveSpeed.fill(1);
}

// Returns false with no move or extended block applied if any part of the update does not decode.
bool ReceivePlayerPositions::GetPlayerInfo(Client& client, SuperPacket& packet, int32_t size) {
    if (!DecodePlayerInfo(client, packet, size, g_update)) {
        // Nor do the triggers the login's placement left for this update fire.
        m_newVisIDs.clear();
        m_updatedRouteIDs.clear();
        return false;
    }
    // From here on nothing is checked for failure: the moves rely on the checks made while
    // decoding, such as that a moving player exists.
    ApplyPlayerInfo(client, g_update);
    return true;
}

// The client is const here because the bits are read against the players as the last update left
// them, even when an earlier move in the same update removes one.
bool ReceivePlayerPositions::DecodePlayerInfo(const Client& client, SuperPacket& packet, int32_t size,
                                              PlayerUpdate& out) {
    const uint64_t start = packet.GetPos();
    out.Clear();
    if (!DecodePositions(client, packet, out)) return false;
    if (!DecodeExtended(packet, out)) return false;
    const uint64_t read = packet.GetPos() - start;
    // An update that stops short is refused as well as one that overruns: bytes left over mean
    // that the lists here and the sender's disagree, and the moves read so far cannot be relied
    // on.
    if (!packet.Ok() || read != uint64_t(size)) {
        LOG_ERROR("Did not consume the correct number of bytes! %d expected, %d actual", size, int32_t(read));
        return false;
    }
    return true;
}

// Reads how many more players are idle after the one just read. Two bits choose the width of the
// count, so short runs cost little: 1 followed by the five bits of 7 means seven more, eight idle
// players in all.
int32_t ReceivePlayerPositions::ReadStationary(SuperPacket::Bit& bits) {
    switch (bits.gBit(2)) {
        case 0: return 0;
        case 1: return int32_t(bits.gBit(5));
        case 2: return int32_t(bits.gBit(8));
        default: return int32_t(bits.gBit(11));
    }
}

// Reads the moves in four passes: high resolution players active last time, high resolution idle,
// low resolution idle, low resolution active. Putting players idle last time together lets one
// skip count cover long runs. The lists and idle bits are only read here, so a player changing
// resolution is not met again in a later pass.
bool ReceivePlayerPositions::DecodePositions(const Client& client, SuperPacket& packet, PlayerUpdate& out) {
    for (int pass = 0; pass < 4; ++pass) {
        const bool highRes = pass < 2;
        const bool idleLast = pass == 1 || pass == 2;
        const int32_t count = highRes ? m_lastNum : m_lastLowRes;
        const std::array<int32_t, MAX_PLAYERS>& list = highRes ? m_lastID : m_lowResPlayerID;
        int32_t skip = 0;
        // Each pass is a bit section of its own: the reader ends with the
        // pass, which moves the position on to the next whole byte.
        SuperPacket::Bit bits(packet);
        for (int32_t k = 0; k < count; ++k) {
            const int32_t index = list[size_t(k)];
            // A player of the other group is passed over without using up the skip count, which
            // covers this pass's players alone.
            if (((m_plStationary[size_t(index)] & 1) != 0) != idleLast) continue;
            if (skip > 0) {
                --skip;
                // Skipped players still get a move, since it is ApplyMove that marks them idle for
                // the next update's grouping.
                out.moves.push_back(MakeMove(PlayerMove::IDLE, index));
                continue;
            }
            if (bits.gBit(1) == 1) {
                if (highRes) {
                    if (!DecodeHighRes(client, bits, index, out)) return false;
                } else {
                    bool added = false;
                    if (!DecodeLowRes(client, bits, index, out, added, false, false)) return false;
                    // A player that has just come into view gets an IDLE after its TO_HIGH_RES,
                    // which puts it among the idle players of the next update.
                    if (added) out.moves.push_back(MakeMove(PlayerMove::IDLE, index));
                }
            } else {
                out.moves.push_back(MakeMove(PlayerMove::IDLE, index));
                skip = ReadStationary(bits);
            }
            // Stops at the first overrun; otherwise the rest of the list would be decoded from
            // bits that are not there.
            if (!bits.Ok()) return false;
        }
        // A run may not reach past the end of its pass. One that does shows that the sender
        // counted more players in this group than the lists here hold.
        if (skip != 0) {
            LOG_ERROR("numstationary non-zero at %d of getplayerpositions - %i", pass, skip);
            return false;
        }
    }
    return packet.Ok();
}

// Reads one changed high resolution player: an extended bit, two bits of type, then the type's own
// bits. Type 0 has two meanings: with the extended bit the player stays put and has a block,
// without it the player leaves high resolution.
bool ReceivePlayerPositions::DecodeHighRes(const Client& client, SuperPacket::Bit& bits, int32_t index,
                                           PlayerUpdate& out) {
    if (client.GetPlayerTable().GetPlayer(index) == nullptr) {
        LOG_ERROR("high res player %d is missing", index);
        return false;
    }
    PlayerMove move = MakeMove(PlayerMove::STAY, index);
    move.extended = bits.gBit(1) == 1;
    const uint32_t type = bits.gBit(2);
    if (type == 0) {
        if (move.extended) {
            out.moves.push_back(move);
            return true;
        }
        // The local player must stay in high resolution, as the code that applies moves fetches it
        // from the player table.
        if (index == client.GetPlayerTable().GetLocalPlayerIndex()) {
            LOG_ERROR("Self was moved to low resolution!");
            return false;
        }
        out.moves.push_back(MakeMove(PlayerMove::TO_LOW_RES, index));
        // A player leaving may also have a low resolution change in the same update. It is queued
        // after TO_LOW_RES, so it is applied to the region that move has just stored.
        if (bits.gBit(1) == 1) {
            bool added = false;
            // The added flag is dropped, so a player that leaves and returns within one update
            // gets no IDLE and is read among the active players next time.
            return DecodeLowRes(client, bits, index, out, added, false, true);
        }
        return true;
    }
    if (type == 1) {
        move.kind = PlayerMove::WALK;
        move.code = bits.gBit(3);
    } else if (type == 2) {
        move.kind = PlayerMove::RUN;
        move.code = bits.gBit(4);
    } else if (bits.gBit(1) == 1) {
        move.kind = PlayerMove::JUMP_FAR;
        move.code = bits.gBit(30);
    } else {
        move.kind = PlayerMove::JUMP;
        move.code = bits.gBit(12);
    }
    if (!bits.Ok()) return false;
    out.moves.push_back(move);
    return true;
}

// Reads one low resolution change. Types 1 to 3 are coarse moves; type 0 brings the player into
// view, optionally after a nested coarse move. added tells the caller that the player entered high
// resolution. afterRemoval is set when a TO_LOW_RES is already queued for the same player.
bool ReceivePlayerPositions::DecodeLowRes(const Client& client, SuperPacket::Bit& bits, int32_t index,
                                          PlayerUpdate& out, bool& added, bool nested, bool afterRemoval) {
    added = false;
    const uint32_t type = bits.gBit(2);
    if (type == 0) {
        if (bits.gBit(1) == 1) {
            // Only one level of nesting can be meant; deeper ones would let a
            // message recurse without bound.
            if (nested) {
                LOG_ERROR("high res player when expecting low res");
                return false;
            }
            bool inner = false;
            // The nested coarse move is queued before TO_HIGH_RES, so the region is up to date
            // when the offsets within it are applied.
            if (!DecodeLowRes(client, bits, index, out, inner, true, afterRemoval)) return false;
            // The nested change must be a coarse one: if it also brought the player into view, the
            // player would be created twice.
            if (inner) {
                LOG_ERROR("high res player when expecting low res");
                return false;
            }
        }
        PlayerMove move = MakeMove(PlayerMove::TO_HIGH_RES, index);
        // 13 bits cover 0 to 8191, the whole side of a region, and fit the signed 16-bit fields.
        move.x = int16_t(bits.gBit(13));
        move.z = int16_t(bits.gBit(13));
        move.extended = bits.gBit(1) == 1;
        if (!bits.Ok()) return false;
        // After a removal the player is still in the table, because the queued TO_LOW_RES has not
        // been applied, so finding it there is no error.
        if (!afterRemoval && client.GetPlayerTable().GetPlayer(index) != nullptr) {
            LOG_ERROR("high res player when expecting low res");
            return false;
        }
        out.moves.push_back(move);
        added = true;
        return true;
    }
    PlayerMove move = MakeMove(PlayerMove::COARSE_LEVEL, index);
    if (type == 1) {
        move.code = bits.gBit(2);
    } else if (type == 2) {
        move.kind = PlayerMove::COARSE_STEP;
        move.code = bits.gBit(5);
    } else {
        move.kind = PlayerMove::COARSE_JUMP;
        move.code = bits.gBit(18);
    }
    if (!bits.Ok()) return false;
    out.moves.push_back(move);
    return true;
}

// The extended blocks follow the moves as whole bytes, in the order the moves flagged them. No
// index is sent with a block, so this order alone ties it to its player.
bool ReceivePlayerPositions::DecodeExtended(SuperPacket& packet, PlayerUpdate& out) {
    for (const PlayerMove& move : out.moves) {
        if (!move.extended) continue;
        uint32_t flags = packet.g1();
        // The flags take one to three bytes: bit 0x01 announces the second and bit 0x8000, itself
        // in the second, the third. These two bits have no field of their own.
        if (flags & 0x01) flags |= uint32_t(packet.g1()) << 8;
        if (flags & 0x8000) flags |= uint32_t(packet.g1()) << 16;
        if (!packet.Ok()) return false;
        // Blocks from earlier updates are used again before the list grows. The reference is taken
        // after growing, because growing may move the blocks.
        if (out.extendedCount == out.extended.size()) out.extended.emplace_back();
        PlayerExtendedInfo& info = out.extended[out.extendedCount++];
        info.Clear(move.index, flags);
        DecodeExtend(packet, info);
        if (!packet.Ok()) return false;
    }
    return true;
}

// Reads one chat message in either form. The two carry the same values but store their bytes
// differently, and only the newer one can have a colour pattern.
void ReceivePlayerPositions::DecodeChat(SuperPacket& packet, bool older, PlayerExtendedInfo& out) {
    PlayerExtendedInfo::Chat chat;
    chat.older = older;
    int32_t length;
    if (older) {
        chat.info = packet.g2_alt2();
        chat.crownId = packet.g1_alt2();
        chat.autoChat = packet.g1_alt2() == 1;
        length = packet.g1();
    } else {
        chat.info = packet.g2_alt3();
        chat.crownId = packet.g1_alt1();
        chat.autoChat = packet.g1() == 1;
        length = packet.g1_alt2();
    }
    const int32_t colour = chat.info >> 8;
    // Colours 13 to 20 bring 1 to 8 pattern bytes after the text: an info of 0x0F00 is colour 15,
    // hence 3 bytes.
    const int32_t patternLength = !older && colour >= 13 && colour <= 20 ? colour - 12 : 0;
    if (!packet.Ok()) return;
    // Checked before the text is resized and filled, so that a length promising more than the
    // packet holds fails it instead of being read.
    if (packet.GetPos() + uint64_t(length) + uint64_t(patternLength) > packet.GetSize()) {
        packet.Skip(uint64_t(length) + uint64_t(patternLength));  // fails the packet
        return;
    }
    chat.text.resize(size_t(length));
    packet.gArrayBuffer_alt2(chat.text.data(), 0, uint64_t(length));
    for (int32_t i = 0; i < patternLength; ++i) chat.pattern.push_back(uint8_t(packet.g1_alt3()));
    out.chats.push_back(std::move(chat));
}

// The blocks come in this fixed order, which is not the order of the flag bits; moving one would
// shift every field after it. Loops and groups test packet.Ok() so that a packet cut short stops
// adding entries.
void ReceivePlayerPositions::DecodeExtend(SuperPacket& packet, PlayerExtendedInfo& out) {
    const uint32_t flags = out.flags;
    if (flags & 0x08) {
        const uint32_t length = packet.g1();
        auto block = std::make_shared<GamePacket>(uint64_t(length));
        packet.gArrayBuffer_alt2(*block, length);
        if (!packet.Ok()) return;
        // Stored only once it is complete, since ApplyExtend caches any block that is set.
        out.appearance = std::move(block);
    }
    if (flags & 0x10000) {
        const int32_t count = packet.g1();
        for (int32_t i = 0; i < count && packet.Ok(); ++i) {
            PlayerExtendedInfo::SpotAnim spot;
            spot.slot = packet.g1_alt1();
            spot.id = packet.g2_alt3();
            spot.info = packet.g4_alt2();
            if (!packet.Ok()) return;
            out.spotAnims.push_back(spot);
        }
    }
    if (flags & 0x40) out.faceAngle = packet.g2_alt3();
    if (flags & 0x10) {
        const int32_t low = packet.g2_alt3();
        // The low 16 bits come first, then the high 8, giving a value of 24 bits.
        out.faceEntity = low + (packet.g1_alt1() << 16);
    }
    if (!packet.Ok()) return;
    if (flags & 0x1000) DecodeChat(packet, false, out);
    if (flags & 0x20) DecodeChat(packet, true, out);
    if (flags & 0x04) {
        const int32_t hitmarks = packet.g1();
        for (int32_t i = 0; i < hitmarks && packet.Ok(); ++i) {
            PlayerExtendedInfo::Hitmark hit;
            const int32_t t = packet.gSmarts();
            // 32767 announces two type and value pairs and 32766 none, leaving the Hitmark's
            // defaults; any other number is itself the type of a single pair. The delay follows in
            // all three cases.
            if (t == 32767) {
                hit.type = packet.gSmarts();
                hit.value = packet.gSmarts();
                hit.type2 = packet.gSmarts();
                hit.value2 = packet.gSmarts();
            } else if (t != 32766) {
                hit.type = t;
                hit.value = packet.gSmarts();
            }
            hit.delay = packet.gSmarts();
            if (!packet.Ok()) return;
            out.hitmarks.push_back(hit);
        }
        const int32_t headbars = packet.g1();
        for (int32_t i = 0; i < headbars && packet.Ok(); ++i) {
            PlayerExtendedInfo::Headbar bar;
            bar.bar = packet.gSmarts();
            bar.duration = packet.gSmarts();
            // A duration of 32767 removes the bar, and no further fields are sent for it.
            bar.clear = bar.duration == 32767;
            if (!bar.clear) {
                bar.delay = packet.gSmarts();
                bar.startFill = packet.g1_alt1();
                // A bar without duration has nothing to move towards, so its end fill is not sent
                // and equals the start.
                bar.endFill = bar.duration > 0 ? packet.g1() : bar.startFill;
            }
            if (!packet.Ok()) return;
            out.headbars.push_back(bar);
        }
    }
    if (flags & 0x200) {
        PlayerExtendedInfo::ExactMove& m = out.exactMove;
        m.startX = packet.g1s_alt3();
        m.startZ = packet.g1s_alt1();
        m.endX = packet.g1s();
        m.endZ = packet.g1s();
        m.startCycle = packet.g2_alt2();
        m.endCycle = packet.g2_alt2();
        m.direction = packet.g2_alt3();
    }
    if (flags & 0x800) out.moveSpeed = packet.g1s();
    if (!packet.Ok()) return;
    if (flags & 0x80) out.say = packet.gStringCP1252ToUTF8(false);
    if (flags & 0x4000) {
        PlayerExtendedInfo::Tint& t = out.tint;
        t.startCycle = packet.g2_alt1();
        t.endCycle = packet.g2_alt1();
        t.hue = packet.g1s_alt3();
        t.saturation = packet.g1s_alt2();
        t.luminance = packet.g1s_alt1();
        t.amount = packet.g1s_alt2();
    }
    if (flags & 0x2000) {
        out.namePrefix = packet.gStringCP1252ToUTF8(false);
        out.nameSuffix = packet.gStringCP1252ToUTF8(false);
        out.afterLevel = packet.gStringCP1252ToUTF8(false);
    }
    if (flags & 0x400) out.updateSpeed = packet.g1s();
    if (flags & 0x02) {
        const int32_t seq = packet.g2();
        out.sequenceDelay = packet.g1_alt1();
        // 65535 is sent for no sequence. The delay is read before this line and is there in either
        // case.
        out.sequence = seq == 65535 ? -1 : seq;
    }
}

// Applies a fully decoded update. Its steps depend on each other: moves create and destroy
// players, the lists follow from who is left, extended blocks need their players to exist, and
// scripts run last so that they see the finished state.
void ReceivePlayerPositions::ApplyPlayerInfo(Client& client, const PlayerUpdate& update) {
    for (const PlayerMove& move : update.moves) ApplyMove(client, move);
    m_lastNum = 0;
    m_lastLowRes = 0;
    for (int32_t index = 1; index < MAX_PLAYERS; ++index) {
        // The idle mark of this update becomes that of the last: 2 turns into 1, and a 1 not
        // renewed turns into 0. Doing it after all the moves keeps the two apart.
        m_plStationary[size_t(index)] >>= 1;
        if (client.GetPlayerTable().GetPlayer(index) != nullptr) m_lastID[size_t(m_lastNum++)] = index;
        else m_lowResPlayerID[size_t(m_lastLowRes++)] = index;
    }
    // Waits for all the moves, since a block says more about a player's final place, such as the
    // speed of a held move or offsets from where it ends.
    for (size_t i = 0; i < update.extendedCount; ++i) {
        const PlayerExtendedInfo& info = update.extended[i];
        ClientPlayer* player = client.GetPlayerTable().GetPlayer(info.index);
        TVK_ASSERT_MSG(player != nullptr, "extended information for player %d, whom the moves did not leave in view",
                       info.index);
        ApplyExtend(client, info, *player);
    }
    // Newly visible players show their name's highlight (their names came
    // with the extended information).
    for (const int32_t index : m_newVisIDs)
        if (ClientPlayer* player = client.GetPlayerTable().GetPlayer(index))
            client.GetWorldEffects().GetHighlightManager().OnPlayerAdded(*player);
    for (const int32_t index : m_newVisIDs) RunTrigger(ClientTriggerType::PLAYER_ADDED, index);
    m_newVisIDs.clear();
    for (const int32_t index : m_updatedRouteIDs) RunTrigger(ClientTriggerType::PLAYER_ROUTE_CHANGED, index);
    m_updatedRouteIDs.clear();
}

// Applies one move. The coarse kinds leave the switch and store the changed region below; the
// others return before that.
void ReceivePlayerPositions::ApplyMove(Client& client, const PlayerMove& move) {
    const int32_t index = move.index;
    int32_t& position = m_lowResPosition[size_t(index)];
    int32_t level = position >> 28;
    int32_t regionX = (position >> 14) & 0xff;
    int32_t regionZ = position & 0xff;
    switch (move.kind) {
        case PlayerMove::IDLE: m_plStationary[size_t(index)] |= 2; return;
        // Clears a move held in an earlier update, which ApplyExtend would otherwise add to the
        // route a second time.
        case PlayerMove::STAY: client.GetPlayerTable().GetPlayer(index)->m_pendingMove = false; return;
        case PlayerMove::TO_LOW_RES: {
            const ClientPlayer& player = *client.GetPlayerTable().GetPlayer(index);
            const int32_t x = client.GetBuildArea().GetOriginX() + player.m_routeX[0];
            const int32_t z = client.GetBuildArea().GetOriginZ() + player.m_routeZ[0];
            // The region is the absolute position divided by 8192: x 10000 gives region 1, and
            // coming back at offset 1808 gives 1 * 8192 + 1808 = 10000 again.
            position = player.m_level << 28 | (x >> 13) << 14 | (z >> 13);
            m_lowResFacing[size_t(index)] =
                player.m_pendingFaceAngle != -1 ? player.m_pendingFaceAngle : player.m_targetYaw;
            m_lowResFaceEntity[size_t(index)] = player.m_faceEntity;
            // Last, because the position and facing kept for its return are read from the player
            // this destroys.
            client.GetPlayerTable().DestroyPlayer(index);
            return;
        }
        case PlayerMove::WALK:
        case PlayerMove::RUN:
        case PlayerMove::JUMP:
        case PlayerMove::JUMP_FAR: ApplyHighResMove(client, move, *client.GetPlayerTable().GetPlayer(index)); return;
        case PlayerMove::COARSE_LEVEL: level += int32_t(move.code); break;
        case PlayerMove::COARSE_STEP:
            level += int32_t((move.code >> 3) & 3);
            regionX += kWalkDx[move.code & 7];
            regionZ += kWalkDz[move.code & 7];
            break;
        case PlayerMove::COARSE_JUMP:
            level += int32_t(move.code >> 16);
            regionX += int32_t((move.code >> 8) & 0xff);
            regionZ += int32_t(move.code & 0xff);
            break;
        case PlayerMove::TO_HIGH_RES: {
            ClientPlayer& player = client.GetPlayerTable().CreatePlayer(index);
            player.m_index = index;
            ApplyCachedAppearance(client, index, player);
            player.m_targetYaw = m_lowResFacing[size_t(index)];
            player.m_faceEntity = m_lowResFaceEntity[size_t(index)];
            player.m_routeSpeed[0] = m_plMoveSpeed[size_t(index)];
            player.m_level = level;
            player.InstantMove(regionX * 8192 + move.x - client.GetBuildArea().GetOriginX(),
                               regionZ * 8192 + move.z - client.GetBuildArea().GetOriginZ());
            // The player already stands at its place, so an extended block in this update must not
            // move it again.
            player.m_pendingMove = false;
            m_newVisIDs.push_back(index);
            m_updatedRouteIDs.push_back(index);
            return;
        }
    }
    // Each part wraps within its own bits, so a COARSE_JUMP can go backwards: regionX 5 plus 255
    // is 260, stored as 4. The masks also keep a step below 0 from spilling into the neighbouring
    // part.
    position = (level & 3) << 28 | (regionX & 0xff) << 14 | (regionZ & 0xff);
}

// Works out where the player ends, starting from the newest route step, then jumps there, walks
// there, or holds the move for ApplyExtend.
void ReceivePlayerPositions::ApplyHighResMove(Client& client, const PlayerMove& move, ClientPlayer& player) {
    const int32_t index = move.index;
    m_updatedRouteIDs.push_back(index);
    int32_t x = player.m_routeX[0];
    int32_t z = player.m_routeZ[0];
    const uint32_t v = move.code;
    if (move.kind == PlayerMove::WALK) {
        x += kWalkDx[v];
        z += kWalkDz[v];
    } else if (move.kind == PlayerMove::RUN) {
        x += kRunDx[v];
        z += kRunDz[v];
    } else {
        int32_t levelChange;
        if (move.kind == PlayerMove::JUMP_FAR) {
            levelChange = int32_t(v >> 28);
            const int32_t baseX = client.GetBuildArea().GetOriginX();
            const int32_t baseZ = client.GetBuildArea().GetOriginZ();
            // JUMP_FAR wraps in absolute coordinates of 14 bits, so the origin is added first and
            // taken off after. With origin 3200, x 50 and an offset of 16380, 19630 wraps to 3246,
            // which is 46 here: four steps back.
            x = int32_t((uint32_t(baseX + x) + (v >> 14)) & 0x3fff) - baseX;
            z = int32_t((uint32_t(baseZ + z) + v) & 0x3fff) - baseZ;
        } else {
            levelChange = int32_t(v >> 10);
            // Offsets run from -16 to 15; five bits holding 30 mean -2.
            x += Signed5((v >> 5) & 31);
            z += Signed5(v & 31);
        }
        // The level change is added modulo 4, so 3 means one level down.
        player.m_level = (player.m_level + levelChange) & 3;
        if (index == client.GetPlayerTable().GetLocalPlayerIndex()) client.GetPlayerTable().SetPlayerLevel(player.m_level);
    }
    // Tests where the local player is drawn now, not where the move leads. The jump also clears
    // the held move, so a speed in the extended block has no effect on it.
    if (index == client.GetPlayerTable().GetLocalPlayerIndex() && (player.m_x < kLocalWalkMin || player.m_x > kLocalWalkMax ||
                                                 player.m_z < kLocalWalkMin || player.m_z > kLocalWalkMax)) {
        player.InstantMove(x, z);
        player.m_pendingMove = false;
    } else if (move.extended) {
        // The block may name a speed for this move or measure an exact move from its end, so the
        // step is held until ApplyExtend has read both.
        player.m_pendingMove = true;
        player.m_pendingX = x;
        player.m_pendingZ = z;
    } else {
        player.m_pendingMove = false;
        player.AddToRoute(x, z, m_plMoveSpeed[size_t(index)]);
    }
}

// Sets up all players from the login's placement: the local one in high resolution, everyone else
// as a packed region. The local index must be known beforehand, since it decides whose entry is
// left out of the packet.
bool ReceivePlayerPositions::GetAbsolutePlayerPositions(Client& client, SuperPacket& packet) {
    const int32_t local = client.GetPlayerTable().GetLocalPlayerIndex();
    if (local <= 0 || local >= MAX_PLAYERS) {
        LOG_ERROR("The local player index %d is not a player index", local);
        return false;
    }
    {
        SuperPacket::Bit bits(packet);
        g_placement.local = bits.gBit(30);
        // The others follow in index order with no index sent. All are read before anything is
        // changed, so a packet cut short leaves the existing players alone.
        for (int32_t index = 1; index < MAX_PLAYERS; ++index)
            if (index != local) g_placement.coarse[size_t(index)] = bits.gBit(18);
    }
    if (!packet.Ok()) return false;
    // Everybody else starts in low resolution: players kept from before a
    // reconnection would contradict that and stop the next update.
    client.GetPlayerTable().ResetPlayers();
    const uint32_t v = g_placement.local;
    ClientPlayer& player = client.GetPlayerTable().CreatePlayer(local);
    client.GetPlayerTable().SetLocalPlayer(local);
    player.m_index = local;
    const int32_t level = int32_t(v >> 28);
    const int32_t x = int32_t((v >> 14) & 0x3fff) - client.GetBuildArea().GetOriginX();
    const int32_t z = int32_t(v & 0x3fff) - client.GetBuildArea().GetOriginZ();
    player.m_level = level;
    player.m_routeX[0] = x;
    player.m_routeZ[0] = z;
    const int32_t size = player.GetSize();
    // The fine position is the middle of the player's footprint: x 50 with size 1 is 50 * 128 + 64
    // = 6464.
    player.m_x = x * 128 + size * 64;
    player.m_z = z * 128 + size * 64;
    client.GetPlayerTable().SetPlayerLevel(level);
    ApplyCachedAppearance(client, local, player);
    m_newVisIDs.clear();
    m_updatedRouteIDs.clear();
    m_lastNum = 0;
    m_lastID[size_t(m_lastNum++)] = local;
    // Nobody counts as idle yet, so the first update's idle passes find no players.
    m_plStationary[size_t(local)] = 0;
    m_newVisIDs.push_back(local);
    m_lastLowRes = 0;
    for (int32_t index = 1; index < MAX_PLAYERS; ++index) {
        if (index == local) continue;
        const uint32_t coarse = g_placement.coarse[size_t(index)];
        // The 18 bits are 2 of level, 8 of x and 8 of z side by side; they are spread out to the
        // wider layout that ApplyMove unpacks.
        m_lowResPosition[size_t(index)] =
            int32_t((coarse >> 16) << 28 | ((coarse >> 8) & 0xff) << 14 | (coarse & 0xff));
        m_lowResFacing[size_t(index)] = 0;
        m_lowResFaceEntity[size_t(index)] = -1;
        m_lowResPlayerID[size_t(m_lastLowRes++)] = index;
        m_plStationary[size_t(index)] = 0;
    }
    return true;
}

// Dresses a newly created player in the last look received for its index. Without a cached block
// it stays as created until an extended block brings one.
void ReceivePlayerPositions::ApplyCachedAppearance(Client& client, int32_t index, ClientPlayer& player) {
    const std::shared_ptr<GamePacket>& cached = m_apCache[size_t(index)];
    if (!cached) return;
    if (!player.SetAppearance(*cached, client.GetPlayerTable().GetAppearanceRules())) return;
    if (index == client.GetPlayerTable().GetLocalPlayerIndex()) QuellmarkClientError::Get().SetUserName(player.GetName());
}

// Shows a message over the player and adds it to the chat box, or drops it. The player needs an
// appearance, as the ignore test and the chat line both use the name.
void ReceivePlayerPositions::ApplyChat(Client& client, const PlayerExtendedInfo::Chat& chat, int32_t index,
                                       ClientPlayer& player) {
    const int32_t colour = chat.info >> 8;
    const int32_t effect = chat.info & 0xff;
    // The crown id comes from the server: one the table lacks shows nothing.
    if (chat.crownId < 0 || chat.crownId >= constants::ChatCrownType::ENUM_SIZE) {
        LOG_WARN("Player %d chat with unknown crown %d", index, chat.crownId);
        return;
    }
    const constants::ChatCrownType& crown = *constants::ChatCrownType::FromId(chat.crownId);
    const bool ignored = crown.m_isFilterable && client.GetSocialLists().GetFriendSystem().IsIgnored(player.GetName());
    game::WordPack* wordPack = client.GetAssetLoader().GetAssets().GetWordPack();
    if (!player.HasAppearance() || ignored || client.GetPlayerTable().IsSpecialArea() || player.m_hidden ||
        wordPack == nullptr)
        return;
    // The text is unpacked from its own bytes alone: a length prefix that
    // promises more than they hold ends the text there.
    BucketPacket temp(chat.text.data(), uint64_t(chat.text.size()));
    std::string text;
    if (!wordPack->UnpackCP1252AsUTF8(text, temp)) {
        LOG_WARN("Player %d chat text does not unpack", index);
        return;
    }
    text = jstring::PixfontGeneric::Escape(text);
    core::stringtools::general::StringTools::ForceCapitalisationOfWords(text);
    Trim(text);
    player.m_chatText = text;
    player.m_chatColour = colour;
    player.m_chatEffect = effect;
    player.m_chatTimer = CHAT_TICKS;
    player.m_autoChat = chat.autoChat;
    player.m_chatFiltered = false;
    player.m_chatPattern.clear();
    for (const uint8_t step : chat.pattern) player.m_chatPattern.push_back(step);
    if (index != client.GetPlayerTable().GetLocalPlayerIndex() && crown.m_isFilterable) {
        const std::string& filter = client.GetPlayerTable().GetPublicChatFilter();
        // With a filter set, messages that do not contain it are marked. Only the text is lowered
        // here, so the filter has to be in lower case already. The line is added to the chat box
        // either way.
        player.m_chatFiltered = !filter.empty() && Lower(text).find(filter) == std::string::npos;
    }
    const int32_t type = crown.m_isModerator ? (chat.autoChat ? 91 : 1) : (chat.autoChat ? 90 : 2);
    std::string name = player.GetName();
    // The icon goes on a copy of the name, after the ignore test has used the plain one.
    if (crown.m_iconId != -1) name = StringConstants::TAG_IMG(crown.m_iconId) + name;
    client.AddChat(type, name, text);
}

// Applies one extended block to a player the moves left in view. Appearance comes before chat,
// which needs the name, and a new move speed is stored before the held move at the end, so that it
// already counts for that move.
void ReceivePlayerPositions::ApplyExtend(Client& client, const PlayerExtendedInfo& info, ClientPlayer& player) {
    const int32_t index = info.index;
    const uint32_t flags = info.flags;
    const int32_t loopCycle = client.GetGameSession().GetLoopCycle();
    if (info.appearance) {
        m_apCache[size_t(index)] = info.appearance;
        if (player.SetAppearance(*info.appearance, client.GetPlayerTable().GetAppearanceRules())) {
            if (index == client.GetPlayerTable().GetLocalPlayerIndex()) QuellmarkClientError::Get().SetUserName(player.GetName());
        } else {
            LOG_WARN("Player %d appearance block of %u bytes does not decode", index,
                     unsigned(info.appearance->GetSize()));
        }
    }
    // The upper half is a signed height: 0xFFF6 becomes -10. The lower half is an unsigned delay.
    for (const PlayerExtendedInfo::SpotAnim& spot : info.spotAnims)
        player.AddSpotAnim(spot.slot, spot.id, int32_t(int16_t(spot.info >> 16)), int32_t(spot.info & 0xffff),
                           loopCycle);
    if (flags & 0x40) {
        player.m_pendingFaceAngle = info.faceAngle;
        // A player standing still turns at once; one still on its route keeps the angle pending.
        if (player.m_routeLength == 0) {
            player.m_targetYaw = info.faceAngle;
            player.ClearPendingFacing();
        }
    }
    if (flags & 0x10) player.m_faceEntity = info.faceEntity == kNoFaceEntity ? -1 : info.faceEntity;
    for (const PlayerExtendedInfo::Chat& chat : info.chats) ApplyChat(client, chat, index, player);
    for (const PlayerExtendedInfo::Hitmark& hit : info.hitmarks)
        player.AddHitmark(hit.type, hit.value, hit.type2, hit.value2, loopCycle, hit.delay);
    for (const PlayerExtendedInfo::Headbar& bar : info.headbars) {
        if (bar.clear) player.ClearHeadbar(bar.bar);
        else player.AddHeadbar(bar.bar, loopCycle, bar.duration, bar.delay, bar.startFill, bar.endFill);
    }
    if (flags & 0x200) {
        const PlayerExtendedInfo::ExactMove& m = info.exactMove;
        int32_t fromX, fromZ;
        // Offsets count from where this update's move ends. If that step is still held, the route
        // is emptied and the step added at the end of this method; otherwise the current place
        // stays as the one route entry.
        if (player.m_pendingMove) {
            fromX = player.m_pendingX;
            fromZ = player.m_pendingZ;
            player.m_routeLength = 0;
        } else {
            fromX = player.m_routeX[0];
            fromZ = player.m_routeZ[0];
            player.m_routeLength = 1;
        }
        player.m_exactStartX = fromX + m.startX;
        player.m_exactStartZ = fromZ + m.startZ;
        player.m_exactEndX = fromX + m.endX;
        player.m_exactEndZ = fromZ + m.endZ;
        // Cycles are sent relative to now and stored as absolute loop cycles.
        player.m_exactStartCycle = m.startCycle + loopCycle;
        player.m_exactEndCycle = m.endCycle + loopCycle;
        player.m_exactDirection = m.direction;
        player.m_preanimSteps = 0;
    }
    if (flags & 0x800) m_plMoveSpeed[size_t(index)] = info.moveSpeed;
    if (flags & 0x80) {
        std::string say = info.say;
        // A leading ~ is cut off and sends the text to the chat box whoever says it; without it
        // only the local player's own words go there. The text over the head is set in every case,
        // replacing a chat message from the same block.
        if (!say.empty() && say[0] == '~') {
            say.erase(0, 1);
            client.AddChat(2, player.GetName(), say);
        } else if (index == client.GetPlayerTable().GetLocalPlayerIndex()) {
            client.AddChat(2, player.GetName(), say);
        }
        player.m_chatText = say;
        player.m_autoChat = false;
        player.m_chatEffect = 0;
        player.m_chatColour = 0;
        player.m_chatTimer = CHAT_TICKS;
    }
    if (flags & 0x4000) {
        const PlayerExtendedInfo::Tint& t = info.tint;
        player.m_tintStartCycle = t.startCycle + loopCycle;
        player.m_tintEndCycle = t.endCycle + loopCycle;
        player.m_tintHue = t.hue;
        player.m_tintSaturation = t.saturation;
        player.m_tintLuminance = t.luminance;
        player.m_tintAmount = t.amount;
    }
    if (flags & 0x2000) {
        player.m_namePrefix = info.namePrefix;
        player.m_nameSuffix = info.nameSuffix;
        player.m_afterLevel = info.afterLevel;
    }
    if (flags & 0x02) client.TriggerPlayerAnim(player, info.sequence, info.sequenceDelay);
    if (player.m_pendingMove) {
        // A speed given for this update alone goes before the lasting one and is not stored. As -1
        // stands for no speed, a -1 from the wire also falls back to the lasting one.
        const int32_t speed = info.updateSpeed != -1 ? info.updateSpeed : m_plMoveSpeed[size_t(index)];
        if (speed == INSTANT_MOVE_SPEED) player.InstantMove(player.m_pendingX, player.m_pendingZ);
        else player.AddToRoute(player.m_pendingX, player.m_pendingZ, int8_t(speed));
    }
}

}  // namespace tvk::quellmark
