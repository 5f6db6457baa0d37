#pragma once
// Writers of the engine's material records in both layouts: the older one
// (first byte 0: size code, flags A and B and the fields they select, modes,
// animation and the optional legacy block) and the newer one (first byte 1:
// one flag word and the fields it selects, then wrap, modes and colour).
// Fields are written exactly when their flag says so; the flags are the
// caller's, so records that lie are as easy to make as true ones.
#include <array>
#include <cstdint>

#include "cachegen/group_encoder.h"

namespace tvk::cachegen {

struct MaterialViewportMap {
    int32_t id = 0;
    std::array<float, 4> values{1.0f, 1.0f, 0.0f, 0.0f};
};

struct OlderMaterialRecord {
    uint8_t sizeCode = 0;
    uint32_t flagsA = 0;
    int32_t diffuseMapID = 0;
    int32_t secondMapID = 0;
    uint8_t wrap = 0;
    uint32_t flagsB = 0;
    int32_t environmentMaterialID = 0;
    MaterialViewportMap viewportMap;
    float specularScale = 0.0f;
    float specularExponent = 0.0f;
    float normalScale = 1.0f;
    uint8_t flag = 0;
    uint8_t blendMode = 1;
    uint8_t alphaMode = 0;
    uint8_t alphaTestThreshold = 0;
    std::array<float, 3> refraction{0.0f, 1.0f, 0.0f};
    uint8_t animationFlags = 0;
    int16_t animationH = 0;
    int16_t animationV = 0;
    bool legacy = false;
    int8_t legacyType = 0;  // the alpha-usage code
    int8_t legacyValue0 = 0;
    int32_t legacyValue1 = 0;
    uint8_t legacyValue2 = 0;
    uint8_t legacyFlag = 0;
    uint8_t legacyValue3 = 0;
    uint8_t hideFacesWhenTextured = 0;
    uint8_t noForcedTextures = 0;
    uint8_t legacyBrightness = 0;
    uint8_t legacyWhiteness = 0;
    uint16_t colour = 0;
};

struct NewerMaterialRecord {
    uint32_t flags = 0;
    struct Map {
        uint8_t sizeCode = 0;
        int32_t id = 0;
    };
    std::array<Map, 3> maps{};  // diffuse/alpha, normal/emissive, metalness/roughness
    int32_t environmentMaterialID = 0;
    MaterialViewportMap viewportMap;
    float specularScale = 0.0f;
    float normalScale = 1.0f;
    float vertexColourStrength = 1.0f;
    uint32_t emissiveSourceColourARGB = 0;
    float emissiveScale = 1.0f;
    std::array<float, 3> refraction{0.0f, 1.0f, 0.0f};
    float fresnelExponent = 5.0f;
    float defaultNonMetalSpecular = 0.03f;
    int16_t animationH = 0;
    int16_t animationV = 0;
    uint8_t wrap = 0;
    uint8_t blendMode = 1;
    uint8_t hideFacesMode = 0;
    uint8_t alphaMode = 0;
    uint8_t alphaTestThreshold = 0;
    uint16_t colour = 0;
};

Bytes EncodeOlderMaterialRecord(const OlderMaterialRecord& record);
Bytes EncodeNewerMaterialRecord(const NewerMaterialRecord& record);

}  // namespace tvk::cachegen
