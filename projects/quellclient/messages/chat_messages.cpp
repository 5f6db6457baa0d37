/*
 * Turns chat packets into lines for Client::AddChat and passes settings and friend chat updates to
 * the objects that keep them. The player message handlers read the fixed fields first, then
 * filter, and unpack the compressed text last because it fills the rest of the packet. A message
 * that is filtered out returns true, since it was understood; false is for one that could not be
 * read. The private and channel handlers share one RecentMessageIds, so an id recorded by one of
 * them is a duplicate for the others.
 */
#include "quellclient/messages/chat_messages.h"

#include <string>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/social/friend_system.h"
#include "quellmark/torvik3/core/utils/string_tools.h"
#include "quellmark/torvik3/core/utils/userhash_tools.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/vd2lib/constants/chat_crown_type.h"
#include "quellmark/vd2lib/constants/string_constants.h"
#include "quellmark/vd2lib/social/clan_channel.h"
#include "quellmark/vd2lib/social/friend_privacy_utils.h"

namespace tvk::quellmark::messages {

using core::SuperPacket;
using constants::ChatCrownType;

namespace {

// Chat line types.
constexpr int32_t CHAT_FRIENDS_CHAT = 9;
constexpr int32_t CHAT_PRIVATE = 3;
constexpr int32_t CHAT_PRIVATE_ECHO = 6;
constexpr int32_t CHAT_CLAN = 41;
constexpr int32_t CHAT_CLAN_GUEST = 44;
constexpr int32_t CHAT_CLAN_SYSTEM = 43;
constexpr int32_t CHAT_CLAN_GUEST_SYSTEM = 46;

// The crown's row, or null for a byte without one (the message is dropped).
const ChatCrownType* ReadCrown(SuperPacket& p) {
    // The range is checked before the lookup, and a failed read also ends as null, so callers need
    // only one test for both.
    const int32_t id = p.g1();
    if (!p.Ok() || id >= ChatCrownType::ENUM_SIZE) return nullptr;
    return ChatCrownType::FromId(id);
}

// Five bytes make one id, the upper two first. Nothing is checked here: callers test p.Ok() before
// they use the id.
uint64_t ReadMessageId(SuperPacket& p) {
    const uint32_t high = p.g2();
    const uint32_t low = p.g3();
    return RecentMessageIds::MakeId(high, low);
}

// The rest of the message as chat text; false when it does not decode.
bool ReadHuffmanText(Client& client, SuperPacket& p, std::string& text) {
    game::WordPack* const pack = client.GetAssetLoader().GetAssets().GetWordPack();
    // Without a word pack the text cannot be unpacked, so the caller reports failure and records
    // no id.
    if (pack == nullptr) return false;
    return pack->UnpackCP1252AsUTF8(text, p);
}

void EscapeAndCapitalise(std::string& text, bool capitalise) {
    // Escaping covers the message text only. The crown's image tag is added to the sender
    // separately, so it stays a working tag.
    text = jstring::PixfontGeneric::Escape(text);
    if (capitalise) core::stringtools::general::StringTools::ForceCapitalisationOfWords(text);
}

std::string CrownedName(const ChatCrownType& crown, const std::string& sender) {
    // An icon of -1 means the crown has no picture, and the name stays bare.
    return crown.m_iconId != -1 ? StringConstants::TAG_IMG(crown.m_iconId) + sender : sender;
}

bool IsIgnored(Client& client, const std::string& sender) { return client.GetSocialLists().GetFriendSystem().IsIgnored(sender); }

// A negative slot is the guest channel; 4 and above name none.
vd2lib::social::ClanChannel* ClanChannelOfSlot(Client& client, int32_t slot) { return client.GetSocialLists().GetClanChannel(slot); }

}  // namespace

bool OnMessageGame(Client& client, SuperPacket& p) {
    const int32_t type = p.gSmart1or2();
    const bool hasSender = p.g1() == 1;
    // The name is on the wire only when the flag byte is 1. Reading it otherwise would take the
    // text as the sender.
    const std::string sender = hasSender ? p.gStringCP1252ToUTF8(false) : std::string();
    const std::string text = p.gStringCP1252ToUTF8(false);
    if (!p.Ok()) return false;
    if (hasSender && IsIgnored(client, sender)) return true;
    client.AddChat(type, sender, text);
    return true;
}

bool OnMessagePrivate(Client& client, SuperPacket& p) {
    const std::string sender = p.gStringCP1252ToUTF8(false);
    const uint64_t id = ReadMessageId(p);
    const ChatCrownType* crown = ReadCrown(p);
    if (!p.Ok() || crown == nullptr) return false;
    RecentMessageIds& recent = client.GetChatState().GetRecentMessageIds();
    // Ignoring applies here whatever the crown, unlike in the channel handlers. These exits leave
    // the text unread and the id unrecorded.
    if (recent.Contains(id) || IsIgnored(client, sender) || client.GetPlayerTable().IsSpecialArea()) return true;
    std::string text;
    if (!ReadHuffmanText(client, p, text)) return false;
    // Recorded only after the text has unpacked, so a message that failed to decode does not make
    // a later one with its id look like a duplicate.
    recent.Record(id);
    EscapeAndCapitalise(text, true);
    // A moderator's line gets type 3 + 4 = 7, others 3. The ignore check above used the bare name;
    // the crown is added only for display.
    client.AddChat(crown->m_isModerator ? CHAT_PRIVATE + 4 : CHAT_PRIVATE, CrownedName(*crown, sender), text);
    return true;
}

bool OnMessagePrivateEcho(Client& client, SuperPacket& p) {
    // Carries no id or crown, so neither the duplicate filter nor the ignore list applies.
    const std::string recipient = p.gStringCP1252ToUTF8(false);
    std::string text;
    if (!p.Ok() || !ReadHuffmanText(client, p, text)) return false;
    EscapeAndCapitalise(text, true);
    client.AddChat(CHAT_PRIVATE_ECHO, recipient, text);
    return true;
}

bool OnMessageFriendChannel(Client& client, SuperPacket& p) {
    const std::string sender = p.gStringCP1252ToUTF8(false);
    const int64_t channel = static_cast<int64_t>(p.g8());
    const uint64_t id = ReadMessageId(p);
    const ChatCrownType* crown = ReadCrown(p);
    if (!p.Ok() || crown == nullptr) return false;
    RecentMessageIds& recent = client.GetChatState().GetRecentMessageIds();
    // A crown that is not filterable gets through even when its sender is ignored.
    if (recent.Contains(id) || (crown->m_isFilterable && IsIgnored(client, sender)) ||
        client.GetPlayerTable().IsSpecialArea())
        return true;
    std::string text;
    if (!ReadHuffmanText(client, p, text)) return false;
    recent.Record(id);
    EscapeAndCapitalise(text, true);
    client.AddChat(CHAT_FRIENDS_CHAT, CrownedName(*crown, sender), text,
                   core::stringtools::general::UserhashTools::ToScreenName(channel));
    return true;
}

bool OnMessageClanChannel(Client& client, SuperPacket& p) {
    // Signed, because a negative slot picks the guest channel: -1 gives a line of type 44, 2 one
    // of type 41.
    const int32_t slot = p.g1s();
    const std::string sender = p.gStringCP1252ToUTF8(false);
    const uint64_t id = ReadMessageId(p);
    const ChatCrownType* crown = ReadCrown(p);
    if (!p.Ok() || crown == nullptr) return false;
    const vd2lib::social::ClanChannel* channel = ClanChannelOfSlot(client, slot);
    RecentMessageIds& recent = client.GetChatState().GetRecentMessageIds();
    // The null test also covers the later use of channel->m_name. A message for a channel the
    // client does not have is dropped quietly.
    if (channel == nullptr || recent.Contains(id) || (crown->m_isFilterable && IsIgnored(client, sender)))
        return true;
    std::string text;
    if (!ReadHuffmanText(client, p, text)) return false;
    recent.Record(id);
    // Clan text is escaped but keeps its own capitals, unlike private and friend channel text.
    EscapeAndCapitalise(text, false);
    client.AddChat(slot < 0 ? CHAT_CLAN_GUEST : CHAT_CLAN, CrownedName(*crown, sender), text, channel->m_name);
    return true;
}

bool OnMessageClanChannelSystem(Client& client, SuperPacket& p) {
    const int32_t slot = p.g1s();
    const uint64_t id = ReadMessageId(p);
    if (!p.Ok()) return false;
    const vd2lib::social::ClanChannel* channel = ClanChannelOfSlot(client, slot);
    RecentMessageIds& recent = client.GetChatState().GetRecentMessageIds();
    if (channel == nullptr || recent.Contains(id)) return true;
    std::string text;
    if (!ReadHuffmanText(client, p, text)) return false;
    recent.Record(id);
    // There is no sender or crown in this message, so the name is empty and no ignore check is
    // made. The text is shown as unpacked.
    client.AddChat(slot < 0 ? CHAT_CLAN_GUEST_SYSTEM : CHAT_CLAN_SYSTEM, "", text, channel->m_name);
    return true;
}

bool OnChatFilterSettings(Client& client, SuperPacket& p) {
    // The wire order is the reverse of the setter's arguments, and the second byte uses another
    // encoding, so the two reads cannot be swapped.
    const int32_t third = p.g1();
    const int32_t publicFilter = p.g1_alt1();
    if (!p.Ok()) return false;
    client.GetChatState().SetChatFilterValues(publicFilter, third);
    return true;
}

bool OnChatFilterSettingsPrivateChat(Client& client, SuperPacket& p) {
    const int32_t value = p.g1();
    if (!p.Ok()) return false;
    client.GetChatState().SetPrivateChatFilterValue(vd2lib::FriendPrivacyUtils::GetBySaveValue(value));
    return true;
}

bool OnSetPlayerOp(Client& client, SuperPacket& p) {
    // The flag and the option number each have their own byte encoding, and the option comes last
    // on the wire although it is passed first.
    const std::string text = p.gStringCP1252ToUTF8(false);
    const int32_t flag = p.g1_alt1();
    const int32_t option = p.g1_alt3();
    if (!p.Ok()) return false;
    // A flag byte of 0 lists the option below the plain ones.
    client.GetMinimenu().GetPlayerOpChoices().UpdatePlayerOpChoice(option, text, flag != 0);
    return true;
}

bool OnFriendChatFullVersion1(Client& client, SuperPacket& p) {
    // Both versions share one reader, and the number tells it which layout to expect. Its result
    // is returned unchanged because false has a wider effect here.
    return client.GetSocialLists().HandleUpdateFriendChatChannelFullServerProt(p, 1);
}

bool OnFriendChatFullVersion2(Client& client, SuperPacket& p) {
    return client.GetSocialLists().HandleUpdateFriendChatChannelFullServerProt(p, 2);
}

bool OnFriendChatSingleUser(Client& client, SuperPacket& p) {
    return client.GetSocialLists().HandleUpdateFriendChatChannelSingleUserServerProt(p);
}

bool OnHiscoresReply(Client& client, SuperPacket& p) {
    // Reading and checking are left to the client, so this handler reports success whatever the
    // packet holds.
    client.UnpackHiscoresPacket(p);
    return true;
}

}  // namespace tvk::quellmark::messages
