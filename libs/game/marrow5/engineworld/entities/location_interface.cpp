/*
 * Shared behaviour for locations: picking bounds, highlight state, random sounds and tick
 * intervals. OfferForPicking projects the node's box and registers the location with the world,
 * and NotifyPickableHighlight updates a highlight state the caller owns. The only state written
 * directly here is the last tick, used by TicksSinceLastCall.
 */
#include "game/marrow5/engineworld/entities/location_interface.h"

#include "game/marrow5/scene/entities/components/visual/entity_highlight_global_state.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_state.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_visual_config.h"
#include "game/marrow5/scene/scene_manager_base.h"
#include "game/marrow5/scene/world_base.h"
#include "game/marrow5/types/loc_type.h"
#include "math/random/random.h"

namespace tvk::game {

// The type getters return a reference to this, so it has to outlive every caller.
const shared_ptr<LocType> LocationInterface::NullLocType;

bool LocationInterface::NotifyPickableHighlight(EntityHighlightState& state, int highlightType, const LocType* type,
                                                unsigned tick, bool visibleNow, float distanceSquared) const {
    using Config = EntityHighlightVisualConfig;
    const Config& config = Config::GetDefault(highlightType);
    const SceneManagerBase* scene = GetWorld() != nullptr ? GetWorld()->GetSceneManager() : nullptr;
    // Radius mode needs the scene's global highlight state, so without a scene only MODE_ALWAYS_ON
    // can qualify.
    bool eligible = config.m_mode == Config::MODE_ALWAYS_ON ||
                    (config.m_mode == Config::MODE_RADIUS_AROUND_PLAYER && scene != nullptr &&
                     scene->GetEntityHighlightGlobalState().GetRadialHighlightVisible(distanceSquared));
    if (!EntityHighlightGlobalState::m_allowExamineOnlyHighlights && type != nullptr && type->IsExamineOnly()) {
        eligible = false;
    }
    if (!eligible) return false;
    if (visibleNow) {
        state.NotifyVisible(tick);
    } else {
        // Stands in for the scene's state when there is no scene, as TryKeepVisible takes a
        // reference.
        static const EntityHighlightGlobalState s_none;
        state.TryKeepVisible(scene != nullptr ? scene->GetEntityHighlightGlobalState() : s_none, tick);
    }
    state.SetDistance(distanceSquared);
    return true;
}

namespace {

// Rand over [0, span); a span that is empty or reversed gives 0.
unsigned RandSpan(unsigned low, unsigned high) { return high > low ? unsigned(math::Rand(int(high - low))) : 0u; }

}  // namespace

int LocationInterface::AddRandomSound(int soundID, int volume, unsigned shape, unsigned dropoffRange, unsigned range,
                                      unsigned rateMin, unsigned rateMax, unsigned delayMin, unsigned delayMax,
                                      const math::Vector3T<float>& position, int level) {
    // Ranges are scaled by 128: a drop-off of 5 and a range of 3 pass 640 and 1024. A rate of 100
    // to 110 yields 100 to 109, and equal limits yield the minimum.
    AddSound(soundID, volume, SoundShape(shape), int(dropoffRange * 128), int((dropoffRange + range) * 128), position,
             0, hal::audio::BUSS_LOCATION_RANDOM_SUB, audio::SOUND_TYPE_LOCATION_RANDOM, level,
             rateMin + RandSpan(rateMin, rateMax));
    return int(delayMin + RandSpan(delayMin, delayMax));
}

bool LocationInterface::OfferForPicking(WorldBase& world) {
    const SceneManagerBase* scene = world.GetSceneManager();
    if (scene == nullptr || !HasAABB()) return false;
    const math::Rect<int>& rect = scene->GetGameSceneRect();
    const math::AABB& box = GetWorldAABB();
    // The capsule is filled before the sphere test, so it has been rewritten even when this
    // returns false.
    GetBoundingCapsule().FillFromAABB(world.GetLastCameraProjectionMatrix(), world.GetLastViewProjectionMatrix(),
                                      rect.width, rect.height, box);
    if (!GetBoundingSphere().Set(world.GetLastCameraViewMatrix(), world.GetLastCameraProjectionMatrix(),
                                 world.GetLastViewProjectionMatrix(), rect.width, rect.height, box)) {
        return false;
    }
    world.AddPickableEntity(shared_from_this());
    return true;
}

unsigned LocationInterface::TicksSinceLastCall(unsigned tick) {
    // Unsigned subtraction survives a wrap of the counter: from 4294967290 to 5 gives 11. The
    // flag, not a zero tick, marks the first call.
    const unsigned elapsed = m_hasLastTick ? tick - m_lastTick : 0u;
    m_hasLastTick = true;
    m_lastTick = tick;
    return elapsed;
}

}  // namespace tvk::game
