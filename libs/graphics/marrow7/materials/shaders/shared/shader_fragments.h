#pragma once
// The small shared fragment builders: the ambient-occlusion map, HDR
// scaling, the legacy specular term, the debug early-return switch, distance
// fog and the texture-atlas lookup.
#include <string>

#include "graphics/marrow7/materials/shaders/effect_list.h"
#include "graphics/marrow7/materials/shaders/shared/shader_build_facts.h"

namespace tvk::render {
class ShaderProgram;
}

namespace tvk::graphics {

struct AmbientOcclusion {
    static std::string BuildUniforms() { return "\nuniform sampler2D uSSAOMap;\n"; }
};

struct BloomHDR {
    static std::string BuildFSFragment();
};

struct BRDF {
    static std::string BuildFragment();
};

struct DebugReturn {
    static std::string BuildUniforms() { return "uniform float uDebugReturn;\n"; }
    static void SetShaderConstants(render::ShaderProgram& program);
};

struct DistanceFog {
    static std::string BuildUniforms();
    static std::string BuildFSFragment();
};

enum TextureAtlasLookupMode : int {
    TEXTURE_ATLAS_LOOKUP_CLAMP = 0,
    TEXTURE_ATLAS_LOOKUP_REPEAT = 1,
    TEXTURE_ATLAS_LOOKUP_DYNAMIC = 2,
};

class TextureAtlasLookup {
public:
    std::string BuildFSFragment(const EffectList& requested, TextureAtlasLookupMode mode) const;
    std::string BuildFSFragment(const EffectList& requested, TextureAtlasLookupMode mode,
                                const ShaderBuildFacts& facts) const;
};

}  // namespace tvk::graphics
