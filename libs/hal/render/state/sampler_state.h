#pragma once
// The sampler description a texture carries as OpenGL texture parameters
// (the device makes no OpenGL sampler objects). Compared field by field,
// floats exactly.
#include <cstdint>

#include "hal/render/utils/render_types.h"
#include "math/vector/vector4.h"

namespace tvk::render {

class SamplerState {
public:
    struct Desc {
        Desc() { SetToDefault(); }
        void SetToDefault();
        bool operator==(const Desc& other) const;

        Filter m_Filter;
        // OpenGL wrap values for GL_TEXTURE_WRAP_S, _T and _R.
        uint32_t m_AddressU;
        uint32_t m_AddressV;
        uint32_t m_AddressW;
        // Stored and compared, not given to OpenGL.
        float m_MipLODBias;
        // Limited by the device's largest anisotropy when applied.
        float m_MaxAnisotropy;
        uint32_t m_ComparisonFunc;
        // The three below are stored and compared, not given to OpenGL.
        math::Vector4 m_BorderColour;
        float m_MinLOD;
        float m_MaxLOD;
    };

    SamplerState() = default;
    // Copies the description; always true.
    bool Create(const Desc& desc) {
        m_desc = desc;
        return true;
    }
    const Desc& GetDesc() const { return m_desc; }
    void Destroy() {}
    void ReleaseNativeResources() {}
    bool operator==(const SamplerState& other) const { return m_desc == other.m_desc; }

private:
    Desc m_desc;
};

}  // namespace tvk::render
