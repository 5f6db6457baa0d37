/*
 * Stores the client's chat in static containers that give three views of the same lines: a ring
 * for each chat type, a map by UID and a list of UIDs in creation order. ChatHistory::AddChat
 * keeps them in step: the ring fills or refills a slot, a refilled line's old UID leaves map and
 * list, and the line is filed under its new UID. Each line holds its own position in the UID list,
 * so stepping to a neighbour needs no search.
 */
#include "quellclient/chat/chat_history.h"

#include <time.h>

#include "quellclient/client/client.h"

namespace tvk::quellmark {

std::unordered_map<int32_t, std::unique_ptr<ChatHistory::HistoryBuffer>> ChatHistory::m_history;
std::unordered_map<int32_t, std::shared_ptr<ChatLine>> ChatHistory::m_historyByUid;
std::list<int32_t> ChatHistory::m_activeUids;
int32_t ChatHistory::m_nextID = 0;
ChatTimestampMode ChatHistory::m_timestampMode = 0;

namespace {

std::string FormatHourMinute(const struct tm& when) {
    char text[16];
    const size_t n = strftime(text, sizeof text, "[%R]", &when);
    return std::string(text, n);
}

}  // namespace

ChatLine::ChatLine(int32_t type, const std::string& name, const std::string& channel, const std::string& text) {
    ReUse(type, name, channel, text);
}

// Every fill takes a fresh UID, the first as well as a refill, so merely building a ChatLine adds
// to the UID list. Name, text and stamps must be set before the steps that derive the display name
// and display text from them.
void ChatLine::ReUse(int32_t type, const std::string& name, const std::string& channel, const std::string& text) {
    m_uidPosition = ChatHistory::GetNextUID();
    const Client* client = Client::Instance();
    m_cycle = client != nullptr ? client->GetGameSession().GetLoopCycle() : 0;
    m_type = type;
    m_name = name;
    UpdatePlayerDisplayName();
    m_channelName = channel;
    m_text = text;
    // A refill may bring another sender, so the cached answers go back to "not computed".
    m_friendIndicator = 0;
    m_ignoreIndicator = 0;
    GenerateTimeStamps();
    ApplyTimeStamp();
    RefreshClanChatRank();
}

void ChatLine::UpdatePlayerDisplayName() {
    m_displayName = m_name.empty() ? std::string() : Client::RemoveChatCrownTags(m_name);
}

// Both stamps come from one clock reading and are kept, so a later change of mode still shows when
// the line was filled.
void ChatLine::GenerateTimeStamps() {
    const time_t now = time(nullptr);
    struct tm local {};
    struct tm utc {};
    localtime_r(&now, &local);
    gmtime_r(&now, &utc);
    m_localTimeStamp = FormatHourMinute(local);
    m_serverTimeStamp = FormatHourMinute(utc);
}

std::string ChatLine::GetTimeStamp() const {
    switch (ChatHistory::GetTimestampMode()) {
        case 1: return m_serverTimeStamp;
        case 2: return m_localTimeStamp;
        default: return std::string();
    }
}

void ChatLine::ApplyTimeStamp() {
    if (ChatHistory::GetTimestampMode() != 0)
        m_displayText = GetTimeStamp() + " " + m_text;
    else
        m_displayText = m_text;
}

// The client keeps no friend chat channel yet, so no sender has a rank.
void ChatLine::RefreshClanChatRank() { m_friendChatRank = 0; }

// The client keeps no friend or ignore list yet: a named sender is on
// neither, and the answer is cached like a looked-up one.
void ChatLine::RecalcIsFriend() { m_friendIndicator = 2; }
void ChatLine::RecalcIsIgnore() { m_ignoreIndicator = 2; }

bool ChatLine::IsFriend() {
    if (m_friendIndicator == 0) RecalcIsFriend();
    return m_friendIndicator == 1;
}

bool ChatLine::IsIgnore() {
    if (m_ignoreIndicator == 0) RecalcIsIgnore();
    return m_ignoreIndicator == 1;
}

// Text comes before channel here but after it in ChatLine; both are strings, so the compiler would
// accept a swap.
std::shared_ptr<ChatLine> ChatHistory::HistoryBuffer::AddChat(int32_t type, const std::string& name,
                                                              const std::string& text, const std::string& channel,
                                                              std::list<int32_t>::iterator& evicted) {
    // head starts at -1, so the first line lands in slot 0. In a full ring the slot after head
    // holds the oldest line: the 101st line moves head from 99 to 0.
    head = (head + 1) % HISTORY_LENGTH;
    std::shared_ptr<ChatLine>& slot = slots[static_cast<size_t>(head)];
    if (slot) {
        // Read before ReUse, which overwrites the line's position with that of its new UID.
        evicted = slot->GetUIDPosition();
        slot->ReUse(type, name, channel, text);
    } else {
        slot = std::make_shared<ChatLine>(type, name, channel, text);
    }
    if (length < HISTORY_LENGTH) ++length;
    return slot;
}

void ChatHistory::AddChat(int32_t type, const std::string& name, const std::string& text,
                          const std::string& channel) {
    std::unique_ptr<HistoryBuffer>& ring = m_history[type];
    if (!ring) ring = std::make_unique<HistoryBuffer>();
    // end() stands for "nothing evicted" and stays valid while the new UID is appended.
    std::list<int32_t>::iterator evicted = m_activeUids.end();
    std::shared_ptr<ChatLine> line = ring->AddChat(type, name, text, channel, evicted);
    if (evicted != m_activeUids.end()) {
        // The map entry goes first, because its key is read through the list node erased next.
        m_historyByUid.erase(*evicted);
        m_activeUids.erase(evicted);
    }
    m_historyByUid[line->GetUID()] = line;
    if (Client* client = Client::Instance()) client->GetInterfaceTree().TriggerOnChatTransmitHook();
}

std::shared_ptr<ChatLine> ChatHistory::GetLine(int32_t type, int32_t index) {
    const auto found = m_history.find(type);
    if (found == m_history.end()) return nullptr;
    const HistoryBuffer& ring = *found->second;
    if (index < 0 || index >= ring.length) return nullptr;
    // The first remainder can be negative, so the length is added before the second: head 0 and
    // index 1 give -1, then 99.
    const int32_t slot = ((ring.head - index) % HISTORY_LENGTH + HISTORY_LENGTH) % HISTORY_LENGTH;
    return ring.slots[static_cast<size_t>(slot)];
}

std::shared_ptr<ChatLine> ChatHistory::GetLineByUID(int32_t uid) {
    const auto found = m_historyByUid.find(uid);
    return found != m_historyByUid.end() ? found->second : nullptr;
}

int32_t ChatHistory::GetHistoryLength(int32_t type) {
    const auto found = m_history.find(type);
    return found != m_history.end() ? found->second->length : 0;
}

int32_t ChatHistory::GetPreviousActiveUID(int32_t uid) {
    const auto found = m_historyByUid.find(uid);
    if (found == m_historyByUid.end()) return -1;
    auto position = found->second->GetUIDPosition();
    // begin() must not be decremented. UIDs count up from 0, so -1 is free to mean "none".
    if (position == m_activeUids.begin()) return -1;
    return *--position;
}

int32_t ChatHistory::GetNextActiveUID(int32_t uid) {
    const auto found = m_historyByUid.find(uid);
    if (found == m_historyByUid.end()) return -1;
    auto position = found->second->GetUIDPosition();
    if (++position == m_activeUids.end()) return -1;
    return *position;
}

// Returns a position, not a number: list iterators survive changes to other nodes, so a line can
// keep its own.
std::list<int32_t>::iterator ChatHistory::GetNextUID() {
    m_activeUids.push_back(m_nextID++);
    return std::prev(m_activeUids.end());
}

void ChatHistory::ResetHistory() {
    m_history.clear();
    m_historyByUid.clear();
    m_activeUids.clear();
    m_nextID = 0;
}

void ChatHistory::ResetFriendIndicators() {
    for (auto& [uid, line] : m_historyByUid) line->ResetFriendIndicator();
}

void ChatHistory::ResetIgnoreIndicators() {
    for (auto& [uid, line] : m_historyByUid) line->ResetIgnoreIndicator();
}

// The mode is the client's game option; without a client it is kept here.
ChatTimestampMode ChatHistory::GetTimestampMode() {
    if (Client* client = Client::Instance()) return client->GetGameOptions().GetChatTimestampMode();
    return m_timestampMode;
}

void ChatHistory::SetTimestampMode(ChatTimestampMode mode) {
    // The mode is stored before the loop, since ApplyTimeStamp reads it back through
    // GetTimestampMode, which asks the client first.
    m_timestampMode = mode;
    if (Client* client = Client::Instance()) client->GetGameOptions().SetChatTimestampMode(mode);
    for (auto& [uid, line] : m_historyByUid) line->ApplyTimeStamp();
}

std::string ChatHistory::GetCopyBuffer() {
    std::string out;
    for (const auto& [uid, line] : m_historyByUid) {
        if (!line->GetName().empty()) out += line->GetName() + ":";
        out += line->GetDisplayText();
        out += "\n";
    }
    return out;
}

}  // namespace tvk::quellmark
