#pragma once
// One standalone placed location of the version-7 scene (a wall, a
// decoration, a roof piece, scenery). So far it is made from a finished
// model, as the combined-location job makes the pieces it does not merge:
// the model and its placement are kept, and its box becomes the node's.
// With its type set it carries the type's particle effects and plays its
// looping background sound and its random sounds. Building from map data,
// animation, hiding and drawing the model come with the scene.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/entities/location_interface.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/build_model.h"
#include "game/marrow5/scene/loc_data.h"
#include "graphics/marrow7/model/model.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::graphics {
class ModularParticleSystem;
class ParticleManager;
class VFXAttachmentInfo;
}  // namespace tvk::graphics

namespace tvk::game {

class LocType;

class Location final : public LocationInterface {
public:
    using Pool = MakeSharedPool<Location, 256>;
    // How a location changes the ground height map when it is next built.
    enum HeightChangeType : int { HEIGHT_CHANGE_NONE = 0, HEIGHT_CHANGE_ADD = 1, HEIGHT_CHANGE_REMOVE = 2 };

    // From a finished model. Nothing is in the height map for it yet: the
    // pending change adds it at the first build.
    Location(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, int level, int id, const LocData& locData,
             bool mirror, bool secondary, int worldX, int worldZ, int containerX, int containerZ,
             const shared_ptr<graphics::Model>& model);

    int GetID() const override { return m_id; }
    bool IsAnimatable() const override { return true; }
    LocShape GetShape() const override { return m_locData.GetShape(); }
    Rotation90 GetRotation90() const override { return m_locData.GetRot(); }
    math::RotTransScale GetTransform() const override { return m_locData.GetTransform(); }
    int GetAttachedWallWidth() const override { return m_attachedWallWidth; }

    void SetAttachedWallWidth(int width) { m_attachedWallWidth = width; }
    bool IsWDDBothOffsetMember() const { return m_isWDDBothOffsetMember; }
    void SetIsWDDBothOffsetMember(bool member) { m_isWDDBothOffsetMember = member; }
    void SetBuiltGridSize(int width, int length) {
        m_builtGridWidth = width;
        m_builtGridLength = length;
    }
    int GetBuiltGridWidth() const { return m_builtGridWidth; }
    int GetBuiltGridLength() const { return m_builtGridLength; }
    uint8_t GetLocationLOD() const { return m_locationLOD; }
    void SetLocationLOD(uint8_t lod) { m_locationLOD = lod; }

    const LocData& GetLocData() const { return m_locData; }
    bool IsMirrored() const { return m_mirror; }
    bool IsSecondary() const { return m_secondary; }
    int GetServerX() const { return m_worldX; }
    int GetServerZ() const { return m_worldZ; }
    int GetContainerX() const { return m_containerX; }
    int GetContainerZ() const { return m_containerZ; }
    int GetHeight() const { return m_height; }
    HeightChangeType GetPendingHeightChange() const { return m_pendingHeightChange; }
    int GetAppliedHeightChange() const { return m_appliedHeightChange; }
    const BuildRequest<graphics::Model, BuildModelMain>& GetModel() const { return m_model; }

    // One running effect: the system, where it is attached, and the index
    // of the type's effect record it was made from.
    struct VFXData {
        shared_ptr<graphics::ModularParticleSystem> m_system;
        shared_ptr<graphics::VFXAttachmentInfo> m_attachment;
        size_t m_rawIndex = 0;
    };

    // The type the location shows now; its sounds and effects follow it.
    void SetLocType(const shared_ptr<LocType>& type) { m_locType = type; }
    const shared_ptr<LocType>& GetLocType() const { return m_locType; }

    // After a completed build: one effect for each of the type's records
    // that the particle manager makes a system for. Nothing while effects
    // are already there.
    void BuildVFX(graphics::MW7Core& core);
    void BuildVFX(graphics::ParticleManager& particles);
    const std::vector<VFXData>& GetVFX() const { return m_vfx; }
    // Each drawn view: every attachment follows the location's world matrix
    // by its own record, and every system's drawable joins the queue.
    void UpdateVFXAttachments();
    void GatherVFXDrawables(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                            const graphics::SceneViewData& view, const graphics::EffectManager& effects);

    // Each tick: starts the type's background sound when it is not playing,
    // stops it when the type has none, suspends an instance gone quiet.
    bool UpdateAudio() override;
    // Each tick with the ticks since the last: a random sound of the type's
    // list once the countdown has run out and no random sound still plays.
    void UpdateRandomSounds(unsigned ticksElapsed);
    int GetRandomSoundCountdown() const { return m_randomSoundCountdown; }

    // Lets the effects go.
    void Destruct() override;

private:
    int m_id;
    uint8_t m_locationLOD = 6;
    LocData m_locData;
    bool m_mirror;
    bool m_secondary;
    int m_worldX, m_worldZ;
    int m_containerX, m_containerZ;
    int m_height = -1;
    int m_builtGridWidth = 1, m_builtGridLength = 1;
    int m_attachedWallWidth = -1;
    bool m_isWDDBothOffsetMember = false;
    HeightChangeType m_pendingHeightChange = HEIGHT_CHANGE_ADD;
    int m_appliedHeightChange;
    BuildRequest<graphics::Model, BuildModelMain> m_model;
    shared_ptr<LocType> m_locType;
    std::vector<VFXData> m_vfx;
    int m_randomSoundCountdown = 0;
};

}  // namespace tvk::game
