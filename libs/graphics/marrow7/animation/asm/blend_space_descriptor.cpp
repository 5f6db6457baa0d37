#include "graphics/marrow7/animation/asm/blend_space_descriptor.h"

#include "core/assert.h"
#include "graphics/marrow7/animation/asm/debug_helpers.h"
#include "logger/logger.h"

namespace tvk::graphics {

BlendSpace1DDescriptor::LocationInfo::LocationInfo(Packet& record) {
    m_position = record.gFloat();
    m_tree = FromPacket(record);
}

BlendSpace1DDescriptor::BlendSpace1DDescriptor(Packet& record) {
    m_min = record.gFloat();
    m_max = record.gFloat();
    m_variable = record.gStringCP1252ToUTF8(false);
    const uint32_t count = record.g4();
    // Every location takes bytes, so a short record ends the loop however
    // large the count claims to be.
    for (uint32_t i = 0; i < count && record.Ok(); ++i) m_locations.emplace_back(record);
}

std::string BlendSpace1DDescriptor::ToString(unsigned indent) const {
    const std::string t0 = debug_helpers::GetTabbedSpaces(indent);
    const std::string t1 = debug_helpers::GetTabbedSpaces(indent + 1);
    const std::string t2 = debug_helpers::GetTabbedSpaces(indent + 2);
    std::string s = t0 + "BlendSpace1D\n" + t0 + "{\n";
    s += t1 + "Min: " + std::to_string(m_min) + "\n";
    s += t1 + "Max: " + std::to_string(m_max) + "\n";
    s += t1 + "Blend space locators\n" + t1 + "{\n";
    for (const LocationInfo& location : m_locations) {
        s += t2 + "Loc: " + std::to_string(location.GetPosition()) + "\n" + t2 + "{\n";
        s += NodeToString(location.Tree(), indent + 3);
        s += t2 + "}\n";
    }
    s += t1 + "}\n" + t0 + "}\n";
    return s;
}

BlendSpace2DDescriptor::LocationInfo::LocationInfo(Packet& record) {
    m_x = record.gFloat();
    m_y = record.gFloat();
    m_tree = FromPacket(record);
}

BlendSpace2DDescriptor::BlendSpace2DDescriptor(std::vector<LocationInfo> locations, std::vector<int32_t> indices,
                                               std::string xVariable, std::string yVariable)
    : m_xVariable(std::move(xVariable)),
      m_yVariable(std::move(yVariable)),
      m_blendSpacePositions(std::move(locations)),
      m_indices(std::move(indices)) {
    CheckIndices();
}

BlendSpace2DDescriptor::BlendSpace2DDescriptor(std::vector<LocationInfo> locations, std::string xVariable,
                                               std::string yVariable)
    : m_xVariable(std::move(xVariable)),
      m_yVariable(std::move(yVariable)),
      m_blendSpacePositions(std::move(locations)),
      m_indices{0, 2, 3, 0, 3, 1} {
    TVK_ASSERT(m_blendSpacePositions.size() == 4);
    CheckIndices();
}

BlendSpace2DDescriptor::BlendSpace2DDescriptor(Packet& record) {
    m_xVariable = record.gStringCP1252ToUTF8(false);
    m_yVariable = record.gStringCP1252ToUTF8(false);
    const uint32_t count = record.g4();
    for (uint32_t i = 0; i < count && record.Ok(); ++i) m_blendSpacePositions.emplace_back(record);
    const uint32_t indexCount = record.g4();
    for (uint32_t i = 0; i < indexCount && record.Ok(); ++i) m_indices.push_back(record.g4s());
    CheckIndices();
}

void BlendSpace2DDescriptor::CheckIndices() {
    bool ok = m_indices.size() % 3 == 0;
    for (const int32_t index : m_indices) ok = ok && index >= 0 && size_t(index) < m_blendSpacePositions.size();
    if (ok) return;
    // Sampling would read past the locations; a space without triangles
    // leaves the pose as it was instead.
    LOG_WARN("blend space: %zu triangle indices do not fit %zu locations, triangles dropped", m_indices.size(),
             m_blendSpacePositions.size());
    m_indices.clear();
}

std::string BlendSpace2DDescriptor::ToString(unsigned indent) const {
    const std::string t0 = debug_helpers::GetTabbedSpaces(indent);
    const std::string t1 = debug_helpers::GetTabbedSpaces(indent + 1);
    const std::string t2 = debug_helpers::GetTabbedSpaces(indent + 2);
    std::string s = t0 + "BlendSpace2D\n" + t0 + "{\n";
    s += t1 + "Blend space locators\n" + t1 + "{\n";
    for (const LocationInfo& location : m_blendSpacePositions) {
        s += t2 + "Loc X: " + std::to_string(location.GetX()) + "\n";
        s += t2 + "Loc Y: " + std::to_string(location.GetY()) + "\n" + t2 + "{\n";
        s += NodeToString(location.Tree(), indent + 3);
        s += t2 + "}\n";
    }
    s += t1 + "}\n" + t1 + "Triangle indices: ";
    for (const int32_t index : m_indices) s += std::to_string(index) + " ";
    s += "\n" + t0 + "}\n";
    return s;
}

}  // namespace tvk::graphics
