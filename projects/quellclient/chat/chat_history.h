#pragma once
// Every chat line the game shows: the 100 newest of each chat type in a ring,
// each with a unique id (UID) handed out in creation order, and the UIDs of all
// held lines in one list so scripts can walk the chat of every type together.
// One history per process, on the logic thread only; no locking.
#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

namespace tvk::quellmark {

// 0 none, 1 server time (UTC), 2 local time.
using ChatTimestampMode = int32_t;

class ChatLine {
public:
    ChatLine(int32_t type, const std::string& name, const std::string& channel, const std::string& text);

    // Refills the line in place: a full ring reuses its oldest line, and
    // holders of the pointer then see the new content.
    void ReUse(int32_t type, const std::string& name, const std::string& channel, const std::string& text);

    int32_t GetUID() const { return *m_uidPosition; }
    std::list<int32_t>::iterator GetUIDPosition() const { return m_uidPosition; }
    int32_t GetCycle() const { return m_cycle; }
    int32_t GetType() const { return m_type; }
    const std::string& GetName() const { return m_name; }
    // The sender without a crown tag; empty when the line has no sender.
    const std::string& GetDisplayName() const { return m_displayName; }
    const std::string& GetChannelName() const { return m_channelName; }
    const std::string& GetDisplayText() const { return m_displayText; }
    const std::string& GetText() const { return m_text; }
    int32_t GetFriendChatRank() const { return m_friendChatRank; }
    // Server stamp in mode 1, local stamp in mode 2, empty in mode 0.
    std::string GetTimeStamp() const;

    bool IsFriend();
    bool IsIgnore();
    void ResetFriendIndicator() { m_friendIndicator = 0; }
    void ResetIgnoreIndicator() { m_ignoreIndicator = 0; }
    void ApplyTimeStamp();

private:
    void UpdatePlayerDisplayName();
    void GenerateTimeStamps();
    void RefreshClanChatRank();
    void RecalcIsFriend();
    void RecalcIsIgnore();

    std::list<int32_t>::iterator m_uidPosition;
    int32_t m_cycle = 0;
    std::string m_localTimeStamp;
    std::string m_serverTimeStamp;
    int32_t m_type = 0;
    std::string m_name;
    std::string m_displayName;
    std::string m_channelName;
    std::string m_displayText;
    std::string m_text;
    int32_t m_friendChatRank = 0;
    int32_t m_friendIndicator = 0;  // 0 not computed, 1 friend, 2 not
    int32_t m_ignoreIndicator = 0;  // 0 not computed, 1 ignored, 2 not
};

class ChatHistory {
public:
    static constexpr int32_t HISTORY_LENGTH = 100;

    struct HistoryBuffer {
        // evicted is set to the UID position of a line that is refilled.
        std::shared_ptr<ChatLine> AddChat(int32_t type, const std::string& name, const std::string& text,
                                          const std::string& channel, std::list<int32_t>::iterator& evicted);

        std::array<std::shared_ptr<ChatLine>, HISTORY_LENGTH> slots;
        int32_t length = 0;
        int32_t head = -1;
    };

    static void AddChat(int32_t type, const std::string& name, const std::string& text, const std::string& channel);
    // index places back from the newest line of the type; empty when out of range.
    static std::shared_ptr<ChatLine> GetLine(int32_t type, int32_t index);
    static std::shared_ptr<ChatLine> GetLineByUID(int32_t uid);
    static int32_t GetHistoryLength(int32_t type);
    // -1 when uid is not held or has no older / newer neighbour.
    static int32_t GetPreviousActiveUID(int32_t uid);
    static int32_t GetNextActiveUID(int32_t uid);
    static std::list<int32_t>::iterator GetNextUID();
    static void ResetHistory();
    static void ResetFriendIndicators();
    static void ResetIgnoreIndicators();
    static ChatTimestampMode GetTimestampMode();
    // Also rebuilds the display text of every held line.
    static void SetTimestampMode(ChatTimestampMode mode);
    // Name and ":" (when there is a name), display text and a newline per
    // line, in no promised order.
    static std::string GetCopyBuffer();

private:
    static std::unordered_map<int32_t, std::unique_ptr<HistoryBuffer>> m_history;
    static std::unordered_map<int32_t, std::shared_ptr<ChatLine>> m_historyByUid;
    static std::list<int32_t> m_activeUids;
    static int32_t m_nextID;
    static ChatTimestampMode m_timestampMode;
};

}  // namespace tvk::quellmark
