#pragma once
// The last four distinct appearances a player model built a combined body
// (or head) model for, each with its finished build request, so that
// changing back to a recent outfit, or ending a held-item swap, takes the
// model already built. Four entries searched in order with no hashing; a
// fifth appearance replaces the one used longest ago.
#include <array>
#include <cstdint>

#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/characters/player_model_types.h"
#include "tvl/containers/array.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::graphics {
class Model;
}

namespace tvk::game {

class BuildModelMain;
class PlayerModel;

// One remembered combined model; holding the request keeps the model alive.
class PlayerModelModelSet {
public:
    using Request = BuildRequest<graphics::Model, BuildModelMain>;
    explicit PlayerModelModelSet(const Request& request) : m_model(request) {}
    const Request& GetModel() const { return m_model; }

    // The answer of a lookup that finds nothing.
    static const shared_ptr<PlayerModelModelSet> NullPlayerModelSet;

private:
    Request m_model;
};

using PlayerModelModelSetPool = MakeSharedPool<PlayerModelModelSet, 256>;

// The appearance a model was built for. Neither the disguise (disguised
// models never pass through these caches) nor the ambient adjust (constant
// for a player model) is part of it.
struct PlayerModelCacheKey {
    PlayerGender gender = -1;
    Array<PlayerModelWearSlot> wearSlots;
    PlayerModelCustomisations customisations;
    Array<uint8_t> recolourSlots;
    Array<uint8_t> rematerialSlots;
};

struct PlayerModelCacheEntry {
    int64_t lastUsed = -1;  // frame time of the last store or hit; -1 = never used
    PlayerModelCacheKey key;
    shared_ptr<PlayerModelModelSet> modelSet;
};

class PlayerModelCache {
public:
    static constexpr size_t SIZE = 4;

    // The set remembered for the player's current appearance (its entry's
    // time refreshed), or the null set with nothing changed.
    const shared_ptr<PlayerModelModelSet>& GetModelSet(const PlayerModel& player);
    // Remembers the request (a copy, from the pool) for the current appearance.
    void CacheModelSet(const PlayerModel& player, const PlayerModelModelSet::Request& request);
    // An appearance already held only has its time refreshed and keeps its
    // set; else the least recently used entry (an empty one first, the
    // earlier one on equal times) takes it.
    void CacheModelSet(const PlayerModel& player, const shared_ptr<PlayerModelModelSet>& set);

    static bool KeyMatches(const PlayerModel& player, const PlayerModelCacheKey& key);
    // Same length, and at every index both empty or both set and equal.
    static bool CustomisationMatches(const PlayerModelCustomisations& a, const PlayerModelCustomisations& b);

    const std::array<PlayerModelCacheEntry, SIZE>& GetEntries() const { return m_entries; }

private:
    std::array<PlayerModelCacheEntry, SIZE> m_entries;
};

}  // namespace tvk::game
