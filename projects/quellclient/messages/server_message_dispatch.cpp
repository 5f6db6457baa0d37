#include "quellclient/messages/server_message_dispatch.h"

#include <array>
#include <cstdio>
#include <iterator>
#include <string>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/messages/camera_messages.h"
#include "quellclient/messages/chat_messages.h"
#include "quellclient/messages/variable_messages.h"
#include "quellclient/messages/sound_messages.h"
#include "quellclient/messages/interface_messages.h"
#include "quellclient/messages/world_effect_messages.h"
#include "quellclient/scene/receive_player_positions.h"
#include "quellclient/social/friend_system.h"
#include "quellmark/clientlib/error/quellmark_client_error.h"
#include "quellmark/clientlib/javapal/radi_zeved.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "quellmark/torvik3/shared/zone_message.h"
#include "tvl/diagnostics/error_capture.h"

namespace tvk::quellmark::messages {

using core::SuperPacket;
using shared::ServerProt;

namespace {

// The last type the server may send; the size table's one entry beyond it
// lets an unrecognised type through so that it is reported.
constexpr int32_t LAST_KNOWN_TYPE = 121;
constexpr int32_t PING_REPLY = 82;

// A handler reads its fields with the fail-soft readers and applies them;
// false when the reads failed, nothing then applied.
using Handler = bool (*)(Client&, SuperPacket&);

struct Entry {
    const char* label;
    Handler handler;      // null: dropped by the size rule, see missing
    const char* missing;  // what is still to be built for the type, or null
};

bool OnLogout(Client& client, SuperPacket&) {
    client.Logout();
    return true;
}

bool OnLogoutWithReason(Client& client, SuperPacket& p) {
    const int32_t reason = p.g1();
    if (!p.Ok()) return false;
    if (client.GetTraceProtocol()) LOG_INFO("logout due to reason %d", reason);
    client.LogoutWithReason(static_cast<shared::PlayerFacingLogoutReason::ID>(reason));
    return true;
}

bool OnLogoutTransfer(Client& client, SuperPacket& p) {
    const std::string host = p.gStringCP1252ToUTF8(false);
    const int32_t worldId = p.g2();
    const uint32_t flags = p.g4();
    if (!p.Ok()) return false;
    if (client.GetTraceProtocol()) LOG_INFO("logout transfer");
    client.LogoutTransfer(host, worldId, flags);
    return true;
}

bool OnUrlOpen(Client& client, SuperPacket& p) {
    const std::string address = p.gStringCP1252ToUTF8(false);
    if (!p.Ok()) return false;
    client.OpenServerURL(address);
    return true;
}

// 24 bytes of identifier and their CRC; a wrong CRC drops the message
// without a word, as a damaged identifier must not be stored.
bool OnUpdateUid192(Client& client, SuperPacket& p) {
    p.SetPos(PackedUID::UID_PACKED_SIZE + 4);
    if (!p.Ok()) return false;
    if (!p.CheckCrc()) return true;
    client.GetPackedUID().StoreNewPackedUID(p.GetDataPtr(), size_t(p.GetSize()), 0);
    return true;
}

bool OnStockMarketOffers(Client& client, SuperPacket& p) {
    const int32_t present = p.g1();
    if (!p.Ok()) return false;
    if (present == 1) {
        const int64_t serverTime = p.g8s();
        if (!p.Ok()) return false;
        client.SetServerTimeOffset(core::SafeTime::CurrentTimeMillis() - serverTime);
        // The offers fill the rest of the payload, in the client's format.
        const uint64_t start = p.GetPos();
        GamePacket offers(p.GetDataPtr() + start, size_t(p.GetSize() - start));
        client.SetActiveMarketOffers(std::make_unique<vd2lib::ActiveOffersReply>(offers, true));
        p.SetPos(p.GetSize());
    } else {
        client.SetActiveMarketOffers(nullptr);
    }
    client.StampStockOffersTransmit();
    return true;
}

bool OnStockMarketSlot(Client& client, SuperPacket& p) {
    const int32_t slot = p.g1();
    const int32_t status = p.g1();
    if (!p.Ok()) return false;
    // Eight slots: any other is not the player's.
    if (slot >= Client::STOCK_MARKET_SLOTS) return true;
    if (status == 0) {
        client.SetStockSlot(slot, vd2lib::StockPlayerOffer());
        p.SetPos(p.GetPos() + 18);
    } else {
        // The status byte is the offer's first.
        p.SetPos(p.GetPos() - 1);
        ErrorCapture errors(true);
        const uint64_t start = p.GetPos();
        GamePacket bytes(p.GetDataPtr() + start, size_t(p.GetSize() - start));
        vd2lib::StockPlayerOffer offer(bytes, false, errors);
        if (!bytes.Ok()) return false;
        p.SetPos(start + bytes.GetPos());
        client.SetStockSlot(slot, std::move(offer));
    }
    client.StampStockSlotTransmit();
    return true;
}

bool OnServerTickEnd(Client& client, SuperPacket&) {
    client.CountServerTick();
    return true;
}

bool OnMinimapToggle(Client& client, SuperPacket& p) {
    const int32_t state = p.g1();
    if (!p.Ok()) return false;
    client.SetMinimapToggle(state);
    return true;
}

bool OnSiteSettings(Client&, SuperPacket& p) {
    const std::string setting = p.gStringCP1252ToUTF8(false);
    if (!p.Ok()) return false;
    LOG_WARN("unimplemented message SITE_SETTINGS. Dumped setting [%s]", setting.c_str());
    return true;
}

bool OnHeatmapEnabled(Client&, SuperPacket&) {
    LOG_WARN("Unimplemented Serverprot SET_HEATMAP_ENABLED");
    return true;
}

bool OnReflectionChecker(Client&, SuperPacket&) {
    LOG_WARN("Unimplemented Serverprot REFLECTION_CHECKER");
    return true;
}

bool OnVarClanDisable(Client& client, SuperPacket&) {
    client.DisableClanVarValues();
    return true;
}

bool OnVarClanEnable(Client& client, SuperPacket&) {
    client.EnableClanVarValues();
    return true;
}

bool OnFriendListConnecting(Client& client, SuperPacket&) {
    client.GetFriendSystem().NotifyConnectingFriendServer();
    client.NotifyFriendSystemUpdate();
    return true;
}

// The list updates keep the entries read before a bad one; the rest of the
// message is dropped with the reason logged, and only an update read to its
// end tells the interface scripts.
bool ListUpdateRead(const SuperPacket& p, const ErrorCapture& errors) {
    if (errors.IsRaised() && !errors.Messages().empty())
        LOG_WARN("social list update stopped: %s", errors.Messages().front().c_str());
    return p.Ok() && !errors.IsRaised();
}

bool OnUpdateFriendList(Client& client, SuperPacket& p) {
    ErrorCapture errors(true);
    client.GetFriendSystem().ProcessFriendListUpdate(p, p.GetSize(), errors);
    if (!ListUpdateRead(p, errors)) return false;
    client.NotifyFriendSystemUpdate();
    return true;
}

bool OnUpdateIgnoreList(Client& client, SuperPacket& p) {
    ErrorCapture errors(true);
    client.GetFriendSystem().GetIgnores().ProcessUpdate(p, p.GetSize(), errors);
    client.ResetPlayerIgnoreIndicators();
    if (!ListUpdateRead(p, errors)) return false;
    client.NotifyFriendSystemUpdate();
    return true;
}

bool OnSendPing(Client& client, SuperPacket& p) {
    const uint32_t first = p.g4();
    const uint32_t second = p.g4();
    if (!p.Ok()) return false;
    ClientMessageSink* const sink = client.GetClientMessageSink();
    if (sink == nullptr) return true;
    shared::ClientMessage reply = shared::ClientMessage::MakeClientMessage(PING_REPLY, sink->GetOutgoingEncryption());
    reply.p.p1(javapal::RadiZeved::GetFPS());
    reply.p.p4_alt1(first);
    reply.p.p4_alt3(second);
    reply.p.p1_alt1(0);
    sink->SendClientMessage(std::move(reply));
    return true;
}

// A player update is coded against the last one: one that does not decode
// leaves the client's players out of step with the server for good, so the
// connection goes (the decoder logged why).
bool OnPlayerInfo(Client& client, SuperPacket& p) {
    if (!ReceivePlayerPositions::GetPlayerInfo(client, p, int32_t(p.GetSize()))) client.SetLostConnectionPending();
    return true;
}

bool OnClanChannelDelta(Client& client, SuperPacket& p) { return client.HandleClanChannelDelta(p); }
// An NPC update that cannot be followed has dropped the connection and
// logged why: nothing more to report for it.
bool OnNpcUpdate(Client& client, SuperPacket& p) {
    client.GetNPCPos(false, p);
    return true;
}
bool OnNpcUpdateLarge(Client& client, SuperPacket& p) {
    client.GetNPCPos(true, p);
    return true;
}
bool OnClanChannelFull(Client& client, SuperPacket& p) { return client.HandleClanChannelFull(p); }

bool OnRebuildNormal(Client& client, SuperPacket& p) { return client.RebuildPacket(false, p); }
bool OnRebuildRegion(Client& client, SuperPacket& p) { return client.RebuildPacket(true, p); }
bool OnZoneBase(Client& client, SuperPacket& p) { return client.ZoneBasePacket(p); }
bool OnZoneFullUpdate(Client& client, SuperPacket& p) { return client.ZoneFullUpdatePacket(p); }
bool OnZoneBatch(Client& client, SuperPacket& p) { return client.ZoneBatchPacket(p); }
// The zone messages sent on their own, one handler per zone message id.
template <int32_t ZONE_ID>
bool OnZoneMessage(Client& client, SuperPacket& p) {
    return client.ZonePacket(ZONE_ID, p);
}

// Every type the server sends, by type. A row without a handler is a type
// whose handler is not written yet: its payload is taken by the size rule
// and dropped, and the first one of a run is logged. A row with a handler
// and a "missing" text is applied only in part.
const Entry kTypes[] = {
    {"MIDI_JINGLE", OnMidiJingle, nullptr},  // 0
    {"IF_SETANIM", OnIfSetAnim, nullptr},  // 1
    {"LOGOUT_WITHREASON", OnLogoutWithReason, nullptr},  // 2
    {"PROJANIM_SPECIFIC", OnProjAnimSpecific, nullptr},  // 3
    {"CHAT_FILTER_SETTINGS", OnChatFilterSettings, nullptr},  // 4
    {"IF_SETANGLE", OnIfSetAngle, nullptr},  // 5
    {"IF_SETNPCHEAD_ACTIVE", OnIfSetNpcHeadActive, nullptr},  // 6
    {"VARCLAN_DISABLE", OnVarClanDisable, nullptr},  // 7
    {"zone message: location animation", OnZoneMessage<shared::ZoneProt::LOC_ANIM>, nullptr},  // 8
    {"CAM_ROTATEBY", OnCamRotateBy, nullptr},  // 9
    {"UPDATE_FRIENDLIST", OnUpdateFriendList, nullptr},  // 10
    {"zone base for a full zone update: clears the zone's object stacks", OnZoneFullUpdate, nullptr},  // 11
    {"IF_SETPOSITION", OnIfSetPosition, nullptr},  // 12
    {"MINIMAP_TOGGLE", OnMinimapToggle, nullptr},  // 13
    {"MESSAGE_FRIENDCHANNEL", OnMessageFriendChannel, nullptr},  // 14
    {"IF_SETMODEL", OnIfSetModel, nullptr},  // 15
    {"UPDATE_STOCKMARKET_OFFERS", OnStockMarketOffers, nullptr},  // 16
    {"clan settings delta", OnClanSettingsDelta, nullptr},  // 17
    {"UPDATE_RUN_ENERGY", OnUpdateRunEnergy, nullptr},  // 18
    {"IF_SETOBJECT", OnIfSetObject, nullptr},  // 19
    {"FRIENDLIST_CONNECTING", OnFriendListConnecting, nullptr},  // 20
    {"UPDATE_RUN_WEIGHT", OnUpdateRunWeight, nullptr},  // 21
    {"zone message: projectile", OnZoneMessage<shared::ZoneProt::PROJANIM>, nullptr},  // 22
    {"MESSAGE_GAME", OnMessageGame, nullptr},  // 23
    {"MESSAGE_PRIVATE", OnMessagePrivate, nullptr},  // 24
    {"VARP_LARGE", OnVarpLarge, nullptr},  // 25
    {"IF_SETEVENTS", OnIfSetEvents, nullptr},  // 26
    {"NPC_HEADICON_SPECIFIC", OnNpcHeadIconSpecific, nullptr},  // 27
    {"LOGOUT", OnLogout, nullptr},  // 28
    {"zone message: enabled options of a ground object", OnZoneMessage<shared::ZoneProt::OBJ_ENABLED_OPS>, nullptr},  // 29
    {"CAM_MOVETO_CYCLES", OnCamMoveToCycles, nullptr},  // 30
    {"player update", OnPlayerInfo, nullptr},  // 31
    {"IF_SETNPCHEAD", OnIfSetNpcHead, nullptr},  // 32
    {"IF_SETROTATESPEED", OnIfSetRotateSpeed, nullptr},  // 33
    {"friend-chat channel, full (variant 2)", OnFriendChatFullVersion2, nullptr},  // 34
    {"NPC_ANIM_SPECIFIC", OnNpcAnimSpecific, nullptr},  // 35
    {"UPDATE_INV_STOP_TRANSMIT", OnUpdateInvStopTransmit, nullptr},  // 36
    {"friend-chat channel, one user", OnFriendChatSingleUser, nullptr},  // 37
    {"REFLECTION_CHECKER", OnReflectionChecker, nullptr},  // 38
    {"IF_SETPLAYERMODEL_COLOUR", OnIfSetPlayerModelColour, nullptr},  // 39
    {"IF_OPENTOP", OnIfOpenTop, nullptr},  // 40
    {"IF_RUNHOOK_TOPLEVEL", OnIfRunHookToplevel, nullptr},  // 41
    {"RUNCLIENTSCRIPT", OnRunClientScript, nullptr},  // 42
    {"VARP_SMALL", OnVarpSmall, nullptr},  // 43
    {"CAM_ROTATETO_COORDINATE", OnCamRotateToCoordinate, nullptr},  // 44
    {"UPDATE_REBOOT_TIMER", OnUpdateRebootTimer, nullptr},  // 45
    {"MIDI_SONG_FADE", OnMidiSongFade, nullptr},  // 46
    {"UPDATE_STAT", OnUpdateStat, nullptr},  // 47
    {"VARCLAN", OnVarClan, nullptr},  // 48
    {"MIDI_SONG", OnMidiSong, nullptr},  // 49
    {"friend-chat channel, full (variant 1)", OnFriendChatFullVersion1, nullptr},  // 50
    {"URL_OPEN", OnUrlOpen, nullptr},  // 51
    {"CAM_MOVETO_ARC", OnCamMoveToArc, nullptr},  // 52
    {"MIDI_SWAP", OnMidiSwap, nullptr},  // 53
    {"NPC update (normal view)", OnNpcUpdate, nullptr},  // 54
    {"IF_SETHIDE", OnIfSetHide, nullptr},  // 55
    {"IF_SETTEXT", OnIfSetText, nullptr},  // 56
    {"clan settings, full", OnClanSettingsFull, nullptr},  // 57
    {"IF_SETPLAYERHEAD", OnIfSetPlayerHead, nullptr},  // 58
    {"HINT_ARROW", OnHintArrow, nullptr},  // 59
    {"LOC_ANIM_SPECIFIC", OnLocAnimSpecific, nullptr},  // 60
    {"CHAT_FILTER_SETTINGS_PRIVATECHAT", OnChatFilterSettingsPrivateChat, nullptr},  // 61
    {"SERVER_TICK_END", OnServerTickEnd, nullptr},  // 62
    {"IF_SETPLAYERMODEL_BODYTYPE", OnIfSetPlayerModelBodyType, nullptr},  // 63
    {"CAM_RESET", OnCamReset, nullptr},  // 64
    {"SET_HEATMAP_ENABLED", OnHeatmapEnabled, nullptr},  // 65
    {"IF_SETSCROLLPOS", OnIfSetScrollPos, nullptr},  // 66
    {"UPDATE_INV_PARTIAL", OnUpdateInvPartial, nullptr},  // 67
    {"zone base followed by a batch of zone messages", OnZoneBatch, nullptr},  // 68
    {"CAM_SETMODE", OnCamSetMode, nullptr},  // 69
    {"region rebuild (normal)", OnRebuildNormal, nullptr},  // 70
    {"zone message: map spot animation", OnZoneMessage<shared::ZoneProt::MAP_ANIM>, nullptr},  // 71
    {"RESET_CLIENT_VARCACHE", OnResetClientVarcache, nullptr},  // 72
    {"zone message: remove a ground object", OnZoneMessage<shared::ZoneProt::OBJ_DEL>, nullptr},  // 73
    {"zone message: remove a location", OnZoneMessage<shared::ZoneProt::LOC_DEL>, nullptr},  // 74
    {"zone base for the zone messages that follow", OnZoneBase, nullptr},  // 75
    {"CAM_MOVETO", OnCamMoveTo, nullptr},  // 76
    {"UPDATE_INV_FULL", OnUpdateInvFull, nullptr},  // 77
    {"IF_CLOSESUB", OnIfCloseSub, nullptr},  // 78
    {"MESSAGE_PRIVATE_ECHO", OnMessagePrivateEcho, nullptr},  // 79
    {"LOGOUT_TRANSFER", OnLogoutTransfer, nullptr},  // 80
    {"IF_MOVESUB", OnIfMoveSub, nullptr},  // 81
    {"NPC_SPOTANIM_SPECIFIC", OnNpcSpotAnimSpecific, nullptr},  // 82
    {"UPDATE_UID192", OnUpdateUid192, nullptr},  // 83
    {"SEND_PING", OnSendPing, nullptr},  // 84
    {"NPC update (extended view)", OnNpcUpdateLarge, nullptr},  // 85
    {"VARCLAN_ENABLE", OnVarClanEnable, nullptr},  // 86
    {"RESYNC_CLIENT_VARCACHE", OnResyncClientVarcache, nullptr},  // 87
    {"CAM_LOOKAT", OnCamLookAt, nullptr},  // 88
    {"CAM_ROTATETO", OnCamRotateTo, nullptr},  // 89
    {"UPDATE_IGNORELIST", OnUpdateIgnoreList, nullptr},  // 90
    {"clan channel delta", OnClanChannelDelta, nullptr},  // 91
    {"IF_SETCOLOUR", OnIfSetColour, nullptr},  // 92
    {"zone message: area sound", OnZoneMessage<shared::ZoneProt::SOUND_AREA>, nullptr},  // 93
    {"zone message: location merged into a player", OnZoneMessage<shared::ZoneProt::P_LOCMERGE>, "the player that takes the model"},  // 94
    {"MIDI_SONG_STOP", OnMidiSongStop, nullptr},  // 95
    {"CAM_SHAKE", OnCamShake, nullptr},  // 96
    {"clan channel, full", OnClanChannelFull, nullptr},  // 97
    {"UPDATE_STOCKMARKET_SLOT", OnStockMarketSlot, nullptr},  // 98
    {"CAM_FREECAM_KEY", OnCamFreecamKey, nullptr},  // 99
    {"MAP_ANIM_SPECIFIC", OnMapAnimSpecific, nullptr},  // 100
    {"MESSAGE_CLANCHANNEL_SYSTEM", OnMessageClanChannelSystem, nullptr},  // 101
    {"MESSAGE_CLANCHANNEL", OnMessageClanChannel, nullptr},  // 102
    {"SET_MAP_FLAG", OnSetMapFlag, nullptr},  // 103
    {"zone message: object stack count change", OnZoneMessage<shared::ZoneProt::OBJ_COUNT>, nullptr},  // 104
    {"IF_RESYNC", OnIfResync, nullptr},  // 105
    {"IF_CLEARINV", OnIfClearInv, nullptr},  // 106
    {"UPDATE_SITESETTINGS", OnSiteSettings, nullptr},  // 107
    {"SET_PLAYER_OP", OnSetPlayerOp, nullptr},  // 108
    {"SYNTH_SOUND", OnSynthSound, nullptr},  // 109
    {"MIDI_SONG_TWIN", OnMidiSongTwin, nullptr},  // 110
    {"IF_SETPLAYERMODEL_OBJ", OnIfSetPlayerModelObj, nullptr},  // 111
    {"zone message: add a ground object", OnZoneMessage<shared::ZoneProt::OBJ_ADD>, nullptr},  // 112
    {"CAM_SMOOTHRESET", OnCamSmoothReset, nullptr},  // 113
    {"IF_SETPLAYERMODEL_SELF", OnIfSetPlayerModelSelf, nullptr},  // 114
    {"PLAYER_SPOTANIM_SPECIFIC", OnPlayerSpotAnimSpecific, nullptr},  // 115
    {"PLAYER_ANIM_SPECIFIC", OnPlayerAnimSpecific, nullptr},  // 116
    {"zone message: add or change a location", OnZoneMessage<shared::ZoneProt::LOC_ADD_CHANGE>, nullptr},  // 117
    {"high-score reply", OnHiscoresReply, nullptr},  // 118
    {"RESET_ANIMS", OnResetAnims, nullptr},  // 119
    {"IF_OPENSUB", OnIfOpenSub, nullptr},  // 120
    {"region rebuild (with region data)", OnRebuildRegion, nullptr},  // 121
};
static_assert(std::size(kTypes) == LAST_KNOWN_TYPE + 1, "one row a type");

bool IsLogout(int32_t type) {
    return type == ServerProt::LOGOUT_WITHREASON || type == ServerProt::LOGOUT || type == ServerProt::LOGOUT_TRANSFER;
}
// The friend chat's whole channel: when it fails, the tick's handling ends.
bool EndsTickOnFailure(int32_t type) {
    return type == ServerProt::UPDATE_FRIENDCHAT_CHANNEL_FULL_V2 ||
           type == ServerProt::UPDATE_FRIENDCHAT_CHANNEL_FULL_V1;
}

// Types without a handler are named once a run, not once a message.
std::array<bool, LAST_KNOWN_TYPE + 1> g_pendingReported {};

void ReportUnrecognised(Client& client, int32_t type) {
    char text[64];
    snprintf(text, sizeof text, "Unrecognized packet type: %d", type);
    LOG_ERROR("%s", text);
    QuellmarkClientError::ReportError(text, nullptr);
    client.Logout();
}

}  // namespace

const char* ServerMessageLabel(int32_t type) {
    return type >= 0 && type <= LAST_KNOWN_TYPE ? kTypes[type].label : "";
}

bool HasServerMessageHandler(int32_t type) {
    return type >= 0 && type <= LAST_KNOWN_TYPE && kTypes[type].handler != nullptr;
}

const char* ServerMessageMissing(int32_t type) {
    if (type < 0 || type > LAST_KNOWN_TYPE) return "";
    return kTypes[type].missing != nullptr ? kTypes[type].missing : "";
}

bool ApplyServerMessage(Client& client, shared::ServerMessage& message) {
    if (!HasServerMessageHandler(message.type)) return false;
    return kTypes[message.type].handler(client, message.p);
}

bool DispatchServerMessage(Client& client, shared::ServerMessage& message) {
    const int32_t type = message.type;
    const uint64_t size = message.p.GetSize();
    if (client.GetTraceProtocol()) LOG_INFO("Got ptype: %s(%d), %zu", ServerMessageLabel(type), type, size_t(size));
    if (type < 0 || type > LAST_KNOWN_TYPE) {
        ReportUnrecognised(client, type);
        return true;
    }
    const Entry& entry = kTypes[type];
    const int32_t fixedSize = ServerProt::SIZES[type];
    if (fixedSize >= 0 && size < uint64_t(fixedSize)) {
        LOG_WARN("Dropping server message %d (%s): %zu of its %d bytes", type, entry.label, size_t(size), fixedSize);
        return true;
    }
    if (entry.handler == nullptr) {
        if (!g_pendingReported[size_t(type)]) {
            g_pendingReported[size_t(type)] = true;
            LOG_INFO("Server message %d (%s) is dropped: its handler (%s) is not built", type, entry.label,
                     entry.missing);
        }
        return true;
    }
    if (!entry.handler(client, message.p)) {
        LOG_WARN("Dropping server message %d (%s): %s", type, entry.label,
                 message.p.Ok() ? "its contents do not decode" : message.p.ErrorText());
        return !EndsTickOnFailure(type);
    }
    return !IsLogout(type);
}

}  // namespace tvk::quellmark::messages
