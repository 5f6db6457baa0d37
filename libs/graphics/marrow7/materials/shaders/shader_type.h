#pragma once
// The 28 kinds of engine shader program and the base of their per-stage
// sources. A source knows the effects every request for its type must hold
// (mandatory) and those it can honour besides (optional); it writes a define
// only for a requested effect in one of the two.
#include <ostream>
#include <string>

#include "graphics/marrow7/materials/shaders/effect_list.h"

namespace tvk::graphics {

class EffectManager;

enum ShaderType : int {
    SHADER_TYPE_MODEL_GEOMETRY = 0,
    SHADER_TYPE_MODEL_GEOMETRY_HIGHLIGHT = 1,
    SHADER_TYPE_MODEL_GEOMETRY_NORMAL = 2,
    SHADER_TYPE_MODEL_GEOMETRY_SHADOW = 3,
    SHADER_TYPE_MODEL_GEOMETRY_POINT_SHADOW = 4,
    SHADER_TYPE_MODEL_BILLBOARDS = 5,
    SHADER_TYPE_TERRAIN = 6,
    SHADER_TYPE_TERRAIN_NORMAL = 7,
    SHADER_TYPE_TERRAIN_SIMPLE = 8,
    SHADER_TYPE_TERRAIN_SHADOW = 9,
    SHADER_TYPE_WATER = 10,
    SHADER_TYPE_PARTICLE = 11,
    SHADER_TYPE_PARTICLE_SHADOW = 12,
    SHADER_TYPE_PARTICLE_DISTORTION = 13,
    SHADER_TYPE_PARTICLE_OVERDRAW = 14,
    SHADER_TYPE_GUI = 15,
    SHADER_TYPE_LINE = 16,
    SHADER_TYPE_SKYBOX = 17,
    SHADER_TYPE_TEXTURE_TO_QUAD = 18,
    SHADER_TYPE_GEOMETRY_AWARE_BLUR = 19,
    SHADER_TYPE_HBAO = 20,
    SHADER_TYPE_SSAO = 21,
    SHADER_TYPE_LIGHTPROBE = 22,
    SHADER_TYPE_CUBEMAP_BLEND = 23,
    SHADER_TYPE_SHADOW_CASCADE_SELECTION = 24,
    SHADER_TYPE_DEFERRED_SHADOWS = 25,
    SHADER_TYPE_DEPTH_DOWNSAMPLE = 26,
    SHADER_TYPE_DEPTH_DOWNSAMPLE_PACKED = 27,
    SHADER_TYPE_COUNT = 28,
};

// The names by type; also the name each compiled program carries.
extern const char* const ShaderTypeStrings[SHADER_TYPE_COUNT];

class ShaderSource {
public:
    ShaderSource(const EffectList& mandatory, const EffectList& optional)
        : m_mandatory(mandatory), m_optional(optional) {}
    virtual ~ShaderSource() = default;

    // The complete text of the stage for a request.
    virtual std::string GetSource(const EffectManager& effects, const EffectList& requested) const = 0;

    const EffectList& GetMandatoryEffects() const { return m_mandatory; }
    const EffectList& GetOptionalEffects() const { return m_optional; }
    // The requested effects this source understands.
    EffectList GetRelevantEffects(const EffectList& requested) const {
        return (m_mandatory | m_optional) & requested;
    }
    void AppendRelevantEffectsAsStringDefines(std::ostream& stream, const EffectList& requested) const {
        GetRelevantEffects(requested).AppendAsStringDefines(stream);
    }

private:
    EffectList m_mandatory;
    EffectList m_optional;
};

}  // namespace tvk::graphics
