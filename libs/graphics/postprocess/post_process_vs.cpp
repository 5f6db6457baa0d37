/*
 * Builds the text of the shared vertex shader by streaming a fixed body into a source stream set
 * up with per-type precisions.
 */
#include "graphics/postprocess/post_process_vs.h"

#include "hal/render/device/render_device_caps.h"
#include "hal/render/shaders/shader_source.h"

namespace tvk::postprocess {

std::string PostProcessVS::BuildVSFragment() {
    render::ShaderPrecisionProfile precisions;
    // Entries 0 and 1 get high precision and 2 to 5 medium, before the stream is constructed from
    // them.
    for (int i = 0; i < 6; ++i) precisions.m_values[i] = i < 2 ? render::PRECISION_HIGH : render::PRECISION_MEDIUM;
    render::VertexShaderSourceStream vertex(precisions);
    vertex << "attribute vec3 aPos;\n"
              "attribute vec2 aTexCoord;\n"
              "out vec2 vTexCoord;\n"
              "void main() {\n"
              "    vTexCoord = aTexCoord;\n"
              "    gl_Position = vec4(aPos.x, aPos.y, aPos.z, 1.0);\n"
              "}\n";
    return vertex.str();
}

}  // namespace tvk::postprocess
