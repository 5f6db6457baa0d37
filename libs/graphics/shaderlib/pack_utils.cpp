/*
 * Converts colours and normals between packed and float forms, and assembles GLSL text for
 * sampling cube maps. Both colour functions split the word into the same four fractions and differ
 * only in the weights they sum. Unpacking a normal reverses the mapping that packing applies. Only
 * the GLSL builder draws on the shader library; nothing here keeps state of its own.
 */
#include "graphics/shaderlib/pack_utils.h"

#include "graphics/shaderlib/shader_source_provider.h"
#include "math/scalar/scalar.h"

namespace tvk {

namespace {

math::Vector4T<float> Bytes(unsigned int c) {
    return {float(c >> 24) / 255.0f, float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
            float(c & 0xFF) / 255.0f};
}

float Dot(const math::Vector4T<float>& a, const math::Vector4T<float>& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

}  // namespace

void graphics::PackUtils::NormalPackSphereMap(unsigned short (&out)[2], const math::Vector3T<float>& n) {
    const float l = math::sqrt(n.x * n.x + n.y * n.y);
    float px = n.x / l, py = n.y / l;
    // The xy direction gets the length sqrt((1 - z) / 2), then moves from -1..1 to 0..1: (1, 0, 0)
    // gives 0.7071, then 0.8536, truncated to 55937.
    const float scale = math::sqrt(0.5f - 0.5f * n.z);
    px = 0.5f * (px * scale) + 0.5f;
    py = 0.5f * (py * scale) + 0.5f;
    out[0] = static_cast<unsigned short>(px * 65535.0f);
    out[1] = static_cast<unsigned short>(py * 65535.0f);
}

float graphics::PackUtils::PackColourToFloat(unsigned int colour) {
    return Dot(Bytes(colour), {1.0f, 1.0f / 255.0f, 1.0f / 65025.0f, 1.0f / 16581375.0f});
}

float UnpackUtils::UnpackModPack(unsigned int colour) {
    return Dot(Bytes(colour), {1.0f / 16777216.0f, 1.0f / 65536.0f, 1.0f / 256.0f, 1.0f});
}

void UnpackUtils::NormalUnpackSphereMap(math::Vector3T<float>& n, const unsigned short (&in)[2]) {
    float px = float(in[0]) / 65535.0f * 2.0f - 1.0f;
    float py = float(in[1]) / 65535.0f * 2.0f - 1.0f;
    // The packed length squared is (1 - z) / 2, so f is (1 + z) / 2 and 2f - 1 restores z.
    const float f = 1.0f - px * px - py * py;
    const float s = math::sqrt(f);
    px *= s;
    py *= s;
    n = math::Vector3T<float>(2.0f * px, 2.0f * py, 2.0f * f - 1.0f);
}

std::string TextureCubeUtils::BuildFragment(bool srgbTexturesNative) {
    // All three functions end with this line, so each must name its sample texel.
    const char* result = srgbTexturesNative ? "    return texel;\n" : "    return vec4(SRGBToLinear(texel.rgb), texel.a);\n";
    std::string text = graphics::shadersourceprovider::GetShaderString(graphics::CONVERSION_UTILS_INC);
    text += "\nvec4 textureCubeSRGB(samplerCube sampler, vec3 reflDir)\n{\n    vec4 texel = textureCube(sampler, reflDir);\n";
    text += result;
    text += "}\n";
    text += "\nvec4 textureCubeSRGB(samplerCube sampler, vec3 reflDir, float lod)\n{\n"
            "    vec4 texel = textureCube(sampler, reflDir, lod);\n";
    text += result;
    text += "}\n";
    text += "\nvec4 textureCubeLodSRGB(samplerCube sampler, vec3 reflDir, float lod)\n{\n"
            "    vec4 texel = textureCubeLodCompat(sampler, reflDir, lod);\n";
    text += result;
    text += "}\n";
    return text;
}

}  // namespace tvk
