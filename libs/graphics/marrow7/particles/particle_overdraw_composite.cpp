/*
 * Builds the two GLSL sources of a pass that shows a texture of counts as a heat map. The vertex
 * stage hands the texture coordinate on through vTexCoord, and the fragment stage turns the count
 * found there into hue, luminance and alpha.
 */
#include "graphics/marrow7/particles/particle_overdraw_composite.h"

#include "graphics/shaderlib/shader_source_provider.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_source.h"

namespace tvk::graphics {

// aPos goes out with w = 1 and no matrix, so the vertices must already be in clip space.
std::string ParticleOverdrawComposite::BuildVSFragment() {
    render::VertexShaderSourceStream text(render::RenderDevice::Instance().GetDeviceCaps().m_ShaderPrecision[0]);
    text << "attribute vec3 aPos;\n"
            "attribute vec2 aTexCoord;\n"
            "out vec2 vTexCoord;\n"
            "void main()\n"
            "{\n"
            "    vTexCoord = aTexCoord;\n"
            "    gl_Position = vec4(aPos, 1.0);\n"
            "}\n";
    return text.str();
}

// A count of 0 is transparent, 1 has hue 0.76 and alpha 0.55, 20 reaches hue 0, and 30 reaches
// luminance 1, which is white.
std::string ParticleOverdrawComposite::BuildFSFragment() {
    render::PixelShaderSourceStream text(render::RenderDevice::Instance().GetDeviceCaps().m_ShaderPrecision[1]);
    // The utility source goes first, since main calls functions that this text does not define.
    text << shadersourceprovider::GetShaderString(CONVERSION_UTILS_INC) << "\n"
         << "uniform sampler2D sTexture;\n"
            "in vec2 vTexCoord;\n"
            "void main()\n"
            "{\n"
            "    float count = texture2DLodCompat(sTexture, vTexCoord, 0.0).r * 255.0;\n"
            "    float hue = mix(0.8, 0.0, min(1.0, count / 20.0));\n"
            "    float luminance = mix(0.65, 1.0, clamp((count - 20.0) / 10.0, 0.0, 1.0));\n"
            "    float alpha = min(1.0, (count > 0.0 ? 0.35 : 0.0) + count / 5.0);\n"
            "    gl_FragColor = vec4(HSLToRGB(vec3(hue, 1.0, luminance)), alpha);\n"
            "}\n";
    return text.str();
}

}  // namespace tvk::graphics
