#pragma once
// One scene entity standing for many static locations whose models the
// combined-location job merged into one model. Every merged location keeps
// its section record, and an interactive one a section entity of its own;
// sections are hidden and highlighted through per-section bit masks over
// the merged model's face groups instead of rebuilding the model. It also
// plays the merged locations' background and random sounds and drives the
// model's particles and the sections' effects.
#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "game/marrow5/assetbuilder/jobs/buildcombinedlocation/combined_location_sections.h"
#include "game/marrow5/engineworld/entities/combined_location_section.h"
#include "game/marrow5/engineworld/entities/location_interface.h"
#include "graphics/marrow7/model/index_sections.h"
#include "graphics/marrow7/model/model.h"
#include "tvl/containers/array.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::graphics {
class MW7Core;
class ModularParticleSystem;
class ParticleSystem;
class PickingHelper;
class VFXAttachmentInfo;
}  // namespace tvk::graphics

namespace tvk::game {

class ConfigProvider;
class RemoveRoof;

class CombinedLocation final : public LocationInterface {
public:
    using Pool = MakeSharedPool<CombinedLocation, 128>;
    using Section = BuildCombinedLocationResult_GroupSection;
    // Hide bits: on request (and sound-only sections), by roof removal or
    // the render level, as hidden ground decoration.
    static constexpr uint8_t HIDE_REQUESTED = 1;
    static constexpr uint8_t HIDE_ROOF = 2;
    static constexpr uint8_t HIDE_GROUND_DECORATION = 4;
    // Customisation bits: highlighted, the one interacted with last.
    static constexpr uint8_t CUSTOMISATION_HIGHLIGHT = 1;
    static constexpr uint8_t CUSTOMISATION_INTERACTED = 2;

    // The highlight type of locations.
    static constexpr int HIGHLIGHT_TYPE = 5;

    static inline bool m_enableFadeIn = true;
    // Off: the merged model is not drawn; its particles and effects are.
    static inline bool m_ShowCombinedLocations = true;

    // Section masks of one kind of pass, by the section's face group. An
    // entry lives only while one of its masks is set, so the map stays
    // empty in the common case.
    class SectionsToRender {
    public:
        struct Masks {
            uint8_t hide = 0;
            uint8_t customisation = 0;
        };

        // True when any of the bits was not set yet.
        bool HideSection(const Section& section, uint8_t bits) { return SetBits(section, &Masks::hide, bits); }
        // False when any of the bits is not set; else clears them.
        bool UnhideSection(const Section& section, uint8_t bits) {
            return ClearBits(section, &Masks::hide, bits, true);
        }
        // True when any of the bits was not set yet.
        bool AppendSectionRenderCustomisationMask(const Section& section, uint8_t bits) {
            return SetBits(section, &Masks::customisation, bits);
        }
        // False when none of the bits is set; else clears them.
        bool RemoveSectionRenderCustomisationMask(const Section& section, uint8_t bits) {
            return ClearBits(section, &Masks::customisation, bits, false);
        }
        bool IsHidden(const Section& section, uint8_t bits) const;
        bool HasRenderCustomisationMask(const Section& section, uint8_t bits) const;
        // Some section hidden on request or customised.
        bool CheckIfActiveSectionsChangedFromDefault() const;

        const std::map<int32_t, Masks>& GetMasks() const { return m_masks; }
        // What the model draws by: hidden is any hide bit.
        const graphics::FaceGroupRenderMasksMap& GetRenderMasks() const { return m_renderMasks; }

        bool m_roofActive = false;
        bool m_groundDecorHidden = false;
        bool m_masksChanged = true;

    private:
        bool SetBits(const Section& section, uint8_t Masks::*field, uint8_t bits);
        // `all`: every bit must be set to clear them, else any one.
        bool ClearBits(const Section& section, uint8_t Masks::*field, uint8_t bits, bool all);
        void Store(int32_t key, const Masks& masks);

        std::map<int32_t, Masks> m_masks;
        graphics::FaceGroupRenderMasksMap m_renderMasks;
    };

    // The effects of one active section whose type has them.
    struct SectionVFXData {
        struct VFXData {
            shared_ptr<graphics::ModularParticleSystem> m_system;
            shared_ptr<graphics::VFXAttachmentInfo> m_attachment;
            size_t m_rawIndex = 0;
        };
        const Section* m_section = nullptr;
        fixed_vector<VFXData, 2> m_vfx;
    };

    // The model must be set; one without faces only when a face flag says
    // it has some. The face flags are not kept. Active sections get their
    // entities on child nodes of `node`.
    CombinedLocation(graphics::MW7Core& core, graphics::GraphNode* node, const shared_ptr<WorldBase>& world,
                     bool hasOpaqueFaces, bool hasAlphaFaces, bool castsShadows, bool secondary,
                     const shared_ptr<graphics::Model>& model, const std::vector<Section>& sections);
    ~CombinedLocation() override;

    // Of the location interface and the entity.
    int GetID() const override;
    bool IsAnimatable() const override { return false; }
    math::RotTransScale GetTransform() const override { return {}; }
    bool UpdateAudio() override;
    void MainLogic(graphics::MW7Core& core, unsigned tick, const math::Matrix44T<float>& world) override;
    void GatherDrawableElements(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                                const math::Matrix44T<float>& world, const graphics::SceneViewData& view,
                                const graphics::EffectManager& effects) override;
    void Destruct() override;

    void SetConfigProviderDebug(ConfigProvider* provider) { m_configProvider = provider; }
    // Takes the list over; one random-sound timer an entry, all 0.
    void SetBackgroundSoundList(std::vector<LocationAudioProperties>& sounds);
    // Sound-only sections are merged for their sounds and never drawn.
    void HideHiddenAudioCombinableSections();

    // By shape: every section with an entity on the shape's layer and of
    // its alternative-piece kind.
    void HideSection(LocShape shape);
    void UnhideSection(LocShape shape);
    // The first shown active section of the type (-1: any) at the tile;
    // false when there is none.
    bool HideActiveSection(int id, int level, int tileX, int tileZ, LocShape shape);
    // Every hidden matching one of that rotation; the last one's entity.
    shared_ptr<CombinedLocationSection> UnhideActiveSection(int id, int level, int tileX, int tileZ, LocShape shape,
                                                            Rotation90 rotation);
    // Every active section whose entity stands within the box (x and z,
    // inclusive) on min's level.
    void UnhideActiveSectionsArea(const CoordFine& min, const CoordFine& max);
    // NullSection when nothing matches.
    const shared_ptr<CombinedLocationSection>& FindActiveSection(int level, int tileX, int tileZ,
                                                                 LocShape shape) const;
    const shared_ptr<CombinedLocationSection>& FindActiveSection(int level, int tileX, int tileZ, int typeId) const;

    // One section in all three sets; on the forward set a change also
    // hides, shows or roof-removes its entity.
    void HideSection(const Section& section, uint8_t bits);
    void UnhideSection(const Section& section, uint8_t bits);

    // Sections flag their owner from picking's pool threads, several at
    // once: the flag is atomic, and only ever set there.
    void FlagHighlightingDirty() { m_highlightingDirty.store(true, std::memory_order_relaxed); }
    bool IsHighlightingDirty() const { return m_highlightingDirty.load(std::memory_order_relaxed); }
    bool PickTestSection(const CombinedLocationSection& section, graphics::PickingHelper& helper) const;
    // Ties go to the smaller shape; no sections: shape 0.
    LocShape GetMajorityShape() const;

    // Roof hiding by the maximum render level (4: none), through the link
    // map's tile flags; whether the pass is the forward one decides whether
    // the entities follow.
    void NonSelectiveRemoveRoofHideUnhide(int renderLevel, bool forward, SectionsToRender& set);
    // Roof hiding by the world's painting of removed roofs: a section goes
    // with its own tile's roof, a wide centre piece with any of its tiles'.
    void SelectiveRemoveRoofHideUnhide(const RemoveRoof& roofs, SectionsToRender& set);
    void UpdateGroundDecorVisibility(SectionsToRender& set, bool hide);
    // The masks a view draws by; none means the whole model.
    const graphics::FaceGroupRenderMasksMap* CalculateSectionsToRender(const graphics::SceneViewData& view);
    void UpdateRandomSounds(unsigned ticksElapsed);
    // The model's outline from the sections' highlight states: the
    // brightest highlighted section sets it, the one interacted with most
    // recently is drawn brighter and wider. dt in seconds.
    void UpdateHighlighting(unsigned tick, float dt);

    const shared_ptr<graphics::Model>& GetModel() const { return m_model; }
    const std::vector<Section>& GetSections() const { return m_sections; }
    const std::vector<LocationAudioProperties>& GetBackgroundSounds() const { return m_backgroundSounds; }
    const Array<int>& GetRandomSoundTimers() const { return m_randomSoundTimers; }
    const std::vector<SectionVFXData>& GetSectionEffects() const { return m_sectionEffects; }
    ConfigProvider* GetConfigProviderDebug() const { return m_configProvider; }
    bool CastsShadows() const { return m_castsShadows; }
    bool IsSecondary() const { return m_secondary; }
    const SectionsToRender& GetForwardSet() const { return m_forward; }
    const SectionsToRender& GetShadowAndReflectionSet() const { return m_shadowAndReflection; }
    const SectionsToRender& GetMinimapSet() const { return m_minimap; }
    SectionsToRender& GetForwardSet() { return m_forward; }

private:
    void BuildSectionVFX(graphics::MW7Core& core, Section& section);
    void HideSectionIn(SectionsToRender& set, const Section& section, uint8_t bits);
    void UnhideSectionIn(SectionsToRender& set, const Section& section, uint8_t bits);
    bool FilterRenderPasses(const graphics::SceneViewData& view) const;
    static bool Matches(const Section& section, int level, int tileX, int tileZ, LocShape shape);

    ConfigProvider* m_configProvider = nullptr;
    bool m_castsShadows;
    bool m_secondary;
    std::vector<Section> m_sections;
    std::vector<LocationAudioProperties> m_backgroundSounds;
    Array<int> m_randomSoundTimers;
    shared_ptr<graphics::Model> m_model;
    graphics::Model::ParticleSystemList m_particleSystems;
    graphics::Model::ModularParticleSystemList m_modularParticleSystems;
    std::vector<SectionVFXData> m_sectionEffects;
    graphics::FaceGroupRenderMasksMap m_particleSectionMasks;
    SectionsToRender m_forward;
    SectionsToRender m_shadowAndReflection;
    SectionsToRender m_minimap;
    std::atomic<bool> m_highlightingDirty{false};
};

}  // namespace tvk::game
