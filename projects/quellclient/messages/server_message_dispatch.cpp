/*
 * Routes a server message to its handler through a constexpr table indexed by message type, so
 * finding a handler is one array access. Dispatch traces the message, checks the type's range and
 * the size, then calls the handler, and its result tells the caller whether the tick's messages go
 * on. Compile-time checks tie each row's place to its type, which is what lets the lookups index
 * without a search. The query functions and the direct apply read the same table.
 */
#include "quellclient/messages/server_message_dispatch.h"

#include <array>
#include <cstdio>
#include <iterator>
#include <string>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/messages/camera_messages.h"
#include "quellclient/messages/chat_messages.h"
#include "quellclient/messages/connection_messages.h"
#include "quellclient/messages/entity_update_messages.h"
#include "quellclient/messages/market_messages.h"
#include "quellclient/messages/service_messages.h"
#include "quellclient/messages/social_messages.h"
#include "quellclient/messages/variable_messages.h"
#include "quellclient/messages/sound_messages.h"
#include "quellclient/messages/interface_messages.h"
#include "quellclient/messages/rebuild_messages.h"
#include "quellclient/messages/world_effect_messages.h"
#include "quellclient/messages/zone_messages.h"
#include "quellmark/clientlib/error/quellmark_client_error.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "quellmark/torvik3/shared/zone_message.h"

namespace tvk::quellmark::messages {

using core::SuperPacket;
using shared::ServerProt;

namespace {

// The last type the server may send; the size table's one entry beyond it
// lets an unrecognised type through so that it is reported.
constexpr int32_t LAST_KNOWN_TYPE = ServerProt::UNRECOGNISED - 1;

// A handler reads its fields with the fail-soft readers and applies them;
// false when the reads failed, nothing then applied.
using Handler = bool (*)(Client&, SuperPacket&);

// One row of the table. The type repeats the row's own index so that the two can be compared at
// compile time; the label is the constant's name as spelled in the row.
struct Entry {
    int32_t type;
    const char* label;
    Handler handler;      // null: dropped by the size rule, see missing
    const char* missing;  // what is still to be built for the type, or null
};

// Every type the server sends, by type. A row without a handler is a type
// whose handler is not written yet: its payload is taken by the size rule
// and dropped, and the first one of a run is logged. A row with a handler
// and a "missing" text is applied only in part.
#define ROW(name, handler) {ServerProt::name, #name, handler, nullptr}
// The handler of such a row runs like any other. The text changes nothing in dispatch and reaches
// callers through ServerMessageMissing.
#define PART(name, handler, missing) {ServerProt::name, #name, handler, missing}
// A row's position is its type, so a new row goes in at the index equal to its ServerProt value.
// The zone rows share one handler template, and the ZoneProt argument is what tells them apart;
// its name can differ from the row's, as MAP_PROJANIM goes with PROJANIM.
constexpr Entry kTypes[] = {
    ROW(MIDI_JINGLE, OnMidiJingle),
    ROW(IF_SETANIM, OnIfSetAnim),
    ROW(LOGOUT_WITHREASON, OnLogoutWithReason),
    ROW(PROJANIM_SPECIFIC, OnProjAnimSpecific),
    ROW(CHAT_FILTER_SETTINGS, OnChatFilterSettings),
    ROW(IF_SETANGLE, OnIfSetAngle),
    ROW(IF_SETNPCHEAD_ACTIVE, OnIfSetNpcHeadActive),
    ROW(VARCLAN_DISABLE, OnVarClanDisable),
    ROW(LOC_ANIM, OnZoneMessage<shared::ZoneProt::LOC_ANIM>),
    ROW(CAM_ROTATEBY, OnCamRotateBy),
    ROW(UPDATE_FRIENDLIST, OnUpdateFriendList),
    ROW(UPDATE_ZONE_FULL_FOLLOWS, OnZoneFullUpdate),
    ROW(IF_SETPOSITION, OnIfSetPosition),
    ROW(MINIMAP_TOGGLE, OnMinimapToggle),
    ROW(MESSAGE_FRIENDCHANNEL, OnMessageFriendChannel),
    ROW(IF_SETMODEL, OnIfSetModel),
    ROW(UPDATE_STOCKMARKET_OFFERS, OnStockMarketOffers),
    ROW(CLANSETTINGS_DELTA, OnClanSettingsDelta),
    ROW(UPDATE_RUN_ENERGY, OnUpdateRunEnergy),
    ROW(IF_SETOBJECT, OnIfSetObject),
    ROW(FRIENDLIST_CONNECTING, OnFriendListConnecting),
    ROW(UPDATE_RUN_WEIGHT, OnUpdateRunWeight),
    ROW(MAP_PROJANIM, OnZoneMessage<shared::ZoneProt::PROJANIM>),
    ROW(MESSAGE_GAME, OnMessageGame),
    ROW(MESSAGE_PRIVATE, OnMessagePrivate),
    ROW(VARP_LARGE, OnVarpLarge),
    ROW(IF_SETEVENTS, OnIfSetEvents),
    ROW(NPC_HEADICON_SPECIFIC, OnNpcHeadIconSpecific),
    ROW(LOGOUT, OnLogout),
    ROW(OBJ_ENABLED_OPS, OnZoneMessage<shared::ZoneProt::OBJ_ENABLED_OPS>),
    ROW(CAM_MOVETO_CYCLES, OnCamMoveToCycles),
    ROW(PLAYER_INFO, OnPlayerInfo),
    ROW(IF_SETNPCHEAD, OnIfSetNpcHead),
    ROW(IF_SETROTATESPEED, OnIfSetRotateSpeed),
    ROW(UPDATE_FRIENDCHAT_CHANNEL_FULL_V2, OnFriendChatFullVersion2),
    ROW(NPC_ANIM_SPECIFIC, OnNpcAnimSpecific),
    ROW(UPDATE_INV_STOP_TRANSMIT, OnUpdateInvStopTransmit),
    ROW(UPDATE_FRIENDCHAT_CHANNEL_SINGLEUSER, OnFriendChatSingleUser),
    ROW(REFLECTION_CHECKER, OnReflectionChecker),
    ROW(IF_SETPLAYERMODEL_COLOUR, OnIfSetPlayerModelColour),
    ROW(IF_OPENTOP, OnIfOpenTop),
    ROW(IF_RUNHOOK_TOPLEVEL, OnIfRunHookToplevel),
    ROW(RUNCLIENTSCRIPT, OnRunClientScript),
    ROW(VARP_SMALL, OnVarpSmall),
    ROW(CAM_ROTATETO_COORDINATE, OnCamRotateToCoordinate),
    ROW(UPDATE_REBOOT_TIMER, OnUpdateRebootTimer),
    ROW(MIDI_SONG_FADE, OnMidiSongFade),
    ROW(UPDATE_STAT, OnUpdateStat),
    ROW(VARCLAN, OnVarClan),
    ROW(MIDI_SONG, OnMidiSong),
    ROW(UPDATE_FRIENDCHAT_CHANNEL_FULL_V1, OnFriendChatFullVersion1),
    ROW(URL_OPEN, OnUrlOpen),
    ROW(CAM_MOVETO_ARC, OnCamMoveToArc),
    ROW(MIDI_SWAP, OnMidiSwap),
    ROW(NPC_INFO, OnNpcUpdate),
    ROW(IF_SETHIDE, OnIfSetHide),
    ROW(IF_SETTEXT, OnIfSetText),
    ROW(CLANSETTINGS_FULL, OnClanSettingsFull),
    ROW(IF_SETPLAYERHEAD, OnIfSetPlayerHead),
    ROW(HINT_ARROW, OnHintArrow),
    ROW(LOC_ANIM_SPECIFIC, OnLocAnimSpecific),
    ROW(CHAT_FILTER_SETTINGS_PRIVATECHAT, OnChatFilterSettingsPrivateChat),
    ROW(SERVER_TICK_END, OnServerTickEnd),
    ROW(IF_SETPLAYERMODEL_BODYTYPE, OnIfSetPlayerModelBodyType),
    ROW(CAM_RESET, OnCamReset),
    ROW(SET_HEATMAP_ENABLED, OnHeatmapEnabled),
    ROW(IF_SETSCROLLPOS, OnIfSetScrollPos),
    ROW(UPDATE_INV_PARTIAL, OnUpdateInvPartial),
    ROW(UPDATE_ZONE_PARTIAL_ENCLOSED, OnZoneBatch),
    ROW(CAM_SETMODE, OnCamSetMode),
    ROW(REBUILD_NORMAL, OnRebuildNormal),
    ROW(MAP_ANIM, OnZoneMessage<shared::ZoneProt::MAP_ANIM>),
    ROW(RESET_CLIENT_VARCACHE, OnResetClientVarcache),
    ROW(OBJ_DEL, OnZoneMessage<shared::ZoneProt::OBJ_DEL>),
    ROW(LOC_DEL, OnZoneMessage<shared::ZoneProt::LOC_DEL>),
    ROW(UPDATE_ZONE_PARTIAL_FOLLOWS, OnZoneBase),
    ROW(CAM_MOVETO, OnCamMoveTo),
    ROW(UPDATE_INV_FULL, OnUpdateInvFull),
    ROW(IF_CLOSESUB, OnIfCloseSub),
    ROW(MESSAGE_PRIVATE_ECHO, OnMessagePrivateEcho),
    ROW(LOGOUT_TRANSFER, OnLogoutTransfer),
    ROW(IF_MOVESUB, OnIfMoveSub),
    ROW(NPC_SPOTANIM_SPECIFIC, OnNpcSpotAnimSpecific),
    ROW(UPDATE_UID192, OnUpdateUid192),
    ROW(SEND_PING, OnSendPing),
    ROW(NPC_INFO_LARGE, OnNpcUpdateLarge),
    ROW(VARCLAN_ENABLE, OnVarClanEnable),
    ROW(RESYNC_CLIENT_VARCACHE, OnResyncClientVarcache),
    ROW(CAM_LOOKAT, OnCamLookAt),
    ROW(CAM_ROTATETO, OnCamRotateTo),
    ROW(UPDATE_IGNORELIST, OnUpdateIgnoreList),
    ROW(CLANCHANNEL_DELTA, OnClanChannelDelta),
    ROW(IF_SETCOLOUR, OnIfSetColour),
    ROW(SOUND_AREA, OnZoneMessage<shared::ZoneProt::SOUND_AREA>),
    PART(P_LOCMERGE, OnZoneMessage<shared::ZoneProt::P_LOCMERGE>, "the player that takes the model"),
    ROW(MIDI_SONG_STOP, OnMidiSongStop),
    ROW(CAM_SHAKE, OnCamShake),
    ROW(CLANCHANNEL_FULL, OnClanChannelFull),
    ROW(UPDATE_STOCKMARKET_SLOT, OnStockMarketSlot),
    ROW(CAM_FREECAM_KEY, OnCamFreecamKey),
    ROW(MAP_ANIM_SPECIFIC, OnMapAnimSpecific),
    ROW(MESSAGE_CLANCHANNEL_SYSTEM, OnMessageClanChannelSystem),
    ROW(MESSAGE_CLANCHANNEL, OnMessageClanChannel),
    ROW(SET_MAP_FLAG, OnSetMapFlag),
    ROW(OBJ_COUNT, OnZoneMessage<shared::ZoneProt::OBJ_COUNT>),
    ROW(IF_RESYNC, OnIfResync),
    ROW(IF_CLEARINV, OnIfClearInv),
    ROW(UPDATE_SITESETTINGS, OnSiteSettings),
    ROW(SET_PLAYER_OP, OnSetPlayerOp),
    ROW(SYNTH_SOUND, OnSynthSound),
    ROW(MIDI_SONG_TWIN, OnMidiSongTwin),
    ROW(IF_SETPLAYERMODEL_OBJ, OnIfSetPlayerModelObj),
    ROW(OBJ_ADD, OnZoneMessage<shared::ZoneProt::OBJ_ADD>),
    ROW(CAM_SMOOTHRESET, OnCamSmoothReset),
    ROW(IF_SETPLAYERMODEL_SELF, OnIfSetPlayerModelSelf),
    ROW(PLAYER_SPOTANIM_SPECIFIC, OnPlayerSpotAnimSpecific),
    ROW(PLAYER_ANIM_SPECIFIC, OnPlayerAnimSpecific),
    ROW(LOC_ADD_CHANGE, OnZoneMessage<shared::ZoneProt::LOC_ADD_CHANGE>),
    ROW(HISCORES_REPLY, OnHiscoresReply),
    ROW(RESET_ANIMS, OnResetAnims),
    ROW(IF_OPENSUB, OnIfOpenSub),
    ROW(REBUILD_REGION, OnRebuildRegion),
};
#undef ROW
#undef PART
// The 122 rows make the last known type 121 and UNRECOGNISED 122. A type added without its row, or
// a row without its type, stops the build here.
static_assert(std::size(kTypes) == LAST_KNOWN_TYPE + 1, "one row a type");

// The count alone would not catch two rows in each other's place, which would hand payloads to the
// wrong handler. With MIDI_JINGLE and IF_SETANIM swapped, row 0 would hold type 1 and this returns
// false.
constexpr bool RowsInTypeOrder() {
    for (size_t i = 0; i < std::size(kTypes); ++i)
        if (kTypes[i].type != int32_t(i)) return false;
    return true;
}
static_assert(RowsInTypeOrder(), "each row sits at its type");

// Asked only after the handler has returned true, so a logout message that fails to decode is
// dropped like another and the tick's handling goes on.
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

// The text is built once for both the log and the error report. Its 26 fixed characters, at most
// 11 for the number and the terminator come to 38, well within the buffer.
void ReportUnrecognised(Client& client, int32_t type) {
    char text[64];
    snprintf(text, sizeof text, "Unrecognized packet type: %d", type);
    LOG_ERROR("%s", text);
    QuellmarkClientError::ReportError(text, nullptr);
    client.GetGameSession().Logout();
}

}  // namespace

// Does its own range check because the trace line in DispatchServerMessage calls it before the
// type has been checked there.
const char* ServerMessageLabel(int32_t type) {
    return type >= 0 && type <= LAST_KNOWN_TYPE ? kTypes[type].label : "";
}

bool HasServerMessageHandler(int32_t type) {
    return type >= 0 && type <= LAST_KNOWN_TYPE && kTypes[type].handler != nullptr;
}

// An unknown type and a type applied in full both give the empty string; HasServerMessageHandler
// tells them apart. P_LOCMERGE gives its text although it has a handler.
const char* ServerMessageMissing(int32_t type) {
    if (type < 0 || type > LAST_KNOWN_TYPE) return "";
    return kTypes[type].missing != nullptr ? kTypes[type].missing : "";
}

// The check covers both the range and the null pointer, so the line after it can index and call.
// False here means the message was not applied, unlike the false of DispatchServerMessage, which
// ends the tick's handling.
bool ApplyServerMessage(Client& client, shared::ServerMessage& message) {
    if (!HasServerMessageHandler(message.type)) return false;
    return kTypes[message.type].handler(client, message.p);
}

// True says only that the tick goes on, not that the message was applied: a short, unknown or
// undecodable message can return it too.
bool DispatchServerMessage(Client& client, shared::ServerMessage& message) {
    const int32_t type = message.type;
    const uint64_t size = message.p.GetSize();
    if (client.GetGameSession().GetTraceProtocol())
        LOG_INFO("Got ptype: %s(%d), %zu", ServerMessageLabel(type), type, size_t(size));
    // Has to come before the table lookups below, which do not check the index themselves. Type
    // 122, one past the last row, is caught here.
    if (type < 0 || type > LAST_KNOWN_TYPE) {
        ReportUnrecognised(client, type);
        return true;
    }
    const Entry& entry = kTypes[type];
    const int32_t fixedSize = ServerProt::SIZES[type];
    // A negative table size means the type has no fixed size, and its handler's reads are the only
    // length check. The sign test must come first: cast to uint64_t, -1 would exceed any real size
    // and drop every such message. For a fixed size of 4, 3 bytes are dropped while 4 or 6 go on.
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
    // A handler can fail with the packet still Ok, as when a friend list update raises an error
    // though its reads held; the packet then has no error of its own to print, hence the two
    // texts.
    if (!entry.handler(client, message.p)) {
        LOG_WARN("Dropping server message %d (%s): %s", type, entry.label,
                 message.p.Ok() ? "its contents do not decode" : message.p.ErrorText());
        return !EndsTickOnFailure(type);
    }
    return !IsLogout(type);
}

}  // namespace tvk::quellmark::messages
