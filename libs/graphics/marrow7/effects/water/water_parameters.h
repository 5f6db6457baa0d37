#pragma once
// The parameter set of one kind of water. So far only its global feature
// switches: four 0-or-1 values shared by every water, which the water
// shaders read, and which the forward pass narrows while it draws the
// refraction copies of the scene.
#include "math/vector/vector4.h"

namespace tvk::graphics {

class WaterParameters {
public:
    static void SetFeatureFlags(bool x, bool y, bool z, bool w) {
        m_waterFeatureFlags = math::Vector4T<float>(x ? 1.0f : 0.0f, y ? 1.0f : 0.0f, z ? 1.0f : 0.0f, w ? 1.0f : 0.0f);
    }
    // With the overrides on, w is the specular-inherits-albedo override.
    static math::Vector4T<float> GetFeatureFlags() {
        math::Vector4T<float> flags = m_waterFeatureFlags;
        if (m_overrideEnabled) flags.w = m_waterSpecularInheritAlbedoOverride;
        return flags;
    }

    static inline math::Vector4T<float> m_waterFeatureFlags{1.0f, 1.0f, 1.0f, 1.0f};
    static inline bool m_overrideEnabled = false;
    static inline float m_waterSpecularInheritAlbedoOverride = 0.0f;
};

}  // namespace tvk::graphics
