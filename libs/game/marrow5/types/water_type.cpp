/*
 * Decodes a water type from coded fields over built-in defaults. The constructor gives the two
 * groups of three normal map layers their presets, and DecodeType then overwrites the fields that
 * the record names. Opcodes 33 to 80 are worked out by arithmetic and go to DecodeLayer; the
 * others go through the switch. A payload must be read at its full width even when its value is
 * dropped, because the next opcode follows directly behind it.
 */
#include "game/marrow5/types/water_type.h"

namespace tvk::game {

namespace {
// Reads a 16-bit fixed-point number with 8 fraction bits: 256 gives 1.0, 384 gives 1.5, and the
// largest value is just under 256.
float Over256(Packet& packet) { return float(packet.g2()) * 0.00390625f; }
}  // namespace

// The presets are set before any decoding, so a layer field that the record leaves out keeps its
// preset value.
WaterType::WaterType(BaseConfigTypeList* list, int32_t id)
    : ConfigType<WaterType>(list, id),
      m_normalLayers(DefaultNormalMapParams()),
      m_macroLayers(DefaultNormalMapMacroParams()) {}

// The layers start from the plain transform, each with its own preset.
WaterType::Layers WaterType::DefaultNormalMapParams() {
    // Fields not assigned below keep the values of a default-constructed layer. Layers 1 and 2
    // differ in flow direction, -25 and 25 degrees.
    Layers n{};
    n[0].flowSpeed = 1.1f;
    n[0].uvDistortion = 0.25f;
    n[0].uvScale[0] = -0.87f;
    n[0].uvScale[1] = -1.2f;
    n[1].flowSpeed = 0.8f;
    n[1].uvDistortion = 0.25f;
    n[1].flowRotationDegrees = -25.0f;
    n[2].flowSpeed = 0.8f;
    n[2].uvDistortion = 0.25f;
    n[2].uvRotationDegrees = -90.0f;
    n[2].flowRotationDegrees = 25.0f;
    return n;
}

// Unlike the normal preset, this one also sets a sample weight for each of the three layers.
WaterType::Layers WaterType::DefaultNormalMapMacroParams() {
    Layers m{};
    m[0].sampleWeight = 0.5f;
    m[0].flowSpeed = 0.8f;
    m[0].uvScale[1] = 2.0f;
    m[0].uvRotationDegrees = -45.0f;
    m[1].sampleWeight = 0.8f;
    m[1].flowSpeed = 1.0f;
    m[1].uvScale[1] = 2.0f;
    m[1].flowRotationDegrees = 180.0f;
    m[2].sampleWeight = 0.33f;
    m[2].flowSpeed = 0.33f;
    m[2].uvRotationDegrees = 90.0f;
    m[2].flowRotationDegrees = 20.0f;
    return m;
}

// Maps 48 opcodes to 2 groups of 3 layers with 8 fields. Opcode 70 gives n = 37, which is past 23
// and so MACRO; 37 % 24 = 13, so the layer is 13 / 8 = 1 and the field 13 % 8 + 1 = 6, the UV
// offset.
WaterNormalParamsTarget WaterType::GetNormalParamsTarget(unsigned int opcode) {
    if (opcode < 33 || opcode > 80) return WaterNormalParamsTarget::Invalid();
    const int32_t n = int32_t(opcode) - 33;
    WaterNormalParamsTarget target;
    target.group = n < 24 ? WaterNormalParamsTarget::NORMAL : WaterNormalParamsTarget::MACRO;
    target.layer = (n % 24) / 8;
    target.field = (n % 8) + 1;
    return target;
}

// Returns false before reading anything when the opcode is not a layer field, so the caller can
// still decode the payload itself.
bool WaterType::DecodeLayer(Packet& packet, unsigned int opcode) {
    const WaterNormalParamsTarget target = GetNormalParamsTarget(opcode);
    if (!target.IsValid()) return false;
    // Must be a reference: the values read below go straight into the member arrays.
    Layers& layers = target.group == WaterNormalParamsTarget::NORMAL ? m_normalLayers : m_macroLayers;
    graphics::WaterNormalMapParams& layer = layers[size_t(target.layer)];
    // Payload widths differ: field 1 is one byte, fields 5 and 6 are two floats, and the rest are
    // one float.
    switch (target.field) {
        case 1: layer.enabled = packet.g1() != 0; break;
        case 2: layer.sampleWeight = packet.gFloat(); break;
        case 3: layer.flowSpeed = packet.gFloat(); break;
        case 4: layer.uvDistortion = packet.gFloat(); break;
        case 5:
            layer.uvScale[0] = packet.gFloat();
            layer.uvScale[1] = packet.gFloat();
            break;
        case 6:
            layer.uvOffset[0] = packet.gFloat();
            layer.uvOffset[1] = packet.gFloat();
            break;
        case 7: layer.uvRotationDegrees = packet.gFloat(); break;
        // Field 8 is the one value left for this branch, as the target's field runs from 1 to 8.
        default: layer.flowRotationDegrees = packet.gFloat(); break;
    }
    return true;
}

const DataStatus* WaterType::DecodeType(Packet& packet, unsigned int opcode) {
    // Comes before the switch, which has no cases for 33 to 80 and would reject them as unknown.
    if (DecodeLayer(packet, opcode)) return &DataStatus::READY;
    switch (opcode) {
        // Values of older water that this engine reads past.
        case 1: case 3: case 8: case 11: case 13: case 16: case 17: case 20: case 21: case 22: packet.g2(); break;
        case 6: packet.g3(); break;
        case 7: packet.g4(); break;
        case 15: packet.g4(); break;
        case 18: case 19: case 23: case 24: packet.g1(); break;
        // Six bytes in two reads; leaving one out would make the rest of the record decode out of
        // step.
        case 26: packet.g2(); packet.g4(); break;
        case 28: packet.g2s(); break;
        case 84: packet.gFloat(); break;
        // The three material scales sit under opcodes 2, 4 and 32, which are not consecutive, so
        // each has a case of its own. The matching material ids are at 29 to 31 and share one.
        case 2: m_normalMaterialScales[0] = Over256(packet); break;
        case 4: m_normalMaterialScales[1] = Over256(packet); break;
        case 32: m_normalMaterialScales[2] = Over256(packet); break;
        case 5: m_reflectionStrength = Over256(packet); break;
        case 9: m_foamMaterialId = packet.g2(); break;
        case 10: m_foamMaterialScale = Over256(packet); break;
        case 12: m_baseRgba = packet.g4(); break;
        case 14: m_depthFoam = packet.g2(); break;
        case 25: m_specularShininess = Over256(packet); break;
        // Taken as the plain 16-bit number, unlike the shininess under 25, which is divided by
        // 256.
        case 27: m_specularFactor = packet.g2(); break;
        case 29: case 30: case 31: m_normalMaterialIds[opcode - 29] = packet.g2(); break;
        case 81: m_stillWaterNormalStrength = packet.gFloat(); break;
        case 82: m_flowNoise = packet.gFloat(); break;
        case 83: m_fresnelBias = packet.gFloat(); break;
        case 85: m_overrideDefault = packet.g1() != 0; break;
        case 86: m_emissiveMaterialId = packet.g2(); break;
        case 87: m_emissiveMaterialScale = Over256(packet); break;
        case 88:
            m_emissiveUvScale.x = packet.gFloat();
            m_emissiveUvScale.y = packet.gFloat();
            break;
        case 89: m_emissiveRgba = packet.g4(); break;
        case 90: m_emissiveScale = packet.gFloat(); break;
        case 91: m_emissiveRefractionDepth = packet.gFloat(); break;
        case 92: m_emissiveMapMode = packet.g1(); break;
        case 93: m_emissiveSource = packet.gFloat(); break;
        case 94: m_emissiveFlowSpeed = packet.gFloat(); break;
        case 95: m_emissiveFlowRotation = packet.gFloat(); break;
        case 96: m_emissiveUvMode = packet.g1(); break;
        case 97:
            m_extinctionDepth.x = packet.gFloat();
            m_extinctionDepth.y = packet.gFloat();
            m_extinctionDepth.z = packet.gFloat();
            break;
        case 98: m_opaqueWaterColour = packet.g4(); break;
        case 99: m_extinctionVisibility = packet.gFloat(); break;
        case 100: case 101: case 102: case 103: case 104: case 105: case 106: case 107:
            // Opcodes 100 to 107 map to indices 0 to 7, so m_caustics needs at least eight
            // elements.
            m_caustics[opcode - 100] = packet.gFloat();
            break;
        case 108: m_emissiveBlend = packet.gFloat(); break;
        // The payload length of an unknown opcode is not known, so there is no way to skip to the
        // next one, and the result of RejectOpcode is returned instead of READY.
        default: LOG_ERROR("Unrecognised .water config code: %u", opcode);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

}  // namespace tvk::game
