#pragma once
// One scene entity standing for many static locations whose models the
// combined-location job merged into one model. Every merged location keeps
// its section record; sections are hidden and shown through per-section
// bit masks over the merged model's face groups instead of rebuilding it.
// So far: construction, the sounds and the hiding of sound-only sections;
// drawing, picking, section entities and effects come with the scene.
#include <cstdint>
#include <map>
#include <vector>

#include "game/marrow5/assetbuilder/entities/location_interface.h"
#include "game/marrow5/assetbuilder/jobs/buildcombinedlocation/combined_location_sections.h"
#include "graphics/marrow7/model/model.h"
#include "tvl/containers/array.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::graphics {
class MW7Core;
}

namespace tvk::game {

class ConfigProvider;

class CombinedLocation final : public LocationInterface {
public:
    using Pool = MakeSharedPool<CombinedLocation, 128>;
    using Section = BuildCombinedLocationResult_GroupSection;
    // Hide bits: on request (and sound-only sections), by roof removal or
    // the render level, as hidden ground decoration.
    static constexpr uint8_t HIDE_REQUESTED = 1;
    static constexpr uint8_t HIDE_ROOF = 2;
    static constexpr uint8_t HIDE_GROUND_DECORATION = 4;

    // Section masks of one kind of pass, by the section's face group.
    class SectionsToRender {
    public:
        // True when any of the bits was not set yet.
        bool HideSection(const Section& section, uint8_t bits);
        // False when any of the bits is not set; else clears them.
        bool UnhideSection(const Section& section, uint8_t bits);
        bool IsHidden(const Section& section, uint8_t bits) const;
        bool MasksChanged() const { return m_masksChanged; }

    private:
        struct Masks {
            uint8_t hide = 0;
            uint8_t customisation = 0;
        };
        std::map<int32_t, Masks> m_masks;
        bool m_masksChanged = true;
    };

    // The model must be set; one without faces only when a face flag says
    // it has some. The face flags are not kept.
    CombinedLocation(graphics::MW7Core& core, graphics::GraphNode* node, const shared_ptr<WorldBase>& world,
                     bool hasOpaqueFaces, bool hasAlphaFaces, bool castsShadows, bool secondary,
                     const shared_ptr<graphics::Model>& model, const std::vector<Section>& sections);

    int GetID() const override;
    bool IsAnimatable() const override { return false; }
    math::RotTransScale GetTransform() const override { return {}; }

    void SetConfigProviderDebug(ConfigProvider* provider) { m_configProvider = provider; }
    // Takes the list over; one random-sound timer an entry, all 0.
    void SetBackgroundSoundList(std::vector<LocationAudioProperties>& sounds);
    // Sound-only sections are merged for their sounds and never drawn.
    void HideHiddenAudioCombinableSections();

    const shared_ptr<graphics::Model>& GetModel() const { return m_model; }
    const std::vector<Section>& GetSections() const { return m_sections; }
    const std::vector<LocationAudioProperties>& GetBackgroundSounds() const { return m_backgroundSounds; }
    const Array<uint32_t>& GetRandomSoundTimers() const { return m_randomSoundTimers; }
    ConfigProvider* GetConfigProviderDebug() const { return m_configProvider; }
    bool CastsShadows() const { return m_castsShadows; }
    bool IsSecondary() const { return m_secondary; }
    const SectionsToRender& GetForwardSet() const { return m_forward; }
    const SectionsToRender& GetShadowAndReflectionSet() const { return m_shadowAndReflection; }
    const SectionsToRender& GetMinimapSet() const { return m_minimap; }

private:
    ConfigProvider* m_configProvider = nullptr;
    bool m_castsShadows;
    bool m_secondary;
    std::vector<Section> m_sections;
    std::vector<LocationAudioProperties> m_backgroundSounds;
    Array<uint32_t> m_randomSoundTimers;
    shared_ptr<graphics::Model> m_model;
    SectionsToRender m_forward;
    SectionsToRender m_shadowAndReflection;
    SectionsToRender m_minimap;
};

}  // namespace tvk::game
