/*
 * Groups static text builders by lighting feature, each split into the pieces a shader needs at
 * different places: macros and uniforms first, functions after. Overloads that take
 * ShaderBuildFacts depend on that record instead of the live device. The point-light disk filter
 * is the one piece of mutable state, shared by the whole process.
 */
#pragma once
// Fragment builders of the lights: the sunlight block, sunlight and
// point-light shadow mapping, the point-light index lookup and
// spherical-harmonics irradiance. Each returns a fresh text.
#include <string>

#include "graphics/marrow7/materials/shaders/shared/shader_build_facts.h"
#include "graphics/marrow7/materials/shaders/shared/shadow_map_filtering.h"

namespace tvk::render {
class ShaderProgram;
}

namespace tvk::graphics {

// Sizes the uniform arrays, sets MAX_ATLAS_CASCADES and scales the packed cascade index, so a
// change here alters all three together.
constexpr int SUNLIGHT_CASCADE_COUNT = 4;
constexpr int SHADOW_CASTING_POINT_LIGHT_COUNT = 4;

struct DirLights {
    static std::string BuildUniforms();
};

struct DirLightShadowMapping {
    static std::string BuildPreProcessor();
    static std::string BuildPreProcessor(const ShaderBuildFacts& facts);
    static std::string BuildUniforms();
    static std::string BuildUniforms(const ShaderBuildFacts& facts);
    static std::string BuildSharedFragment();
    static std::string BuildFSFragment(ShadowMapFilter filter);
    static std::string BuildFSFragment(ShadowMapFilter filter, const ShaderBuildFacts& facts);
};

struct PointLightShadowMapping {
    // The disk the point-light filters use; the point-light shadow module
    // sets it on each quality change.
    static inline ShadowMapFilter m_diskFilter = SHADOW_MAP_FILTER_POISSON_12;
    // Affects only texts built afterwards. Pass a Poisson value, since the filter library looks up
    // a disk for it.
    static void SetDiskFilter(ShadowMapFilter filter) { m_diskFilter = filter; }

    static std::string BuildPreProcessor();
    static std::string BuildPreProcessor(const ShaderBuildFacts& facts);
    static std::string BuildUniforms();
    static std::string BuildUniforms(const ShaderBuildFacts& facts);
    static std::string BuildSharedFragment() { return std::string(); }
    static std::string BuildFSFragment();
    static std::string BuildFSFragment(const ShaderBuildFacts& facts);
};

struct PointLightIndices {
    static std::string BuildUniforms();
    static std::string BuildFSFragment();
    static std::string BuildFSFragment(const ShaderBuildFacts& facts);
};

struct Irradiance {
    static std::string BuildUniforms();
    // Both stages get the same function, so irradiance can be evaluated per vertex or per pixel.
    static std::string BuildVSFragment() { return BuildEvaluateSHIrradiance2ndOrder(); }
    static std::string BuildFSFragment() { return BuildEvaluateSHIrradiance2ndOrder(); }
    static std::string BuildEvaluateSHIrradiance2ndOrder();
    static std::string BuildEvaluateSHIrradiance1stOrder();
    // Name and type must match the fragment-stage declaration below, or the two stages do not
    // link.
    static std::string BuildVaryingsVS() { return "out vec3 vDiffuseIrradiance;\n"; }
    static std::string BuildVaryingsFS() { return "in vec3 vDiffuseIrradiance;\n"; }
};

}  // namespace tvk::graphics
