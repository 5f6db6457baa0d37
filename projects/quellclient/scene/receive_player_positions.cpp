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
#include "quellmark/torvik3/core/stringtools/string_tools.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/vd2lib/constants/chat_crown_type.h"
#include "quellmark/vd2lib/constants/string_constants.h"

namespace tvk::quellmark {

using core::SuperPacket;
using vd2lib::ClientTriggerType;

std::array<uint8_t, ReceivePlayerPositions::MAX_PLAYERS> ReceivePlayerPositions::m_plStationary{};
std::array<int8_t, ReceivePlayerPositions::MAX_PLAYERS> ReceivePlayerPositions::m_plMoveSpeed = [] {
    std::array<int8_t, MAX_PLAYERS> speeds{};
    speeds.fill(1);
    return speeds;
}();
std::array<std::shared_ptr<GamePacket>, ReceivePlayerPositions::MAX_PLAYERS> ReceivePlayerPositions::m_apCache;
int32_t ReceivePlayerPositions::m_lastNum = 0;
std::array<int32_t, ReceivePlayerPositions::MAX_PLAYERS> ReceivePlayerPositions::m_lastID{};
int32_t ReceivePlayerPositions::m_lastLowRes = 0;
std::array<int32_t, ReceivePlayerPositions::MAX_PLAYERS> ReceivePlayerPositions::m_lowResPlayerID{};
std::array<int32_t, ReceivePlayerPositions::MAX_PLAYERS> ReceivePlayerPositions::m_lowResPosition{};
std::array<int32_t, ReceivePlayerPositions::MAX_PLAYERS> ReceivePlayerPositions::m_lowResFacing{};
std::array<int32_t, ReceivePlayerPositions::MAX_PLAYERS> ReceivePlayerPositions::m_lowResFaceEntity{};
int32_t ReceivePlayerPositions::m_extendCo = 0;
std::array<int32_t, ReceivePlayerPositions::MAX_PLAYERS> ReceivePlayerPositions::m_extendList{};
fixed_vector<int32_t, ReceivePlayerPositions::MAX_PLAYERS> ReceivePlayerPositions::m_newVisIDs;
fixed_vector<int32_t, ReceivePlayerPositions::MAX_PLAYERS> ReceivePlayerPositions::m_updatedRouteIDs;

namespace {

constexpr int kWalkDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int kWalkDz[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr int kRunDx[16] = {-2, -1, 0, 1, 2, -2, 2, -2, 2, -2, 2, -2, -1, 0, 1, 2};
constexpr int kRunDz[16] = {-2, -2, -2, -2, -2, -1, -1, 0, 0, 1, 1, 2, 2, 2, 2, 2};
constexpr int32_t kNoFaceEntity = 0xFFFFFF;
// The fine positions the local player walks within; beyond them it jumps.
constexpr int32_t kLocalWalkMin = 1536;
constexpr int32_t kLocalWalkMax = 11775;

// A signed 5-bit value.
int32_t Signed5(uint32_t v) { return v >= 16 ? int32_t(v) - 32 : int32_t(v); }

void Trim(std::string& text) {
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
}

std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void RunTrigger(ClientTriggerType::ID trigger, int32_t index) {
    ScriptRunner::SetActivePlayer(index);
    ScriptRunner::ExecuteScript(trigger, -1, -1, ScriptRunner::DEFAULT_MAX_OPS);
}

}  // namespace

void ReceivePlayerPositions::Reset() {
    m_lastNum = 0;
    for (auto& entry : m_apCache) entry.reset();
    m_plMoveSpeed.fill(1);
}

bool ReceivePlayerPositions::GetPlayerInfo(Client& client, SuperPacket& packet, int32_t size) {
    const uint64_t start = packet.GetPos();
    m_extendCo = 0;
    // A failed update fires none of its triggers, now or with a later one.
    const auto fail = [] {
        m_newVisIDs.clear();
        m_updatedRouteIDs.clear();
        return false;
    };
    if (!GetPlayerPositions(client, packet)) return fail();
    if (!GetPlayerPositionsExtended(client, packet)) return fail();
    const uint64_t read = packet.GetPos() - start;
    if (!packet.Ok() || read != uint64_t(size)) {
        LOG_ERROR("Did not consume the correct number of bytes! %d expected, %d actual", size, int32_t(read));
        return fail();
    }
    for (const int32_t index : m_newVisIDs) RunTrigger(ClientTriggerType::PLAYER_ADDED, index);
    m_newVisIDs.clear();
    for (const int32_t index : m_updatedRouteIDs) RunTrigger(ClientTriggerType::PLAYER_ROUTE_CHANGED, index);
    m_updatedRouteIDs.clear();
    return true;
}

int32_t ReceivePlayerPositions::ReadStationary(SuperPacket::Bit& bits) {
    switch (bits.gBit(2)) {
        case 0: return 0;
        case 1: return int32_t(bits.gBit(5));
        case 2: return int32_t(bits.gBit(8));
        default: return int32_t(bits.gBit(11));
    }
}

bool ReceivePlayerPositions::GetPlayerPositions(Client& client, SuperPacket& packet) {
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
            if (((m_plStationary[size_t(index)] & 1) != 0) != idleLast) continue;
            if (skip > 0) {
                --skip;
                m_plStationary[size_t(index)] |= 2;
                continue;
            }
            if (bits.gBit(1) == 1) {
                if (highRes) {
                    if (!GetHighResPlayerPosition(client, bits, index)) return false;
                } else {
                    bool added = false;
                    if (!GetLowResPlayerPosition(client, bits, index, added)) return false;
                    if (added) m_plStationary[size_t(index)] |= 2;
                }
            } else {
                m_plStationary[size_t(index)] |= 2;
                skip = ReadStationary(bits);
            }
            if (!bits.Ok()) return false;
        }
        if (skip != 0) {
            LOG_ERROR("numstationary non-zero at %d of getplayerpositions - %i", pass, skip);
            return false;
        }
    }
    m_lastNum = 0;
    m_lastLowRes = 0;
    for (int32_t index = 1; index < MAX_PLAYERS; ++index) {
        m_plStationary[size_t(index)] >>= 1;
        if (client.GetPlayer(index) != nullptr) m_lastID[size_t(m_lastNum++)] = index;
        else m_lowResPlayerID[size_t(m_lastLowRes++)] = index;
    }
    return packet.Ok();
}

bool ReceivePlayerPositions::GetHighResPlayerPosition(Client& client, SuperPacket::Bit& bits, int32_t index) {
    ClientPlayer* player = client.GetPlayer(index);
    if (player == nullptr) {
        LOG_ERROR("high res player %d is missing", index);
        return false;
    }
    const bool ext = bits.gBit(1) == 1;
    if (ext) m_extendList[size_t(m_extendCo++)] = index;
    const uint32_t type = bits.gBit(2);
    if (type != 0) m_updatedRouteIDs.push_back(index);
    if (type == 0) {
        if (ext) {
            player->m_pendingMove = false;
            return true;
        }
        if (index == client.GetLocalPlayerIndex()) {
            LOG_ERROR("Self was moved to low resolution!");
            return false;
        }
        const int32_t x = client.GetPlayerBaseX() + player->m_routeX[0];
        const int32_t z = client.GetPlayerBaseZ() + player->m_routeZ[0];
        m_lowResPosition[size_t(index)] = player->m_level << 28 | (x >> 13) << 14 | (z >> 13);
        m_lowResFacing[size_t(index)] =
            player->m_pendingFaceAngle != -1 ? player->m_pendingFaceAngle : player->m_targetYaw;
        m_lowResFaceEntity[size_t(index)] = player->m_faceEntity;
        client.DestroyPlayer(index);
        if (bits.gBit(1) == 1) {
            bool added = false;
            return GetLowResPlayerPosition(client, bits, index, added);
        }
        return true;
    }
    int32_t x = player->m_routeX[0];
    int32_t z = player->m_routeZ[0];
    if (type == 1) {
        const uint32_t d = bits.gBit(3);
        x += kWalkDx[d];
        z += kWalkDz[d];
    } else if (type == 2) {
        const uint32_t d = bits.gBit(4);
        x += kRunDx[d];
        z += kRunDz[d];
    } else {
        int32_t levelChange;
        if (bits.gBit(1) == 1) {
            const uint32_t v = bits.gBit(30);
            levelChange = int32_t(v >> 28);
            const int32_t baseX = client.GetPlayerBaseX();
            const int32_t baseZ = client.GetPlayerBaseZ();
            x = int32_t((uint32_t(baseX + x) + (v >> 14)) & 0x3fff) - baseX;
            z = int32_t((uint32_t(baseZ + z) + v) & 0x3fff) - baseZ;
        } else {
            const uint32_t v = bits.gBit(12);
            levelChange = int32_t(v >> 10);
            x += Signed5((v >> 5) & 31);
            z += Signed5(v & 31);
        }
        player->m_level = (player->m_level + levelChange) & 3;
        if (index == client.GetLocalPlayerIndex()) client.SetPlayerLevel(player->m_level);
    }
    if (!bits.Ok()) return false;
    if (index == client.GetLocalPlayerIndex() && (player->m_x < kLocalWalkMin || player->m_x > kLocalWalkMax ||
                                                 player->m_z < kLocalWalkMin || player->m_z > kLocalWalkMax)) {
        player->InstantMove(x, z);
        player->m_pendingMove = false;
    } else if (ext) {
        player->m_pendingMove = true;
        player->m_pendingX = x;
        player->m_pendingZ = z;
    } else {
        player->m_pendingMove = false;
        player->AddToRoute(x, z, m_plMoveSpeed[size_t(index)]);
    }
    return true;
}

bool ReceivePlayerPositions::GetLowResPlayerPosition(Client& client, SuperPacket::Bit& bits, int32_t index,
                                                     bool& added, bool nested) {
    added = false;
    int32_t& position = m_lowResPosition[size_t(index)];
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
            if (!GetLowResPlayerPosition(client, bits, index, inner, true)) return false;
            if (inner) {
                LOG_ERROR("high res player when expecting low res");
                return false;
            }
        }
        const int32_t x13 = int32_t(bits.gBit(13));
        const int32_t z13 = int32_t(bits.gBit(13));
        const bool ext = bits.gBit(1) == 1;
        if (!bits.Ok()) return false;
        if (client.GetPlayer(index) != nullptr) {
            LOG_ERROR("high res player when expecting low res");
            return false;
        }
        if (ext) m_extendList[size_t(m_extendCo++)] = index;
        ClientPlayer& player = client.CreatePlayer(index);
        player.m_index = index;
        ApplyCachedAppearance(client, index, player);
        player.m_targetYaw = m_lowResFacing[size_t(index)];
        player.m_faceEntity = m_lowResFaceEntity[size_t(index)];
        player.m_routeSpeed[0] = m_plMoveSpeed[size_t(index)];
        player.m_level = position >> 28;
        const int32_t regionX = (position >> 14) & 0xff;
        const int32_t regionZ = position & 0xff;
        player.InstantMove(regionX * 8192 + x13 - client.GetPlayerBaseX(), regionZ * 8192 + z13 - client.GetPlayerBaseZ());
        player.m_pendingMove = false;
        m_newVisIDs.push_back(index);
        m_updatedRouteIDs.push_back(index);
        added = true;
        return true;
    }
    int32_t level = position >> 28;
    int32_t regionX = (position >> 14) & 0xff;
    int32_t regionZ = position & 0xff;
    if (type == 1) {
        level += int32_t(bits.gBit(2));
    } else if (type == 2) {
        const uint32_t v = bits.gBit(5);
        level += int32_t((v >> 3) & 3);
        regionX += kWalkDx[v & 7];
        regionZ += kWalkDz[v & 7];
    } else {
        const uint32_t v = bits.gBit(18);
        level += int32_t(v >> 16);
        regionX += int32_t((v >> 8) & 0xff);
        regionZ += int32_t(v & 0xff);
    }
    position = (level & 3) << 28 | (regionX & 0xff) << 14 | (regionZ & 0xff);
    return bits.Ok();
}

bool ReceivePlayerPositions::GetAbsolutePlayerPositions(Client& client, SuperPacket& packet) {
    const int32_t local = client.GetLocalPlayerIndex();
    if (local <= 0 || local >= MAX_PLAYERS) {
        LOG_ERROR("The local player index %d is not a player index", local);
        return false;
    }
    // Everybody else starts in low resolution: players kept from before a
    // reconnection would contradict that and stop the next update.
    client.ResetPlayers();
    SuperPacket::Bit bits(packet);
    const uint32_t v = bits.gBit(30);
    ClientPlayer& player = client.CreatePlayer(local);
    client.SetLocalPlayer(local);
    player.m_index = local;
    const int32_t level = int32_t(v >> 28);
    const int32_t x = int32_t((v >> 14) & 0x3fff) - client.GetPlayerBaseX();
    const int32_t z = int32_t(v & 0x3fff) - client.GetPlayerBaseZ();
    player.m_level = level;
    player.m_routeX[0] = x;
    player.m_routeZ[0] = z;
    const int32_t size = player.GetSize();
    player.m_x = x * 128 + size * 64;
    player.m_z = z * 128 + size * 64;
    client.SetPlayerLevel(level);
    ApplyCachedAppearance(client, local, player);
    m_newVisIDs.clear();
    m_updatedRouteIDs.clear();
    m_lastNum = 0;
    m_lastID[size_t(m_lastNum++)] = local;
    m_plStationary[size_t(local)] = 0;
    m_newVisIDs.push_back(local);
    m_lastLowRes = 0;
    for (int32_t index = 1; index < MAX_PLAYERS; ++index) {
        if (index == local) continue;
        const uint32_t coarse = bits.gBit(18);
        m_lowResPosition[size_t(index)] =
            int32_t((coarse >> 16) << 28 | ((coarse >> 8) & 0xff) << 14 | (coarse & 0xff));
        m_lowResFacing[size_t(index)] = 0;
        m_lowResFaceEntity[size_t(index)] = -1;
        m_lowResPlayerID[size_t(m_lastLowRes++)] = index;
        m_plStationary[size_t(index)] = 0;
    }
    return packet.Ok();
}

void ReceivePlayerPositions::ApplyCachedAppearance(Client& client, int32_t index, ClientPlayer& player) {
    const std::shared_ptr<GamePacket>& cached = m_apCache[size_t(index)];
    if (!cached) return;
    if (!player.SetAppearance(*cached, client.GetAppearanceRules())) return;
    if (index == client.GetLocalPlayerIndex()) QuellmarkClientError::Get().SetUserName(player.GetName());
}

bool ReceivePlayerPositions::GetPlayerPositionsExtended(Client& client, SuperPacket& packet) {
    for (int32_t k = 0; k < m_extendCo; ++k) {
        const int32_t index = m_extendList[size_t(k)];
        ClientPlayer* player = client.GetPlayer(index);
        uint32_t flags = packet.g1();
        if (flags & 0x01) flags |= uint32_t(packet.g1()) << 8;
        if (flags & 0x8000) flags |= uint32_t(packet.g1()) << 16;
        if (!packet.Ok()) return false;
        if (player == nullptr) {
            LOG_ERROR("extended information for missing player %d", index);
            return false;
        }
        DecodeExtend(client, packet, index, *player, flags);
        if (!packet.Ok()) return false;
    }
    return true;
}

void ReceivePlayerPositions::DecodeChat(Client& client, SuperPacket& packet, int32_t index, ClientPlayer& player,
                                        bool older) {
    int32_t info, crownId, length;
    bool autoChat;
    if (older) {
        info = packet.g2_alt2();
        crownId = packet.g1_alt2();
        autoChat = packet.g1_alt2() == 1;
        length = packet.g1();
    } else {
        info = packet.g2_alt3();
        crownId = packet.g1_alt1();
        autoChat = packet.g1() == 1;
        length = packet.g1_alt2();
    }
    const int32_t colour = info >> 8;
    const int32_t effect = info & 0xff;
    const uint64_t textStart = packet.GetPos();
    const int32_t patternLength = !older && colour >= 13 && colour <= 20 ? colour - 12 : 0;
    if (!packet.Ok()) return;
    // Whatever is shown, the read goes on after the text and the pattern.
    const uint64_t end = textStart + uint64_t(length) + uint64_t(patternLength);
    if (end > packet.GetSize()) {
        packet.Skip(uint64_t(length) + uint64_t(patternLength));  // fails the packet
        return;
    }
    // The crown id comes from the server: one the table lacks shows nothing.
    if (crownId < 0 || crownId >= constants::ChatCrownType::ENUM_SIZE) {
        LOG_WARN("Player %d chat with unknown crown %d", index, crownId);
        packet.SetPos(end);
        return;
    }
    const constants::ChatCrownType& crown = *constants::ChatCrownType::FromId(crownId);
    const bool ignored = crown.m_isFilterable && client.GetSocialLists().GetFriendSystem().IsIgnored(player.GetName());
    game::WordPack* wordPack = client.GetLoadedAssets().GetWordPack();
    if (!player.HasAppearance() || ignored || client.GdmGetSpecialArea() || player.m_hidden || wordPack == nullptr) {
        packet.SetPos(end);
        return;
    }
    // The text is unpacked from its own bytes alone: a length prefix that
    // promises more than they hold ends the text there.
    BucketPacket temp{uint64_t(length)};
    packet.gArrayBuffer_alt2(temp, uint64_t(length));
    std::string text;
    if (!wordPack->UnpackCP1252AsUTF8(text, temp)) {
        LOG_WARN("Player %d chat text does not unpack", index);
        packet.SetPos(end);
        return;
    }
    text = jstring::PixfontGeneric::Escape(text);
    core::stringtools::general::StringTools::ForceCapitalisationOfWords(text);
    Trim(text);
    player.m_chatText = text;
    player.m_chatColour = colour;
    player.m_chatEffect = effect;
    player.m_chatTimer = CHAT_TICKS;
    player.m_autoChat = autoChat;
    player.m_chatFiltered = false;
    player.m_chatPattern.clear();
    for (int32_t i = 0; i < patternLength; ++i) player.m_chatPattern.push_back(packet.g1_alt3());
    if (index != client.GetLocalPlayerIndex() && crown.m_isFilterable) {
        const std::string& filter = client.GetPublicChatFilter();
        player.m_chatFiltered = !filter.empty() && Lower(text).find(filter) == std::string::npos;
    }
    const int32_t type = crown.m_isModerator ? (autoChat ? 91 : 1) : (autoChat ? 90 : 2);
    std::string name = player.GetName();
    if (crown.m_iconId != -1) name = StringConstants::TAG_IMG(crown.m_iconId) + name;
    client.AddChat(type, name, text);
    packet.SetPos(end);
}

void ReceivePlayerPositions::DecodeExtend(Client& client, SuperPacket& packet, int32_t index, ClientPlayer& player,
                                          uint32_t flags) {
    const int32_t loopCycle = client.GetLoopCycle();
    if (flags & 0x08) {
        const uint32_t length = packet.g1();
        auto block = std::make_shared<GamePacket>(uint64_t(length));
        packet.gArrayBuffer_alt2(*block, length);
        if (!packet.Ok()) return;
        m_apCache[size_t(index)] = block;
        if (player.SetAppearance(*block, client.GetAppearanceRules())) {
            if (index == client.GetLocalPlayerIndex()) QuellmarkClientError::Get().SetUserName(player.GetName());
        } else {
            LOG_WARN("Player %d appearance block of %u bytes does not decode", index, length);
        }
    }
    if (flags & 0x10000) {
        const int32_t count = packet.g1();
        for (int32_t i = 0; i < count && packet.Ok(); ++i) {
            const int32_t slot = packet.g1_alt1();
            const int32_t id = packet.g2_alt3();
            const uint32_t info = packet.g4_alt2();
            if (!packet.Ok()) return;
            player.AddSpotAnim(slot, id, int32_t(int16_t(info >> 16)), int32_t(info & 0xffff), loopCycle);
        }
    }
    if (flags & 0x40) {
        const int32_t direction = packet.g2_alt3();
        if (!packet.Ok()) return;
        player.m_pendingFaceAngle = direction;
        if (player.m_routeLength == 0) {
            player.m_targetYaw = direction;
            player.ClearPendingFacing();
        }
    }
    if (flags & 0x10) {
        const int32_t low = packet.g2_alt3();
        const int32_t entity = low + (packet.g1_alt1() << 16);
        if (!packet.Ok()) return;
        player.m_faceEntity = entity == kNoFaceEntity ? -1 : entity;
    }
    if (flags & 0x1000) DecodeChat(client, packet, index, player, false);
    if (flags & 0x20) DecodeChat(client, packet, index, player, true);
    if (flags & 0x04) {
        const int32_t hitmarks = packet.g1();
        for (int32_t i = 0; i < hitmarks && packet.Ok(); ++i) {
            const int32_t t = packet.gSmarts();
            int32_t type = -1, value = -1, type2 = -1, value2 = -1;
            if (t == 32767) {
                type = packet.gSmarts();
                value = packet.gSmarts();
                type2 = packet.gSmarts();
                value2 = packet.gSmarts();
            } else if (t != 32766) {
                type = t;
                value = packet.gSmarts();
            }
            const int32_t delay = packet.gSmarts();
            if (!packet.Ok()) return;
            player.AddHitmark(type, value, type2, value2, loopCycle, delay);
        }
        const int32_t headbars = packet.g1();
        for (int32_t i = 0; i < headbars && packet.Ok(); ++i) {
            const int32_t bar = packet.gSmarts();
            const int32_t duration = packet.gSmarts();
            if (duration == 32767) {
                if (packet.Ok()) player.ClearHeadbar(bar);
                continue;
            }
            const int32_t delay = packet.gSmarts();
            const int32_t startFill = packet.g1_alt1();
            const int32_t endFill = duration > 0 ? packet.g1() : startFill;
            if (!packet.Ok()) return;
            player.AddHeadbar(bar, loopCycle, duration, delay, startFill, endFill);
        }
    }
    if (flags & 0x200) {
        const int32_t startX = packet.g1s_alt3();
        const int32_t startZ = packet.g1s_alt1();
        const int32_t endX = packet.g1s();
        const int32_t endZ = packet.g1s();
        const int32_t startCycle = packet.g2_alt2() + loopCycle;
        const int32_t endCycle = packet.g2_alt2() + loopCycle;
        const int32_t direction = packet.g2_alt3();
        if (!packet.Ok()) return;
        int32_t fromX, fromZ;
        if (player.m_pendingMove) {
            fromX = player.m_pendingX;
            fromZ = player.m_pendingZ;
            player.m_routeLength = 0;
        } else {
            fromX = player.m_routeX[0];
            fromZ = player.m_routeZ[0];
            player.m_routeLength = 1;
        }
        player.m_exactStartX = fromX + startX;
        player.m_exactStartZ = fromZ + startZ;
        player.m_exactEndX = fromX + endX;
        player.m_exactEndZ = fromZ + endZ;
        player.m_exactStartCycle = startCycle;
        player.m_exactEndCycle = endCycle;
        player.m_exactDirection = direction;
        player.m_preanimSteps = 0;
    }
    if (flags & 0x800) {
        const int8_t speed = packet.g1s();
        if (packet.Ok()) m_plMoveSpeed[size_t(index)] = speed;
    }
    if (flags & 0x80) {
        std::string say = packet.gStringCP1252ToUTF8(false);
        if (!packet.Ok()) return;
        if (!say.empty() && say[0] == '~') {
            say.erase(0, 1);
            client.AddChat(2, player.GetName(), say);
        } else if (index == client.GetLocalPlayerIndex()) {
            client.AddChat(2, player.GetName(), say);
        }
        player.m_chatText = say;
        player.m_autoChat = false;
        player.m_chatEffect = 0;
        player.m_chatColour = 0;
        player.m_chatTimer = CHAT_TICKS;
    }
    if (flags & 0x4000) {
        const int32_t startCycle = packet.g2_alt1() + loopCycle;
        const int32_t endCycle = packet.g2_alt1() + loopCycle;
        const int8_t hue = packet.g1s_alt3();
        const int8_t saturation = packet.g1s_alt2();
        const int8_t luminance = packet.g1s_alt1();
        const int8_t amount = packet.g1s_alt2();
        if (!packet.Ok()) return;
        player.m_tintStartCycle = startCycle;
        player.m_tintEndCycle = endCycle;
        player.m_tintHue = hue;
        player.m_tintSaturation = saturation;
        player.m_tintLuminance = luminance;
        player.m_tintAmount = amount;
    }
    if (flags & 0x2000) {
        std::string prefix = packet.gStringCP1252ToUTF8(false);
        std::string suffix = packet.gStringCP1252ToUTF8(false);
        std::string afterLevel = packet.gStringCP1252ToUTF8(false);
        if (!packet.Ok()) return;
        player.m_namePrefix = std::move(prefix);
        player.m_nameSuffix = std::move(suffix);
        player.m_afterLevel = std::move(afterLevel);
    }
    int32_t updateSpeed = -1;
    if (flags & 0x400) updateSpeed = packet.g1s();
    if (flags & 0x02) {
        int32_t seq = packet.g2();
        const int32_t delay = packet.g1_alt1();
        if (!packet.Ok()) return;
        if (seq == 65535) seq = -1;
        client.TriggerPlayerAnim(player, seq, delay);
    }
    if (!packet.Ok()) return;
    if (player.m_pendingMove) {
        const int32_t speed = updateSpeed != -1 ? updateSpeed : m_plMoveSpeed[size_t(index)];
        if (speed == INSTANT_MOVE_SPEED) player.InstantMove(player.m_pendingX, player.m_pendingZ);
        else player.AddToRoute(player.m_pendingX, player.m_pendingZ, int8_t(speed));
    }
}

}  // namespace tvk::quellmark
