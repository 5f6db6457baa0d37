// Material records of both layouts from our own encoder: the fields each
// flag brings in, the packed animation speeds, the viewport block's
// reciprocals, and the records that are refused (short, unknown modes).
#include "graphics/marrow7/materials/material_raw.h"

#include <gtest/gtest.h>

#include "bytepacking/packet_view.h"
#include "cachegen/material_record_encoder.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

using cachegen::Bytes;

// Encodes a record, decodes it into a fresh MaterialRaw under the fixed id 7 and compares the
// fields, with this helper as the path for both accepted and refused records. For an accepted one
// it also requires the read position to reach the end, so an optional field that encoder and
// decoder treat differently fails here even if no test looks at it. A refused record must leave
// m_loaded false, and its reading position is not checked.
MaterialRaw Decoded(const Bytes& bytes, bool expectOk = true) {
    MaterialRaw raw;
    PacketView view(bytes.data(), bytes.size());
    EXPECT_EQ(raw.Decode(7, view), expectOk);
    EXPECT_EQ(raw.m_loaded, expectOk);
    if (expectOk) {
        EXPECT_EQ(view.GetPos(), bytes.size());  // every written byte was read
    }
    return raw;
}

TEST(MaterialRawTest, OlderLayoutFlagsSelectTheirFields) {
    cachegen::OlderMaterialRecord cube;
    cube.flagsA = 0x10;  // cube map only: still a diffuse map id
    cube.diffuseMapID = 44;
    MaterialRaw raw = Decoded(cachegen::EncodeOlderMaterialRecord(cube));
    EXPECT_FALSE(raw.m_mw7);
    EXPECT_TRUE(raw.m_hasCubemap);
    EXPECT_EQ(raw.m_diffuseMapID, 44);
    EXPECT_EQ(raw.m_secondMapID, -1);

    cachegen::OlderMaterialRecord hdr;
    hdr.flagsA = 0x08;  // HDR only: the second id and no normal scale
    hdr.secondMapID = 9;
    // The scale is set but doesn't come through: with the HDR flag alone the decoded value stays
    // at 1.0.
    hdr.normalScale = 3.0f;
    raw = Decoded(cachegen::EncodeOlderMaterialRecord(hdr));
    EXPECT_EQ(raw.m_secondMapID, 9);
    EXPECT_EQ(raw.m_normalScale, 1.0f);

    cachegen::OlderMaterialRecord full;
    full.sizeCode = 3;
    // With both low bits set, the two map ids and the normal scale are all carried, unlike in the
    // HDR case above.
    full.flagsA = 0x03;
    full.diffuseMapID = 1;
    full.secondMapID = 2;
    full.normalScale = 0.5f;
    // Both wrap modes share one value, U in the low bits and V from bit 3 up: 1 | (2 << 3) = 17
    // gives REPEAT for U and MIRROR for V.
    full.wrap = 1 | (2 << 3);
    full.flagsB = (1u << 0) | (1u << 4) | (1u << 11) | (1u << 18) | (1u << 19) | (1u << 21);
    full.environmentMaterialID = 12;
    full.viewportMap = {5, {4.0f, 0.5f, 0.25f, -1.0f}};
    full.specularScale = 2.0f;
    full.specularExponent = 40.0f;
    full.refraction = {0.5f, 2.0f, 0.1f};
    full.alphaMode = 1;
    full.alphaTestThreshold = 129;
    full.animationFlags = 3;
    // The speed is a signed 16-bit step count: 16512 * 6.0560167e-05 is about 0.99997, and the
    // negative value mirrors it.
    full.animationH = 16512;
    full.animationV = -16512;
    full.legacy = true;
    full.legacyType = 6;
    full.hideFacesWhenTextured = 1;
    full.legacyBrightness = 9;
    full.colour = 0x1234;
    raw = Decoded(cachegen::EncodeOlderMaterialRecord(full));
    EXPECT_EQ(raw.m_size, 512u);
    EXPECT_EQ(raw.m_wrapU, &graphicutils::TextureWrapMode::REPEAT);
    EXPECT_EQ(raw.m_wrapV, &graphicutils::TextureWrapMode::MIRROR);
    EXPECT_TRUE(raw.m_unlit);
    EXPECT_FALSE(raw.m_shadowCaster);
    EXPECT_TRUE(raw.m_highlighting);
    EXPECT_EQ(raw.m_environmentMaterialID, 12);
    EXPECT_EQ(raw.m_viewportMapID, 5);
    // Here 1 / 4.0 = 0.25 and 1 / 0.5 = 2.0, while the third value, 0.25, passes through as it was
    // written.
    EXPECT_FLOAT_EQ(raw.m_viewportMapUVScaleAndAnim[0], 0.25f);  // reciprocals of the first two
    EXPECT_FLOAT_EQ(raw.m_viewportMapUVScaleAndAnim[1], 2.0f);
    EXPECT_FLOAT_EQ(raw.m_viewportMapUVScaleAndAnim[2], 0.25f);
    EXPECT_FLOAT_EQ(raw.m_specularExponent, 40.0f);
    EXPECT_FLOAT_EQ(raw.m_normalScale, 0.5f);
    EXPECT_FLOAT_EQ(raw.m_refractionIndex, 2.0f);
    EXPECT_EQ(raw.m_alphaMode, &AlphaMode::ALPHA_TESTED);
    EXPECT_EQ(raw.m_alphaTestThreshold, 129u);
    EXPECT_NEAR(raw.m_textureAnimationH, 0.99997f, 1e-5f);
    EXPECT_NEAR(raw.m_textureAnimationV, -0.99997f, 1e-5f);
    EXPECT_TRUE(raw.m_legacy);
    EXPECT_EQ(raw.m_legacyType, 6);
    EXPECT_TRUE(raw.m_hideFacesWhenTextured);
    EXPECT_EQ(raw.m_legacyBrightness, 9);
    EXPECT_EQ(raw.m_colour, 0x1234);
}

TEST(MaterialRawTest, OnlyATestedAlphaModeCarriesItsThreshold) {
    for (uint8_t mode : {0, 1, 2}) {
        cachegen::OlderMaterialRecord record;
        record.alphaMode = mode;
        const size_t size = cachegen::EncodeOlderMaterialRecord(record).size();
        // The mode is set to 0 for a moment to measure a record without a threshold. Mode 1 must
        // be exactly one byte longer, and modes 0 and 2 the same length.
        record.alphaMode = 0;
        EXPECT_EQ(size, cachegen::EncodeOlderMaterialRecord(record).size() + (mode == 1 ? 1 : 0));
        record.alphaMode = mode;
        // With the mode put back, the helper's end-of-record check shows that the decoder reads
        // the threshold byte exactly when it was written.
        Decoded(cachegen::EncodeOlderMaterialRecord(record));
    }
}

TEST(MaterialRawTest, NewerLayoutBit6BringsAMapAndLaterAnEmissiveScale) {
    cachegen::NewerMaterialRecord record;
    // Bit 6 has two effects in one record: it brings in the second map, and further on the
    // emissive scale of 40. A decoder that honoured only one of them would misread what follows.
    record.flags = (1u << 5) | (1u << 6) | (1u << 10) | (1u << 14) | (1u << 15) | (1u << 16) | (1u << 8);
    // Each map is a size code and an id: code 2 gives 256 texels and code 4 gives 1024.
    record.maps[0] = {2, 100};
    record.maps[1] = {4, 101};
    record.vertexColourStrength = 0.5f;
    record.emissiveSourceColourARGB = 0xFF102030;
    record.emissiveScale = 40.0f;
    record.fresnelExponent = 3.0f;
    record.animationH = -32768;
    record.hideFacesMode = 2;
    record.blendMode = 4;
    record.colour = 77;
    const MaterialRaw raw = Decoded(cachegen::EncodeNewerMaterialRecord(record));
    EXPECT_TRUE(raw.m_mw7);
    EXPECT_TRUE(raw.m_forcedTextures);
    EXPECT_EQ(raw.m_diffuseAlphaMapID, 100);
    EXPECT_EQ(raw.m_diffuseAlphaMapSize, 256u);
    EXPECT_EQ(raw.m_normalEmissiveMapID, 101);
    EXPECT_EQ(raw.m_normalEmissiveMapSize, 1024u);
    // Bit 7, which selects the third map, is clear, so its id keeps the default of -1.
    EXPECT_EQ(raw.m_metalnessRoughnessMapID, -1);
    EXPECT_FLOAT_EQ(raw.m_vertexColourStrength, 0.5f);
    EXPECT_EQ(raw.m_emissiveSourceColourARGB, 0xFF102030u);
    EXPECT_FLOAT_EQ(raw.m_emissiveScale, 40.0f);
    EXPECT_FLOAT_EQ(raw.m_fresnelExponent, 3.0f);
    EXPECT_FLOAT_EQ(raw.m_defaultNonMetalSpecular, 0.03f);  // bit 17 clear: the default
    EXPECT_EQ(raw.m_hideFacesMode, &HideFacesMode::TEXTURES_OFF);
    EXPECT_EQ(raw.m_blendMode, &BlendMode::ADDITIVE);
    EXPECT_EQ(raw.m_colour, 77);
    EXPECT_FLOAT_EQ(raw.m_textureAnimationH, -32768 * 6.0560167e-05f);
}

TEST(MaterialRawTest, PackedSpeedsAndSizeCodes) {
    EXPECT_EQ(MaterialRaw::AnimationSpeedPackValue(1.0f), 16512);
    // By the unpacking step, 2.0 would need about 33025 steps, more than a signed 16-bit value can
    // hold, so it is clamped to 32767, and -2.0 to -32768, instead of wrapping round to the
    // opposite sign.
    EXPECT_EQ(MaterialRaw::AnimationSpeedPackValue(2.0f), 32767);
    EXPECT_EQ(MaterialRaw::AnimationSpeedPackValue(-2.0f), -32768);
    // Packing loses a little: 1.0 comes back as 0.99997, hence the tolerance.
    EXPECT_NEAR(MaterialRaw::AnimationSpeedUnpackValue(16512), 0.99997f, 1e-5f);
    const uint32_t kSizes[] = {64, 128, 256, 512, 1024};
    // Each code doubles the size, 64 << code, so code 4 gives 1024. Code 5 is the first unknown
    // one and yields 0 with a log message.
    for (uint32_t code = 0; code < 5; ++code) EXPECT_EQ(MaterialRaw::SizeCodeToSize(code), kSizes[code]);
    test::LogCapture log;
    EXPECT_EQ(MaterialRaw::SizeCodeToSize(5), 0u);
    EXPECT_TRUE(log.Contains("MaterialRaw: Unknown size code: 5"));
}

TEST(MaterialRawTest, RecordsThatDoNotDecodeAreRefused) {
    cachegen::NewerMaterialRecord noId;
    noId.flags = 1u << 7;
    noId.maps[2] = {0, -1};
    {
        // A map flag with id -1 is reported and decoding goes on.
        test::LogCapture log;
        // The helper's default applies here: the record still has to decode and load in full,
        // unlike the cases further down.
        const MaterialRaw raw = Decoded(cachegen::EncodeNewerMaterialRecord(noId));
        EXPECT_TRUE(log.Contains("m_metalnessRoughnessMapID != -1"));
        EXPECT_EQ(raw.m_metalnessRoughnessMapID, -1);
    }
    Bytes cut = cachegen::EncodeNewerMaterialRecord(cachegen::NewerMaterialRecord());
    // The cut is made at the end of a valid record, so decoding gets well under way before the
    // bytes run out. The empty case fails at the very first read.
    cut.resize(cut.size() - 2);
    cachegen::OlderMaterialRecord badAlpha;
    // Modes 0 to 2 are the ones that decode, which makes 3 the first value past them.
    badAlpha.alphaMode = 3;
    cachegen::NewerMaterialRecord badBlend;
    badBlend.blendMode = 6;
    cachegen::NewerMaterialRecord badWrap;
    badWrap.wrap = 4;
    // The name only labels a failure, while the log text is what tells the reasons for refusal
    // apart, since Decode itself just returns false.
    struct Case {
        const char* name;
        Bytes record;
        const char* log;
    };
    const Case kCases[] = {
        {"cut", cut, "is truncated"},
        {"empty", {}, "is truncated"},
        {"alpha mode 3", cachegen::EncodeOlderMaterialRecord(badAlpha), "AlphaMode: Invalid AlphaMode ID requested"},
        {"blend mode 6", cachegen::EncodeNewerMaterialRecord(badBlend), "BlendMode: Invalid BlendMode ID requested"},
        {"wrap 4", cachegen::EncodeNewerMaterialRecord(badWrap), "Invalid TextureWrapMode ID"},
    };
    for (const Case& c : kCases) {
        // A new capture for each case keeps a message logged by an earlier record from satisfying
        // a later check.
        test::LogCapture log;
        Decoded(c.record, false);
        EXPECT_TRUE(log.Contains(c.log)) << c.name;
    }
}

}  // namespace
}  // namespace tvk::graphics
