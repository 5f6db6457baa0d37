#pragma once
// How each highlight type looks: when it shows (its mode), an outline width
// (0 fills a silhouette instead) and a colour. Eight types; NPC and
// location records may pick another type for themselves.
#include <cstdint>

#include "math/vector/vector3.h"
#include "math/vector/vector4.h"

namespace tvk::game {

class EntityHighlightGlobalState;
class EntityHighlightState;

// What an evaluation hands the entity's model: outline width and RGBA.
struct EntityHighlightVisualData {
    float width = 0.0f;
    math::Vector4T<float> colour;
};

class EntityHighlightVisualConfig {
public:
    static constexpr int TYPE_COUNT = 8;

    enum Mode : int32_t {
        MODE_ON_MOUSEOVER = 0,
        MODE_RADIUS_AROUND_PLAYER = 1,
        MODE_ALWAYS_ON = 2,
        MODE_NEVER_ON = 3,
    };
    static const char* const m_entityHighlightModeNames[4];

    struct Defaults {
        float outlineWidth;
        math::Vector3T<float> colour;
        math::Vector3T<float> defaultColour;
    };

    static inline float m_baseAlphaOutlines = 0.63f;
    static inline float m_baseAlphaSilhouettes = 0.3f;
    static inline float m_runtimeAlphaAdjustment = 0.2f;
    static inline float m_interactionLuminosityTarget = 0.85f;
    static inline float m_scaleIncreaseOnInteraction = 1.0f;

    static int32_t GetDefaultHighlightMode() { return MODE_ON_MOUSEOVER; }
    // A type above 7 is logged and answered with type 0.
    static const EntityHighlightVisualConfig& GetDefault(int type);
    static float GetDefaultAlpha(bool silhouette);

    bool IsSilhouette() const { return m_defaults.outlineWidth == 0.0f; }
    // The colour with the default alpha of its kind.
    math::Vector4T<float> GetDefaultColour() const;

    // The opacity this type's mode gives the state. examineWeight is 0 for
    // an examine-only entity that may not highlight, else 1; a recent
    // interaction always shows.
    float EvaluateAlpha(const EntityHighlightState& state, const EntityHighlightGlobalState& global,
                        float examineWeight) const;
    // False (data untouched) when nothing is to be drawn. An interaction
    // brightens the colour and widens the outline while its timer runs.
    bool Evaluate(const EntityHighlightState& state, const EntityHighlightGlobalState& global,
                  EntityHighlightVisualData& data, float examineWeight) const;

    int32_t m_mode;
    Defaults m_defaults;
};

}  // namespace tvk::game
