#pragma once
// The screen-space ambient occlusion settings, and their JSON object (a
// settings document the client keeps): every key is written; on reading, a
// key that is missing or of the wrong type leaves the default. The step
// count is not part of the object.
#include <cstdint>

#include <json/value.h>

namespace tvk::graphics {

struct SSAOParams {
    float m_radius = 1.0f;
    float m_bias = 0.1f;
    float m_detailAO = 0.0f;
    float m_coarseAO = 0.8f;
    uint32_t m_stepCount = 12;
    float m_powerExponent = 2.0f;
    float m_alchemyProjectionFactor = 0.9f;
    float m_alchemyRadius = 16.0f;
    float m_alchemyBias = 0.001f;
    float m_alchemySigma = 10.0f;
    bool m_blurEnabled = true;
    float m_blurSharpness = 0.5f;

    Json::Value ToJSON() const;
    // The defaults overwritten by the object's well-typed keys; a value that
    // is not an object gives the defaults.
    static SSAOParams FromJSON(const Json::Value& value);
};

}  // namespace tvk::graphics
