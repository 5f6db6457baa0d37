/*
 * Turns a material description into bytes in one of two layouts, told apart by the first byte.
 * Each encoder walks its fields in a fixed order and lets flag bits, mode values or the legacy
 * switch decide which optional ones are written. No field tags go out, so a reader has to repeat
 * the same tests in the same order, and changing one condition shifts the fields after it.
 */
#include "cachegen/material_record_encoder.h"

#include "cachegen/byte_writer.h"

namespace tvk::cachegen {
namespace {

struct Writer : ByteWriter {
    void Viewport(const MaterialViewportMap& map) {
        U32(uint32_t(map.id));
        for (float v : map.values) F32(v);
    }
};

bool Bit(uint32_t flags, int bit) { return (flags & (1u << bit)) != 0; }

}  // namespace

Bytes EncodeOlderMaterialRecord(const OlderMaterialRecord& r) {
    Writer w;
    w.U8(0);
    w.U8(r.sizeCode);
    w.U8(0);
    w.U32(r.flagsA);
    // Either bit brings in the map, and both together still write it once: flagsA of 0x11 gives
    // one id.
    if (Bit(r.flagsA, 0) || Bit(r.flagsA, 4)) w.U32(uint32_t(r.diffuseMapID));
    if (Bit(r.flagsA, 3) || Bit(r.flagsA, 1)) w.U32(uint32_t(r.secondMapID));
    w.U8(r.wrap);
    w.U32(r.flagsB);
    if (Bit(r.flagsB, 18)) w.U32(uint32_t(r.environmentMaterialID));
    if (Bit(r.flagsB, 19)) w.Viewport(r.viewportMap);
    if (Bit(r.flagsB, 4)) {
        w.F32(r.specularScale);
        w.F32(r.specularExponent);
    }
    // Tied to flagsA although it follows the flagsB fields; the same bit has already brought in
    // secondMapID.
    if (Bit(r.flagsA, 1)) w.F32(r.normalScale);
    w.U8(r.flag);
    w.U8(r.blendMode);
    w.U8(r.alphaMode);
    if (r.alphaMode == 1) w.U8(r.alphaTestThreshold);
    if (Bit(r.flagsB, 11))
        for (float v : r.refraction) w.F32(v);
    w.U8(r.animationFlags);
    // The flags byte went out whole, but only bits 0 and 1 add a value: 2 writes animationV alone.
    if (r.animationFlags & 1) w.U16(uint16_t(r.animationH));
    if (r.animationFlags & 2) w.U16(uint16_t(r.animationV));
    w.U8(r.legacy ? 1 : 0);
    if (r.legacy) {
        w.U8(uint8_t(r.legacyType));
        w.U8(uint8_t(r.legacyValue0));
        w.U32(uint32_t(r.legacyValue1));
        w.U8(r.legacyValue2);
        w.U8(r.legacyFlag);
        w.U8(r.legacyValue3);
        w.U8(r.hideFacesWhenTextured);
        w.U8(r.noForcedTextures);
        w.U8(r.legacyBrightness);
        w.U8(r.legacyWhiteness);
        w.U16(r.colour);
    }
    return w.m_out;
}

Bytes EncodeNewerMaterialRecord(const NewerMaterialRecord& r) {
    Writer w;
    w.U8(1);
    w.U32(r.flags);
    for (int i = 0; i < 3; ++i) {
        // Slots 0, 1 and 2 answer to bits 5, 6 and 7, so flags of 0xA0 write maps 0 and 2.
        if (!Bit(r.flags, 5 + i)) continue;
        w.U8(r.maps[i].sizeCode);
        w.U32(uint32_t(r.maps[i].id));
    }
    if (Bit(r.flags, 18)) w.U32(uint32_t(r.environmentMaterialID));
    if (Bit(r.flags, 19)) w.Viewport(r.viewportMap);
    if (Bit(r.flags, 12)) w.F32(r.specularScale);
    if (Bit(r.flags, 13)) w.F32(r.normalScale);
    if (Bit(r.flags, 14)) w.F32(r.vertexColourStrength);
    if (Bit(r.flags, 15)) w.U32(r.emissiveSourceColourARGB);
    // The same bit has already written maps[1], so setting it adds bytes in two places.
    if (Bit(r.flags, 6)) w.F32(r.emissiveScale);
    if (Bit(r.flags, 11))
        for (float v : r.refraction) w.F32(v);
    if (Bit(r.flags, 16)) w.F32(r.fresnelExponent);
    if (Bit(r.flags, 17)) w.F32(r.defaultNonMetalSpecular);
    if (Bit(r.flags, 8)) w.U16(uint16_t(r.animationH));
    if (Bit(r.flags, 9)) w.U16(uint16_t(r.animationV));
    w.U8(r.wrap);
    w.U8(r.blendMode);
    w.U8(r.hideFacesMode);
    w.U8(r.alphaMode);
    if (r.alphaMode == 1) w.U8(r.alphaTestThreshold);
    w.U16(r.colour);
    w.U8(0);
    return w.m_out;
}

}  // namespace tvk::cachegen
