/*
 * Adds up, over the texels of six cube faces in memory, the basis at each texel's direction times
 * its colour and solid-angle weight, then scales the sums so that the weights cover the whole
 * sphere. SHEvalDirection supplies the basis, and SHScale and SHAdd accumulate it into up to three
 * channel arrays. The checks on order, faces and format come before the first write, so a refusal
 * leaves the outputs as they were.
 */
#include "graphics/marrow7/lighting/sphericalharmonics/spherical_harmonics_texture_functions.h"

#include <cmath>

#include "core/assert.h"
#include "graphics/marrow7/lighting/sphericalharmonics/spherical_harmonics.h"
#include "hal/render/targets/buffered_render_targets.h"
#include "hal/render/utils/format.h"

namespace tvk::graphics {

namespace {
constexpr float FOUR_PI = 12.566371f;
// 36 floats, enough for order 6; the order check in SHProjectCubeMap keeps SHEvalDirection inside
// arrays of this size.
constexpr int MAX_COEFFICIENTS = int(SH_MAXORDER * SH_MAXORDER);

// The axis fixed at 1 or -1 picks the face, and u and v run over the other two. The result is not
// of unit length, so the caller normalises it.
math::Vector4T<float> FaceDirection(size_t face, float u, float v) {
    switch (face) {
        case 0: return math::Vector4T<float>(1.0f, -v, -u, 0.0f);
        case 1: return math::Vector4T<float>(-1.0f, -v, u, 0.0f);
        case 2: return math::Vector4T<float>(u, 1.0f, v, 0.0f);
        case 3: return math::Vector4T<float>(u, -1.0f, -v, 0.0f);
        case 4: return math::Vector4T<float>(-u, -v, -1.0f, 0.0f);
        default: return math::Vector4T<float>(u, -v, 1.0f, 0.0f);
    }
}
}  // namespace

int SHProjectCubeMap(unsigned long order, const render::ImageData* faces, size_t faceCount, float* r, float* g,
                     float* b) {
    if (order < SH_MINORDER || order > SH_MAXORDER || faces == nullptr || faceCount != 6 ||
        faces[0].m_width != faces[0].m_height) {
        return 1;
    }
    const render::Format format = faces[0].m_format;
    // The loop reads bytes 0, 1 and 2 of a texel as red, green and blue, so a format added here
    // must have that layout.
    if (format != render::FORMAT_R8G8B8A8_UNORM && format != render::FORMAT_R8G8B8A8_UNORM_SRGB &&
        format != render::FORMAT_R8G8B8_UNORM) {
        TVK_ASSERT_ALWAYS("SHProjectCubeMap cannot read texels of format %s", render::GetFormatName(format));
        return 1;
    }
    if (!TVK_VERIFY_MSG(faces[0].m_width > 0, "cubeMapImageData[0].m_width > 0")) return 1;
    const unsigned width = faces[0].m_width;
    const float inv = 1.0f / float(width);
    // u and v fall on texel centres: width 4 gives base -0.75 and step 0.5, so -0.75, -0.25, 0.25,
    // 0.75. Width 1 gives 0, the face centre, without dividing by zero.
    const float step = width > 1 ? (2.0f - 2.0f * inv) / float(width - 1) : 0.0f;
    const float base = inv - 1.0f;
    const unsigned long count = order * order;
    float* outputs[3] = {r, g, b};
    for (float* out : outputs) {
        if (out == nullptr) continue;
        for (unsigned long i = 0; i < count; ++i) out[i] = 0.0f;
    }
    const uint32_t bytesPerTexel = render::GetFormatByteCount(format);
    float basis[MAX_COEFFICIENTS];
    float scaled[MAX_COEFFICIENTS];
    float totalWeight = 0.0f;
    for (size_t f = 0; f < 6; ++f) {
        const render::ImageData& face = faces[f];
        // A face without pixels adds nothing to the sums or to the total weight, so the other
        // faces are scaled up to fill the sphere.
        if (face.m_pixelData.m_pData == nullptr) continue;
        for (unsigned y = 0; y < faces[0].m_height; ++y) {
            const float v = float(y) * step + base;
            for (unsigned x = 0; x < face.m_width; ++x) {
                const float u = float(x) * step + base;
                const unsigned char* texel =
                    face.m_pixelData.m_pData + size_t(y) * face.m_pixelData.m_RowPitch + size_t(x) * bytesPerTexel;
                math::Vector4T<float> dir = FaceDirection(f, u, v);
                const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
                dir = math::Vector4T<float>(dir.x / length, dir.y / length, dir.z / length, 0.0f);
                SHEvalDirection(basis, order, dir);
                // The texel's solid angle, up to a constant.
                const float t = 1.0f + u * u + v * v;
                // The weight is 4 at the face centre (t = 1) and falls towards the corners, to
                // about 0.77 as t nears 3.
                const float weight = 4.0f / std::sqrt(t * t * t);
                for (int channel = 0; channel < 3; ++channel) {
                    if (outputs[channel] == nullptr) continue;
                    SHScale(scaled, order, basis, float(texel[channel]) / 256.0f * weight);
                    SHAdd(outputs[channel], order, outputs[channel], scaled);
                }
                totalWeight += weight;
            }
        }
    }
    for (float* out : outputs) {
        // 4 pi over the total turns the weighted sum into an integral over the sphere, which also
        // cancels the constant in the weights. With no pixels at all the outputs stay zero.
        if (out != nullptr && totalWeight > 0.0f) SHScale(out, order, out, FOUR_PI / totalWeight);
    }
    return 0;
}

}  // namespace tvk::graphics
