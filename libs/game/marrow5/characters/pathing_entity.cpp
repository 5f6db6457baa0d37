/*
 * Moves, turns, animates and draws one entity that walks a route. UpdateEntity advances the
 * logical position, m_translation, by an exact move or by the route, picks the base animation and
 * turns the node, while m_apparentTranslation eases after the logical position in frame time.
 * Build then brings the model, the spot animations and the state machine up to date, and MainLogic
 * writes the smoothed position to the node and the level, light and tint to the model. CanRender
 * gates drawing and picking. m_animationRoutePending, counted down as waypoints are reached, is
 * what the animations are asked with when they may hold the movement back.
 */
#include "game/marrow5/characters/pathing_entity.h"

#include <cmath>
#include <cstdlib>

#include "framework/graphicsapp/graphics_app.h"
#include "framework/graphicsapp/main_loop_frame_timer.h"
#include "game/marrow5/defaults/game_defaults.h"
#include "game/marrow5/engineworld/world/map_square.h"
#include "game/marrow5/engineworld/world/scene_manager.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/scene/entities/components/route/entity_smooth_route.h"
#include "game/marrow5/scene/entities/components/route/entity_standard_route.h"
#include "game/marrow5/scene/link_map.h"
#include "game/marrow5/scene/map_square_ground.h"
#include "game/marrow5/scene/remove_roof.h"
#include "game/marrow5/scene/scene_log.h"
#include "game/marrow5/scene/scene_manager_base.h"
#include "game/marrow5/scene/world_base.h"
#include "game/marrow5/types/enum_type.h"
#include "graphics/marrow7/materials/render_pass_type.h"
#include "graphics/marrow7/model/geometry_batch_instance.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/model/model_material.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/particles/detached_particle_systems_drawable.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "hal/time/frame_time.h"
#include "logger/logger.h"
#include "math/scalar/angle_conversion.h"
#include "math/volumes/aabb.h"

namespace tvk {

namespace {

// A change of this many fine units or more is a jump, not a step to ease.
constexpr double JUMP_DISTANCE = 64.0;
// Within this many fine units on x and z a non-instant teleport walks.
constexpr int WALK_INSTEAD_RANGE = 1024;
// Beyond this many fine units on x or z a teleport always jumps.
constexpr int TELEPORT_JUMP_RANGE = 256;
constexpr int32_t MOVE_ABORTS = 1;  // a sequence's after-move value that aborts it on movement

// The interval is kept in milliseconds and the easing wants nanoseconds: 20 ms becomes 20,000,000.
// Without an application the frame timer's default interval stands in.
uint64_t MainLoopIntervalNS() {
    const GraphicsApp* app = GraphicsApp::Instance();
    const uint64_t ms = app != nullptr ? app->GetMainLoopInterval() : MainLoopFrameTimer::DEFAULT_INTERVAL_MS;
    return ms * 1000000ull;
}

// The frame count synced cycles are measured in; the logic time without an
// application.
uint32_t FrameCount(unsigned time) {
    const GraphicsApp* app = GraphicsApp::Instance();
    return app != nullptr ? app->GetFrameCount() : time;
}

math::Vector3T<double> ToDouble(const math::Vector3T<float>& v) { return {double(v.x), double(v.y), double(v.z)}; }
math::Vector3T<float> ToFloat(const math::Vector3T<double>& v) { return {float(v.x), float(v.y), float(v.z)}; }

}  // namespace

// An entry without a spot animation, holding just a sync for the given cycle. UpdateSpotAnimations
// reads it as an order to empty the slot once that cycle is reached.
PendingSpotAnimation::PendingSpotAnimation(int cycle) {
    m_sync->Sync(uint32_t(cycle));
    m_sync->SetReady(true);
}

PathingEntityAnimatedModel::PathingEntityAnimatedModel(PathingEntity& owner, graphics::MW7Core& core,
                                                       game::AssetBuilder& builder, const game::ConfigProvider& config,
                                                       const game::Entity::AnimationSoundCallback& sound)
    : AnimatedModel(core, builder, game::SeqSourceFrom(config), graphics::AnimationLoopBehaviour(0), false,
                    [sound](int a, int b, int c, int d, int e, int f) {
                        // The lambda keeps its own copy of the callback and tests it on each call,
                        // since an empty std::function throws when called.
                        if (sound) sound(a, b, c, d, e, f);
                    }),
      m_owner(owner) {}

// Checks the requested and the active override separately, as one may abort on movement and the
// other not. The result tells the caller to forget its requested set: true when the request was
// dropped, or when the active animation was cleared with no request waiting behind it. If the
// active one is cleared but a request survives, the result is false and the set stays.
bool PathingEntityAnimatedModel::AbortAnimationsOnMove() {
    bool requestReset = false;
    const int32_t requested = GetOverrideAnimationRequestedSeqID();
    if (requested != -1) {
        const shared_ptr<game::SeqType>& seq = m_owner.GetConfigProvider().GetConfig<game::SeqType>(requested);
        if (seq != nullptr && seq->GetPostanimMove() == MOVE_ABORTS) {
            ResetRequestedOverrideAnimation();
            requestReset = true;
        }
    }
    bool activeCleared = false;
    const shared_ptr<game::AnimationWrapper>& active = GetOverrideAnimation();
    if (active != nullptr && active->AbortOnMove()) {
        ClearActiveOverrideAnimation();
        activeCleared = true;
    }
    return requestReset || (activeCleared && !HasRequestedOverrideAnimation());
}

void PathingEntityAnimatedModel::OnOverrideAnimationFinished(int32_t seqID) { m_owner.OnOverrideAnimationFinished(seqID); }

bool PathingEntityAnimatedModel::RepeatLastOverrideAnimationFrameWhenFinished(int32_t seqID) const {
    return m_owner.RepeatLastOverrideAnimationFrameWhenFinished(seqID);
}

bool PathingEntityAnimatedModel::GetDefaultModels(game::AnimatedModelPair& pair, int32_t /*seqID*/) const {
    return m_owner.GetDefaultModel(pair);
}

bool PathingEntityAnimatedModel::GetOverrideModels(game::AnimatedModelPair& pair, int32_t /*seqID*/) const {
    return m_owner.GetOverrideModel(pair);
}

PathingEntity::PathingEntity(const PathingEntityParams& params, graphics::GraphNode* node,
                             const shared_ptr<game::WorldBase>& world, game::EntityType type, int level)
    : Entity(node, world, type, level),
      m_mw7Core(params.mw7Core),
      m_assetBuilder(params.assetBuilder),
      m_configProvider(params.configProvider),
      m_sceneManager(params.sceneManager),
      m_slotID(params.slotID),
      m_route(std::make_unique<EntitySmoothRoute>()),
      m_animatedModel(*this, *params.mw7Core, *params.assetBuilder, *params.configProvider,
                      GetAnimationSoundCallback()) {
    TVK_ASSERT_MSG(m_mw7Core && m_assetBuilder && m_configProvider && m_sceneManager,
                   "m_mw7Core && m_assetBuilder && m_configProvider && m_sceneManager");
    SetNDCProjectionTestEnabled(false);
    // The callback captures this, which holds because the entity owns the route. A replacement
    // route needs the callback set again, as SetWalkSmoothingRoute does, or the pending count
    // would stop going down.
    m_route->SetWaypointReachedCallback([this] { DecrementAnimationRoutePending(); });
    // The route starts with one stationary waypoint at the origin, the same all-zero position that
    // IsPlaced reads as not yet placed.
    AddRouteWaypointFine(game::CoordFine(0, 0.0f, 0.0f, 0.0f), &MoveSpeed::STATIONARY, false);
    m_facing.SetBaseTurnSpeed(256);
}

PathingEntity::~PathingEntity() = default;

// The eased position at the current frame time, so two calls within one logic cycle can give
// different results if the frame time has moved on.
math::Vector3T<double> PathingEntity::ApparentNow() const {
    return m_apparentTranslation.GetValue(FrameTime::GetCurrentTimeNS());
}

// Tests the target of the easing, not its present value, so an entity counts as placed from the
// moment a position is set. All three coordinates at zero are the mark for not placed.
bool PathingEntity::IsPlaced() const {
    const math::Vector3T<double>& target = m_apparentTranslation.GetTarget();
    return target.x != 0.0 || target.y != 0.0 || target.z != 0.0;
}

void PathingEntity::SetApparentNow(const math::Vector3T<float>& at) { m_apparentTranslation = ToDouble(at); }

// The cycle is stored first because IsDoingAnExactMove and GetSmoothPosition compare the marks of
// an exact move with it. The turn comes last, so it works towards the facing that this cycle's
// route step has just set.
void PathingEntity::UpdateEntity(int cycle) {
    m_currentCycle = cycle;
    UpdatePosition(cycle);
    UpdateGroundHeight();
    UpdatePostTransform();
    if (CanSetFacing()) SetFacingGradual();
}

// False means there is no real world to stand in, and the caller then moves nothing this cycle. A
// node that is already attached is left where it is, so the scene graph is changed on the first
// successful call and not on later ones.
bool PathingEntity::AttachToWorld() {
    const shared_ptr<game::World>& world = m_sceneManager->GetActiveWorld();
    if (world == nullptr || world == game::World::NullWorld) return false;
    if (!GetNode()->IsAttached()) {
        world->GetSceneGraph().GetRoot()->AddChild(GetNode());
        SetWorld(world);
    }
    return true;
}

// An exact move takes the whole cycle: the route does not advance and no movement animation is
// chosen. Otherwise the route moves first, because its speed and angle decide the animation. When
// an animation holds the route, the preset stationary speed and zero angle stay in force, so the
// entity gets a standing or turning animation.
bool PathingEntity::UpdatePosition(int cycle) {
    if (!AttachToWorld()) return false;
    if (DoPendingExactMoves(cycle)) return true;
    const MoveSpeed* speed = &MoveSpeed::STATIONARY;
    float angle = 0.0f;
    const bool moved = MoveAlongRoute(cycle, &speed, &angle);
    SelectMovementAnimation(speed, angle);
    return moved;
}

// Returns false when an animation blocks the step, and then leaves speed and angle untouched, so
// the caller must preset both. The stalled tick added there also makes SetFacingGradual treat the
// entity as standing.
bool PathingEntity::MoveAlongRoute(int cycle, const MoveSpeed** speed, float* angle) {
    if (IsAnimationBlockingMovement()) {
        m_route->AddStalledTick();
        return false;
    }
    game::CoordFine position;
    GetPositionFine(position);
    const RouteMovement movement = m_route->MoveAlongRoute(position, m_facing, m_gridSize);
    switch (movement.type) {
        case MOVE_TYPE_JUMP:
            TeleportFine(cycle, m_route->GetLastWaypoint().position, true);
            break;
        case MOVE_TYPE_MOVE:
            m_facing.SetFaceMovement(movement.angle);
            SetTranslation(movement.position);
            break;
        case MOVE_TYPE_STAY:
            // Having nowhere to go is not a stall, so the count that blocked steps have built up
            // is cleared.
            m_route->ResetStalledTickCount();
            SetTranslation(movement.position);
            break;
    }
    *speed = movement.speed != nullptr ? movement.speed : &MoveSpeed::STATIONARY;
    *angle = movement.angle;
    return true;
}

// Any one of three sources can hold the entity: the override's own block, an override in use that
// does not allow movement yet, or a delayed spot animation. The pending waypoint count is passed
// to each so that it can judge how much of the route is left to wait for.
bool PathingEntity::IsAnimationBlockingMovement() {
    const int pending = m_animationRoutePending;
    if (m_animatedModel.IsOverrideBlockingMovement(pending)) return true;
    if (m_animatedModel.IsOverrideAnimationInUse() && !m_animatedModel.MayMove(pending)) return true;
    for (auto& [slot, spot] : m_spotAnimations) {
        if (spot != nullptr && spot->IsDelayed() && !spot->MayMove(pending)) return true;
    }
    return false;
}

// Moves the logical position at once and lets the drawn one follow. The caller's y is replaced by
// the floor height plus 5, so only x and z of the target matter.
void PathingEntity::SetTranslation(const math::Vector3T<float>& target) {
    m_translation = target;
    m_translation.y = GetFloorHeight(target, game::HEIGHT_OFFSET_GROUND_DECOR) + 5.0f;
    // While the override holds the movement, the logical position has changed but the drawn one
    // stays. The roof level and a waiting grid size are left for a later call too.
    if (!m_animatedModel.MayMove(m_animationRoutePending)) return;
    const math::Vector3T<double> now = ApparentNow();
    const math::Vector3T<double> logical = ToDouble(m_translation);
    const math::Vector3T<double> d = logical - now;
    const double distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The distance is taken in three dimensions. A step of 30 on x and 40 on z is 50 units and
    // eases; 48 on both is about 68 and jumps. With x and z still at zero there is no earlier
    // place to ease from.
    if ((now.x == 0.0 && now.z == 0.0) || distance >= JUMP_DISTANCE) {
        m_apparentTranslation = logical;
    } else {
        const uint64_t nowNS = FrameTime::GetCurrentTimeNS();
        // The easing lasts two main loop intervals, so when the next step comes after one interval
        // it takes over an easing still under way and the entity does not pause between steps.
        m_apparentTranslation.SetValue(logical, int64_t(2 * MainLoopIntervalNS()), nowNS);
    }
    m_removeRoofLevelDirty = true;
    // A size asked for before the entity stood anywhere takes effect now.
    if (m_pendingGridSize != 0) {
        // Cleared before the call because SetGridSize calls SetTranslation again, which would find
        // the same size still waiting.
        const int size = m_pendingGridSize;
        m_pendingGridSize = 0;
        SetGridSize(size);
    }
}

// Takes the eased x and z but samples the floor again beneath them, so the entity follows the
// ground between two steps instead of cutting through it. With the first mark at cycle 100, it
// stands on position 1 for cycles 99, 100 and 101.
math::Vector3T<float> PathingEntity::GetSmoothPosition() const {
    // Around the first mark of an exact move the entity stands on it.
    math::Vector3T<float> at = m_exactMoveTime1 != -1 && std::abs(m_exactMoveTime1 - m_currentCycle) < 2
                                   ? m_exactMovePosition1.position
                                   : ToFloat(ApparentNow());
    at.y = GetFloorHeight(at, game::HEIGHT_OFFSET_GROUND_DECOR) + 5.0f;
    return at;
}

void PathingEntity::UpdateGroundHeight() {
    // An exact move between two levels is left alone, since no single level's floor fits both of
    // its ends. A detached node, or one still at the origin, has no place to measure from.
    if (IsDoingAnExactMove() && m_exactMovePosition1.level != m_exactMovePosition2.level) return;
    graphics::GraphNode* node = GetNode();
    if (!node->IsAttached()) return;
    const math::Vector3T<float>& at = node->GetTranslation();
    if (at.x == 0.0f && at.y == 0.0f && at.z == 0.0f) return;
    SetTranslationY(GetFloorHeight(GetWorldPosition(), game::HEIGHT_OFFSET_GROUND_DECOR) + 5.0f);
}

// Tilting applies when the BAS type gives a width or a length for it. The other branch resets all
// three fields, so that a tilt from an earlier type or slope does not linger.
void PathingEntity::UpdatePostTransform() {
    if (m_basType != nullptr && (m_basType->GetHillRotateWidth() != 0 || m_basType->GetHillRotateLength() != 0)) {
        CalculateHillRotateTransform(m_basType->GetHillRotateWidth(), m_basType->GetHillRotateLength(),
                                     m_basType->GetHillRotateXLimit(), m_basType->GetHillRotateZLimit());
    } else {
        m_hillTransform = math::Matrix44T<float>::IDENTITY;
        m_hillRotationActive = false;
        m_hillPitch = 0.0f;
    }
}

// A limit of 0 means no limit. Any other limit comes in the engine's angle units and is turned
// into radians before the comparison.
float PathingEntity::LimitHillAngle(float angle, int limit) {
    if (limit == 0) return angle;
    const float cap = math::conversion::TorvikAngleToRadians(limit);
    return angle > cap ? cap : angle;
}

// Samples the floor under the four corners of a width by length rectangle turned to the entity's
// heading, and takes the higher corner of each edge as that edge's height. The difference between
// opposite edges over their distance gives the angle: a back edge 128 units above the front over a
// length of 128 gives a pitch of about 0.785 radians.
void PathingEntity::CalculateHillRotateTransform(int width, int length, int xLimit, int zLimit) {
    m_hillTransform = math::Matrix44T<float>::IDENTITY;
    m_hillRotationActive = false;
    m_hillPitch = 0.0f;
    const math::Vector3T<float> ahead = GetNode()->GetRotation() * math::Vector3T<float>(0.0f, 0.0f, 1.0f);
    const float yaw = std::atan2(ahead.x, ahead.z);
    const float s = std::sin(yaw), c = std::cos(yaw);
    // Turns a corner offset by the heading. At yaw 0 it stays as it is; after a quarter turn (s =
    // 1, c = 0) the point 64 ahead, (0, 64), becomes (64, 0).
    auto corner = [&](float x, float z) {
        return GetRelativeFloorHeight(int(x * c + z * s), int(z * c - x * s), game::HEIGHT_OFFSET_NONE);
    };
    const float hw = float(width) / 2.0f, hl = float(length) / 2.0f;
    const float backLeft = corner(-hw, -hl), backRight = corner(hw, -hl);
    const float frontLeft = corner(-hw, hl), frontRight = corner(hw, hl);
    const float back = std::max(backLeft, backRight), front = std::max(frontLeft, frontRight);
    const float sideA = std::max(backLeft, frontLeft), sideB = std::max(backRight, frontRight);
    // A length of 0 switches the pitch off and a width of 0 the roll. Each is skipped at exactly 0
    // as well, so on level ground the transform stays the identity and m_hillRotationActive stays
    // false.
    if (length != 0) {
        float pitch = std::fmod(std::atan2(back - front, float(length)), 6.2831855f);
        if (pitch != 0.0f) {
            pitch = LimitHillAngle(pitch, xLimit);
            m_hillTransform = m_hillTransform * math::Matrix44T<float>(math::Matrix33RotationX(pitch), math::Vector3T<float>(0.0f));
            m_hillPitch = pitch;
            m_hillRotationActive = true;
        }
    }
    if (width != 0) {
        const float roll = std::fmod(std::atan2(sideA - sideB, float(width)), 6.2831855f);
        if (roll != 0.0f) {
            m_hillTransform = m_hillTransform * math::Matrix44T<float>(math::Matrix33RotationZ(LimitHillAngle(-roll, zLimit)),
                                                                          math::Vector3T<float>(0.0f));
            m_hillRotationActive = true;
        }
    }
}

void PathingEntity::SetFacingGradual() {
    game::CoordGrid grid;
    GetPositionGrid(grid, true);
    // A route held up by an animation still has movement, so the stalled count is tested as well.
    // Without it, an entity standing still would be turned as if it were walking.
    const bool moving = m_route->HasMovement() && m_route->GetStalledTickCount() == 0;
    GetNode()->SetRotation(m_facing.GetNextRotation(math::Vector3T<float>(float(grid.x), float(grid.level), float(grid.z)),
                                                    Entity::GetPosition(), GetNode()->GetRotation(), moving));
}

// Writes the yaw straight to the node and bypasses m_facing, so the facing target there is
// unchanged and a later gradual turn starts from this rotation.
void PathingEntity::SetFacingImmediate(float angle) {
    math::QuaternionT<float> q;
    q.FromAxisAngle(math::Vector3T<float>(0.0f, 1.0f, 0.0f), angle);
    GetNode()->SetRotation(q);
}

// A teleport that is not instant becomes an ordinary walk when the target is near the end of the
// current route, on the same level. With the route ending at x 6400, a target at 7424 is exactly
// 1024 away and is walked to; at 7425 it is a real teleport.
void PathingEntity::TeleportFine(const game::CoordFine& target, bool instant) {
    if (!instant) {
        game::CoordFine destination;
        GetDestinationPositionFine(destination);
        if (target.level == GetLevel() &&
            std::abs(int(target.position.x - destination.position.x)) <= WALK_INSTEAD_RANGE &&
            std::abs(int(target.position.z - destination.position.z)) <= WALK_INSTEAD_RANGE) {
            AddRouteWaypointFine(target, &MoveSpeed::WALK, true);
            return;
        }
    }
    // The old place, the old level and whether the entity was placed are read before the fields
    // are overwritten, because the jump test further down compares against them.
    const math::Vector3T<float> previous = m_translation;
    const int previousLevel = GetLevel();
    const bool placed = IsPlaced();
    // The dropped waypoints will no longer report being reached, so the pending count they would
    // have brought down has to be zeroed with them. Left standing, it could keep an animation
    // waiting for a route that is gone.
    m_route->ClearRoute();
    m_animationRoutePending = 0;
    m_route->ResetStalledTickCount();
    SetLevel(target.level);
    m_translation = target.position;
    m_translation.y = GetFloorHeight(target.position, game::HEIGHT_OFFSET_GROUND_DECOR) + 5.0f;
    AddRouteWaypointFine(target, &MoveSpeed::STATIONARY, true);

    // The drawn position must jump on the first placement, on a change of level, or when either
    // axis moves by more than two tiles: 256 units do not force it, 257 do.
    bool jump = !placed || target.level != previousLevel ||
                std::abs(int(target.position.x - previous.x)) > TELEPORT_JUMP_RANGE ||
                std::abs(int(target.position.z - previous.z)) > TELEPORT_JUMP_RANGE;
    // A short instant teleport still jumps if the override allows movement, or if there is no
    // override or it is finished or looping. An unfinished override that holds the movement keeps
    // the drawn entity at its old place while the logical one has already moved.
    if (instant && !jump) {
        if (m_animatedModel.MayMove(m_animationRoutePending)) {
            m_animatedModel.AbortAnimationsOnMove();
            jump = true;
        } else {
            const shared_ptr<game::AnimationWrapper>& override = m_animatedModel.GetOverrideAnimation();
            if (override == nullptr || override->ShouldBeFinishedOrLooping()) {
                m_animatedModel.ResetOverrideAnimation();
                jump = true;
            }
        }
    }
    if (jump) {
        m_apparentTranslation = ToDouble(m_translation);
    } else {
        // The drawn position is kept here, and the particles are shifted by the gap between it and
        // the new logical place.
        TranslateParticles(m_translation - ToFloat(ApparentNow()));
    }
    m_removeRoofLevelDirty = true;
    if (m_pendingGridSize != 0) {
        const int size = m_pendingGridSize;
        m_pendingGridSize = 0;
        SetGridSize(size);
    }
}

// Adds the animation join to the plain teleport. It comes second, so it sees the animations as the
// teleport has left them, after any abort or reset.
void PathingEntity::TeleportFine(int cycle, const game::CoordFine& target, bool instant) {
    TeleportFine(target, instant);
    CheckAnimationJoinsOnMovement(cycle);
}

// Returns 0 without a world; otherwise the floor height plus the same lift of 5 that the other
// placements use. On a bridge tile level 1 reads the floor of level 2, while level 3 is not raised
// further.
float PathingEntity::GetHeightForLevel(int level, const math::Vector3T<float>& at) const {
    const shared_ptr<game::WorldBase>& world = GetWorld();
    if (world == nullptr) return 0.0f;
    const int tileX = int(at.x) / game::MapSquareGround::FINE_PER_TILE;
    const int tileZ = int(at.z) / game::MapSquareGround::FINE_PER_TILE;
    // Over a bridge the floor is the level above's.
    if (level <= 2 && world->GetLinkMap().IsLinkBelow(uint32_t(tileX), uint32_t(tileZ))) ++level;
    int height = 0;
    world->GetHeightMap().GetFineHeight(height, level, int(at.x), int(at.z), false, game::HEIGHT_OFFSET_GROUND_DECOR);
    return float(height) + 5.0f;
}

// The offsets are in tiles of 128 units and the delays are relative to now. At cycle 1000, delays
// of 30 and 60 set the marks 1030 and 1060; from x 6464, a dx1 of 2 puts position 1 at 6720. Both
// positions are measured from the same base, so the second is not relative to the first.
void PathingEntity::SetExactMove(int dx1, int dz1, int dx2, int dz2, int dLevel1, int dLevel2, int startDelay,
                                 int endDelay, float direction, unsigned now) {
    m_exactMoveTime1 = startDelay + int(now);
    m_exactMoveTime2 = endDelay + int(now);
    m_exactMoveDirection = direction;
    math::Vector3T<float> base = GetNode()->GetTranslation();
    // An entity that is still walking starts from the end of its route, not from where it is
    // drawn, and the rest of the route is skipped.
    if (m_route->HasMovement()) {
        m_route->SkipToEnd();
        base = m_route->GetLastWaypoint().position.position;
    }
    const auto at = [&](int dLevel, int dx, int dz) {
        game::CoordFine c(GetLevel() + dLevel, float(int(base.x) + dx * 128), 0.0f, float(int(base.z) + dz * 128));
        c.position.y = float(int(GetHeightForLevel(c.level, c.position)));
        return c;
    };
    m_exactMovePosition1 = at(dLevel1, dx1, dz1);
    m_exactMovePosition2 = at(dLevel2, dx2, dz2);
    m_animationRoutePending = 0;
}

// True before the later of the two marks. With marks 1030 and 1060 it holds at cycle 1059 but not
// at 1060, although DoPendingExactMoves still makes the last step at 1060. With both marks at -1
// it is false for any cycle from 0 up.
bool PathingEntity::IsDoingAnExactMove() const {
    return m_currentCycle < m_exactMoveTime1 || m_currentCycle < m_exactMoveTime2;
}

// Returns true when this cycle's position was set here, which tells UpdatePosition to leave the
// route alone.
bool PathingEntity::DoPendingExactMoves(int cycle) {
    // UpdatePosition does not reach SelectMovementAnimation during an exact move, so a waiting
    // sequence has to be started here, over the standing base animation. It must not replace a
    // request already made, and it cuts into an override in use when the request has priority.
    if (IsDoingAnExactMove() && CanRender() && !m_requestedAnimations.empty() &&
        !m_animatedModel.HasRequestedOverrideAnimation() &&
        (!m_animatedModel.IsOverrideAnimationInUse() || m_animatedModel.RequestedOverrideAnimationIsPriority())) {
        SelectBaseAnimation(&MoveSpeed::STATIONARY, 0.0f);
        m_animatedModel.RequestOverrideAnimation(true, m_requestedAnimations[0], 0, true);
    }
    if (m_exactMoveTime1 == -1) return false;
    TVK_ASSERT_MSG(m_exactMoveTime2 != -1, "m_exactMoveTime2 != -1");
    if (cycle < m_exactMoveTime1) {
        DoExactMove1(cycle);
    } else if (cycle <= m_exactMoveTime2) {
        DoExactMove2(cycle);
    } else {
        return false;
    }
    return true;
}

// Covers an equal share of what is left in each cycle, so the entity arrives on the mark: 120
// units with 3 cycles left go 120/3 = 40, then 80/2 = 40, then 40/1 = 40. The caller ensures the
// cycle is before the first mark, so steps is at least 1.
void PathingEntity::DoExactMove1(int cycle) {
    const math::Vector3T<float> current = GetNode()->GetTranslation();
    const float steps = float(m_exactMoveTime1 - cycle);
    const math::Vector3T<float>& target = m_exactMovePosition1.position;
    math::Vector3T<float> next(current.x + (target.x - current.x) / steps, 0.0f,
                               current.z + (target.z - current.z) / steps);
    next.y = GetHeightForLevel(m_exactMovePosition1.level, next) + (target.y - current.y) / steps;
    // The logical position is already the end of the move, so tile queries during the move answer
    // with the destination while the drawn entity is still on its way.
    m_translation = m_exactMovePosition2.position;
    m_apparentTranslation = ToDouble(next);
    m_route->ResetStalledTickCount();
    m_facing.SetFaceMovement(m_exactMoveDirection);
    SetFacingGradual();
}

// Blends from position 1 to position 2 by the share of the time gone: with marks 1030 and 1060,
// cycle 1045 gives t = 0.5. The cycle lies from the first mark up to but not including the second
// here, so the divisor is above zero.
void PathingEntity::DoExactMove2(int cycle) {
    if (cycle < m_exactMoveTime2) {
        m_exactMovePosition1.position.y = GetHeightForLevel(m_exactMovePosition1.level, m_exactMovePosition1.position);
        m_exactMovePosition2.position.y = GetHeightForLevel(m_exactMovePosition2.level, m_exactMovePosition2.position);
        const float t = float(cycle - m_exactMoveTime1) / float(m_exactMoveTime2 - m_exactMoveTime1);
        const math::Vector3T<float>& a = m_exactMovePosition1.position;
        const math::Vector3T<float>& b = m_exactMovePosition2.position;
        m_apparentTranslation = ToDouble(a + (b - a) * t);
        m_translation = b;
        m_route->ResetStalledTickCount();
        SetFacingImmediate(m_exactMoveDirection);
        // Equal positions one cycle apart leave nothing to travel, so the animations are joined
        // here already and not just on the last step.
        if (a == b && m_exactMoveTime2 - m_exactMoveTime1 == 1) CheckAnimationJoinsOnMovement(cycle);
        return;
    }
    // The last step lands on position 2 and ends the move.
    m_exactMovePosition2.position.y = GetHeightForLevel(m_exactMovePosition2.level, m_exactMovePosition2.position);
    m_apparentTranslation = ToDouble(m_exactMovePosition2.position);
    m_translation = m_exactMovePosition2.position;
    m_route->ResetStalledTickCount();
    SetFacingImmediate(m_exactMoveDirection);
    CheckAnimationJoinsOnMovement(cycle);
    // Both marks go back to -1 together: the assertion in DoPendingExactMoves expects no half-set
    // pair, and GetSmoothPosition stops holding the entity on position 1.
    m_exactMoveTime1 = -1;
    m_exactMoveTime2 = -1;
}

// When the same sequence runs as both base and override animation, the base is set to the
// override's tick and loop count. The base can then carry on from the same pose when the override
// ends. Nothing happens unless both wrappers exist and the override has its parameters.
void PathingEntity::CheckAnimationJoinsOnMovement(int cycle) {
    const int32_t seq = m_animatedModel.GetDefaultAnimationSeqID();
    if (seq == -1 || seq != m_animatedModel.GetOverrideAnimationSeqID()) return;
    const shared_ptr<game::AnimationWrapper>& override = m_animatedModel.GetOverrideAnimation();
    const shared_ptr<game::AnimationWrapper>& def = m_animatedModel.GetDefaultAnimation();
    if (override == nullptr || def == nullptr || !override->HasAnimationParameters()) return;
    const graphics::AnimationParameters& through = *override->GetAnimationParameters();
    def->ResetToTime(uint32_t(cycle), through.GetTicksThroughAnimation(), through.GetLoopsCompleted(), 0);
}

void PathingEntity::AddRouteWaypointFine(const game::CoordFine& target, const MoveSpeed* speed, bool fromTeleport) {
    TVK_ASSERT_MSG(speed->id <= MoveSpeed::RUN.id, "moveSpeed->id <= MoveSpeed::RUN->id");
    game::CoordFine current;
    GetPositionFine(current);
    m_route->AddWaypoint(current, target, speed);
    // Slots are emptied, not erased, so the map can hold null entries and the loops over it have
    // to test for them.
    for (auto& [slot, spot] : m_spotAnimations) {
        if (spot != nullptr && spot->AbortOnMove()) spot.reset();
    }
    // A teleport leaves the override animations alone, except on an NPC, while a walked waypoint
    // aborts those that do not survive movement. The requested set is cleared along with them, or
    // SelectMovementAnimation would ask for the same sequence again.
    if (!fromTeleport || GetEntityType() == game::ENTITY_TYPE_NPC) {
        if (m_animatedModel.AbortAnimationsOnMove()) m_requestedAnimations.clear();
    }
}

void PathingEntity::SetGridSize(int size) {
    if (size == m_gridSize) return;
    // Moving the footprint needs a place to move from: before the first
    // placement the size waits for it.
    if (!IsPlaced()) {
        m_pendingGridSize = size;
        return;
    }
    const int old = m_gridSize;
    // The position is the centre of the footprint, so a new size shifts it to keep the corner tile
    // in place: growing from 1 to 2 adds 64, from 1 to 3 adds 128, and shrinking from 3 to 1 takes
    // 128 off.
    const float shift = float(((size - old) * 128) / 2);
    // Set before SetTranslation, so whatever that call leads to already works with the new size.
    m_gridSize = size;
    SetTranslation(m_translation + math::Vector3T<float>(shift, 0.0f, shift));
    m_route->UpdateEntitySize(old, size);
}

// Gives the tile under the centre, or the footprint's corner tile when centre is false. For size 3
// at x 576, 576 / 128 is 4.5, so the centre tile is 4 and the corner tile is 4 - 1 = 3.
void PathingEntity::GetPositionGrid(game::CoordGrid& out, bool centre) const {
    const int offset = centre ? 0 : m_gridSize / 2;
    out.level = GetLevel();
    out.x = uint32_t(int(m_translation.x / 128.0f) - offset);
    out.z = uint32_t(int(m_translation.z / 128.0f) - offset);
}

void PathingEntity::GetDestinationPositionFine(game::CoordFine& out) const {
    if (m_route->HasMovement()) {
        out = m_route->GetLastWaypoint().position;
    } else {
        GetPositionFine(out);
    }
}

// Like the corner form of GetPositionGrid, but for the end of the route; the level comes from the
// last waypoint and can differ from the entity's own.
void PathingEntity::GetDestinationPositionGrid(game::CoordGrid& out) const {
    if (!m_route->HasMovement()) {
        GetPositionGrid(out, false);
        return;
    }
    const game::CoordFine& last = m_route->GetLastWaypoint().position;
    const int offset = m_gridSize / 2;
    out.level = last.level;
    out.x = uint32_t(int(last.position.x / 128.0f) - offset);
    out.z = uint32_t(int(last.position.z / 128.0f) - offset);
}

// Follows the eased position, not the logical one, so the camera glides with the drawn entity
// instead of moving in whole steps.
void PathingEntity::GetCameraFollowPosition(math::Vector3T<float>& out) const {
    out = ToFloat(ApparentNow());
    out.y += 1024.0f;
}

// This is the speed of the last waypoint on the route, which need not be the speed of the step
// being walked now.
const MoveSpeed* PathingEntity::GetCurrentMoveSpeed() const {
    return m_route->HasMovement() ? m_route->GetLastWaypoint().speed : &MoveSpeed::STATIONARY;
}

// Stores the id and drops the type; EnsureBASType loads the new one when it is next needed.
// Nothing happens when the loaded type already has this id.
void PathingEntity::SetBasID(int id) {
    if (m_basType != nullptr && m_basType->GetMyID() == id) return;
    m_basID = id;
    m_basType.reset();
}

// Tried again on each call until the record is there, so a type still loading simply leaves
// m_basType null for now. Only a status of MISSING is logged.
void PathingEntity::EnsureBASType() {
    if (m_basType != nullptr) return;
    const int id = GetBasID();
    if (id == -1) return;
    const DataStatus* status = nullptr;
    m_basType = m_configProvider->GetConfig<game::BASType>(id, &status);
    if (status == &DataStatus::MISSING) LOG_ERROR("BAS %d is missing - no animations will be played on this entity", id);
}

// Picks the run or crawl set if its forward sequence is defined, else the walk set. The fallback
// works on whole sets: with run forward defined and run left not, asking for left gives -1 and not
// walk left, so callers must test the result. m_basType must be loaded.
int32_t PathingEntity::BasMove(const MoveSpeed* speed, int move) const {
    using game::BASType;
    const BASType& bas = *m_basType;
    if (speed->id == MoveSpeed::RUN.id && bas.GetRun(BASType::FORWARD) != -1) return bas.GetRun(BASType::Move(move));
    if (speed->id == MoveSpeed::CRAWL.id && bas.GetCrawl(BASType::FORWARD) != -1)
        return bas.GetCrawl(BASType::Move(move));
    return bas.GetWalk(BASType::Move(move));
}

void PathingEntity::SelectBaseAnimation(const MoveSpeed* speed, float moveAngle) {
    using game::BASType;
    using math::conversion::PrincipleAngle;
    EnsureBASType();
    if (m_basType == nullptr) return;
    // Feeds the state machine's mode, and applies once BuildAnimStateMachine has added the
    // variable. A crawl matches none of the tests and keeps the previous mode.
    if (m_stateVariables.HasUintVariable("AnimMode")) {
        if (speed->id == MoveSpeed::STATIONARY.id) m_stateVariables.SetUintVariable("AnimMode", 0);
        if (speed->id == MoveSpeed::WALK.id) m_stateVariables.SetUintVariable("AnimMode", 1);
        if (speed->id == MoveSpeed::RUN.id) m_stateVariables.SetUintVariable("AnimMode", 2);
    }
    const bool stationary = speed->id == MoveSpeed::STATIONARY.id;
    if (stationary) {
        if (!m_facing.IsTurning()) {
            RequestReadyAnimation();
            return;
        }
        // A missing turn sequence falls back to the ready animation. If that is missing as well,
        // nothing is requested and the present animation goes on.
        int32_t turn = m_facing.IsTurningLeft() ? m_basType->GetReadyTurnLeft() : m_basType->GetReadyTurnRight();
        if (turn == -1) turn = m_basType->GetReadyAnim(m_animatedModel.GetDefaultAnimationSeqID());
        if (turn != -1) m_animatedModel.RequestDefaultAnimation(turn, false, false);
        return;
    }
    // Both headings are measured with the same backward axis, so their difference is a true turn
    // angle whichever way the models face.
    const auto heading = [](const math::QuaternionT<float>& q) {
        const math::Vector3T<float> ahead = q * math::Vector3T<float>(0.0f, 0.0f, -1.0f);
        return math::conversion::TvkAtan2(ahead.x, ahead.z);
    };
    const float current = heading(GetNode()->GetRotation());
    const float turn = PrincipleAngle(heading(m_facing.GetFinalRotation()) - current);
    constexpr float QUARTER = 0.7853982f, THREE_QUARTERS = 2.3561945f;
    int move = BASType::FORWARD;
    const auto defined = [&](int m) { return BasMove(speed, m) != -1; };
    // An entity that keeps facing another while it walks, within 45 degrees, gets its move by the
    // angle between its movement and its heading. An angle of 1.57 lies between 0.785 and 2.356
    // and gives RIGHT, -1.57 gives LEFT, and 3.0 gives BACKWARD. A move the set does not define
    // stays FORWARD.
    if (m_facing.FacingEntity() && std::abs(turn) <= QUARTER) {
        const float rel = PrincipleAngle(moveAngle - current);
        if (rel >= QUARTER && rel <= THREE_QUARTERS && defined(BASType::RIGHT)) {
            move = BASType::RIGHT;
        } else if (rel >= -THREE_QUARTERS && rel <= -QUARTER && defined(BASType::LEFT)) {
            move = BASType::LEFT;
        } else if (std::abs(rel) > THREE_QUARTERS && defined(BASType::BACKWARD)) {
            move = BASType::BACKWARD;
        }
    } else if (m_facing.IsTurning()) {
        if (m_facing.IsTurningLeft() && defined(BASType::TURN_LEFT)) {
            move = BASType::TURN_LEFT;
        } else if (!m_facing.IsTurningLeft() && defined(BASType::TURN_RIGHT)) {
            move = BASType::TURN_RIGHT;
        }
    }
    const int32_t seq = BasMove(speed, move);
    if (seq != -1) m_animatedModel.RequestDefaultAnimation(seq, false, false);
}

void PathingEntity::RequestReadyAnimation() {
    if (m_basType == nullptr) return;
    const int32_t playing = m_animatedModel.GetDefaultAnimationSeqID();
    // A random idle is judged by the sequence now playing, not by the one about to be chosen. The
    // run count is zeroed with the new draw; otherwise the next one would be replaced before it
    // had run once.
    if (m_animatedModel.GetDefaultAnimation() != nullptr && m_basType->IsReadyRandom(playing)) {
        // A random idle runs once before the next is drawn.
        if (m_animatedModel.GetDefaultAnimationRunCount() < 1) return;
        m_animatedModel.SetDefaultAnimationRunCount(0);
        m_animatedModel.RequestDefaultAnimation(m_basType->GetReadyAnim(playing), true, true);
        return;
    }
    const int32_t ready = m_basType->GetReadyAnim(playing);
    // With no ready sequence the base animation is removed, unless a request is waiting that would
    // replace it anyway.
    if (ready == -1) {
        if (!m_animatedModel.HasRequestedDefaultAnimation()) m_animatedModel.ResetDefaultAnimation();
        return;
    }
    // A sequence that is already playing is asked for again if it has no model yet.
    if (ready == playing && m_animatedModel.GetDefaultAnimationModel() != nullptr) return;
    m_animatedModel.RequestDefaultAnimation(ready, true, false);
}

void PathingEntity::SelectMovementAnimation(const MoveSpeed* speed, float angle) {
    SelectBaseAnimation(speed, angle);
    if (m_requestedAnimations.empty()) return;
    // The four requested sequences are indexed by speed id plus one, so the speed ids have to lie
    // between -1 and 2.
    const int32_t id = m_requestedAnimations[size_t(speed->id + 1)];
    if (id != m_animatedModel.GetOverrideAnimationRequestedSeqID() && id != m_animatedModel.GetOverrideAnimationSeqID()) {
        // The waypoints on the route are counted when the request is accepted, which lets the
        // animation tell how much of the route it was started with. A refused request leaves the
        // old count.
        if (m_animatedModel.RequestOverrideAnimation(true, id, 0, false))
            m_animationRoutePending = int32_t(m_route->Length());
    }
}

// No sequence, or one whose record is not there, counts as priority 0, the same value
// RequestAnimationInner starts from.
int PathingEntity::SequencePriority(int id) const {
    if (id == -1) return 0;
    const shared_ptr<game::SeqType>& seq = m_configProvider->GetConfig<game::SeqType>(id);
    return seq != nullptr ? seq->GetPriority() : 0;
}

// Accepts or refuses a set of four sequences and records its delay, ticks and priority. The
// override itself is started later, by SelectMovementAnimation or DoPendingExactMoves.
void PathingEntity::RequestAnimationInner(const std::array<int, 4>& ids, int delay, bool holdRoute,
                                          unsigned sourceTick1, unsigned sourceTick2) {
    const bool same = m_requestedAnimations.size() == 4 &&
                      std::equal(ids.begin(), ids.end(), m_requestedAnimations.begin());
    // Asking for the same set again is decided by the first sequence's duplicate behaviour: 2
    // resets the animation to its beginning with no loops done, 1 restarts it, and anything else
    // lets it play on.
    if (same) {
        if (m_animatedModel.GetOverrideAnimation() != nullptr) {
            const shared_ptr<game::SeqType>& seq = m_configProvider->GetConfig<game::SeqType>(ids[0]);
            const int behaviour = seq != nullptr ? seq->GetDuplicateBehaviour() : 0;
            if (behaviour == 2) {
                m_animatedModel.GetOverrideAnimation()->ResetToTime(sourceTick1, 0, 0, uint32_t(delay));
            } else if (behaviour == 1) {
                m_animatedModel.GetOverrideAnimation()->Restart(sourceTick1, uint32_t(delay));
            }
        }
        return;
    }
    bool allNone = true;
    // One slot whose new priority reaches the current one lets the whole set in, and a tie is
    // enough. With current priorities 5, 5, 5, 5 and new ones 3, 3, 6, 3, the third slot admits
    // the set and its priority becomes 6.
    bool allowed = m_requestedAnimations.empty();
    int priority = 0;
    for (size_t i = 0; i < 4; ++i) {
        if (ids[i] != -1) allNone = false;
        const int fresh = SequencePriority(ids[i]);
        if (!allowed) {
            const int current = SequencePriority(m_requestedAnimations[i]);
            if (fresh >= current) {
                allowed = true;
                priority = fresh;
                continue;
            }
        }
        if (ids[i] != -1 && fresh > priority) priority = fresh;
    }
    // A set of four -1 values is an order to stop and passes whatever the priorities are.
    if (!allowed && !allNone) return;
    if (holdRoute) m_animationRoutePending = int32_t(m_route->Length());
    if (allNone) {
        m_requestedAnimations.clear();
        m_animatedModel.ResetOverrideAnimation();
        return;
    }
    m_animatedModel.SetOverrideDelay(uint32_t(delay));
    m_animatedModel.SetOverrideSourceTicks(sourceTick1, sourceTick2);
    m_animatedModel.SetOverridePriority(uint32_t(priority));
    m_requestedAnimations.assign(ids.begin(), ids.end());
}

// The set is forgotten when any of its four sequences ends, or the next SelectMovementAnimation
// would start it again.
void PathingEntity::OnOverrideAnimationFinished(int seq) {
    if (std::find(m_requestedAnimations.begin(), m_requestedAnimations.end(), seq) != m_requestedAnimations.end())
        m_requestedAnimations.clear();
    const bool moving = m_route->HasMovement() && m_route->GetLastWaypoint().speed != nullptr &&
                        m_route->GetLastWaypoint().speed->id > MoveSpeed::STATIONARY.id;
    // The override may have held the drawn position back from the logical one. With no route left
    // to close that gap, the entity is put on its logical place here; a moving one closes it with
    // its next step.
    if (!moving) {
        m_apparentTranslation = ToDouble(m_translation);
        m_route->ResetStalledTickCount();
    }
}

// False means the body is not ready; pair and set are then unchanged, so the model shown so far
// stays in use. An empty request is a valid answer, a body without a model, and gives null
// pointers with true.
bool PathingEntity::GetRequestedDefaultOrOverrideModel(game::AnimatedModelPair& pair, PathingEntityModels& set) {
    game::BuildRequest<graphics::Model, game::BuildModelMain> request;
    if (&GetBodyModel(request) != &DataStatus::READY) return false;
    if (!request.IsEmpty() && !(request.IsTaskDone() && request.GetObj() != nullptr && request.GetObj()->IsReadyToRender()))
        return false;
    if (request.IsEmpty()) {
        set.Clear();
    } else if (request.GetObj() != set.request.GetObj()) {
        set.request = request;
        set.model = graphics::ModelPool::MakeShared(*request.GetObj(), graphics::ModelCopyType::SHARE);
    }
    pair.m_model = set.model;
    pair.m_animationModel = set.request.GetObj();
    return true;
}

void PathingEntity::ClearAppearance() {
    m_defaultModels.Clear();
    m_overrideModels.Clear();
    m_basType.reset();
    if (m_animatedModel.GetCurrentModel() == nullptr) m_animatedModel.UnSync();
    m_aabbDirty = true;
    // With this null, Build treats the next model as new and repeats the setup it does once for
    // each model.
    m_lastModel = nullptr;
    m_headIcons.clear();
    CleanUpAudio();
    const int32_t seq = m_animatedModel.GetDefaultAnimationSeqID();
    // Asks for the current base sequence again, so the next body starts in the same animation with
    // the same ready flag.
    if (seq != -1) m_animatedModel.RequestDefaultAnimation(seq, m_animatedModel.IsDefaultAnimationReadyAnim(), true);
}

void PathingEntity::SetWalkSmoothingRoute(bool smoothing) {
    if (smoothing == m_route->HasWalkSmoothing()) return;
    // The waypoints would be lost with the old route object, so the entity is first put at the end
    // of its route.
    if (m_route->HasMovement()) {
        m_route->SkipToEnd();
        const game::CoordFine last = m_route->GetLastWaypoint().position;
        TeleportFine(last, true);
    }
    if (smoothing) {
        m_route = std::make_unique<EntitySmoothRoute>();
    } else {
        m_route = std::make_unique<EntityStandardRoute>(false);
    }
    m_route->SetWaypointReachedCallback([this] { DecrementAnimationRoutePending(); });
}

void PathingEntity::ExpireChatLine() {
    if (m_chatLine.IsInit() && m_chatLine.GetTimeOut() < FrameTime::GetCurrentTimeMS()) m_chatLine.Destroy();
}

void PathingEntity::SetTitleText(const std::string& title) {
    m_title = title;
    const size_t at = title.find(TITLE_TAG);
    // A title without the tag gets position 0. The comparison at 0 in GetDisplayNameWithExtras
    // then fails, and the title is shown unchanged.
    m_titleTagPosition = at == std::string::npos ? 0 : at;
}

// An id of -1 clears the title. When the defaults or the enum are not available, the previous
// title stays.
void PathingEntity::SetTitle(int titleId, int gender) {
    if (titleId == -1) {
        SetTitleText(std::string());
        return;
    }
    const game::CustomizationDefaults* defaults = m_configProvider->GetCustomizationDefaults();
    if (defaults == nullptr) return;
    const shared_ptr<game::EnumType>& titles = m_configProvider->GetConfig<game::EnumType>(defaults->GetTitleEnum(gender));
    if (titles == nullptr) return;
    SetTitleText(titles->GetOutputString(titleId).GetString());
}

// An empty or one-character title counts as none. Otherwise the six characters of the tag are
// replaced by the name and the text on both sides of it is kept.
std::string PathingEntity::GetDisplayNameWithExtras(bool useDisplayName) const {
    const std::string base = useDisplayName ? std::string(m_displayName.c_str()) : m_secondName;
    if (m_title.size() <= 1) return base;
    // A title without the tag is shown as it is.
    if (m_title.compare(m_titleTagPosition, 6, TITLE_TAG) != 0) return m_title;
    std::string named = m_title;
    named.replace(m_titleTagPosition, 6, base);
    return named;
}

// Red, green and blue sit in the upper three bytes and the lowest byte is ignored; an amount of
// 128 is full strength. Colour 0xFF800000 with amount 64 gives 1.0, 0.502, 0.0 and 0.5.
void PathingEntity::SetupTint(unsigned start, unsigned end, unsigned colour, unsigned amount) {
    m_tintStart = start;
    m_tintEnd = end;
    m_tint = {float((colour >> 24) & 0xFF) / 255.0f, float((colour >> 16) & 0xFF) / 255.0f,
              float((colour >> 8) & 0xFF) / 255.0f, float(amount) / 128.0f};
}

std::array<float, 4> PathingEntity::GetTintAt(unsigned time) const {
    // Both ends are exclusive: a tint from 100 to 200 shows at 101 to 199.
    if (m_tint[3] > 0.0f && m_tintStart < time && time < m_tintEnd) return m_tint;
    return {0.0f, 0.0f, 0.0f, 0.0f};
}

void PathingEntity::SetPathingEntityChatLine(const std::string& text, EntityChatLine::ChatColour colour,
                                             EntityChatLine::ChatEffect effect, uint64_t endTime) {
    m_chatLine.Init(text, colour, effect, endTime, EntityChatLine::GAME_TEXT);
}

const EntityChatLine* PathingEntity::GetChatLine() const {
    if (HideChatLine() || !m_chatLine.IsInit()) return nullptr;
    return &m_chatLine;
}

// Searches downwards from the level below the entity and returns the first level where any tile
// under the footprint has the roof flag. Level 2 checks 1, then 0; level 0 has nothing below it
// and gives NO_ROOF. A tile without link data ends the whole search, not just its own level.
int PathingEntity::GetMaxRemoveRoofLevel(const game::LinkMap& linkMap, int level, int x, int z, int size) {
    for (int l = level - 1; l >= 0; --l) {
        for (int i = 0; i < size; ++i) {
            for (int j = 0; j < size; ++j) {
                const int link = linkMap.GetTileLink(l, uint32_t(x + i), uint32_t(z + j));
                if (link == -1) return NO_ROOF;
                if ((link & game::LinkMap::REMOVE_ROOF) != 0) return l;
            }
        }
    }
    return NO_ROOF;
}

void PathingEntity::RecalculateMaxRemoveRoofLevel() {
    const shared_ptr<game::WorldBase>& world = GetWorld();
    // Without a world the dirty flag stays set, so MainLogic tries again on its next run.
    if (world == nullptr) return;
    const int found = GetMaxRemoveRoofLevel(world->GetLinkMap(), GetLevel(), int(m_translation.x / 128.0f),
                                            int(m_translation.z / 128.0f), m_gridSize);
    // No roof over the entity now: none is removed over it, whatever one
    // was found where it stood before.
    SetMaximumRemoveRoofLevel(found == NO_ROOF ? -1 : found);
    m_removeRoofLevelDirty = false;
}

// Needs a model, a world and an entity that is not fully hidden. In selective mode it is hidden
// when the roof over its own tile is removed; otherwise its level is held against the world's
// highest drawn level.
bool PathingEntity::CanRender() const {
    const shared_ptr<graphics::Model>& model = m_animatedModel.GetCurrentModel();
    if (model == nullptr || IsFullySoftHidden() || GetWorld() == nullptr) return false;
    const game::WorldBase& world = *GetWorld();
    if (world.IsRemoveRoofSelective()) {
        const game::RemoveRoof& roofs = world.GetRemoveRoof();
        return !(roofs.AnyRoofRemoved() &&
                 roofs.IsRoofRemoved(GetLevel(), uint32_t(m_translation.x / 128.0f), uint32_t(m_translation.z / 128.0f)));
    }
    return !LinkConstants::IsAffectedByMaxRenderLevel(GetLevel(), GetMaximumRemoveRoofLevel(), world.GetMaxRenderLevel());
}

// The BAS type's own height wins, then the top of the model's box; 200 stands in while neither is
// there.
int PathingEntity::GetOverlayHeight() const {
    if (m_basType != nullptr && m_basType->GetOverlayHeight() != -1) return m_basType->GetOverlayHeight();
    const shared_ptr<graphics::Model>& model = m_animatedModel.GetCurrentModel();
    if (model != nullptr) return int(model->GetAABB().GetMax().y);
    return 200;
}

// Must run inside the main logic step. The result tells whether there is a model to show, but the
// spot animations, the state machine and the chat line are updated before that test, so they are
// served while the body is still loading.
bool PathingEntity::Build(int time, bool /*flag*/, PathingEntityPriorityData data) {
    const GraphicsApp* app = GraphicsApp::Instance();
    TVK_ASSERT_MSG(app == nullptr || app->IsInsideMainLogic(), "GraphicsApp::Instance()->IsInsideMainLogic()");
    // shared_from_this works only once a shared pointer owns the entity, so the owner cannot be
    // set in the constructor and is set here instead.
    m_animatedModel.SetOwner(weak_ptr<game::Entity>(shared_from_this()));
    m_worldPriority = int16_t(CalculateWorldPriority(unsigned(time), data));
    m_animatedModel.Build(FrameCount(unsigned(time)), uint32_t(time), IsAppearanceChangePending(), m_animationRoutePending);
    const shared_ptr<graphics::Model>& model = m_animatedModel.GetCurrentModel();
    if (model != nullptr) {
        // Work needed once for each model, not on every build. The comparison is by address
        // against m_lastModel, which ClearAppearance resets to force it.
        if (model.get() != m_lastModel) {
            m_lastModel = model.get();
            m_animatedModel.SetParticleSoftFadeEnabled(false);
            if (GetEntityType() == game::ENTITY_TYPE_PLAYER) m_animatedModel.SetParticleShadowsEnabled(false);
            SwitchOffStippleCutout(*model);
            UpdateIrradianceForModel(*model);
            m_aabbDirty = true;
            UpdateAABB();
            OnModelChange();
        }
        // The flag stays up until there is a model to fade, so a fade asked for during loading is
        // not lost.
        if (m_fadeInFlag) {
            model->SetFadeTime(uint32_t(m_fadeInTime));
            m_fadeInFlag = false;
        }
    }
    UpdateSpotAnimations(unsigned(time));
    BuildAnimStateMachine();
    ExpireChatLine();
    if (model == nullptr) return false;
    UpdateHighlighting(unsigned(time));
    return true;
}

void PathingEntity::MainLogic(graphics::MW7Core& core, unsigned time, const math::Matrix44T<float>& world) {
    (void)core;
    (void)world;
    if (m_resourceManager != nullptr) m_resourceManager->Update();
    if (m_stateSystem != nullptr) m_stateSystem->Update(time);
    UpdateAudio();
    // The node has to be moved before the world matrix is taken further down, or the model would
    // be drawn one frame behind. It is moved for a hidden entity as well, so its place is right
    // when it shows again.
    GetNode()->SetTranslation(GetSmoothPosition());
    if (IsFullySoftHidden()) return;
    UpdateAABB();
    const math::Matrix44T<float> matrix = CalculateWorldTransformationMatrix();
    const shared_ptr<graphics::Model>& model = m_animatedModel.GetCurrentModel();
    if (model == nullptr) return;
    UpdateIrradianceForModel(*model);
    model->SetLevel(GetLevel());
    m_animatedModel.SetWorldTransform(matrix, FrameCount(time));
    if (m_removeRoofLevelDirty) RecalculateMaxRemoveRoofLevel();
    const std::array<float, 4> tint = GetTintAt(time);
    model->SetTint(math::Vector4(tint[0], tint[1], tint[2], tint[3]));
    // What the engine's model updates would do for a model of the scene: its
    // fade-in follows the frame time.
    model->UpdateFade(FrameTime::GetCurrentTimeMS());
}

math::Matrix44T<float> PathingEntity::CalculateWorldTransformationMatrix() {
    const math::Matrix44T<float>& node = GetNode()->GetWorldTransformationMatrix();
    return m_hillRotationActive ? m_hillTransform * node : node;
}

// The low seven bits are the place within a tile. An odd footprint is centred at 64, an even one
// on a tile edge: x 6464 leaves 64 and is centred for size 1, while size 2 is centred at 6400.
bool PathingEntity::IsNonCentredEntity() const {
    const int x = int(m_translation.x) & 127, z = int(m_translation.z) & 127;
    if ((m_gridSize & 1) != 0) return x != 64 || z != 64;
    return x != 0 || z != 0;
}

void PathingEntity::GatherDrawableElements(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                                           const math::Matrix44T<float>& /*world*/,
                                           const graphics::SceneViewData& view,
                                           const graphics::EffectManager& effects) {
    if (!CanRender() || m_worldPriority == -1 || m_hiddenByOtherEntity) return;
    // An entity between tiles reaches into one more tile on an axis, so the square used for point
    // lights grows by one.
    const int size = m_gridSize + (IsNonCentredEntity() ? 1 : 0);
    m_animatedModel.SetPointLightBounds(GetWorldPosition(), size, size);
    m_animatedModel.GatherDrawableElements(queue, core, view, effects);
}

void PathingEntity::AddPickableEntity(game::WorldBase& world, const math::Matrix44T<float>& /*worldMatrix*/) {
    if (!CanRender() || !HasAABB()) return;
    const game::SceneManagerBase* scene = world.GetSceneManager();
    if (scene == nullptr) return;
    const math::Rect<int>& rect = scene->GetGameSceneRect();
    const math::AABB& box = GetWorldAABB();
    GetBoundingCapsule().FillFromAABB(world.GetLastCameraProjectionMatrix(), world.GetLastViewProjectionMatrix(),
                                      rect.width, rect.height, box);
    // The entity is registered for picking only after its capsule and sphere are filled for this
    // view. If the sphere cannot be set, it is not pickable this time.
    if (!GetBoundingSphere().Set(world.GetLastCameraViewMatrix(), world.GetLastCameraProjectionMatrix(),
                                 world.GetLastViewProjectionMatrix(), rect.width, rect.height, box))
        return;
    world.AddPickableEntity(shared_from_this());
}

// An equal share for the body and for each thing the world counts as loading. With both counted,
// shaders ready and textures not, the result is (1 + 1) / 3, about 0.67. A loaded entity without a
// model counts as complete.
float PathingEntity::GetLoadProgress() const {
    if (!m_animatedModel.IsLoaded()) return 0.0f;
    const shared_ptr<graphics::Model>& model = m_animatedModel.GetCurrentModel();
    if (model == nullptr) return 1.0f;
    const game::World* world = game::WorldOf(*this);
    float ready = 1.0f;
    float parts = 1.0f;
    if (world != nullptr && world->GetLoadingIncludesTextures()) {
        parts += 1.0f;
        if (model->TexturesReady()) ready += 1.0f;
    }
    if (world != nullptr && world->GetLoadingIncludesShaders()) {
        parts += 1.0f;
        if (model->ShadersReady()) ready += 1.0f;
    }
    return ready / parts;
}

bool PathingEntity::TestIntersection(const math::Vector3T<float>& start, const math::Vector3T<float>& end,
                                     int /*flags*/) const {
    graphics::GraphNode* node = GetNode();
    if (node == nullptr) return false;
    math::Vector3T<float> direction = end - start;
    const float length = direction.Length();
    // A segment of zero length has no direction, and dividing by its length would fail.
    if (length <= 0.0f) return false;
    direction = direction / length;
    float t = 0.0f;
    return math::TestIntersection(t, start, direction, node->GetAABB(), node->GetWorldTransformationMatrix());
}

void PathingEntity::SwitchOffStippleCutout(graphics::Model& model) {
    for (const graphics::GeometryBatchInstancePtr& batch : model.GetBatchList()) {
        if (batch == nullptr) continue;
        graphics::ModelMaterial& material = batch->GetMaterial();
        for (graphics::RenderPassType pass : {graphics::RenderPassType::GEOMETRY, graphics::RenderPassType::FORWARD_LIGHTING}) {
            material.GetRenderPassEffect(pass).GetEffectList().Set(graphics::STIPPLE_TRANSPARENCY_CUTOUT, false);
        }
    }
}

void PathingEntity::DebugRenderRouting(uint32_t colour) const {
    const game::WorldBase* world = GetWorld().get();
    if (world == nullptr) return;
    m_route->RenderDebug(game::CoordFine(GetLevel(), m_translation), world->GetHeightMap(), world->GetLinkMap(), colour);
}

void PathingEntity::DebugRenderFacing() const {
    const game::WorldBase* world = GetWorld().get();
    if (world == nullptr) return;
    m_facing.RenderDebug(game::CoordFine(GetLevel(), m_translation), world->GetHeightMap(), world->GetLinkMap());
}

namespace {
// A flat square of 64 units a side centred on a point.
void DebugQuad(DebugPrimitiveCollectorBasic& collector, const math::Vector3T<float>& at, uint32_t colour) {
    const DebugDataBasic data(colour, 0);
    const math::Vector3T<float> a = at + math::Vector3T<float>(-32.0f, 0.0f, -32.0f);
    const math::Vector3T<float> b = at + math::Vector3T<float>(32.0f, 0.0f, -32.0f);
    const math::Vector3T<float> c = at + math::Vector3T<float>(32.0f, 0.0f, 32.0f);
    const math::Vector3T<float> d = at + math::Vector3T<float>(-32.0f, 0.0f, 32.0f);
    collector.AddTri(a, b, c, data);
    collector.AddTri(a, c, d, data);
}
}  // namespace

void PathingEntity::DebugRenderPosition(uint32_t colour) const {
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (collector == nullptr) return;
    const math::Vector3T<float> smooth = GetSmoothPosition();
    // Keeps the caller's colour but replaces its alpha with 0x20, so 0xFF00C000 is drawn as
    // 0x2000C000.
    collector->AddLine(smooth, m_translation, DebugDataBasic((colour & 0x00FFFFFFu) | 0x20000000u, 0));
    constexpr uint32_t SERVER_COLOUR = 0xFF00C000u;
    constexpr uint32_t APPARENT_COLOUR = 0xFFC00000u;
    collector->AddText(m_translation, "Server\n" + game::CoordFine(GetLevel(), m_translation).ToString(),
                       DebugDataBasic(SERVER_COLOUR, 0));
    DebugQuad(*collector, m_translation, SERVER_COLOUR);
    if (smooth == m_translation) return;
    collector->AddText(smooth, "Apparent\n" + game::CoordFine(GetLevel(), smooth).ToString(),
                       DebugDataBasic(APPARENT_COLOUR, 0));
    DebugQuad(*collector, smooth, APPARENT_COLOUR);
}

// Has to run before the first hitmark or headbar is added, since both methods assert that the
// object exists and otherwise drop the request. Calling it again discards everything shown so far.
void PathingEntity::ResetHitmarksAndHeadbars() {
    m_hitmarksAndHeadbars = std::make_unique<HitmarksAndHeadbars>(*m_configProvider);
}

void PathingEntity::AddHitmark(int type, int param, int secondType, int secondParam, unsigned tick, unsigned delay) {
    TVK_ASSERT_MSG(m_hitmarksAndHeadbars != nullptr, "m_hitmarksAndHeadbars");
    if (m_hitmarksAndHeadbars == nullptr) return;
    m_hitmarksAndHeadbars->AddHitmark(*m_configProvider, type, param, secondType, secondParam, tick, delay);
}

void PathingEntity::AddHeadbar(int type, int overlayType, unsigned startTime, int v1, int v2, int v3, int v4,
                               unsigned duration) {
    TVK_ASSERT_MSG(m_hitmarksAndHeadbars != nullptr, "m_hitmarksAndHeadbars");
    if (m_hitmarksAndHeadbars == nullptr) return;
    m_hitmarksAndHeadbars->AddHeadbar(*m_configProvider, type, overlayType, startTime, v1, v2, v3, v4, duration);
}

void PathingEntity::ClearHeadbar(int type) {
    if (m_hitmarksAndHeadbars != nullptr) m_hitmarksAndHeadbars->ClearHeadbar(type);
}

void PathingEntity::ReleaseAnimStateMachine() {
    // The model's override is taken away first, so it no longer points to the state system when
    // that is released.
    m_animatedModel.SetAnimationStateProviderOverride(nullptr);
    m_stateSystem.reset();
    m_stateMachineProvider.reset();
    m_resourceManager.reset();
    m_stateMachineModel = nullptr;
}

// Runs on each build and does whatever step is still open: the resources and provider, the link to
// the current model, then the state system. Once the system exists for this model, the call ends
// early.
void PathingEntity::BuildAnimStateMachine() {
    const shared_ptr<graphics::Model>& model = m_animatedModel.GetCurrentModel();
    if (model == nullptr) return;
    if (m_animationStateMachineID == -1) {
        // Back to the model's own animations.
        if (m_resourceManager != nullptr) ReleaseAnimStateMachine();
        return;
    }
    if (m_resourceManager == nullptr) {
        m_resourceManager = tvk::make_shared<game::MW5AnimationResourceManager>(*m_assetBuilder, *m_configProvider);
        m_stateMachineProvider = m_configProvider->GetAnimationStateMachineProvider(uint32_t(m_animationStateMachineID));
    }
    if (m_stateMachineProvider == nullptr) return;
    // The state system was made for the previous model, so it is dropped before the resource
    // manager is given the new one, and a fresh system is created below.
    if (m_stateMachineModel != model.get()) {
        m_animatedModel.SetAnimationStateProviderOverride(nullptr);
        m_stateSystem.reset();
        m_stateMachineModel = model.get();
        m_resourceManager->SetModel(model);
        m_resourceManager->SetBASType(m_basType);
    }
    if (m_stateSystem != nullptr) return;
    // The variables outlive the state system, so AnimMode is added just the first time and keeps
    // its value when the model changes.
    if (m_stateVariables.size() == 0) m_stateVariables.AddUintVariable("AnimMode", 0, 100, 0);
    m_stateSystem = m_stateMachineProvider->CreateStateSystem(m_stateVariables, m_resourceManager);
    m_animatedModel.SetAnimationStateProviderOverride(m_stateSystem);
}

void PathingEntity::UpdateIrradianceForModel(graphics::Model& model) {
    const game::World* world = game::WorldOf(*this);
    if (world == nullptr) return;
    const shared_ptr<game::MapSquare> square =
        world->GetMapSquareEntity(int32_t(m_translation.x) / 8192, int32_t(m_translation.z) / 8192);
    if (square != nullptr) model.GetIrradianceEffect().SetCoefficients(square->GetIrradianceSHConsts());
}

void PathingEntity::Destruct() {
    // Live effects finish on their own in the world after the entity goes.
    const shared_ptr<game::WorldBase>& world = GetWorld();
    if (graphics::DetachedParticleSystemsDrawable* detached =
            world != nullptr ? world->GetDetachedParticleSystems() : nullptr) {
        // The particle systems are handed over before the animated model is destructed below; the
        // detached drawable then keeps them going.
        detached->Add(m_animatedModel.GetParticleSystems());
        detached->Add(m_animatedModel.GetModularParticleSystems());
    }
    if (m_resourceManager != nullptr) ReleaseAnimStateMachine();
    ClearAppearance();
    m_animatedModel.Destruct();
    DestroySpotAnimations();
    DestroyPendingSpotAnimations();
}

// Replaces what was waiting in the slot. The effect now showing there stays until
// UpdateSpotAnimations finds the new one ready.
void PathingEntity::SetSpotAnimation(SpotAnimation::Pool::unique_ptr&& spot, int slot) {
    m_pendingSpotAnimations[slot] = PendingSpotAnimation(std::move(spot));
}

// Cycle 0 empties the slot at once and leaves a waiting effect alone. Any other cycle puts a timed
// removal in the waiting place, which discards an effect still waiting there.
void PathingEntity::ResetSpotAnimation(int slot, int cycle) {
    if (cycle != 0) {
        m_pendingSpotAnimations[slot] = PendingSpotAnimation(cycle);
    } else {
        m_spotAnimations[slot].reset();
    }
}

void PathingEntity::UpdateSpotAnimations(unsigned time) {
    for (auto& [slot, pending] : m_pendingSpotAnimations) {
        if (pending.m_spot != nullptr) pending.m_spot->Build(time);
    }
    for (auto& [slot, pending] : m_pendingSpotAnimations) {
        if (pending.m_spot != nullptr) {
            // Moving the pointer out empties the waiting entry and replaces the slot's old effect
            // in the same step, so there is no gap between the two.
            if (pending.m_spot->IsReady()) m_spotAnimations[slot] = std::move(pending.m_spot);
        } else if (pending.m_sync->GetSyncCycle() > 0 &&
                   pending.m_sync->IsCycleReady(FrameCount(time))) {
            m_spotAnimations[slot].reset();
            // Without this the entry would stay due and remove later effects in this slot on each
            // update.
            pending.m_sync->UnSync();
        }
    }
    for (auto& [slot, spot] : m_spotAnimations) {
        if (spot == nullptr) continue;
        spot->Build(time);
        // Spot animations hide together with the body, by the same two conditions that stop
        // GatherDrawableElements.
        spot->SetHidden(m_worldPriority == -1 || m_hiddenByOtherEntity);
        if (spot->IsFinished()) {
            spot.reset();
        } else if (!spot->GetNode()->IsAttached()) {
            GetNode()->AddChild(spot->GetNode());
            spot->SetWorld(GetWorld());
        }
    }
}

void PathingEntity::DestroySpotAnimations() {
    for (auto& [slot, spot] : m_spotAnimations) spot.reset();
}

void PathingEntity::DestroyPendingSpotAnimations() {
    for (auto& [slot, pending] : m_pendingSpotAnimations) pending = PendingSpotAnimation();
}

// Moves the particles of the body and of the live spot animations by the same offset, so they stay
// together; effects still waiting in the pending map are not moved.
void PathingEntity::TranslateParticles(const math::Vector3T<float>& offset) {
    m_animatedModel.TranslateParticles(offset);
    for (auto& [slot, spot] : m_spotAnimations) {
        if (spot != nullptr) spot->TranslateParticles(offset);
    }
}

}  // namespace tvk
