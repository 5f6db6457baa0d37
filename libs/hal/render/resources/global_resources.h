#pragma once
// The render library's process-wide managers (shader, program, vertex
// declaration and vertex-array managers), created together by the
// application frame before the first render context and destroyed after
// the last. ResourceConfig holds their initial reservations.
#include <cstdint>

namespace tvk::render {

struct ResourceConfig {
    uint32_t m_VertexShaderCount = 512;
    uint32_t m_PixelShaderCount = 512;
    uint32_t m_ComputeShaderCount = 32;
    uint32_t m_ShaderProgramCount = 512;
    uint32_t m_VertexDeclarationCount = 32;
};

// Main thread. A manager that exists already is left in place.
void CreateGlobalResources(const ResourceConfig& config);
// Main thread, after the last use of any manager.
void DestroyGlobalResources();

}  // namespace tvk::render
