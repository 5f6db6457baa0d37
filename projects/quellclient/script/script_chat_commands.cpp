// Commands 5000 to 5099: the chat. The three privacy settings and their
// message to the server, lines of the chat history by type and position or
// by line id, public, private and typed chat, the time-stamp mode, the
// public-chat keyword filter, a developer cheat line and a log line.
//
// Texts that do not fit their message's length field are not sent (logged),
// so a long text never wraps the field into a message the server misreads.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "bytepacking/packet.h"
#include "game/shared/chat/word_pack.h"
#include "logger/logger.h"
#include "quellclient/chat/chat_helper.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/chat/chat_state.h"
#include "quellclient/client/client.h"
#include "quellclient/client/client_message_sink.h"
#include "quellclient/config/config_document.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/player_table.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/vd2lib/social/friend_privacy_utils.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;
using shared::ClientProt;

// The largest values that fit a one-byte and a two-byte length field.
constexpr int32_t MAX_SIZE1 = 255;
constexpr int32_t MAX_SIZE2 = 65535;

// Strips blanks at both ends and lowers the rest: "  Buy Gold " becomes "buy gold". In a text of
// blanks alone, first runs up to last and the result is empty.
std::string LowerTrimmed(const std::string& text) {
    // The cast matters because isspace is undefined for a negative char, which bytes of non-ASCII
    // text can be.
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t first = 0;
    size_t last = text.size();
    while (first < last && blank(text[first])) ++first;
    while (last > first && blank(text[last - 1])) --last;
    std::string out = text.substr(first, last - first);
    stringtools::UTF8ToLower(out);
    return out;
}

// The equal-length test lets one index serve both texts and rules out prefix matches. Case is
// folded byte by byte, which is enough for the ASCII literal it is given.
bool EqualsIgnoreCase(const std::string& a, const char* b) {
    const size_t n = std::char_traits<char>::length(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Gives 1 for a friend, 2 for an ignored sender and 0 for neither; friend is tested first and wins
// if both hold.
int32_t FriendIgnoreIndicator(ChatLine& line) {
    if (line.IsFriend()) return 1;
    return line.IsIgnore() ? 2 : 0;
}

}  // namespace

// Client and sink can be missing independently, as a client may have no message sink. Without
// them, queries push defaults and sends are dropped, but arguments are popped first so the stack
// stays balanced.
int32_t ScriptRunnerImpl::ExecuteCommand5000To5099(ScriptOp op, const ClientScript&, bool) {
    const int32_t number = static_cast<int32_t>(op);
    Client* client = m_host != nullptr ? m_host->GetClient() : nullptr;
    ClientMessageSink* sink = client != nullptr ? client->GetGameSession().GetMessageSink() : nullptr;

    // Pushes one line of the history, or the line-less defaults.
    auto pushLine = [&](const std::shared_ptr<ChatLine>& line, bool byUid, bool extended) {
        // The defaults match a real line in number, order and type: six values, or eight when
        // extended. A script can therefore pop the same way in both cases and test the first value
        // for -1.
        if (!line) {
            PushInt(-1);
            PushInt(0);
            PushString(std::string());
            PushString(std::string());
            PushString(std::string());
            PushInt(0);
            if (extended) {
                PushString(std::string());
                PushInt(0);
            }
            return;
        }
        // The first value is the one the caller did not supply: a lookup by line id gets the type
        // back, a lookup by type and position gets the line id.
        PushInt(byUid ? line->GetType() : line->GetUID());
        PushInt(line->GetCycle());
        PushString(line->GetDisplayName());
        PushString(line->GetChannelName());
        // The extended form gives the unprocessed text, but only when there is display text, so a
        // line that displays as empty stays empty here too.
        if (extended)
            PushString(line->GetDisplayText().empty() ? std::string() : line->GetText());
        else
            PushString(line->GetDisplayText());
        PushInt(FriendIgnoreIndicator(*line));
        if (extended) {
            PushString(line->GetTimeStamp());
            PushInt(line->GetFriendChatRank());
        }
    };

    switch (number) {
        case 5000:
            PushInt(client != nullptr ? client->GetChatState().GetPublicChatFilterValue() : 0);
            return DONE;
        case 5005:
            PushInt(client != nullptr ? client->GetChatState().GetPrivateChatFilterValue() : 0);
            return DONE;
        case 5016:
            PushInt(client != nullptr ? client->GetChatState().GetThirdChatFilterValue() : 0);
            return DONE;
        case 5001: {
            // Popped in reverse: the script pushes the public mode, then privacy, then trade.
            const int32_t trade = PopInt();
            const int32_t privacy = PopInt();
            const int32_t publicMode = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (client == nullptr) return DONE;
            // The script's privacy number is a save value and is translated to the setting kept in
            // the chat state. A result of -1 means there is no such setting and is replaced by 1,
            // so -1 is neither stored nor sent.
            int32_t stored = vd2lib::FriendPrivacyUtils::GetBySaveValue(privacy);
            if (stored == -1) stored = 1;
            // The chat state is updated before the sink is tested, so the settings take effect
            // locally even when nothing can be sent.
            client->GetChatState().SetChatFilterValues(publicMode, trade);
            client->GetChatState().SetPrivateChatFilterValue(stored);
            if (sink != nullptr) {
                shared::ClientMessage message =
                    shared::ClientMessage::MakeClientMessage(ClientProt::SET_CHATFILTERSETTINGS, sink->GetOutgoingEncryption());
                // The fields carry no names, so their order is the format. The translated privacy
                // value is sent, not the one the script pushed.
                message.p.p1(publicMode);
                message.p.p1(stored);
                message.p.p1(trade);
                sink->SendClientMessage(std::move(message));
            }
            return DONE;
        }
        case 5002: {
            const int32_t b = PopInt();
            const int32_t a = PopInt();
            const std::string name = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The length byte precedes the data, so the size has to be predicted: the name's
            // encoded bytes plus two for the single bytes after it. A name taking 4 bytes gives 6,
            // and 253 is the most that fits. The flag false must match the one used when the name
            // is written.
            const uint64_t size = Packet::predictLengthPStringUTF8ToCP1252(name, false) + 2;
            if (size > uint64_t(MAX_SIZE1)) {
                LOG_WARN("Not sending message %d: %llu bytes do not fit its length byte", ClientProt::UNNAMED_84,
                         static_cast<unsigned long long>(size));
                return DONE;
            }
            if (sink == nullptr) return DONE;
            shared::ClientMessage message =
                shared::ClientMessage::MakeClientMessage(ClientProt::UNNAMED_84, sink->GetOutgoingEncryption());
            message.p.p1(static_cast<int32_t>(size));
            message.p.pStringUTF8ToCP1252(name, false);
            // The script's value is sent less one, so 1 goes out as 0.
            message.p.p1(a - 1);
            message.p.p1(b);
            sink->SendClientMessage(std::move(message));
            return DONE;
        }
        case 5003:
        case 5030: {
            const int32_t position = PopInt();
            const int32_t type = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // 5003 and 5030 run the same lookup; the second differs only in asking for the time
            // stamp and rank as well.
            pushLine(ChatHistory::GetLine(type, position), false, number == 5030);
            return DONE;
        }
        case 5004:
        case 5031: {
            const int32_t uid = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            pushLine(ChatHistory::GetLineByUID(uid), true, number == 5031);
            return DONE;
        }
        case 5008:
        case 5010: {
            std::string text = PopString();
            // Only 5010 has a target on the stack, between the type and the text. Popping it for
            // 5008 would take the type in its place, so that command uses -1.
            const int32_t target = number == 5010 ? PopInt() : -1;
            const int32_t type = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            game::WordPack* pack = client != nullptr ? client->GetAssetLoader().GetAssets().GetWordPack() : nullptr;
            // Both are needed before a message is built: the sink supplies the encryption and
            // sends, the word pack encodes the text.
            if (sink == nullptr || pack == nullptr) return DONE;
            sink->SendClientMessage(ChatHelper::BuildChatClientMessage(
                type, std::move(text), target, sink->GetOutgoingEncryption(), *pack,
                client->GetConfigDocument().GetServerMajorVersion()));
            return DONE;
        }
        case 5009: {
            const std::string text = PopString();
            const std::string name = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            game::WordPack* pack = client != nullptr ? client->GetAssetLoader().GetAssets().GetWordPack() : nullptr;
            if (sink == nullptr || pack == nullptr) return DONE;
            shared::ClientMessage message =
                shared::ClientMessage::MakeClientMessage(ClientProt::MESSAGE_PRIVATE, sink->GetOutgoingEncryption());
            // Reserves the two length bytes, as the packed size is unknown until the text is
            // written. The start position is taken after them, so they are not counted: a start of
            // 3 and an end of 43 give a size of 40.
            message.p.p2(0);
            const uint64_t start = message.p.GetPos();
            message.p.pStringUTF8ToCP1252(name, false);
            pack->PackUTF8AsCP1252(message.p, text);
            const uint64_t size = message.p.GetPos() - start;
            // This must precede the narrowing cast below, where 65536 would turn into 0.
            if (size > uint64_t(MAX_SIZE2)) {
                LOG_WARN("Not sending a private message of %llu bytes", static_cast<unsigned long long>(size));
                return DONE;
            }
            // Fills in the reserved length, now that the name and text are behind it.
            message.p.pSize2(static_cast<uint16_t>(size));
            sink->SendClientMessage(std::move(message));
            return DONE;
        }
        case 5015: {
            const ClientPlayer* local = client != nullptr ? client->GetPlayerTable().GetLocalPlayer() : nullptr;
            PushString(local != nullptr ? local->GetName() : std::string());
            return DONE;
        }
        case 5017: {
            const int32_t type = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            PushInt(ChatHistory::GetHistoryLength(type));
            return DONE;
        }
        case 5018:
        case 5019: {
            const int32_t uid = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Both commands step from the given line id, 5018 forwards and 5019 backwards through
            // the history.
            PushInt(number == 5018 ? ChatHistory::GetNextActiveUID(uid) : ChatHistory::GetPreviousActiveUID(uid));
            return DONE;
        }
        case 5020: {
            const std::string text = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // This word, in any letter case, raises a fault on purpose and is not sent on. It is
            // tested before the client, so it works without one.
            if (EqualsIgnoreCase(text, "errortest")) {
                m_errorCapture.Raise(FAULT, "errorTest");
                return STOPPED;
            }
            // Only ever forwarded to the server: a script cannot reach the
            // client's own developer commands.
            if (client != nullptr) client->SendCheatToServer(text);
            return DONE;
        }
        case 5021: {
            const std::string text = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The filter is stored trimmed and in lower case, so 5022 later returns "gold" for an
            // input of " Gold ".
            if (client != nullptr) client->GetPlayerTable().SetPublicChatFilter(LowerTrimmed(text));
            return DONE;
        }
        case 5022:
            PushString(client != nullptr ? client->GetPlayerTable().GetPublicChatFilter() : std::string());
            return DONE;
        case 5023: {
            const std::string text = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The script's text is passed as an argument and not as the format, so a percent sign
            // in it is logged as it stands.
            LOG_INFO("%s", text.c_str());
            return DONE;
        }
        case 5024: {
            const int32_t mode = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Modes 0 and 1 are kept and other numbers become 2: both 7 and -1 are stored as 2.
            const ChatTimestampMode normalised = mode == 0 || mode == 1 ? mode : 2;
            // Setting the mode already in use is skipped; the comparison uses the normalised
            // value, so 7 counts as unchanged when the mode is 2.
            if (normalised != ChatHistory::GetTimestampMode()) ChatHistory::SetTimestampMode(normalised);
            return DONE;
        }
        case 5025: PushInt(ChatHistory::GetTimestampMode()); return DONE;
        default: return UNKNOWN;
    }
}

}  // namespace tvk::quellmark
