#pragma once
// Writer of a map square's environment record (file 6 of its group): ten
// groups of big-endian values in the order the client reads them. Fields
// hold what goes on the wire: colours as 0xRRGGBB, the sun's position as
// written (the client turns its y), light factors as 1/256ths, the bloom's
// two triples as they stand. The defaults decode to (about) the client's own.
#include <array>
#include <cstdint>
#include <vector>

namespace tvk::cachegen {

struct EnvironmentRecord {
    // Lighting.
    uint32_t sunColour = 0xFFFFFF;
    std::array<int16_t, 3> sunPosition{-50, -60, -60};
    uint16_t ambient = 295, contrast = 179, thirdFactor = 307;
    float specularHorizonOcclusionScale = 1.1f, envMapIrradianceScale = 2.75f, sunlightShadowStrength = 1.0f;
    // Fog.
    uint32_t fogColour = 0xC8C0A8;
    uint16_t fogDepth = 0;
    uint8_t fogEnabled = 1;
    float fogMaxDistance = 0.0f, fogConstantAngleFalloff = 32.0f, fogDepthAngleFalloff = 8.0f, fogAngleOffset = 0.0f;
    // Simple scattering.
    uint8_t scatteringEnabled = 1;
    std::array<float, 4> scatteringParameters{0.00001f, 17500.0f, 8.0f, 1.5f};
    std::array<float, 3> scatteringTint{0.6f, 0.6f, 0.6f};
    std::array<float, 3> outscattering{0.3f, 0.3f, 0.3f};
    std::array<float, 3> inscattering{0.3f, 0.3f, 0.5f};
    // Volumetric scattering.
    std::array<float, 8> volumetric{0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.8f, 0.8f, 40.0f};
    uint32_t volumetricLitColour = 0xFFB27F, volumetricUnlitColour = 0x060606;
    // Tone mapping: flag, operator, black, white, key, maximum auto exposure, speed.
    uint8_t toneMapEnabled = 1, toneMapOperator = 3;
    std::array<float, 5> toneMap{0.01f, 1.5f, 0.55f, 3.0f, 0.5f};
    // Bloom: (whitepoint, coefficient, threshold) twice.
    std::array<float, 6> bloom{};
    int16_t skyBoxID = -1;
    int16_t environmentMaterialID = -1;
    uint8_t reflectionFlag = 0;
    std::array<int16_t, 2> colourRemapIDs{-1, -1};
    std::array<float, 2> colourRemapWeightings{0.0f, 0.0f};
    float overbright = 0.25f;
    std::array<float, 3> lightProbeOffset{0.0f, 0.0f, 0.0f};
};

std::vector<uint8_t> EncodeEnvironmentRecord(const EnvironmentRecord& record);

}  // namespace tvk::cachegen
