/*
 * Keeps a few finished model requests per player model, found by comparing the whole appearance
 * with each stored key. GetModel looks here before building and stores here after merging; hits
 * and stores both refresh the entry's time, which decides what is replaced.
 */
#include "game/marrow5/characters/player_model_cache.h"

#include "game/marrow5/characters/player_model.h"
#include "game/marrow5/types/obj_type_customisation.h"
#include "hal/time/frame_time.h"

namespace tvk::game {

const shared_ptr<PlayerModelModelSet> PlayerModelModelSet::NullPlayerModelSet;

namespace {

// Signed, so that the -1 of a never-used entry sorts below any real time.
int64_t Now() { return int64_t(FrameTime::GetCurrentTimeMS()); }

}  // namespace

const shared_ptr<PlayerModelModelSet>& PlayerModelCache::GetModelSet(const PlayerModel& player) {
    for (PlayerModelCacheEntry& entry : m_entries) {
        // The used test comes first because a default key could equal a player with gender -1 and
        // empty arrays.
        if (entry.lastUsed == -1 || !KeyMatches(player, entry.key)) continue;
        entry.lastUsed = Now();
        return entry.modelSet;
    }
    return PlayerModelModelSet::NullPlayerModelSet;
}

void PlayerModelCache::CacheModelSet(const PlayerModel& player, const PlayerModelModelSet::Request& request) {
    CacheModelSet(player, PlayerModelModelSetPool::MakeShared(request));
}

void PlayerModelCache::CacheModelSet(const PlayerModel& player, const shared_ptr<PlayerModelModelSet>& set) {
    PlayerModelCacheEntry* oldest = &m_entries[0];
    for (PlayerModelCacheEntry& entry : m_entries) {
        if (entry.lastUsed != -1 && KeyMatches(player, entry.key)) {
            entry.lastUsed = Now();
            return;
        }
        // Strictly older only: on equal times the earlier entry stays the
        // candidate, and a never-used entry (-1) goes before any used one.
        if (oldest->lastUsed > entry.lastUsed) oldest = &entry;
    }
    oldest->lastUsed = Now();
    // The fields copied here must be the ones KeyMatches compares, or a lookup could return a
    // model built for another appearance.
    oldest->key.gender = player.GetGender();
    oldest->key.wearSlots = player.GetWearSlots();
    oldest->key.customisations = player.GetCustomisations();
    oldest->key.recolourSlots = player.GetPlayerRecolourSlots();
    oldest->key.rematerialSlots = player.GetPlayerRematerialSlots();
    oldest->modelSet = set;
}

bool PlayerModelCache::KeyMatches(const PlayerModel& player, const PlayerModelCacheKey& key) {
    return player.GetWearSlots() == key.wearSlots && player.GetPlayerRecolourSlots() == key.recolourSlots &&
           player.GetPlayerRematerialSlots() == key.rematerialSlots && player.GetGender() == key.gender &&
           CustomisationMatches(player.GetCustomisations(), key.customisations);
}

bool PlayerModelCache::CustomisationMatches(const PlayerModelCustomisations& a, const PlayerModelCustomisations& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if ((a[i] == nullptr) != (b[i] == nullptr)) return false;
        // Compared by content, so separate but equal objects match.
        if (a[i] != nullptr && !(*a[i] == *b[i])) return false;
    }
    return true;
}

}  // namespace tvk::game
