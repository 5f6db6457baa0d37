/*
 * Checks numeric packing against hand-worked values and generated GLSL by searching its text.
 * Colours and normals pass through the pack helpers and, for normals, back through the matching
 * unpack. The cube-map fragment is built in both forms and compared piece by piece, so no graphics
 * device is needed.
 */
#include "graphics/shaderlib/pack_utils.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/shaderlib/shader_source_provider.h"

namespace tvk {
namespace {

TEST(PackUtils, ColoursReadFromTheMostSignificantByte) {
    struct Case {
        unsigned int colour;
        float packed;
        float modPack;
    };
    // The two results weigh the bytes in opposite order: the packed float gives the top byte
    // weight 1 and the lowest 1/255^3 (1/16581375), while the mod pack gives the lowest byte
    // weight 1 and the top 1/256^3.
    const Case cases[] = {
        {0xFF000000u, 1.0f, 1.0f / 16777216.0f},
        {0x000000FFu, 1.0f / 16581375.0f, 1.0f},
        {0x00FF0000u, 1.0f / 255.0f, 1.0f / 65536.0f},
        {0x00000000u, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(graphics::PackUtils::PackColourToFloat(c.colour), c.packed) << std::hex << c.colour;
        EXPECT_FLOAT_EQ(UnpackUtils::UnpackModPack(c.colour), c.modPack) << std::hex << c.colour;
    }
}

TEST(PackUtils, SphereMapNormalsSurviveTheRoundTrip) {
    // All three have unit length, and the second has a negative z, whose sign must survive in two
    // shorts.
    const math::Vector3T<float> normals[] = {{0.6f, 0.0f, 0.8f}, {0.0f, -0.6f, -0.8f}, {0.48f, 0.6f, 0.64f}};
    for (const math::Vector3T<float>& n : normals) {
        unsigned short packed[2] = {};
        graphics::PackUtils::NormalPackSphereMap(packed, n);
        math::Vector3T<float> back;
        UnpackUtils::NormalUnpackSphereMap(back, packed);
        EXPECT_NEAR(back.x, n.x, 1e-3f);
        EXPECT_NEAR(back.y, n.y, 1e-3f);
        EXPECT_NEAR(back.z, n.z, 1e-3f);
    }
    unsigned short packed[2] = {};
    graphics::PackUtils::NormalPackSphereMap(packed, {1.0f, 0.0f, 0.0f});
    // The cast truncates: x gives 55937.6 and becomes 55937, y gives 32767.5 and becomes 32767,
    // where rounding would give 32768.
    EXPECT_EQ(packed[0], static_cast<unsigned short>((0.5f * 0.70710677f + 0.5f) * 65535.0f));
    EXPECT_EQ(packed[1], 32767);
}

TEST(TextureCubeUtils, FragmentConvertsUnlessTheDeviceSamplesSRGB) {
    const std::string conversion =
        graphics::shadersourceprovider::GetShaderString(graphics::CONVERSION_UTILS_INC);
    const std::string native = TextureCubeUtils::BuildFragment(true);
    const std::string converted = TextureCubeUtils::BuildFragment(false);
    for (const std::string* text : {&native, &converted}) {
        // With position 0, rfind can match only at the start, so this is a prefix test.
        EXPECT_EQ(text->rfind(conversion, 0), 0u);
        EXPECT_NE(text->find("vec4 textureCubeSRGB(samplerCube sampler, vec3 reflDir)\n"), std::string::npos);
        EXPECT_NE(text->find("vec4 textureCubeSRGB(samplerCube sampler, vec3 reflDir, float lod)\n"),
                  std::string::npos);
        EXPECT_NE(text->find("textureCubeLodCompat(sampler, reflDir, lod)"), std::string::npos);
        EXPECT_EQ(text->substr(text->size() - 2), "}\n");
    }
    EXPECT_EQ(native.find("SRGBToLinear(texel.rgb)"), std::string::npos);
    size_t uses = 0;
    for (size_t at = converted.find("SRGBToLinear(texel.rgb)"); at != std::string::npos;
         at = converted.find("SRGBToLinear(texel.rgb)", at + 1)) {
        ++uses;
    }
    EXPECT_EQ(uses, 3u);
}

}  // namespace
}  // namespace tvk
