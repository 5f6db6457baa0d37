#pragma once
// A classic particle system: a drawable grouping emitters that draw
// together with one particle material, updated once per frame by the
// particle manager's work items, and gathered as one element per group
// (alpha-early emitters in group 4, the others in group 5) of the
// reflection, forward and, for translucent shadows, shadow passes.
#include <memory>
#include <optional>
#include <vector>

#include "graphics/marrow7/particles/particle_effector.h"
#include "graphics/marrow7/particles/particle_emitter.h"
#include "graphics/marrow7/renderer/drawable.h"
#include "graphics/marrow7/renderer/drawable_element_pool.h"
#include "graphics/marrow7/materials/render_material.h"
#include "math/matrix/matrix44.h"
#include "math/matrix/matrix33.h"
#include "math/volumes/aabb.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

class MaterialManager;
class ModelParticleSource;
class ParticleEffectorTemplate;
class ParticleManager;
class ParticleSystem;
class TextureAtlasManager;
class TextureAtlasReference;

// What a particle batch draws with: the atlas of its materials, and the
// scale of the soft fade where particles meet the scene. Option 0: the
// textures are MW7 materials; option 1: soft particles allowed.
class ParticleMaterial : public RenderMaterial {
public:
    enum MaterialType : unsigned {
        MW5 = 0,
        MW5_VIEWPORT_MAP = 1,
        DISTORTION = 2,
        OVERDRAW = 3,
        MW7 = 4,
        MW7_VIEWPORT_MAP = 5,
    };
    static constexpr size_t OPTION_MW7_MATERIAL = 0;
    static constexpr size_t OPTION_SOFT_PARTICLES = 1;

    ParticleMaterial() { SetOption(OPTION_SOFT_PARTICLES, true); }
    // The effects each pass asks for, for a material of the type.
    void InitRenderPassEffects(unsigned type);
    void SetTextureAtlasReference(shared_ptr<TextureAtlasReference> reference) { m_atlas = std::move(reference); }
    const shared_ptr<TextureAtlasReference>& GetTextureAtlasReference() const { return m_atlas; }
    float GetSoftScale() const { return m_softScale; }
    void SetSoftScale(float scale) { m_softScale = scale; }
    void DestroyRenderingResources() override {
        RenderMaterial::DestroyRenderingResources();
        m_atlas.reset();
    }

private:
    shared_ptr<TextureAtlasReference> m_atlas;
    float m_softScale = 200.0f;
};

// The materials of a system's emitters resolved into one atlas: its
// reference (the dummy one when no material is valid), whether they are MW7
// materials, the viewport map they share, and each emitter's settings slot
// (0 without a valid material). Kinds that mix or maps that disagree are
// reported as assertions.
struct ResolvedParticleMaterials {
    shared_ptr<TextureAtlasReference> m_atlas;
    bool m_mw7 = false;
    int32_t m_viewportMapID = -1;
    std::vector<uint16_t> m_slots;
};
// `ids` holds each emitter's material identifier in order, -1 for none.
ResolvedParticleMaterials ResolveParticleMaterials(const MaterialManager& materials, TextureAtlasManager& atlases,
                                                   const std::vector<int32_t>& ids);

class ModularParticleSystemDrawable;

class ParticleSystem_DE final : public DrawableElementPool<ParticleSystem_DE, 256> {
public:
    ParticleSystem_DE(shared_ptr<ParticleSystem> system, const math::OBB& bounds, float distance, uint32_t flags,
                      bool alphaEarly)
        : DrawableElementPool(bounds, flags, distance), m_system(std::move(system)), m_alphaEarly(alphaEarly) {}
    // An element of a modular system: its drawable outlives the frame's
    // drawing, as every queued drawable does.
    ParticleSystem_DE(ModularParticleSystemDrawable* drawable, const math::OBB& bounds, float distance, uint32_t flags,
                      bool distortion, bool alphaEarly)
        : DrawableElementPool(bounds, flags, distance),
          m_modularDrawable(drawable),
          m_distortion(distortion),
          m_alphaEarly(alphaEarly) {}
    void Render(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view, RenderPassType pass,
                EffectManager& effects) override;
    DrawableRenderer* GetRenderer(MW7Core& core) override;

    shared_ptr<ParticleSystem> m_system;
    ModularParticleSystemDrawable* m_modularDrawable = nullptr;
    bool m_distortion = false;
    bool m_alphaEarly;
};

class ParticleSystem : public Drawable, public enable_shared_from_this<ParticleSystem> {
public:
    static constexpr uint32_t DRAWABLE_VALUE = 9;
    static constexpr size_t POOL_BLOCK = 32;
    static constexpr size_t MAX_EMITTERS = 4096;

    explicit ParticleSystem(ParticleManager* manager);
    ~ParticleSystem() override;
    // Systems live in the shared pool and register with their manager.
    static shared_ptr<ParticleSystem> Create(ParticleManager* manager);

    using Emitters = fixed_vector<ParticleEmitter, 4>;

    // A new emitter of this system (none past the limit); the pointer holds
    // until the next emitter is added or an emitter goes.
    ParticleEmitter* AddEmitter();
    Emitters& GetEmitters() { return m_emitters; }
    const Emitters& GetEmitters() const { return m_emitters; }
    void DisableEmitters();
    // Drops, in order, every emitter whose source is not listed.
    void KeepActiveParticleEmitters(const std::vector<shared_ptr<ModelParticleSource>>& sources);
    // Moves the particles of every visible emitter by the offset.
    void TranslateParticles(const math::Vector3T<float>& offset);

    // Model points, registered every frame --------------------------------

    // The index in `systems` of the system for the source: the one that
    // holds its emitter, else the first that can batch it, else a new one
    // of the core's manager appended.
    static size_t GetParticleSystemForEmitter(MW7Core& core, fixed_vector<shared_ptr<ParticleSystem>, 1>& systems,
                                              const shared_ptr<ModelParticleSource>& source);
    bool ContainsEmitterSource(const shared_ptr<ModelParticleSource>& source) const;
    bool CanBatchEmitterSource(const MaterialManager& materials, const ModelParticleSource& source) const;
    // Nothing until the manager's templates are loaded; a new source gets
    // an emitter while there are fewer than MAX_EMITTERS.
    void RegisterModelEmitter(const shared_ptr<ModelParticleSource>& source, const math::Vector3T<float>& a,
                              const math::Vector3T<float>& b, const math::Vector3T<float>& c, bool disable,
                              bool hide);
    void RegisterModelEffector(const shared_ptr<ModelParticleSource>& source, const math::Vector3T<float>& position,
                               const math::Matrix33T<float>& rotation);
    void UnregisterModelEmitter(const shared_ptr<ModelParticleSource>& source);
    void UnregisterModelEffector(const shared_ptr<ModelParticleSource>& source);
    std::vector<ParticleEffector>& GetEffectors() { return m_effectors; }
    // The effectors of one template, in order.
    void GetEffectors(std::vector<const ParticleEffector*>& out, int templateId) const;
    // The manager's effector template, or none past the loaded ones.
    const ParticleEffectorTemplate* GetGlobalEffectorTemplate(int id) const;
    bool GetMaterialsDirty() const { return m_materialsDirty; }
    // The material of the emitters' materials: its MW7 option, atlas
    // reference (the dummy one when none covers them) and viewport map,
    // and each emitter's settings slot in the atlas.
    void UpdateMaterials(const MaterialManager& materials, TextureAtlasManager& atlases);

    void Update(float dt);
    uint32_t GetParticleCount() const { return m_particleCount; }
    const math::AABB& GetBounds() const { return m_bounds; }
    ParticleMaterial& GetMaterial() { return m_material; }
    bool CastsShadow() const { return (GetRenderFlags() & 1u) != 0; }

    void GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                const EffectManager& effects) override;
    // Skipped when the matrix equals the last one since the last gather;
    // false when no visible particle lies in front.
    bool CalculateViewDistanceAndSort(const math::Matrix44T<float>& matrix);
    void CreateRenderingResources() {}
    // The atlas reference goes with the device's resources; the next gather
    // builds the material again.
    void DestroyRenderingResources() {
        m_material.DestroyRenderingResources();
        m_materialsDirty = true;
    }
    // The bounds when the world box switch is on, then every emitter's.
    void RenderDebug(RenderPassType pass, DrawableElement& element) override;

private:
    void CalculateViewDistances(const math::Matrix44T<float>& matrix, float& nearest, float& farthest);

    math::AABB m_bounds;
    ParticleMaterial m_material;
    ParticleManager* m_manager;
    bool m_hasAlphaEarlyEmitters = false;
    bool m_hasAlphaLateEmitters = false;
    bool m_materialsDirty = false;
    Emitters m_emitters;
    std::vector<ParticleEffector> m_effectors;
    uint32_t m_particleCount = 0;
    std::optional<math::Matrix44T<float>> m_lastSortMatrix;
    bool m_lastSortValid = false;
};

}  // namespace tvk::graphics
