#pragma once
// The render material of a model's batch instance: what every render
// material holds, and the refraction parameters of refracting materials.
#include "graphics/marrow7/materials/render_material.h"
#include "math/vector/vector4.h"

namespace tvk::graphics {

class ModelMaterial : public RenderMaterial {
public:
    const math::Vector4T<float>& GetRefractionParams() const { return m_refractionParams; }
    void SetRefractionParams(const math::Vector4T<float>& params) { m_refractionParams = params; }

private:
    math::Vector4T<float> m_refractionParams{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace tvk::graphics
