#pragma once
// Players of one social list in list order, up to a fixed capacity, found by
// their current and by their previous display name (so a renamed player is
// still found under the old one). Slots own their players, so sorting or
// removing moves pointers, never players. Logic thread only.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bytepacking/packet.h"
#include "quellmark/vd2lib/social/display_name.h"
#include "quellmark/vd2lib/social/player_data_comparator.h"

namespace tvk::quellmark::social {

using vd2lib::social::DisplayName;

class PlayerData {
public:
    virtual ~PlayerData() = default;
    // The list's natural order; the base orders by display name, so that a
    // player whose name has no base form sorts after every other.
    int32_t CompareTo(const PlayerData& other) const { return m_displayName.CompareTo(other.m_displayName); }
    const DisplayName& GetDisplayName() const { return m_displayName; }
    const DisplayName& GetPreviousDisplayName() const { return m_previousDisplayName; }
    bool SetDisplayNames(const DisplayName& current, const DisplayName& previous) {
        m_displayName = current;
        m_previousDisplayName = previous;
        return true;
    }
    void ClearOldDisplayName() { m_previousDisplayName = DisplayName(); }

private:
    DisplayName m_displayName;
    DisplayName m_previousDisplayName;
};

class OnlinePlayerData : public PlayerData {
public:
    bool IsOnline() const { return m_world > 0; }
    int32_t m_world = -1;
    int32_t m_orderNumber = 0;
    std::string m_worldText;
};

template <class T>
class PlayerRegistry {
public:
    explicit PlayerRegistry(int32_t capacity) : m_capacity(capacity) {
        m_players.reserve(static_cast<size_t>(capacity));
        m_byCurrentName.reserve(static_cast<size_t>(std::max(capacity / 8, 1)));
        m_byPreviousName.reserve(static_cast<size_t>(std::max(capacity / 8, 1)));
    }
    virtual ~PlayerRegistry() = default;
    PlayerRegistry(const PlayerRegistry&) = delete;
    PlayerRegistry& operator=(const PlayerRegistry&) = delete;

    T* AddPlayer(const DisplayName& current) { return AddPlayer(current, DisplayName()); }
    // Null when the current name is held already, or when the list is full.
    T* AddPlayer(const DisplayName& current, const DisplayName& previous) {
        if (GetPlayerByCurrentDisplayName(current) != nullptr || IsFull()) return nullptr;
        m_players.push_back(CreatePlayerData());
        T* player = m_players.back().get();
        player->SetDisplayNames(current, previous);
        AddPlayerToIndexes(player);
        return player;
    }
    void AddPlayerToIndexes(T* player) {
        m_byCurrentName[Key(player->GetDisplayName())] = player;
        const DisplayName& previous = player->GetPreviousDisplayName();
        if (!previous.IsValid()) return;
        T* holder = GetPlayerByOldDisplayName(previous);
        m_byPreviousName[Key(previous)] = player;
        // A previous name belongs to one player at a time.
        if (holder != nullptr && holder != player) holder->ClearOldDisplayName();
    }
    void RemovePlayerFromIndexes(T* player) {
        if (m_byCurrentName.erase(Key(player->GetDisplayName())) == 0) return;
        const DisplayName& previous = player->GetPreviousDisplayName();
        if (previous.IsValid()) {
            const auto found = m_byPreviousName.find(Key(previous));
            if (found != m_byPreviousName.end() && found->second == player) m_byPreviousName.erase(found);
        }
    }
    void RemovePlayer(T* player) {
        const int32_t slot = FindSlotFromPlayer(player);
        if (slot < 0) return;
        RemovePlayerFromIndexes(player);
        m_players.erase(m_players.begin() + slot);
    }
    bool RemovePlayer(const DisplayName& name) {
        T* player = GetPlayerByCurrentDisplayName(name);
        if (player == nullptr) return false;
        RemovePlayer(player);
        return true;
    }
    void UpdatePlayerNames(T* player, const DisplayName& current, const DisplayName& previous) {
        RemovePlayerFromIndexes(player);
        player->SetDisplayNames(current, previous);
        AddPlayerToIndexes(player);
    }

    // The player a list update entry names: the holder of its current name,
    // or, for a rename, the player under the previous name, which takes it
    // over. When both are held the previous one is a duplicate and leaves.
    T* FindPlayerForUpdate(const DisplayName& current, const DisplayName& previous, bool renamed) {
        T* player = GetPlayerByCurrentDisplayName(current);
        if (!renamed) return player;
        T* other = GetPlayerByCurrentDisplayName(previous);
        if (other == nullptr || other == player) return player;
        if (player == nullptr) return other;
        RemovePlayer(other);
        return player;
    }

    T* GetPlayerBySlot(int32_t slot) const {
        return slot >= 0 && slot < GetNumEntries() ? m_players[static_cast<size_t>(slot)].get() : nullptr;
    }
    int32_t FindSlotFromPlayer(const T* player) const {
        for (size_t i = 0; i < m_players.size(); ++i)
            if (m_players[i].get() == player) return static_cast<int32_t>(i);
        return -1;
    }
    int32_t GetNumEntries() const { return static_cast<int32_t>(m_players.size()); }
    int32_t GetCapacity() const { return m_capacity; }
    bool IsFull() const { return GetNumEntries() >= m_capacity; }

    T* GetPlayerByCurrentDisplayName(const DisplayName& name) const { return Find(m_byCurrentName, name); }
    T* GetPlayerByOldDisplayName(const DisplayName& name) const { return Find(m_byPreviousName, name); }
    T* GetPlayer(const DisplayName& name) const {
        T* player = GetPlayerByCurrentDisplayName(name);
        return player != nullptr ? player : GetPlayerByOldDisplayName(name);
    }
    bool ContainsPlayerDisplayName(const DisplayName& name) const { return GetPlayer(name) != nullptr; }

    // By the chain of comparators when there is one, else by the entries'
    // own order. Stable: players that compare equal keep their order.
    void Sort() {
        if (m_sortComparator) {
            const PlayerDataComparator<T>& comparator = *m_sortComparator;
            std::stable_sort(m_players.begin(), m_players.end(),
                             [&](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
                                 return comparator.Compare(*a, *b) < 0;
                             });
            return;
        }
        std::stable_sort(m_players.begin(), m_players.end(),
                         [](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) { return a->CompareTo(*b) < 0; });
    }
    void ResetSortComparator() { m_sortComparator.reset(); }
    // The first becomes the head; later ones go to the end of its chain.
    void AddSortComparator(std::unique_ptr<PlayerDataComparator<T>> comparator) {
        if (!m_sortComparator)
            m_sortComparator = std::move(comparator);
        else
            m_sortComparator->AddChainedComparator(std::move(comparator));
    }
    bool HasSortComparator() const { return m_sortComparator != nullptr; }

    void Reset() {
        m_players.clear();
        m_byCurrentName.clear();
        m_byPreviousName.clear();
    }

protected:
    virtual std::unique_ptr<T> CreatePlayerData() = 0;

private:
    using Index = std::unordered_map<std::string, T*>;
    static const std::string& Key(const DisplayName& name) { return name.GetBaseDisplayName(); }
    static T* Find(const Index& index, const DisplayName& name) {
        if (!name.IsValid()) return nullptr;
        const auto found = index.find(Key(name));
        return found != index.end() ? found->second : nullptr;
    }

    int32_t m_capacity;
    std::vector<std::unique_ptr<T>> m_players;
    std::unique_ptr<PlayerDataComparator<T>> m_sortComparator;
    Index m_byCurrentName;
    Index m_byPreviousName;
};

}  // namespace tvk::quellmark::social
