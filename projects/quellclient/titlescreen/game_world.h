#pragma once
// The list of game worlds a player can log in to, fetched over HTTP from the
// world-list service, parsed, and kept sorted in two ways: the world
// switcher's four-key order (ListReorder) and the scripts' two-key order
// (ListSort). Class-wide state, used on the logic thread only; the request
// itself runs on the HTTP pool and is only polled here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tvk::http {
class HTTPRequest;
}

namespace tvk::quellmark {

class GameWorld {
public:
    static constexpr uint32_t FLAG_MEMBERS = 0x1;
    static constexpr uint32_t FLAG_QUICK_CHAT = 0x2;
    static constexpr uint32_t FLAG_PVP = 0x4;
    static constexpr uint32_t FLAG_LOOT_SHARE = 0x8;
    static constexpr uint32_t FLAG_PVP_ARENA = 0x40;
    static constexpr uint32_t FLAG_SPEEDRUN = 0x100;
    static constexpr uint32_t FLAG_HIGH_RISK = 0x400;
    static constexpr uint32_t FLAG_BETA = 0x10000;
    static constexpr uint32_t FLAG_NO_SAVE = 0x2000000;
    static constexpr uint32_t FLAG_FRESH_START = 0x8000000;
    static constexpr uint32_t FLAG_LASTLIGHT = 0x20000000;
    static constexpr uint32_t FLAG_SEASONAL = 0x40000000;
    // Players shown as "OFF".
    static constexpr int32_t OFFLINE = -1;
    // At or above this count a world shows "FULL" and cannot be chosen.
    static constexpr int32_t FULL_PLAYERS = 1981;

    int32_t m_id = 0;
    uint32_t m_flags = 0;
    int32_t m_players = OFFLINE;
    std::string m_host;
    std::string m_activity;  // "-": none
    int32_t m_location = 0;
    std::string m_cacheSuffix;
    int32_t m_serverOrder = 0;

    bool IsMembers() const { return (m_flags & FLAG_MEMBERS) != 0; }
    bool IsQuickChat() const { return (m_flags & FLAG_QUICK_CHAT) != 0; }
    bool IsPVP() const { return (m_flags & FLAG_PVP) != 0; }
    bool IsLootShare() const { return (m_flags & FLAG_LOOT_SHARE) != 0; }
    bool IsPvpArena() const { return (m_flags & FLAG_PVP_ARENA) != 0; }
    bool IsSpeedrunWorld() const { return (m_flags & FLAG_SPEEDRUN) != 0; }
    bool IsBeta() const { return (m_flags & FLAG_BETA) != 0; }
    bool IsNoSave() const { return (m_flags & FLAG_NO_SAVE) != 0; }
    bool IsFreshStart() const { return (m_flags & FLAG_FRESH_START) != 0; }
    bool IsLastlight() const { return (m_flags & FLAG_LASTLIGHT) != 0; }
    bool IsSeasonal() const { return (m_flags & FLAG_SEASONAL) != 0; }
    // Offline and full worlds cannot be chosen in the switcher.
    bool IsSelectable() const { return m_players != OFFLINE && m_players < FULL_PLAYERS; }

    using List = std::vector<std::unique_ptr<GameWorld>>;

    // The reply body: a length (ignored), a count, then the worlds. False,
    // out untouched, when it ends before its last world; bytes after the
    // last world are ignored. Server order is each world's position.
    static bool ParseList(const uint8_t* data, size_t size, List& out);

    // One step of the download: true only on the call that installs a new
    // list (sorted in the switcher's order). After a failed request the
    // next one is sent only once the back-off's wait has passed; the steps
    // before that return false and send nothing.
    static bool ListFetch();
    static bool HasWorldListDownloadStarted() { return m_gameworldListDownloadRequest != nullptr; }
    // The requests since the last list came in have all failed (the world
    // button says so while the fetch goes on).
    static bool IsListUnavailable() { return m_failures > 0; }
    static int32_t GetFailures() { return m_failures; }
    // How long the fetch waits before asking again after this many failed
    // requests in a row (1 or more): doubling from a second, at most 30.
    static int32_t RetryDelayMs(int32_t failures);
    // The milliseconds the back-off waits by; null restores the steady clock.
    using Clock = int64_t (*)();
    static void SetClock(Clock clock);
    // Where the next request is sent; the client's world-list address when
    // empty.
    static void SetListUrl(const std::string& url) { m_listUrl = url; }
    static const GameWorld* GetByID(int32_t id);
    static const GameWorld* ListStart();
    static const GameWorld* ListNext();
    static int32_t GetCount() { return m_num; }
    static const GameWorld* GetAt(int32_t index);
    // Replaces the list (tests and benchmarks; the fetch's own install).
    static void InstallList(List list);
    static void Reset();

    // The scripts' order: key1 then key2 (-1 none); does nothing when empty.
    static void ListSort(int32_t key1, bool desc1, int32_t key2, bool desc2);
    // Makes key the first switcher key with direction dir (1 ascending) and
    // re-sorts; the other keys follow in their previous order and directions.
    static void ListReorder(int32_t key, int32_t dir);
    static void QuickSort(List& list, int32_t lo, int32_t hi, const std::array<int32_t, 4>& ordering,
                          const std::array<int32_t, 4>& dirs);
    static int32_t CompareTo(const GameWorld& a, const GameWorld& b, int32_t kind, bool desc);
    static int32_t CompareTo(const GameWorld& a, const GameWorld& b, int32_t key1, bool desc1, int32_t key2,
                             bool desc2);
    // The switcher's comparison over all four keys.
    static int32_t CompareOrdered(const GameWorld& a, const GameWorld& b, const std::array<int32_t, 4>& ordering,
                                  const std::array<int32_t, 4>& dirs);
    static void ScriptSort(List& list, int32_t lo, int32_t hi, int32_t key1, bool desc1, int32_t key2, bool desc2);

    static const std::array<int32_t, 4>& GetOrdering() { return m_ordering; }
    static const std::array<int32_t, 4>& GetDirs() { return m_dirs; }
    static void SetOrdering(const std::array<int32_t, 4>& ordering, const std::array<int32_t, 4>& dirs) {
        m_ordering = ordering;
        m_dirs = dirs;
    }

private:
    // A failed request (no answer, or one that does not decode): counted,
    // said at the streak's first, and replaced by one sent after the wait.
    static void ListRequestFailed();

    static List m_list;
    static int32_t m_num;
    static int32_t m_next;
    static std::unique_ptr<http::HTTPRequest> m_gameworldListDownloadRequest;
    static std::array<int32_t, 4> m_ordering;
    static std::array<int32_t, 4> m_dirs;
    static std::string m_listUrl;
    static int32_t m_failures;             // failed requests in a row
    static int64_t m_retryAtMs;            // the clock's time the next request may be sent
    static Clock m_clock;
};

}  // namespace tvk::quellmark
