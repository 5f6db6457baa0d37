#pragma once
// Test support for the sky box and the environment map: cube textures whose
// every texel is known, and a camera at the origin handed to the sky.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/marrow7/effects/skybox/sky_box_manager.h"
#include "graphics/marrow7/effects/skybox/sky_box_renderer.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/view/view_transforms.h"
#include "hal/render/resources/resource_data.h"
#include "hal/render/textures/texture_cube.h"
#include "math/matrix/projection.h"
#include "tvl/shared_ptr.h"

namespace tvk::test {

// A cube of `size` x `size` RGBA faces from one data level, texel t of face
// f coloured rgba(f, t) (0xRRGGBBAA, rows from the top); `desc` gives the
// rest of the description.
template <class Colour>
shared_ptr<render::TextureCube> MakeTexelCube(const char* name, uint32_t size, const Colour& rgba,
                                              render::Texture::Desc desc = {}) {
    auto cube = make_shared<render::TextureCube>(name);
    std::array<std::vector<uint8_t>, 6> pixels;
    std::array<render::TextureLevelData, 6> levels{};
    const render::TextureLevelData* faces[6];
    for (int f = 0; f < 6; ++f) {
        for (int t = 0; t < int(size * size); ++t) {
            const uint32_t colour = rgba(f, t);
            for (int k = 0; k < 4; ++k) pixels[f].push_back(uint8_t(colour >> (24 - 8 * k)));
        }
        levels[f].m_pData = pixels[f].data();
        levels[f].m_RowPitch = size * 4;
        faces[f] = &levels[f];
    }
    desc.m_Width = desc.m_Height = size;
    desc.m_Format = render::FORMAT_R8G8B8A8_UNORM;
    desc.m_DataMipLevels = 1;
    EXPECT_TRUE(cube->Create(desc, faces));
    return cube;
}

// A camera at the origin looking along `direction` with a square field of
// view of `fovY` out to 1000, set as the sky's view; returns the view and
// projection matrices.
inline std::pair<math::Matrix44T<float>, math::Matrix44T<float>> LookFromOrigin(
    graphics::MW7Core& core, const math::Vector3T<float>& direction, const math::Vector3T<float>& up, float fovY) {
    math::Matrix44T<float> view, projection;
    math::Matrix44LookAtLH(view, math::Vector3T<float>(0, 0, 0), direction, up, 10.0f);
    math::Matrix44PerspectiveFovLH(projection, fovY, 1.0f, 1.0f, 1000.0f, math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    graphics::ViewTransforms transforms;
    transforms.Set(view, projection);
    core.GetSkyBoxManager().SetViewTransforms(transforms);
    core.GetSkyBoxRenderer().SetNonObliqueProjectionMatrix(projection);
    return {view, projection};
}

}  // namespace tvk::test
