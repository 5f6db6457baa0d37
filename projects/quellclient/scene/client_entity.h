#pragma once
// What NPCs and players share in the scene: a fine position (128 units a
// tile) with the route of tiles the server sent (entry 0 the newest), the
// facing in 2048ths of a turn, the fifteen base animations and the running
// sequence, forced moves, facing requests, overhead text, a tint, and the
// decorations the updates attach: four hitmark slots, up to four head bar
// queues and spot animations by slot. The per-tick logic moves and animates
// it; the update decoders fill it. Logic thread only.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "quellmark/torvik3/dash3d/model/model_lit.h"
#include "quellmark/torvik3/dash3d/model/model_source.h"
#include "quellmark/vd2lib/configdecoder/headbar_queue.h"
#include "quellmark/vd2lib/shared/coord_grid.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark {

struct HighlightChannelProperties;

// One spot animation on an entity. The frame is -1 until the start cycle.
struct SpotAnimClient {
    int32_t m_id = -1;
    int32_t m_frameTime = 0;
    int32_t m_height = 0;
    int32_t m_startCycle = 0;
    int32_t m_frame = -1;
};

// The spot animations of an entity that have a model for their frame, each
// raised by its height, to be merged into the entity's model.
class SpotAnimAppendList final : public dash3d::ModelAppendList {
public:
    void Add(shared_ptr<dash3d::ModelLit> base, shared_ptr<dash3d::ModelLit> model);
    size_t Count() const override { return m_models.size(); }
    const dash3d::ModelLit* GetBaseModel(size_t index) const override { return m_bases[index].get(); }
    const dash3d::ModelLit* GetTempModel(size_t index) const override { return m_models[index].get(); }

private:
    std::vector<shared_ptr<dash3d::ModelLit>> m_bases;
    std::vector<shared_ptr<dash3d::ModelLit>> m_models;
};

// Which entity: a player (kind 0) by its index or an NPC (kind 1) by its
// slot; kind -1 none.
struct ClientEntityID {
    int32_t kind = -1;
    int32_t index = -1;
    bool operator==(const ClientEntityID&) const = default;
};

class ClientEntity : public dash3d::UniqueModelSource {
public:
    static constexpr int32_t ROUTE_SIZE = 10;
    static constexpr int32_t MAX_ROUTE_STEPS = 9;
    static constexpr int32_t HITMARK_SLOTS = 4;
    static constexpr size_t MAX_HEADBARS = 4;

    struct Hitmark {
        int32_t m_type = -1;
        int32_t m_value = 0;
        int32_t m_type2 = -1;
        int32_t m_value2 = 0;
        int32_t m_endCycle = -1;  // shown while the loop cycle is below it
    };

    ClientEntity() = default;
    ~ClientEntity() override = default;
    ClientEntity(const ClientEntity&) = delete;
    ClientEntity& operator=(const ClientEntity&) = delete;

    // NPCs and players are ready once they have a type or an appearance.
    virtual bool Ready() const { return false; }
    // Whether the walk slows to a crawl while the entity still turns and
    // the route is short (players always; NPCs by their type).
    virtual bool SlowTurnWhileMoving() const { return true; }
    shared_ptr<dash3d::ModelLit> GetTempModel(int) override { return {}; }
    bool IsLit() const override { return false; }
    bool IsUnlit() const override { return false; }
    bool IsClientLocAnim() const override { return false; }

    // ---- Hitmarks, head bars and spot animations ----
    // A hitmark of a type (-1 the empty one, which only keeps a slot) shown
    // from the loop cycle for the delay plus its type's display time. When
    // every slot is busy the type's stacking mode decides what it replaces,
    // if anything.
    void AddHitmark(int32_t type, int32_t value, int32_t type2, int32_t value2, int32_t loopCycle, int32_t delay);
    const std::array<Hitmark, HITMARK_SLOTS>& GetHitmarks() const { return m_hitmarks; }
    // Whether any slot is still showing before the cycle ends it.
    bool HasHitmark(int32_t cycle) const;
    // The slot no longer shows anything.
    void FreeHitmark(int32_t slot) { m_hitmarks[size_t(slot)].m_endCycle = -1; }
    int32_t GetNextHitmarkSlot() const { return m_nextHitmarkSlot; }
    // A fill change of head bar type bar from delay cycles after the loop
    // cycle. A type not shown yet gets its own queue, placed by the types'
    // sort ranking; a fifth type evicts the shown type ranked highest for
    // replacement above it, or is dropped when there is none.
    void AddHeadbar(int32_t bar, int32_t loopCycle, int32_t duration, int32_t delay, int32_t startFill,
                    int32_t endFill);
    void ClearHeadbar(int32_t bar);
    // Drops the head bar changes that are over at the cycle, and the queues
    // left with none (hitmarks end by their end cycle alone).
    void ExpireHeadbars(int32_t loopCycle);
    bool HasHeadbar() const { return !m_headbars.empty(); }
    std::vector<shared_ptr<configdecoder::HeadbarQueue>>& GetHeadbars() { return m_headbars; }
    // Id 65535 or -1 clears the slot; a delay holds frame -1 until it is over.
    void AddSpotAnim(int32_t slot, int32_t id, int32_t height, int32_t delay, int32_t loopCycle);
    std::map<int32_t, SpotAnimClient>& GetSpotAnims() { return m_spotAnims; }
    const std::map<int32_t, SpotAnimClient>& GetSpotAnims() const { return m_spotAnims; }
    void ClearSpotAnims() { m_spotAnims.clear(); }
    // Merges the models of the spot animations showing a frame into model.
    void CombineWithSpotAnim(shared_ptr<dash3d::ModelLit>& model) const;

    // ---- Scripted overlays: a script-chosen slot to an overlay index ----
    int32_t GetScriptedOverlayIndex(int32_t slot) const;
    void SetScriptedOverlay(int32_t slot, int32_t index) { m_scriptedOverlays[slot] = index; }
    void RemoveScriptedOverlay(int32_t slot) { m_scriptedOverlays.erase(slot); }
    bool HasScriptedOverlays() const { return !m_scriptedOverlays.empty(); }
    // The overlay indices in slot order.
    std::vector<int32_t> GetScriptedOverlays() const;
    void ClearScriptedOverlays() { m_scriptedOverlays.clear(); }

    // ---- Tile sharing in the scene pass ----
    // Another entity already stands on this one's tile centre this frame, so
    // this one is not drawn; its overlays are drawn with that entity's.
    void SetHiddenBy(const ClientEntityID& by) { m_hiddenBy = by; }
    void SetUnhidden() { m_hiddenBy = {}; }
    bool IsHiddenBelowOtherEntity() const { return m_hiddenBy.kind >= 0; }
    const ClientEntityID& GetHiddenBy() const { return m_hiddenBy; }
    // The client cycle it was last put in the scene, and the ground height
    // it was drawn at.
    int32_t m_lastDrawnCycle = 0;
    int32_t m_drawHeight = 0;

    // ---- Sequences ----
    enum class SeqRequest { DUPLICATE, ACCEPTED, IGNORED };
    // A request to play sequence seq (-1 stops) after delay ticks: the same
    // sequence again follows its restart mode (restart, reset the loops, or
    // nothing); another one replaces the running one unless that has the
    // higher priority.
    SeqRequest RequestSequence(int32_t seq, int32_t delay);

    // ---- Route ----
    // Route length and the steps queued before the sequence to 0.
    void AbortRoute() {
        m_routeLength = 0;
        m_preanimSteps = 0;
    }
    void ClearPendingFacing() {
        m_pendingFaceInstant = false;
        m_pendingFaceAngle = -1;
        m_pendingFaceTile.Unset();
    }
    // The tile the server last placed the entity on.
    int32_t GetServerX() const { return m_routeX[0]; }
    int32_t GetServerZ() const { return m_routeZ[0]; }
    // Pushes a step to the front of the route, the oldest falling off; the
    // route length grows up to nine.
    void PushRouteStep(int32_t x, int32_t z, int8_t speed);
    // The build area's origin moved by (dx, dz) tiles: the route and the
    // fine position move the other way.
    void ShiftBy(int32_t dx, int32_t dz);

    // Fine position and facing.
    int32_t m_x = 0;
    int32_t m_z = 0;
    int32_t m_yaw = 0;
    bool m_animFlag = false;
    int32_t m_size = 1;
    // Base animations (sequence ids, -1 none).
    int32_t m_readyAnim = -1;
    int32_t m_turnLeftAnim = -1;
    int32_t m_turnRightAnim = -1;
    int32_t m_walkAnim = -1;
    int32_t m_walkBackAnim = -1;
    int32_t m_walkLeftAnim = -1;
    int32_t m_walkRightAnim = -1;
    int32_t m_runAnim = -1;
    int32_t m_runBackAnim = -1;
    int32_t m_runLeftAnim = -1;
    int32_t m_runRightAnim = -1;
    int32_t m_crawlAnim = -1;
    int32_t m_crawlBackAnim = -1;
    int32_t m_crawlLeftAnim = -1;
    int32_t m_crawlRightAnim = -1;
    // Overhead text and the ticks before it is cleared.
    std::string m_chatText;
    int32_t m_chatTimer = 100;
    // -1 none, 0..65535 an NPC slot, 65536 + index a player.
    int32_t m_faceEntity = -1;
    bool m_faceEntityOnce = false;
    // Facing to turn to once the entity stands: an angle (-1 none) or an
    // absolute tile (unset none); instant snaps instead of turning.
    int32_t m_pendingFaceAngle = -1;
    vd2lib::CoordGrid m_pendingFaceTile;
    bool m_pendingFaceInstant = false;
    // The base animation chosen this tick and where it is.
    int32_t m_moveAnim = -1;
    int32_t m_moveAnimFrame = 0;
    int32_t m_moveAnimCycle = 0;
    int32_t m_moveAnimLoops = 0;
    // The primary sequence.
    int32_t m_seq = -1;
    int32_t m_seqFrame = 0;
    int32_t m_seqCycle = 0;
    int32_t m_seqDelay = 0;
    int32_t m_seqLoops = 0;
    // A forced move: local tiles of its two points, the cycles at which they
    // are reached and the facing meanwhile.
    int32_t m_exactStartX = 0;
    int32_t m_exactEndX = 0;
    int32_t m_exactStartZ = 0;
    int32_t m_exactEndZ = 0;
    int32_t m_exactStartCycle = 0;
    int32_t m_exactEndCycle = 0;
    int32_t m_exactDirection = 0;
    int32_t m_targetYaw = 0;
    int32_t m_turnTicks = 0;
    // Angle units a tick; 0 never turns.
    int32_t m_turnSpeed = 32;
    // Route: entry 0 the newest, entry m_routeLength - 1 the next to walk to;
    // speeds 0 crawl, 1 walk, 2 run.
    int32_t m_routeLength = 0;
    std::array<int32_t, ROUTE_SIZE> m_routeX {};
    std::array<int32_t, ROUTE_SIZE> m_routeZ {};
    std::array<int8_t, ROUTE_SIZE> m_routeSpeed {};
    // Ticks the sequence held the walk back, spent later at full speed.
    int32_t m_routeStall = 0;
    // Route steps queued when the sequence started.
    int32_t m_preanimSteps = 0;
    // A colour tint shown from the start cycle to before the end cycle.
    int32_t m_tintStartCycle = 0;
    int32_t m_tintEndCycle = 0;
    int8_t m_tintHue = 0;
    int8_t m_tintSaturation = 0;
    int8_t m_tintLuminance = 0;
    int8_t m_tintAmount = 0;

    // The highlight channel whose look the entity shows (none: no look); the
    // channel's properties outlive every entity pointing at them.
    void SetHighlight(const HighlightChannelProperties* properties) { m_highlight = properties; }
    const HighlightChannelProperties* GetHighlight() const { return m_highlight; }

protected:
    // The tint when it applies at the cycle, then the spot animations: the
    // steps every entity's model goes through after it is posed.
    void FinishTempModel(shared_ptr<dash3d::ModelLit>& model, int32_t loopCycle) const;

private:
    std::array<Hitmark, HITMARK_SLOTS> m_hitmarks {};
    int32_t m_nextHitmarkSlot = 0;
    std::vector<shared_ptr<configdecoder::HeadbarQueue>> m_headbars;
    std::map<int32_t, SpotAnimClient> m_spotAnims;
    std::map<int32_t, int32_t> m_scriptedOverlays;
    ClientEntityID m_hiddenBy;
    const HighlightChannelProperties* m_highlight = nullptr;
};

}  // namespace tvk::quellmark
