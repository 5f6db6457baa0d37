#include "quellclient/titlescreen/game_world.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "bytepacking/packet_view.h"
#include "hal/http/http_request.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"

namespace tvk::quellmark {

namespace {
int64_t SteadyMs();
}  // namespace

GameWorld::List GameWorld::m_list;
int32_t GameWorld::m_num = 0;
int32_t GameWorld::m_next = 0;
std::unique_ptr<http::HTTPRequest> GameWorld::m_gameworldListDownloadRequest;
std::array<int32_t, 4> GameWorld::m_ordering = {0, 1, 2, 3};
std::array<int32_t, 4> GameWorld::m_dirs = {1, 1, 1, 1};
std::string GameWorld::m_listUrl;
int32_t GameWorld::m_failures = 0;
int64_t GameWorld::m_retryAtMs = 0;
GameWorld::Clock GameWorld::m_clock = &SteadyMs;

namespace {

// Offline worlds go last whichever way the players are sorted: ascending
// they count as more than any real world, descending as less.
int32_t SortPlayers(const GameWorld& w, bool desc) {
    return w.m_players == GameWorld::OFFLINE && !desc ? 2001 : w.m_players;
}

int32_t Bit(const GameWorld& w, uint32_t flag) { return (w.m_flags & flag) != 0 ? 1 : 0; }

int32_t KeyValue(const GameWorld& w, int32_t key, bool ascending) {
    switch (key) {
        case 0: return w.m_id;
        case 1: return SortPlayers(w, !ascending);
        case 2: return w.m_serverOrder;
        default: return Bit(w, GameWorld::FLAG_MEMBERS);
    }
}

int32_t Sign(int32_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

bool GameWorld::ParseList(const uint8_t* data, size_t size, List& out) {
    PacketView p(data, static_cast<unsigned long>(size));
    p.g4();  // the length, not needed
    const uint32_t count = p.g2();
    List list;
    // Each world takes at least 11 bytes: a count larger than the body can
    // hold reserves no more than the body could.
    list.reserve(std::min<size_t>(count, size / 11));
    for (uint32_t i = 0; i < count && p.Ok(); ++i) {
        auto world = std::make_unique<GameWorld>();
        world->m_id = p.g2();
        world->m_flags = p.g4();
        world->m_host = p.gStringCP1252ToUTF8(false);
        world->m_activity = p.gStringCP1252ToUTF8(false);
        world->m_location = p.g1();
        world->m_players = p.g2s();
        world->m_serverOrder = static_cast<int32_t>(i);
        list.push_back(std::move(world));
    }
    if (!p.Ok()) {
        LOG_WARN("GameWorld: world list reply does not decode: %s", p.ErrorText());
        return false;
    }
    out = std::move(list);
    return true;
}

void GameWorld::InstallList(List list) {
    m_list = std::move(list);
    m_num = static_cast<int32_t>(m_list.size());
    m_next = 0;
}

void GameWorld::Reset() {
    m_list.clear();
    m_num = 0;
    m_next = 0;
    m_gameworldListDownloadRequest.reset();
    m_ordering = {0, 1, 2, 3};
    m_dirs = {1, 1, 1, 1};
    m_listUrl.clear();
    m_failures = 0;
    m_retryAtMs = 0;
}

void GameWorld::SetClock(Clock clock) { m_clock = clock != nullptr ? clock : &SteadyMs; }

int32_t GameWorld::RetryDelayMs(int32_t failures) {
    constexpr int32_t FIRST_MS = 1000;
    constexpr int32_t LONGEST_MS = 30000;
    if (failures < 1) return 0;
    // 1, 2, 4, 8, 16 s, then 30 s: a list server that is down is asked a
    // few times a minute, not every tick.
    int32_t delay = FIRST_MS;
    for (int32_t i = 1; i < failures && delay < LONGEST_MS; ++i) delay *= 2;
    return std::min(delay, LONGEST_MS);
}

void GameWorld::ListRequestFailed() {
    // Said once a streak; the requests after it fail quietly until a list
    // comes in.
    if (m_failures == 0) LOG_WARN("GameWorld: worldSwitchPageState http request failed");
    if (m_failures < INT32_MAX) ++m_failures;
    m_retryAtMs = m_clock() + RetryDelayMs(m_failures);
    m_gameworldListDownloadRequest = std::make_unique<http::HTTPRequest>();
}

bool GameWorld::ListFetch() {
    if (!m_gameworldListDownloadRequest) {
        m_gameworldListDownloadRequest = std::make_unique<http::HTTPRequest>();
        return false;
    }
    http::HTTPRequest& request = *m_gameworldListDownloadRequest;
    switch (request.GetState()) {
        case http::HTTPRequestState::NOTSENT: {
            if (m_failures > 0 && m_clock() < m_retryAtMs) return false;
            std::string url = m_listUrl;
            if (url.empty() && Client::Instance() != nullptr) url = Client::Instance()->GetSettings().GetWorldListUrl();
            request.Get(url);
            return false;
        }
        case http::HTTPRequestState::WAITING: return false;
        case http::HTTPRequestState::FAILED: ListRequestFailed(); return false;
        case http::HTTPRequestState::SUCCEEDED: break;
    }
    List list;
    const std::vector<uint8_t>& body = request.GetData();
    if (!ParseList(body.data(), body.size(), list)) {
        // A reply that does not decode is a failed request: the old list
        // stays and the fetch asks again after the back-off's wait.
        ListRequestFailed();
        return false;
    }
    m_failures = 0;
    InstallList(std::move(list));
    QuickSort(m_list, 0, m_num - 1, m_ordering, m_dirs);
    m_gameworldListDownloadRequest.reset();
    return true;
}

const GameWorld* GameWorld::GetByID(int32_t id) {
    for (const std::unique_ptr<GameWorld>& w : m_list) {
        if (w->m_id == id) return w.get();
    }
    return nullptr;
}

const GameWorld* GameWorld::GetAt(int32_t index) {
    return index >= 0 && index < m_num ? m_list[size_t(index)].get() : nullptr;
}

const GameWorld* GameWorld::ListStart() {
    m_next = 0;
    return ListNext();
}

const GameWorld* GameWorld::ListNext() {
    if (m_next >= m_num) return nullptr;
    return m_list[size_t(m_next++)].get();
}

int32_t GameWorld::CompareOrdered(const GameWorld& a, const GameWorld& b, const std::array<int32_t, 4>& ordering,
                                  const std::array<int32_t, 4>& dirs) {
    for (size_t k = 0; k < ordering.size(); ++k) {
        const bool ascending = dirs[k] == 1;
        const int32_t va = KeyValue(a, ordering[k], ascending);
        const int32_t vb = KeyValue(b, ordering[k], ascending);
        if (va != vb) return ascending ? (va < vb ? -1 : 1) : (va < vb ? 1 : -1);
    }
    return 0;
}

void GameWorld::QuickSort(List& list, int32_t lo, int32_t hi, const std::array<int32_t, 4>& ordering,
                          const std::array<int32_t, 4>& dirs) {
    // Hoare partition around the middle element. The smaller side recurses
    // and the larger one loops, so a reply crafted to be the worst case
    // cannot run the stack out.
    while (lo < hi) {
        // The records stay put while their pointers are swapped.
        const GameWorld& pivot = *list[size_t(lo + (hi - lo) / 2)];
        int32_t i = lo;
        int32_t j = hi;
        while (i <= j) {
            while (CompareOrdered(*list[size_t(i)], pivot, ordering, dirs) < 0) ++i;
            while (CompareOrdered(*list[size_t(j)], pivot, ordering, dirs) > 0) --j;
            if (i <= j) {
                std::swap(list[size_t(i)], list[size_t(j)]);
                ++i;
                --j;
            }
        }
        if (j - lo < hi - i) {
            QuickSort(list, lo, j, ordering, dirs);
            lo = i;
        } else {
            QuickSort(list, i, hi, ordering, dirs);
            hi = j;
        }
    }
}

void GameWorld::ListReorder(int32_t key, int32_t dir) {
    std::array<int32_t, 4> ordering {};
    std::array<int32_t, 4> dirs {};
    ordering[0] = key;
    dirs[0] = dir;
    size_t n = 1;
    for (size_t k = 0; k < m_ordering.size() && n < ordering.size(); ++k) {
        if (m_ordering[k] == key) continue;
        ordering[n] = m_ordering[k];
        dirs[n] = m_dirs[k];
        ++n;
    }
    m_ordering = ordering;
    m_dirs = dirs;
    QuickSort(m_list, 0, m_num - 1, m_ordering, m_dirs);
}

int32_t GameWorld::CompareTo(const GameWorld& a, const GameWorld& b, int32_t kind, bool desc) {
    switch (kind) {
        case 1: return Sign(SortPlayers(a, desc) - SortPlayers(b, desc));
        case 2: return Sign(a.m_location - b.m_location);
        case 3: {
            const bool noneA = a.m_activity == "-";
            const bool noneB = b.m_activity == "-";
            // No activity sorts after every other one in either direction;
            // the caller's negation for desc undoes the sign chosen here.
            if (noneA && noneB) return 0;
            if (noneA) return desc ? -1 : 1;
            if (noneB) return desc ? 1 : -1;
            return Sign(a.m_activity.compare(b.m_activity));
        }
        case 4: return Bit(a, FLAG_LOOT_SHARE) - Bit(b, FLAG_LOOT_SHARE);
        case 5: return Bit(a, FLAG_QUICK_CHAT) - Bit(b, FLAG_QUICK_CHAT);
        case 6: return Bit(a, FLAG_PVP) - Bit(b, FLAG_PVP);
        case 7: return Bit(a, FLAG_MEMBERS) - Bit(b, FLAG_MEMBERS);
        default: return Sign(a.m_id - b.m_id);
    }
}

int32_t GameWorld::CompareTo(const GameWorld& a, const GameWorld& b, int32_t key1, bool desc1, int32_t key2,
                             bool desc2) {
    const int32_t first = CompareTo(a, b, key1, desc1);
    if (first != 0) return desc1 ? -first : first;
    if (key2 == -1) return 0;
    const int32_t second = CompareTo(a, b, key2, desc2);
    return desc2 ? -second : second;
}

void GameWorld::ScriptSort(List& list, int32_t lo, int32_t hi, int32_t key1, bool desc1, int32_t key2, bool desc2) {
    // The middle element swapped to the end is the pivot; every element that
    // compares at most equal to it moves to the front in scan order. As in
    // the switcher's sort, the smaller side recurses and the larger loops.
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        std::swap(list[size_t(mid)], list[size_t(hi)]);
        const GameWorld& pivot = *list[size_t(hi)];
        int32_t store = lo;
        for (int32_t i = lo; i < hi; ++i) {
            if (CompareTo(*list[size_t(i)], pivot, key1, desc1, key2, desc2) <= 0) {
                std::swap(list[size_t(i)], list[size_t(store)]);
                ++store;
            }
        }
        std::swap(list[size_t(store)], list[size_t(hi)]);
        if (store - lo < hi - store) {
            ScriptSort(list, lo, store - 1, key1, desc1, key2, desc2);
            lo = store + 1;
        } else {
            ScriptSort(list, store + 1, hi, key1, desc1, key2, desc2);
            hi = store - 1;
        }
    }
}

void GameWorld::ListSort(int32_t key1, bool desc1, int32_t key2, bool desc2) {
    if (m_num == 0) return;
    ScriptSort(m_list, 0, m_num - 1, key1, desc1, key2, desc2);
}

}  // namespace tvk::quellmark
