/*
 * Turns a location's id and placement into a visible, animated and audible entity. Build is called
 * repeatedly and moves through type, variant, height, model, animation and height map, returning
 * false while a step has to wait; finished steps are skipped on the next call. MainLogic then runs
 * per tick, follows variant changes of a multi-location by sending it back to Build, and drives
 * animation, particles, sound and highlighting. Hiding, roof removal and Destruct share the
 * applied and pending height changes, which keep the raise in the ground balanced.
 */
#include "game/marrow5/engineworld/entities/location.h"

#include <utility>

#include "framework/graphicsapp/graphics_app.h"
#include "game/marrow5/assetbuilder/asset_builder.h"
#include "game/marrow5/audio/sound_manager.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/engineworld/entities/change_location_request.h"
#include "game/marrow5/engineworld/entities/location_animated_model.h"
#include "game/marrow5/engineworld/entities/location_container.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/scene/world_base.h"
#include "game/marrow5/types/loc_type.h"
#include "graphics/marrow7/model/vfxattachments/vfx_attachment_info.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/particles/modular_particle_system.h"
#include "graphics/marrow7/particles/particle_manager.h"
#include "logger/logger.h"
#include "math/random/random.h"
#include "tvl/memory/bucket_make_shared.h"

namespace tvk::game {

bool Location::m_ShowLocations = true;
bool Location::m_enableFadeIn = true;
bool Location::m_debugPrimitiveText = false;
bool Location::m_debugPrimitiveTextOnMouseover = false;
bool Location::m_debugPrimitiveAABBOnHighlight = false;
const shared_ptr<Location> Location::NullLocation;

// The other constructors delegate here. The built variant starts as the location's own id and is
// replaced once Build or MainLogic picks a variant of a multi-location.
Location::Location(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, int level, int id,
                   const LocData& locData, bool mirror, bool secondary, int worldX, int worldZ, int containerX,
                   int containerZ)
    : LocationInterface(LOCATION, node, world, ENTITY_TYPE_LOCATION, level),
      m_id(id),
      m_locData(locData),
      m_mirror(mirror),
      m_secondary(secondary),
      m_worldX(worldX),
      m_worldZ(worldZ),
      m_containerX(containerX),
      m_containerZ(containerZ),
      m_builtVariantID(id) {}

// A roof level given here is kept, because Build works one out only while the level is -1.
Location::Location(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, int level, int id,
                   const LocData& locData, bool mirror, bool secondary, int worldX, int worldZ, int containerX,
                   int containerZ, int maxRemoveRoofLevel, int attachedWallWidth, bool isWDDBothOffsetMember)
    : Location(node, world, level, id, locData, mirror, secondary, worldX, worldZ, containerX, containerZ) {
    m_attachedWallWidth = attachedWallWidth;
    m_isWDDBothOffsetMember = isWDDBothOffsetMember;
    SetMaximumRemoveRoofLevel(maxRemoveRoofLevel);
}

// The change request makes this location a replacement: Build holds back until the first animation
// frame is ready, and ReplacePredecessor then removes what stood here.
Location::Location(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, int level, int id,
                   const LocData& locData, bool mirror, bool secondary, int worldX, int worldZ, int containerX,
                   int containerZ, const shared_ptr<ChangeLocationRequest>& request,
                   const shared_ptr<LocTypeCustomisation>& customisation)
    : Location(node, world, level, id, locData, mirror, secondary, worldX, worldZ, containerX, containerZ) {
    m_customisation = customisation;
    m_changeRequest = request;
}

Location::Location(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, int level, int id,
                   const LocData& locData, bool mirror, bool secondary, int worldX, int worldZ, int containerX,
                   int containerZ, const shared_ptr<graphics::Model>& model)
    : Location(node, world, level, id, locData, mirror, secondary, worldX, worldZ, containerX, containerZ) {
    // With no applied change, ChangeShown and Destruct leave the height map alone until a build
    // records one.
    m_appliedHeightChange = HEIGHT_CHANGE_NONE;
    m_model.SetConstructedObj(model);
    if (m_model.IsTaskDone() && model->GetAABB().IsValid() && GetNode() != nullptr) {
        GetNode()->SetAABB(model->GetAABB());
    }
}

Location::~Location() = default;

int Location::GetLocationLength() const {
    return m_locType != nullptr ? m_locType->GetGridLength(m_locData.GetRot()) : 0;
}

int Location::GetLocationWidth() const {
    return m_locType != nullptr ? m_locType->GetGridWidth(m_locData.GetRot()) : 0;
}

// The request is only stored here. BuildAnimatedModel hands it to the animated model, so the
// location gives up the at-target mark that a finished Build sets. A second request made before
// that replaces the first.
void Location::RequestOverrideAnimation(int seqID, int seqDelay, unsigned sourceLogicTick,
                                        unsigned sourceServerCycle) {
    m_pendingOverrideSeqID = seqID;
    m_pendingOverrideSeqDelay = seqDelay;
    m_pendingOverrideSourceLogicTick = sourceLogicTick;
    m_pendingOverrideSourceServerCycle = sourceServerCycle;
    MarkAsNoLongerAtTargetLOD();
}

int Location::GetParentTypeID() const { return m_parentType != nullptr ? m_parentType->GetMyID() : -1; }

// The index is set on the type object and not in this location, so whoever else holds the same
// type object sees the change as well.
void Location::SetMultiLocState(int index) {
    if (m_parentType != nullptr) m_parentType->SetMultiLocIndex(index);
}

void Location::IncrementMultiLocIndex() {
    if (m_parentType != nullptr) m_parentType->IncrementMultiLocIndex();
}

// The container is found through the parent node on each call, and the entity kind is checked
// before the second cast. A location without a node, a parent or a container above it gets null.
LocationContainer* Location::GetParentContainer() const {
    graphics::GraphNode* node = GetNode();
    graphics::GraphNode* parent = node != nullptr ? node->GetParent() : nullptr;
    graphics::GraphEntity* entity = parent != nullptr ? parent->GetEntity() : nullptr;
    if (entity == nullptr) return nullptr;
    Entity* owner = static_cast<Entity*>(entity);
    if (owner->GetEntityType() != ENTITY_TYPE_LOCATIONCONTAINER) return nullptr;
    return static_cast<LocationContainer*>(owner);
}

void Location::ReapplyHideRequest() {
    if (m_hideRequest == nullptr) return;
    // Whatever stood here before and came back with a rebuild of the
    // container is hidden again; dynamic locations, this one among them,
    // are never hidden.
    if (LocationContainer* container = GetParentContainer()) container->HideLocation(*m_hideRequest);
}

// Does its work once, since the request is dropped at the end and a second call returns at once.
// The hide request made from it outlives it, so that ReapplyHideRequest can hide the predecessor
// again after later builds.
void Location::ReplacePredecessor() {
    if (m_changeRequest == nullptr) return;
    // Overrides the fade time that BuildModel gave the model, so a blocked fade shows the
    // replacement at full strength straight away.
    if (m_fadeBlocked || !m_enableFadeIn) {
        if (m_model.GetObj() != nullptr) m_model.GetObj()->SetFadeTime(0);
    }
    const ChangeLocationRequest& request = *m_changeRequest;
    m_hideRequest = ChangeLocationRequest::Pool::MakeShared(ChangeLocationRequestType::CHANGE,
                                                            request.GetLocationID(), -1, request.GetPosition(),
                                                            request.GetLocData(), false);
    // The predecessor at this place goes or is hidden, never this location.
    if (LocationContainer* container = GetParentContainer()) container->DeleteLocation(request, this);
    // Must come last, because the local reference above points into this object. Its absence is
    // also what lets IsStillBuilding report the location as finished.
    m_changeRequest.reset();
}

// Drops what was gathered for the build job. The original model goes too, so BuildAnimatedModel
// fetches it again if an animation needs it.
void Location::ClearJobResources() {
    m_typeModels.Clear();
    m_originalModel.Clear();
    m_singleLocationJob.reset();
}

// Centres the node on the footprint, then adds the offsets of shape, type and placement. Build
// calls this when it learns the height, because the node's y comes from it.
void Location::PlaceNode(int height) {
    graphics::GraphNode* node = GetNode();
    if (node == nullptr || m_parentType == nullptr || m_locType == nullptr) return;
    const math::RotTransScale& transform = m_locData.GetTransform();
    float angle = 0.0f;
    int offsetX = 0, offsetZ = 0;
    LocShapes::GetShapeOffsetAndRotation(angle, offsetX, offsetZ, m_locData.GetShape(), m_locData.GetRot(),
                                         m_attachedWallWidth, m_isWDDBothOffsetMember, transform.m_scale);
    // A tile is 128 units. The parent type gives the footprint, so the centre does not depend on
    // which variant is shown. At container tile 3 with a width of 2 the footprint is 256 units and
    // the centre x is 3 * 128 + 128 = 512.
    const int width = m_parentType->GetGridWidth(m_locData.GetRot()) * 128;
    const int length = m_parentType->GetGridLength(m_locData.GetRot()) * 128;
    math::Vector3T<float> translation(float(m_containerX * 128 + width / 2), float(height),
                                      float(m_containerZ * 128 + length / 2));
    // Only the shape's offset is turned by the placement's rotation; the type's offset and the
    // placement's translation are added unturned.
    translation += math::Vector3T<float>(float(offsetX), 0.0f, float(offsetZ)) * transform.m_rotation;
    translation += m_locType->GetPostOffset();
    translation += transform.m_translation;
    math::QuaternionT<float> turn;
    turn.FromAxisAngle(math::Vector3T<float>(0.0f, 1.0f, 0.0f), angle);
    node->SetTranslation(translation);
    // Quaternion products depend on their order, so swapping the factors would turn a tilted
    // location differently.
    node->SetRotation(transform.m_rotation * turn);
    node->SetScale(transform.m_scale);
}

// Without an application instance the logic tick serves as the frame number, so animations still
// advance.
uint32_t Location::FrameCount(unsigned tick) {
    const GraphicsApp* app = GraphicsApp::Instance();
    return app != nullptr ? app->GetFrameCount() : tick;
}

// False means the location is not complete and the caller has to come back. Each stage depends on
// the one before: the variant needs the parent type, the node needs the height, the animation
// needs the loaded model and the raise needs the model's box.
bool Location::Build(graphics::MW7Core& core, CaskResourceProvider* /*resources*/, ConfigProvider& config,
                     AssetBuilder& builder, unsigned tick, PlayerVarDomain* vars) {
    const GraphicsApp* app = GraphicsApp::Instance();
    TVK_ASSERT_MSG(app == nullptr || app->IsInsideMainLogic(), "GraphicsApp::Instance()->IsInsideMainLogic()");
    m_logicTick = tick;
    if (!graphics::Model::IsReadyToConstruct(&core)) return false;
    // The parent type is fetched once and kept, also across Destruct, so a later build starts at
    // the variant.
    if (m_parentType == nullptr) {
        const DataStatus* status = nullptr;
        const shared_ptr<LocType>& type = config.GetConfig<LocType>(m_id, &status);
        // A record still on its way is not the type yet.
        if (status != &DataStatus::READY || type == nullptr) return false;
        m_parentType = type;
    }
    if (m_parentType->IsMultiLoc()) {
        shared_ptr<LocType> variant;
        const DataStatus* status = m_multiLocCache.GetMultiLoc(variant, m_parentType, vars, &config);
        if (status == &DataStatus::MISSING) {
            // No variant for the current variables: complete, showing nothing.
            SetAtTargetLevel();
            return true;
        }
        if (variant == nullptr) return false;
        // BuildVFX does nothing while effects exist, so those of the previous variant must go
        // before the new ones can be made.
        if (variant != m_locType) m_vfx.clear();
        m_locType = variant;
        // The logic's variant check compares with what was built.
        m_builtVariantID = variant->GetMyID();
    } else {
        m_locType = m_parentType;
    }
    if (!m_parentType->IsActive()) SetOccludesView(true);
    if (m_locType == nullptr) {
        SetAtTargetLevel();
        return false;
    }
    const shared_ptr<WorldBase>& world = GetWorld();
    const int fineX = m_worldX * 128, fineZ = m_worldZ * 128;
    // A height of -1 means not known yet. The query is repeated on each call until the height map
    // can answer, and the node is placed at that moment.
    if (m_height == -1 && world != nullptr) {
        const int height = m_parentType->GetLocationHeight(*m_parentType, world->GetHeightMap(),
                                                           GetHeightMapLevel(fineX, fineZ), uint32_t(m_worldX),
                                                           uint32_t(m_worldZ), m_locData.GetRot(), !m_secondary);
        if (height != -1) {
            m_height = height;
            PlaceNode(height);
        }
    }
    // Without a height there is no position, and the hill data for the model needs the height as
    // well, so nothing further is started.
    if (m_height == -1) return false;
    // Fills in the level only when neither a constructor nor an earlier build has set it.
    if (GetMaximumRemoveRoofLevel() == -1 && world != nullptr) {
        SetMaximumRemoveRoofLevel(int8_t(m_locType->GetMaxRemoveRoofLevel(
            world->GetLinkMap(), GetLevel(), uint32_t(m_worldX), uint32_t(m_worldZ), m_locData.GetRot())));
    }
    // The order matters: NeedsAnimatedModel asserts that a model is loaded, so animation is looked
    // at only after the model step has succeeded.
    if (!BuildModel(core, builder, fineX, fineZ)) return false;
    if (!BuildAnimatedModel(core, config, builder)) return false;
    // The ground rises only under a location that is shown: one hidden or
    // roof-removed meanwhile adds its raise when it is shown again.
    if (IsShown() && !UpdateHeightMap(m_pendingHeightChange)) return false;
    // Recorded as applied even when the location is not shown and the raise was left out.
    // ChangeShown acts only on an applied change, so this is what lets Unhide add the raise later.
    if (m_pendingHeightChange != HEIGHT_CHANGE_NONE) {
        m_appliedHeightChange = m_pendingHeightChange;
        m_pendingHeightChange = HEIGHT_CHANGE_NONE;
    }
    // A location asked for by the server shows up already moving: its
    // predecessor stays until the first frame of its animation is ready.
    if (m_changeRequest != nullptr && m_animatedModel != nullptr) {
        const uint32_t frame = FrameCount(tick);
        m_animatedModel->Build(frame, tick, false, 0);
        if (!m_animatedModel->IsReady(frame, tick)) return false;
    }
    // On the first build with a change request the first call finds nothing and the second creates
    // the hide request. On a later build it is the other way round: the change request is gone and
    // the predecessor is hidden again.
    ReapplyHideRequest();
    ReplacePredecessor();
    if (m_model.GetObj() != nullptr) {
        graphics::Model& model = *m_model.GetObj();
        model.SetLevel(GetHeightMapLevel(fineX, fineZ));
        model.SetPointLightBounds(GetWorldPosition(), m_parentType->GetGridWidth(m_locData.GetRot()),
                                  m_parentType->GetGridLength(m_locData.GetRot()));
    }
    SetAtTargetLevel();
    // Effects start from the node's world matrix, so they are made after the node has been placed.
    BuildVFX(core);
    return true;
}

// Works over several calls: fetch the type's models, submit a job that shapes them, then collect
// its result. Each stage returns false until the next can begin; true means the model step is
// settled, with or without a model to show.
bool Location::BuildModel(graphics::MW7Core& core, AssetBuilder& builder, int /*fineX*/, int /*fineZ*/) {
    // A pending rebuild gets past this check even if a model is loaded, because that model may
    // belong to the previous variant.
    if (m_model.IsTaskDone() && m_model.GetObj()->IsLoaded() && !m_rebuildPending) return true;
    if (m_singleLocationJob != nullptr) {
        BuildSingleLocationMain& job = *m_singleLocationJob;
        if (!job.IsFinished()) return false;
        // A failed job is dropped while the fetched models stay, so the next call submits a new
        // one.
        if (!job.IsSuccessful()) {
            m_singleLocationJob.reset();
            return false;
        }
        const shared_ptr<BuildSingleLocationResultData> result =
            static_pointer_cast<BuildSingleLocationResultData>(job.GetFinalResult());
        TVK_ASSERT_MSG(result != nullptr, "Location: single-location build succeeded without a result");
        // The job may have turned the model to fit a slope. MainLogic combines this matrix with
        // the parent's to place the particles.
        if (result->m_hillRotated) {
            m_localTransform = result->m_hillRotateMatrix;
            m_localTransformValid = true;
        }
        // The animated model holds the previous variant's models.
        if (m_rebuildPending) m_animatedModel.reset();
        m_rebuildPending = false;
        m_model.SetConstructedObj(result->m_model);
        // Without a valid box the old one has to go, or the location would keep the bounds of the
        // model it showed before.
        if (result->m_model != nullptr && result->m_model->GetAABB().IsValid()) {
            SetAABB(result->m_model->GetAABB());
        } else {
            RemoveAABB();
        }
        SetNDCProjectionTestEnabled(!m_locType->HasParticles());
        ClearJobResources();
        // With no world, or before the main scene has been drawn, the fade is blocked.
        // ReplacePredecessor sets the fade time back to 0 in that case.
        if (GetWorld() == nullptr || !WorldOf(*this)->GetMainSceneDrawn()) m_fadeBlocked = true;
        if (result->m_model != nullptr) result->m_model->SetFadeTime(uint32_t(FadeTime()));
        return true;
    }
    // A type without models is complete at this point. Clearing the model also removes that of a
    // variant shown earlier.
    if (m_locType->GetModelList().empty()) {
        m_model.Clear();
        return true;
    }
    const DataStatus* status =
        m_locType->GetModels(&core, builder, m_typeModels, m_locData.GetShape(), m_locData.GetRot(), m_mirror,
                             m_customisation.get(), SINGLE_LOCATION_PRIORITY);
    if (status == &DataStatus::NOTLOADED) return false;
    if (status == &DataStatus::READY && m_typeModels.IsEmpty()) {
        // The shape names no model at all: nothing to show, nothing missing.
        m_model.Clear();
        return true;
    }
    // Missing models end the attempt: the predecessor is still replaced and the location is marked
    // as being at its target, although false keeps Build from taking its later steps.
    if (status == &DataStatus::MISSING) {
        LOG_WARN("Missing models for location type %d", m_locType->GetMyID());
        ReapplyHideRequest();
        ReplacePredecessor();
        SetAtTargetLevel();
        return false;
    }
    if (!m_typeModels.IsTaskDone()) return false;
    const shared_ptr<WorldBase>& world = GetWorld();
    // Types 1 to 3 need no reshaping on flat ground, so they are tested for it. Type 2 on flat
    // ground goes to the job with empty hill arrays, type 4 fetches hill data without the test,
    // and type 0 needs none anywhere.
    const int hillChange = m_locType->GetHillChangeType();
    const int level = GetHeightMapLevel(m_worldX * 128, m_worldZ * 128);
    if (hillChange >= 1 && hillChange <= 3 && world != nullptr) {
        m_onFlatGround = m_locType->GetLocationOnFlatGround(*m_parentType, m_height, world->GetHeightMap(), level,
                                                            uint32_t(m_worldX), uint32_t(m_worldZ),
                                                            m_locData.GetRot(), !m_secondary);
    } else {
        m_onFlatGround = false;
    }
    Array<Array<int>> hillHeights, hillHeights2;
    if (!m_onFlatGround && hillChange != 0) {
        // Returning false before a job exists means that the ground data is asked for again on the
        // next call.
        if (world == nullptr) return false;
        if (!m_locType->GetHillData(hillHeights, hillHeights2, *m_parentType, world->GetHeightMap(), level,
                                    uint32_t(m_worldX), uint32_t(m_worldZ), m_locData.GetRot(), !m_secondary)) {
            return false;
        }
    }
    // The job receives the height and hill data as they are now; the arrays are moved because
    // nothing here reads them afterwards. Its result is collected by a later call, hence the false
    // below.
    m_singleLocationJob = bucket_make_shared<BuildSingleLocationMain>(
        SINGLE_LOCATION_PRIORITY, m_locType, m_parentType, m_typeModels.GetObj(), m_locData.GetRot(), m_height,
        std::move(hillHeights), std::move(hillHeights2));
    builder.SubmitJob(m_singleLocationJob);
    return false;
}

void Location::BuildVFX(graphics::MW7Core& core) { BuildVFX(core.GetParticleManager()); }

void Location::BuildVFX(graphics::ParticleManager& particles) {
    // An existing set of effects is left alone, so repeated builds do not register the same
    // systems twice.
    if (!m_vfx.empty() || m_locType == nullptr || GetNode() == nullptr) return;
    const std::vector<graphics::VFXAttachmentRawData>& records = m_locType->GetVFXAttachmentsRawData();
    const math::Matrix44T<float>& nodeWorld = GetNode()->GetWorldTransformationMatrix();
    for (size_t i = 0; i < records.size(); ++i) {
        shared_ptr<graphics::VFXAttachmentInfo> attachment =
            graphics::VFXAttachmentInfoPool::MakeShared(records[i], nodeWorld);
        shared_ptr<graphics::ModularParticleSystem> system = particles.RegisterSystem(attachment);
        if (system == nullptr) continue;  // no usable effect: logged by the manager
        // The record's index is stored because failed registrations leave gaps: if record 1 of 0,
        // 1 and 2 has no system, the entries sit at 0 and 1 but refer to records 0 and 2.
        m_vfx.push_back(VFXData{std::move(system), std::move(attachment), i});
    }
}

// Moves the attachments along with the node. The type supplies the matrix, which takes the
// placement's rotation into account.
void Location::UpdateVFXAttachments() {
    if (m_vfx.empty() || m_locType == nullptr || GetNode() == nullptr) return;
    const std::vector<graphics::VFXAttachmentRawData>& records = m_locType->GetVFXAttachmentsRawData();
    const math::Matrix44T<float> world =
        m_locType->GetLocationWorldMatrix(GetNode()->GetWorldTransformationMatrix(), m_locData.GetRot());
    for (VFXData& vfx : m_vfx) {
        // The type can change under a multi-location before its effects are
        // rebuilt; an entry past the new list has nothing to follow.
        if (vfx.m_rawIndex < records.size()) vfx.m_attachment->Update(records[vfx.m_rawIndex], world);
    }
}

void Location::GatherVFXDrawables(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                                  const graphics::SceneViewData& view, const graphics::EffectManager& effects) {
    // Attachments are brought up to date first, so the drawables are gathered with the node's
    // current placement.
    UpdateVFXAttachments();
    for (VFXData& vfx : m_vfx) vfx.m_system->GetDrawable().GatherDrawableElements(queue, core, view, effects);
}

// Keeps the background sound in step with the type. False means that the base class declined or
// that there is no type to ask.
bool Location::UpdateAudio() {
    if (!LocationInterface::UpdateAudio() || m_locType == nullptr) return false;
    constexpr float FADE_SECONDS = 0.15f;
    const LocType& type = *m_locType;
    const int soundID = type.GetBackgroundSound();
    if (soundID < 0) {
        StopSounds(audio::SOUND_TYPE_LOCATION_BACKGROUND, FADE_SECONDS);
        return true;
    }
    audio::SoundInstance* instance = GetSoundInstance(soundID);
    if (instance == nullptr) {
        // After a variant change the new sound has no instance yet while the old one may still
        // play. Both share one sound type, so stopping has to come before adding, or the new sound
        // would be stopped too.
        StopSounds(audio::SOUND_TYPE_LOCATION_BACKGROUND, FADE_SECONDS);
        // The type's ranges are scaled to world units at 128 a tile, so a range of 5 becomes 640.
        AddSound(soundID, type.GetBackgroundSoundVolume(), audio::SOUND_SHAPE_ATTENUATED,
                 type.GetBackgroundSoundDropoffRange() * 128, type.GetBackgroundSoundRange() * 128, GetWorldPosition(),
                 -1, hal::audio::BUSS_LOCATION_GENERIC_SUB, audio::SOUND_TYPE_LOCATION_BACKGROUND, GetLevel(),
                 unsigned(type.GenerateBackgroundSoundRandomRate()));
        return true;
    }
    const SoundManager* manager = SoundManager::InstancePtr();
    // The instance can be checked against the buss chain only through the manager's audio
    // interface, so without a manager it is left as it is.
    if (manager != nullptr && !instance->IsAudibleInBussChain(manager->GetAudioAPI())) instance->Suspend(0.0f);
    return true;
}

void Location::UpdateRandomSounds(unsigned ticksElapsed) {
    if (m_locType == nullptr) return;
    // The countdown runs on while a sound is playing and may go below zero. From 50 with 20 ticks
    // a call it reaches 30, 10 and -10, and the third call may start a sound.
    m_randomSoundCountdown -= int(ticksElapsed);
    const LocType& type = *m_locType;
    const std::vector<int32_t>* sounds = type.GetRandomSounds();
    if (m_randomSoundCountdown > 0 || sounds == nullptr || sounds->empty() ||
        HasSoundInstance(audio::SOUND_TYPE_LOCATION_RANDOM)) {
        return;
    }
    // Any entry of the list, the last one included.
    const int32_t soundID = (*sounds)[size_t(math::Rand(int(sounds->size())))];
    // Starting a sound also yields the wait before the next one.
    m_randomSoundCountdown = AddRandomSound(
        soundID, type.GetBackgroundSoundVolume(), unsigned(type.GetRandomSoundShape()),
        unsigned(type.GetBackgroundSoundDropoffRange()), unsigned(type.GetBackgroundSoundRange()),
        unsigned(type.GetBackgroundSoundRateMin()), unsigned(type.GetBackgroundSoundRateMax()),
        unsigned(type.GetRandomSoundMin()), unsigned(type.GetRandomSoundMax()), GetWorldPosition(), GetLevel());
}

// The variant's own animation wins and the parent type's is the fallback; -1 means that neither
// has one.
int Location::GetDefaultAnimation() const {
    if (m_locType == nullptr) return -1;
    const int own = m_locType->GetDefaultAnimation();
    if (own != -1) return own;
    return m_parentType != nullptr ? m_parentType->GetDefaultAnimation() : -1;
}

// A request that has not been handed over yet comes before the types' animations. With nothing
// pending, -1 in the variant and 812 in the parent, the answer is 812.
int Location::GetOverrideAnimation() const {
    if (m_pendingOverrideSeqID != -1) return m_pendingOverrideSeqID;
    if (m_locType != nullptr) {
        const int own = m_locType->GetAnimation();
        if (own != -1) return own;
    }
    return m_parentType != nullptr ? m_parentType->GetAnimation() : -1;
}

// An animated model still in use counts as a need, so a running animation is not cut off when its
// request has already been handed over.
bool Location::NeedsAnimatedModel() const {
    TVK_ASSERT_MSG(m_locType != nullptr, "Location: needsAnimatedModel() called without valid location type available");
    TVK_ASSERT_MSG(m_model.IsTaskDone() && m_model.GetObj()->IsLoaded(),
                   "Location: needsAnimatedMode() called without valid model available");
    return GetOverrideAnimation() != -1 || m_locType->HasParticles() ||
           (m_animatedModel != nullptr && m_animatedModel->InUse());
}

// Returns false only while the original model is on its way. If that model is missing the answer
// is true, and the location is shown without a new animated model.
bool Location::BuildAnimatedModel(graphics::MW7Core& core, const ConfigProvider& config, AssetBuilder& builder) {
    // Nothing to animate without a model: a type without models shows none.
    if (m_model.GetObj() == nullptr || !NeedsAnimatedModel()) {
        m_animatedModel.reset();
        m_originalModel.Clear();
        return true;
    }
    // The animation plays on the type's model as it is, without this
    // location's placement baked in.
    const auto constructed = [this] {
        return m_originalModel.IsTaskDone() && m_originalModel.GetObj() != nullptr &&
               m_originalModel.GetObj()->GetConstructedState() == graphics::ModelConstructedState::DATA_MAT_AND_ATLAS;
    };
    if (!constructed()) {
        const DataStatus* status =
            m_locType->GetModels(&core, builder, m_originalModel, m_locData.GetShape(), m_locData.GetRot(), m_mirror,
                                 m_customisation.get(), SINGLE_LOCATION_PRIORITY);
        // A ready status is not enough: the animation needs the model with its data, materials and
        // atlas in place, so the build waits for that state.
        if (status == &DataStatus::NOTLOADED || (status == &DataStatus::READY && !constructed())) return false;
        if (status == &DataStatus::MISSING) return true;
    }
    if (m_animatedModel == nullptr) {
        TVK_ASSERT_MSG(!m_originalModel.GetObj()->IsTransformed(), "!m_originalModel.GetAsset()->IsTransformed()");
        m_animatedModel = std::make_unique<LocationAnimatedModel>(
            core, builder, config, graphics::AnimationLoopBehaviour::Always, m_locType->UseRandomAnimFrame(),
            GetAnimationSoundCallback(), *this);
        // The location owns the animated model, so the way back is a weak pointer; a shared one
        // would keep both alive for good.
        m_animatedModel->SetOwner(weak_ptr<Entity>(shared_from_this()));
        // A type for high detail only does not start its animations here; MainLogic requests
        // whatever is not in use.
        if (!m_locType->IsHighDetailOnly()) {
            BeginPlayingDefaultAnimation();
            // A pending request is passed on below with its own delay and source ticks. Starting
            // it here as well would request it first with a delay of 0.
            if (m_pendingOverrideSeqID == -1) BeginPlayingOverrideAnimation();
        }
    }
    if (m_pendingOverrideSeqID != -1) {
        m_animatedModel->SetOverrideSourceTicks(m_pendingOverrideSourceLogicTick, m_pendingOverrideSourceServerCycle);
        m_animatedModel->RequestOverrideAnimation(false, m_pendingOverrideSeqID, m_pendingOverrideSeqDelay, false);
        // With the request handed over, GetOverrideAnimation answers from the types again.
        m_pendingOverrideSeqID = -1;
        m_pendingOverrideSourceLogicTick = 0;
    }
    return true;
}

void Location::BeginPlayingDefaultAnimation() {
    const int seqID = GetDefaultAnimation();
    if (m_animatedModel != nullptr && seqID != -1) m_animatedModel->RequestDefaultAnimation(seqID, false, false);
}

void Location::BeginPlayingOverrideAnimation() {
    const int seqID = GetOverrideAnimation();
    // An override equal to the default adds nothing, since the default already plays that
    // sequence.
    if (m_animatedModel != nullptr && seqID != -1 && seqID != GetDefaultAnimation()) {
        m_animatedModel->RequestOverrideAnimation(false, seqID, 0, false);
    }
}

// False tells the caller that there is no override to repeat. If the sequence is this location's
// own, it is restarted; if another one was playing, the own override is requested, unless a
// different request is already waiting.
bool Location::RepeatLastOverrideAnimationFrameWhenFinished(int seqID) {
    const int own = GetOverrideAnimation();
    if (own == -1 || m_animatedModel == nullptr) return false;
    if (seqID == own) {
        m_animatedModel->RestartOverrideAnimation(m_logicTick);
    } else if (!m_animatedModel->HasRequestedOverrideAnimation()) {
        m_animatedModel->RequestOverrideAnimation(false, own, 0, true);
    }
    return true;
}

// Pairs the shown model with the original one the animation was made for. The result speaks for
// the shown model alone; the original may still be null.
bool Location::GetDefaultModels(AnimatedModelPair& pair, int /*seqID*/) const {
    pair.m_model = m_model.GetObj();
    pair.m_animationModel = m_originalModel.GetObj();
    return pair.m_model != nullptr;
}

bool Location::GetOverrideModels(AnimatedModelPair& pair, int seqID) const {
    return GetDefaultModels(pair, seqID);
}

void Location::AddPickableEntity(WorldBase& world, const math::Matrix44T<float>& /*worldMatrix*/) {
    if (CanRender() && m_locType != nullptr && m_locType->IsActive()) OfferForPicking(world);
}

void Location::MainLogic(graphics::MW7Core& core, unsigned tick, const math::Matrix44T<float>& parent) {
    // A hidden location skips the whole tick, including its variant check, animation and sounds.
    // One under a removed roof still runs.
    if (m_parentType == nullptr || m_hidden) return;
    if (m_parentType->IsMultiLoc() && m_configProvider != nullptr) {
        shared_ptr<LocType> variant;
        const DataStatus* status =
            m_multiLocCache.GetMultiLoc(variant, m_parentType, m_playerVarDomain, m_configProvider);
        m_currentVariant = variant;
        if (status == &DataStatus::NOTLOADED) {
            // The variant's record is still coming: keep what is shown.
        } else if (variant != nullptr) {
            // Compared by id with what was last built: if 10 was built and the variables now
            // select 11, the model and any running job for 10 are dropped and a rebuild is asked
            // for.
            const bool same = variant->GetMyID() == m_builtVariantID;
            if (!same) {
                m_model.Clear();
                ClearJobResources();
            }
            // The second case covers an unchanged variant that names models but has none to show,
            // which needs a build as well.
            if (!same || (m_model.GetObj() == nullptr && !variant->GetModelList().empty())) {
                // Lets BuildModel get past its finished check and drop the animated model that
                // belongs to the old variant.
                m_rebuildPending = true;
                m_locType = variant;
                m_builtVariantID = variant->GetMyID();
                MarkAsNoLongerAtTargetLOD();
                m_fadeBlocked = true;
                m_vfx.clear();
            }
        } else if (m_builtVariantID != -1 || m_locType != nullptr) {
            // The variables select no variant, so nothing may stay on show. Destruct still needs
            // the type to take the raise out of the ground, so the type must not be reset before
            // it.
            Destruct();
            m_locType.reset();
            // With this at -1 and the type gone, later ticks without a variant do not enter this
            // branch again.
            m_builtVariantID = -1;
            m_fadeBlocked = true;
        }
    }
    if (m_localTransformValid) {
        m_worldTransform = parent * m_localTransform;
        m_worldTransformValid = true;
    } else {
        m_worldTransform = parent;
    }
    (void)core;
    m_logicTick = tick;
    if (m_animatedModel != nullptr) {
        LocationAnimatedModel& animated = *m_animatedModel;
        const int defaultSeq = GetDefaultAnimation();
        const int overrideSeq = GetOverrideAnimation();
        // Starts the types' animations again whenever their slot is free, for example after an
        // override sent by request has ended. An override equal to the default is left out here
        // too.
        if (!animated.IsDefaultAnimationInUse() && defaultSeq != -1) {
            animated.RequestDefaultAnimation(defaultSeq, false, false);
        }
        if (!animated.IsOverrideAnimationInUse() && overrideSeq != -1 && overrideSeq != defaultSeq) {
            animated.RequestOverrideAnimation(false, overrideSeq, 0, false);
        }
        // With neither slot in use the model would keep its last animated pose, so its animation
        // state is cleared.
        if (!animated.InUse() && m_model.IsTaskDone() && m_model.GetObj() != nullptr) {
            m_model.GetObj()->ClearAnimationState();
        }
        const uint32_t frame = FrameCount(tick);
        animated.Build(frame, tick, false, 0);
        animated.UpdateParticles(m_worldTransform, frame);
    }
    UpdateAudio();
    UpdateRandomSounds(TicksSinceLastCall(tick));
    UpdateHighlighting(tick);
}

// Called after a flag has changed, with the shown state from before. A location that is hidden
// first and then loses its roof removes its raise on the first call; the second sees no difference
// and does nothing.
void Location::ChangeShown(bool wasShown) {
    if (m_appliedHeightChange == HEIGHT_CHANGE_NONE || wasShown == IsShown()) return;
    UpdateHeightMap(IsShown() ? HEIGHT_CHANGE_ADD : HEIGHT_CHANGE_REMOVE);
}

void Location::Hide() {
    ClearAnimationState();
    TVK_ASSERT_MSG(!m_hidden, "hide() - calling code must ensure method is not called on hidden locations.");
    // Read before the flag is written, since IsShown depends on it.
    const bool wasShown = IsShown();
    m_hidden = true;
    ChangeShown(wasShown);
}

void Location::Unhide() {
    TVK_ASSERT_MSG(m_hidden, "unhide() - calling code must ensure method is only called on hidden locations.");
    const bool wasShown = IsShown();
    m_hidden = false;
    ChangeShown(wasShown);
    // MainLogic does nothing while the location is hidden, so the default animation is requested
    // here without waiting for the next tick.
    BeginPlayingDefaultAnimation();
}

void Location::ActivateRoofRemove() {
    TVK_ASSERT_MSG(!m_roofRemoved,
                   "activateRoofRemove() - calling code must ensure method is not called on roof removed locations.");
    const bool wasShown = IsShown();
    // Unlike Hide, this leaves the animation state alone, as MainLogic keeps running under a
    // removed roof.
    m_roofRemoved = true;
    ChangeShown(wasShown);
}

void Location::DeactivateRoofRemove() {
    TVK_ASSERT_MSG(m_roofRemoved,
                   "deactivateRoofRemove() - calling code must ensure method is only called on roof removed locations.");
    const bool wasShown = IsShown();
    m_roofRemoved = false;
    ChangeShown(wasShown);
}

void Location::ClearAnimationState() {
    if (m_animatedModel != nullptr) m_animatedModel->ResetOverrideAnimation();
    if (m_model.GetObj() != nullptr) m_model.GetObj()->ClearAnimationState();
}

// False means that the change cannot be made yet, and Build then tries again. True covers both a
// change made and a location that has no raise to give.
bool Location::UpdateHeightMap(HeightChangeType change) {
    if (change == HEIGHT_CHANGE_NONE) return true;
    const shared_ptr<WorldBase>& world = GetWorld();
    // The raise depends on the model's height, so it cannot be known while a job or a load is
    // under way.
    if (m_locType == nullptr || m_singleLocationJob != nullptr || m_model.IsTaskRunning() || world == nullptr) {
        return false;
    }
    const LocShape shape = m_locData.GetShape();
    const LocType* raising = nullptr;
    // The variant decides first and the parent type is the fallback. The raise comes from
    // whichever of them matched, while the footprint below is the variant's.
    if (m_locType->RaiseEntities(shape, m_secondary)) {
        raising = m_locType.get();
    } else if (m_parentType != nullptr && m_parentType->RaiseEntities(shape, m_secondary)) {
        raising = m_parentType.get();
    }
    if (raising == nullptr) return true;
    const int raise = raising->GetRaiseObjectGroundDecor(shape);
    const graphics::Model* model = m_model.GetObj().get();
    const bool loaded = model != nullptr && model->IsLoaded();
    if (raise == 0 && !loaded) return true;
    // The top of the model's box is cut to a whole number, so 95.7 becomes 95; a model without a
    // valid box counts as 0.
    const int top = loaded && model->GetAABB().IsValid() ? int(model->GetAABB().GetMax().y) : 0;
    const int level = GetHeightMapLevel(m_worldX * 128, m_worldZ * 128);
    const int width = m_locType->GetGridWidth(m_locData.GetRot());
    const int length = m_locType->GetGridLength(m_locData.GetRot());
    if (change == HEIGHT_CHANGE_ADD) {
        world->GetHeightMap().AddLocationHeightOffset(level, m_worldX, m_worldZ, width, length, raise, top);
    } else {
        world->GetHeightMap().RemoveLocationHeightOffset(level, m_worldX, m_worldZ, width, length, raise, top);
    }
    return true;
}

// A location that still holds its change request counts as building even with a loaded model,
// because its predecessor has not been replaced yet.
bool Location::IsStillBuilding() const {
    return !(m_model.IsTaskDone() && m_model.GetObj()->IsLoaded() && m_changeRequest == nullptr);
}

// Returns the location to a state from which Build can start over. The parent type and the known
// height stay, so a rebuild need not look them up again.
void Location::Destruct() {
    // Only a location that is shown has its raise in the ground. Once taken
    // away it is owed again by the next build, and a second Destruct (or a
    // hide meanwhile) takes nothing more.
    if (m_appliedHeightChange != HEIGHT_CHANGE_NONE) {
        // Has to run before the model and the type are dropped, because UpdateHeightMap works out
        // the raise from them again.
        if (IsShown()) UpdateHeightMap(HEIGHT_CHANGE_REMOVE);
        m_appliedHeightChange = HEIGHT_CHANGE_NONE;
        m_pendingHeightChange = HEIGHT_CHANGE_ADD;
    }
    m_vfx.clear();
    ClearAnimationState();
    // Its animations were built for the models that go now.
    m_animatedModel.reset();
    m_model.Clear();
    m_typeModels.Clear();
    m_originalModel.Clear();
    m_singleLocationJob.reset();
    m_currentVariant.reset();
    m_locType.reset();
    CleanUpAudio();
}

}  // namespace tvk::game
