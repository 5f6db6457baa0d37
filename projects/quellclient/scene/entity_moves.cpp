/*
 * Advances one entity by one tick: position first, then facing, then animation. GlMoveEntity picks
 * one of three movers by the loop cycle: the approach to a forced move's start, the forced move
 * itself, or the ordinary route. The movers leave a target yaw, and the route mover also a
 * movement animation; GlEntityFace turns the entity towards that yaw and may swap in a turn
 * animation, and GlEntityAnim then steps the frames. The order matters, since each stage reads
 * what the one before it wrote on the entity.
 */
#include "quellclient/scene/entity_moves.h"

#include <cstdlib>

#include "game/shared/conversion.h"
#include "quellclient/client/client.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"
#include "quellmark/vd2lib/configdecoder/spot_type.h"

namespace tvk::quellmark {

using configdecoder::SeqType;
using vd2lib::ClientTriggerType;

namespace {

// The centre of a footprint: tile 50 gives 6464 at size 1 and 6528 at size 2.
int32_t FineOf(int32_t tile, int32_t size) { return tile * 128 + size * 64; }

// A sequence that can be played: it has frames or key frames.
bool Playable(const SeqType& seq) { return seq.IsKeyFramed() || seq.GetNumFrames() > 0; }

// The running form of a walk animation (or the crawling form), where the
// entity has one.
int32_t SpeedForm(const ClientEntity& e, int32_t walk, bool run) {
    struct Forms {
        int32_t ClientEntity::*walk;
        int32_t ClientEntity::*run;
        int32_t ClientEntity::*crawl;
    };
    static constexpr Forms kForms[] = {
        {&ClientEntity::m_walkAnim, &ClientEntity::m_runAnim, &ClientEntity::m_crawlAnim},
        {&ClientEntity::m_walkBackAnim, &ClientEntity::m_runBackAnim, &ClientEntity::m_crawlBackAnim},
        {&ClientEntity::m_walkLeftAnim, &ClientEntity::m_runLeftAnim, &ClientEntity::m_crawlLeftAnim},
        {&ClientEntity::m_walkRightAnim, &ClientEntity::m_runRightAnim, &ClientEntity::m_crawlRightAnim},
    };
    for (const Forms& f : kForms) {
        // The first row whose walk animation matches decides, so an entity using one animation for
        // several directions gets the forward form.
        if (e.*f.walk != walk) continue;
        const int32_t form = run ? e.*f.run : e.*f.crawl;
        // Without a running or crawling form the plain walk is kept, so a caller never swaps a
        // valid animation for -1.
        return form != -1 ? form : walk;
    }
    return walk;
}

}  // namespace

void EntityMoves::GlMoveEntity(ClientEntity& e) {
    if (e.m_exactStartCycle >= m_client.GetGameSession().GetLoopCycle())
        GlExactMove1(e);
    else if (e.m_exactEndCycle >= m_client.GetGameSession().GetLoopCycle())
        GlExactMove2(e);
    else
        GlRouteMove(e);
    // Puts the entity on its newest route tile and drops sequence, spot animations and forced
    // move. Clearing the two cycles makes the next tick take the route mover again.
    auto reset = [&e]() {
        e.m_seq = -1;
        e.m_exactStartCycle = 0;
        e.m_exactEndCycle = 0;
        e.ClearSpotAnims();
        e.m_x = FineOf(e.m_routeX[0], e.m_size);
        e.m_z = FineOf(e.m_routeZ[0], e.m_size);
        e.AbortRoute();
    };
    // Fine positions on tiles 1 to 102 are accepted; 13184 is where tile 103 begins.
    if (e.m_x < 128 || e.m_x >= 13184 || e.m_z < 128 || e.m_z > 13183) reset();
    // The local player is held to a tighter square, tiles 12 to 91, as 1536 is 12 * 128 and 11776
    // is 92 * 128.
    if (&e == m_client.GetPlayerTable().GetPlayerEntity(m_client.GetPlayerTable().GetLocalPlayerIndex()) &&
        (e.m_x < 1536 || e.m_x >= 11776 || e.m_z < 1536 || e.m_z > 11775))
        reset();
    GlEntityFace(e);
    GlEntityAnim(e);
    e.ExpireHeadbars(m_client.GetGameSession().GetLoopCycle());
}

void EntityMoves::GlExactMove1(ClientEntity& e) {
    // At the start cycle itself the difference is 0, and the maximum of 1 then covers the whole
    // remaining way in that tick.
    const int32_t d = std::max(1, e.m_exactStartCycle - m_client.GetGameSession().GetLoopCycle());
    const int32_t tx = FineOf(e.m_exactStartX, e.m_size);
    const int32_t tz = FineOf(e.m_exactStartZ, e.m_size);
    // Dividing what is left by the cycles left gives an even pace: 640 away with 10 cycles to go
    // moves 64, then 576 with 9 to go moves 64 again.
    e.m_x += (tx - e.m_x) / d;
    e.m_z += (tz - e.m_z) / d;
    e.m_routeStall = 0;
    e.m_targetYaw = e.m_exactDirection;
}

void EntityMoves::GlExactMove2(ClientEntity& e) {
    // The position is brought up to date when no sequence is playing, and in the last cycle so
    // that the entity ends exactly on the end tile. During a frame-based sequence it otherwise
    // waits for the current frame to have used its delay, so movement goes in steps with the
    // frames.
    bool update = e.m_exactEndCycle == m_client.GetGameSession().GetLoopCycle() || e.m_seq == -1 || e.m_seqDelay != 0;
    if (!update) {
        const shared_ptr<SeqType> seq = SeqType::List(e.m_seq);
        update = !seq || seq->IsKeyFramed() || e.m_seqCycle >= seq->GetFrameDelay(e.m_seqFrame);
    }
    if (update) {
        const int32_t span = e.m_exactEndCycle - e.m_exactStartCycle;
        const int32_t elapsed = m_client.GetGameSession().GetLoopCycle() - e.m_exactStartCycle;
        const int32_t sx = FineOf(e.m_exactStartX, e.m_size), sz = FineOf(e.m_exactStartZ, e.m_size);
        const int32_t ex = FineOf(e.m_exactEndX, e.m_size), ez = FineOf(e.m_exactEndZ, e.m_size);
        // The second leg is entered only after the start cycle: span >= 1.
        // Wide products: the tiles come from the server.
        auto between = [&](int64_t from, int64_t to) {
            // A weighted mean of both ends: from 6464 to 6976 with span 8 and 2 elapsed is (6464 *
            // 6 + 6976 * 2) / 8 = 6592.
            return static_cast<int32_t>((from * (span - elapsed) + to * elapsed) / span);
        };
        e.m_x = between(sx, ex);
        e.m_z = between(sz, ez);
    }
    e.m_routeStall = 0;
    e.m_targetYaw = e.m_exactDirection;
    e.m_yaw = e.m_exactDirection;
}

void EntityMoves::GlRouteMove(ClientEntity& e) {
    // Starts each tick from the ready animation, so an entity that stops or is held does not keep
    // its walk.
    e.m_moveAnim = e.m_readyAnim;
    if (e.m_routeLength == 0) {
        e.m_routeStall = 0;
        return;
    }
    if (e.m_seq != -1 && e.m_seqDelay == 0) {
        const shared_ptr<SeqType> seq = SeqType::List(e.m_seq);
        // While pre-animation steps remain, preanimMove decides whether the entity may walk during
        // its sequence; after them postanimMove does. A value of 0 holds it in place and counts
        // the tick as stall.
        const int32_t move = e.m_preanimSteps > 0 ? seq->m_preanimMove : seq->m_postanimMove;
        if (move == 0) {
            ++e.m_routeStall;
            return;
        }
    }
    // The route is used up from its end: the highest index is the next step and index 0 the final
    // tile.
    const size_t n = size_t(e.m_routeLength - 1);
    const int32_t tx = FineOf(e.m_routeX[n], e.m_size);
    const int32_t tz = FineOf(e.m_routeZ[n], e.m_size);
    // Yaw 0 looks towards -z, 512 towards -x, 1024 towards +z and 1536 towards +x, with the
    // diagonals halfway. On the target itself the old yaw stays.
    if (tx > e.m_x)
        e.m_targetYaw = tz > e.m_z ? 1280 : tz < e.m_z ? 1792 : 1536;
    else if (tx < e.m_x)
        e.m_targetYaw = tz > e.m_z ? 768 : tz < e.m_z ? 256 : 512;
    else if (tz > e.m_z)
        e.m_targetYaw = 1024;
    else if (tz < e.m_z)
        e.m_targetYaw = 0;
    auto stepDone = [&e]() {
        --e.m_routeLength;
        if (e.m_preanimSteps > 0) --e.m_preanimSteps;
    };
    // A step more than two tiles off on either axis is not walked: the entity is put there and the
    // step counts as done.
    if (std::abs(tx - e.m_x) > 256 || std::abs(tz - e.m_z) > 256) {
        e.m_x = tx;
        e.m_z = tz;
        stepDone();
        return;
    }
    // Gives the signed short way round: target 2000 and yaw 100 make 1900, which becomes -148.
    int32_t d = (e.m_targetYaw - e.m_yaw) & 2047;
    if (d > 1024) d -= 2048;
    int32_t walk = e.m_walkAnim;
    // The walk follows the angle between body and travel. Within 256, an eighth of a turn, it is
    // forward; beyond that up to about 767 it is sideways; the rest is backwards.
    if (d >= -256 && d <= 256)
        walk = e.m_walkAnim;
    else if (d >= 257 && d <= 767)
        walk = e.m_walkRightAnim;
    else if (d >= -768 && d <= -257)
        walk = e.m_walkLeftAnim;
    else
        walk = e.m_walkBackAnim;
    if (walk == -1) walk = e.m_walkAnim;
    e.m_moveAnim = walk;

    int32_t v;
    if (e.SlowTurnWhileMoving()) {
        // Longer routes are walked faster so that the entity catches up with the server. Slow
        // turners speed up one step later than the others, and drop to 2 on a short route while
        // still turning with no entity to face.
        if (e.m_routeLength >= 4)
            v = 8;
        else if (e.m_routeLength == 3)
            v = 6;
        else
            v = e.m_yaw != e.m_targetYaw && e.m_faceEntity == -1 && e.m_turnSpeed != 0 ? 2 : 4;
    } else {
        v = e.m_routeLength >= 3 ? 8 : e.m_routeLength == 2 ? 6 : 4;
    }
    // Ticks lost to a holding sequence are made up one by one at speed 8, as long as more than one
    // step is waiting.
    if (e.m_routeStall > 0 && e.m_routeLength > 1) {
        --e.m_routeStall;
        v = 8;
    }
    const int8_t kind = e.m_routeSpeed[n];
    // Kind 0 halves the speed and kind 2 doubles it, after the catch-up. A base of 4 thus becomes
    // 2 and takes the crawling form, or 8 and takes the running form.
    if (kind == 0) v /= 2;
    if (kind == 2) v *= 2;
    if (v >= 8)
        e.m_moveAnim = SpeedForm(e, walk, true);
    else if (v <= 2)
        e.m_moveAnim = SpeedForm(e, walk, false);

    // Clamping to the target keeps the entity from passing it, which the equality test for a
    // finished step depends on.
    if (tx > e.m_x) e.m_x = std::min(e.m_x + v, tx);
    if (tx < e.m_x) e.m_x = std::max(e.m_x - v, tx);
    if (tz > e.m_z) e.m_z = std::min(e.m_z + v, tz);
    if (tz < e.m_z) e.m_z = std::max(e.m_z - v, tz);
    if (e.m_x == tx && e.m_z == tz) stepDone();
}

// Returns the yaw difference found before this tick's turn, from 0 to 2047, with 0 meaning nothing
// to turn.
int32_t EntityMoves::GlEntityFace(ClientEntity& e) {
    if (e.m_faceEntity != -1) {
        // Numbers below MAX_NPCS are NPC indices; the rest are player indices shifted up by that
        // amount.
        const ClientEntity* target =
            e.m_faceEntity < NpcTable::MAX_NPCS
                ? m_client.GetNpcTable().GetNpc(e.m_faceEntity).get()
                : m_client.GetPlayerTable().GetPlayerEntity(e.m_faceEntity - NpcTable::MAX_NPCS);
        if (target) {
            // On the same spot there is no direction to take, so the target yaw is left alone.
            if (target->m_x != e.m_x || target->m_z != e.m_z)
                e.m_targetYaw = game::Conversion::Atan2InOldTorvikAngles(e.m_x - target->m_x, e.m_z - target->m_z);
        } else if (e.m_faceEntityOnce) {
            // A one-time facing ends when its target is gone. A lasting one keeps its number and
            // takes effect again once the entity can be found.
            e.m_faceEntity = -1;
            e.m_faceEntityOnce = false;
        }
    }
    // A pending facing waits until the entity stands or is stalled, since the route mover sets the
    // target yaw while walking. It is used up here.
    if (e.m_routeLength == 0 || e.m_routeStall > 0) {
        int32_t angle = e.m_pendingFaceAngle;
        if (e.m_pendingFaceTile.IsSet()) {
            // The tile is in world coordinates: the build area origin makes it a scene tile, and
            // 64 aims at its centre. A tile given this way outranks the pending angle.
            const int32_t dx = e.m_x - ((e.m_pendingFaceTile.GetX() - m_client.GetBuildArea().GetOriginX()) * 128 + 64);
            const int32_t dz = e.m_z - ((e.m_pendingFaceTile.GetZ() - m_client.GetBuildArea().GetOriginZ()) * 128 + 64);
            angle = dx != 0 || dz != 0 ? game::Conversion::Atan2InOldTorvikAngles(dx, dz) : -1;
        }
        if (angle != -1) {
            e.m_targetYaw = angle;
            if (e.m_pendingFaceInstant) e.m_yaw = angle;
        }
        e.ClearPendingFacing();
    }
    const int32_t diff = (e.m_targetYaw - e.m_yaw) & 2047;
    if (diff == 0) {
        if (e.m_faceEntityOnce) {
            e.m_faceEntity = -1;
            e.m_faceEntityOnce = false;
        }
        e.m_turnTicks = 0;
        return 0;
    }
    const int32_t ticksBefore = e.m_turnTicks++;
    // Less than one turn step left, either way round, ends on the target and avoids swinging past
    // it. At turn speed 32, differences of 20 and 2040 both do so.
    const bool snapped = diff < e.m_turnSpeed || diff > 2048 - e.m_turnSpeed;
    if (snapped)
        e.m_yaw = e.m_targetYaw;
    else if (diff <= 1024)
        e.m_yaw += e.m_turnSpeed;
    else
        e.m_yaw -= e.m_turnSpeed;
    // Wraps after the turn: 2040 + 32 = 2072 becomes 24.
    e.m_yaw &= 2047;
    // A turn animation replaces just the ready animation, so walking is untouched. A tick that
    // completes the turn shows it only after at least 25 earlier turning ticks, which keeps small
    // corrections from starting it.
    if (e.m_turnSpeed > 0 && e.m_moveAnim == e.m_readyAnim && (!snapped || ticksBefore >= 25)) {
        const int32_t turn = diff <= 1024 ? e.m_turnRightAnim : e.m_turnLeftAnim;
        e.m_moveAnim = turn != -1 ? turn : e.m_walkAnim;
    }
    return diff;
}

void EntityMoves::GlEntityAnim(ClientEntity& e) {
    e.m_animFlag = false;
    // A frame-based step: true when the frame moved on.
    auto stepFrame = [](const SeqType& seq, int32_t& frame, int32_t& cycle) {
        // A frame with delay 3 stays while the cycle counts 1, 2 and 3. The fourth tick moves on
        // and counts as the first of the next frame.
        ++cycle;
        if (frame < seq.GetNumFrames() && cycle > seq.GetFrameDelay(frame)) {
            cycle = 1;
            ++frame;
            return true;
        }
        return false;
    };
    // A frame reached plays its sound where the entity stands.
    auto frameSound = [&](const SeqType& seq, int32_t frame) {
        if (seq.IsKeyFramed())
            m_client.TriggerSeqSoundKeyFramed(seq, frame, e.m_x, e.m_z);
        else
            m_client.TriggerSeqSound(seq, frame, e.m_x, e.m_z);
    };

    if (e.m_moveAnim != -1) {
        const shared_ptr<SeqType> seq = SeqType::List(e.m_moveAnim);
        if (!seq || !Playable(*seq)) {
            e.m_moveAnim = -1;
        } else {
            bool moved = true;
            if (seq->IsKeyFramed())
                ++e.m_moveAnimFrame;
            else
                moved = stepFrame(*seq, e.m_moveAnimFrame, e.m_moveAnimCycle);
            const int32_t count = seq->IsKeyFramed() ? seq->GetDuration() : seq->GetNumFrames();
            if (e.m_moveAnimFrame >= count) {
                // With 10 frames and offset 4, the loop goes back to frame 6. Without an offset
                // the animation restarts from frame 0, so movement animations keep running.
                if (seq->m_loopOffset > 0) {
                    e.m_moveAnimFrame -= seq->m_loopOffset;
                    if (seq->m_maxLoopsSet) ++e.m_moveAnimLoops;
                    if (e.m_moveAnimFrame < 0 || e.m_moveAnimFrame >= count ||
                        (seq->m_maxLoopsSet && e.m_moveAnimLoops >= seq->m_maxLoops)) {
                        e.m_moveAnimFrame = 0;
                        e.m_moveAnimCycle = 0;
                        e.m_moveAnimLoops = 0;
                    }
                } else {
                    e.m_moveAnimFrame = 0;
                    e.m_moveAnimCycle = 0;
                }
            }
            // Comes after the loop handling, so the sound belongs to the frame actually shown.
            if (moved) frameSound(*seq, e.m_moveAnimFrame);
        }
    }

    auto& spots = e.GetSpotAnims();
    for (auto it = spots.begin(); it != spots.end();) {
        SpotAnimClient& spot = it->second;
        bool remove = false;
        // A spot animation whose start cycle lies ahead stays in the map untouched.
        if (spot.m_id != -1 && spot.m_startCycle <= m_client.GetGameSession().GetLoopCycle()) {
            const shared_ptr<configdecoder::SpotType> type = configdecoder::SpotType::List(spot.m_id);
            const int32_t anim = type ? type->m_anim : -1;
            if (anim == -1) {
                remove = true;
            } else {
                spot.m_frame = std::max(spot.m_frame, 0);
                const shared_ptr<SeqType> seq = SeqType::List(anim);
                if (!seq) {
                    remove = true;
                } else if (seq->IsKeyFramed()) {
                    ++spot.m_frame;
                    // Spot animations play through once and are then removed; the loop offset is
                    // not used here.
                    remove = spot.m_frame >= seq->GetDuration();
                    if (!remove) frameSound(*seq, spot.m_frame);
                } else if (seq->GetNumFrames() > 0) {
                    const bool moved = stepFrame(*seq, spot.m_frame, spot.m_frameTime);
                    remove = spot.m_frame >= seq->GetNumFrames();
                    if (moved && !remove) frameSound(*seq, spot.m_frame);
                } else {
                    remove = true;
                }
            }
        }
        it = remove ? spots.erase(it) : std::next(it);
    }

    // A sequence that waits for its pre-animation steps is held at delay 1. The early return skips
    // the countdown at the end, so it starts after the steps are walked. During a forced move this
    // hold does not apply.
    if (e.m_seq != -1 && e.m_seqDelay <= 1) {
        const shared_ptr<SeqType> seq = SeqType::List(e.m_seq);
        if (seq->m_preanimMove == 1 && e.m_preanimSteps > 0 &&
            e.m_exactStartCycle <= m_client.GetGameSession().GetLoopCycle() &&
            e.m_exactEndCycle < m_client.GetGameSession().GetLoopCycle()) {
            e.m_seqDelay = 1;
            return;
        }
    }
    if (e.m_seq != -1 && e.m_seqDelay == 0) {
        const shared_ptr<SeqType> seq = SeqType::List(e.m_seq);
        if (!seq || !Playable(*seq)) {
            e.m_seq = -1;
        } else {
            bool moved = true;
            if (seq->IsKeyFramed())
                ++e.m_seqFrame;
            else
                moved = stepFrame(*seq, e.m_seqFrame, e.m_seqCycle);
            const int32_t count = seq->IsKeyFramed() ? seq->GetDuration() : seq->GetNumFrames();
            if (e.m_seqFrame >= count) {
                // A loop offset of 0 leaves the frame at or past the count, so such a sequence
                // ends after one run.
                e.m_seqFrame -= seq->m_loopOffset;
                ++e.m_seqLoops;
                if (e.m_seqLoops >= seq->m_maxLoops || e.m_seqFrame < 0 || e.m_seqFrame >= count) e.m_seq = -1;
            }
            // A sequence that has just ended plays no sound, as its frame may lie outside the
            // frames.
            if (moved && e.m_seq != -1) frameSound(*seq, e.m_seqFrame);
            if (!seq->IsKeyFramed()) e.m_animFlag = seq->m_entityAnimFlag;
        }
    }
    // Counted down after the playing part, so a delay of 1 lets the sequence start in the next
    // tick.
    if (e.m_seqDelay > 0) --e.m_seqDelay;
}

}  // namespace tvk::quellmark
