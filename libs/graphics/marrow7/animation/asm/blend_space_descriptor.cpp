/*
 * Reads blend spaces from a record, builds their runtime nodes and prints them as indented debug
 * text. Each location carries a nested tree, so reading, creating and printing all recurse through
 * the node helpers. Create makes the children first, then registers the blend variables with their
 * ranges and gives the resulting pointers to the node. The 2-D form checks its triangles during
 * construction, so that sampling can index entries directly.
 */
#include "graphics/marrow7/animation/asm/blend_space_descriptor.h"

#include <algorithm>
#include <limits>

#include "core/assert.h"
#include "graphics/marrow7/animation/asm/blend_space.h"
#include "graphics/marrow7/animation/asm/debug_helpers.h"
#include "graphics/marrow7/animation/asm/variable_list.h"
#include "logger/logger.h"

namespace tvk::graphics {

BlendSpace1DDescriptor::LocationInfo::LocationInfo(Packet& record) {
    // Fields must be read in stored order: the position comes first, and the nested tree must be
    // consumed in full before the next location can be read.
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

std::unique_ptr<BlendTreeNode> BlendSpace1DDescriptor::Create(AnimationStateResourceList& resources,
                                                              VariableList& variables) const {
    if (m_locations.empty()) {
        // A space of no entries has no skeleton to give its parent.
        LOG_WARN("blend space without locations plays nothing");
        return std::make_unique<PoseBlendTreeNode>();
    }
    std::vector<BlendSpace1D::BlendSpaceEntry> entries;
    for (const LocationInfo& location : m_locations) {
        entries.push_back({CreateNode(location.Tree(), resources, variables), location.GetPosition()});
    }
    // The node keeps this pointer and reads through it at each GetPose, so the variable must stay
    // in place for as long as the node is used.
    float* const position = AddBlendVariable(variables, m_variable, m_min, m_max);
    return std::make_unique<BlendSpace1D>(m_min, m_max, position, std::move(entries));
}

// The text gives the range and the locations but not the variable's name. Floats go through
// std::to_string, so 0.5 prints as 0.500000.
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
        // Three levels deeper, because the tree sits inside the braces of the space, the locator
        // list and the location.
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
    // Must run after both lists are filled, as it tests the indices against the locations.
    CheckIndices();
}

BlendSpace2DDescriptor::BlendSpace2DDescriptor(std::vector<LocationInfo> locations, std::string xVariable,
                                               std::string yVariable)
    : m_xVariable(std::move(xVariable)),
      m_yVariable(std::move(yVariable)),
      m_blendSpacePositions(std::move(locations)),
      m_indices{0, 2, 3, 0, 3, 1} {
    // The built-in indices form triangles 0-2-3 and 0-3-1, which share the edge 0-3. Locations
    // (0,0), (1,0), (0,1), (1,1), in that order, cover the unit square. With fewer than four,
    // index 3 is out of range and CheckIndices drops both triangles.
    TVK_ASSERT(m_blendSpacePositions.size() == 4);
    CheckIndices();
}

BlendSpace2DDescriptor::BlendSpace2DDescriptor(Packet& record) {
    m_xVariable = record.gStringCP1252ToUTF8(false);
    m_yVariable = record.gStringCP1252ToUTF8(false);
    const uint32_t count = record.g4();
    for (uint32_t i = 0; i < count && record.Ok(); ++i) m_blendSpacePositions.emplace_back(record);
    const uint32_t indexCount = record.g4();
    // The count is of single indices, not triangles: two triangles are stored as six. They are
    // read as signed, and CheckIndices rejects negative ones.
    for (uint32_t i = 0; i < indexCount && record.Ok(); ++i) m_indices.push_back(record.g4s());
    CheckIndices();
}

// The list is kept or dropped as a whole: one bad index or flat triangle clears all of it. An
// empty list passes.
void BlendSpace2DDescriptor::CheckIndices() {
    bool ok = m_indices.size() % 3 == 0;
    for (const int32_t index : m_indices) ok = ok && index >= 0 && size_t(index) < m_blendSpacePositions.size();
    // A triangle of no area has no barycentric coordinates to blend by.
    for (size_t t = 0; ok && t + 2 < m_indices.size(); t += 3) {
        // These lookups rely on the loop condition: ok is still true only if every index was found
        // in range above.
        const LocationInfo& a = m_blendSpacePositions[size_t(m_indices[t])];
        const LocationInfo& b = m_blendSpacePositions[size_t(m_indices[t + 1])];
        const LocationInfo& c = m_blendSpacePositions[size_t(m_indices[t + 2])];
        // This is twice the signed area. Corners (0,0), (1,0), (0,1) give 1, while (0,0), (1,1),
        // (2,2) on one line give 2 - 2 = 0. Either winding is accepted, as the sign is not tested.
        const float denominator = (b.GetY() - c.GetY()) * (a.GetX() - c.GetX()) +
                                  (c.GetX() - b.GetX()) * (a.GetY() - c.GetY());
        // The comparison with itself is false for NaN, so a NaN coordinate that reaches the sum
        // also fails the check.
        ok = denominator != 0.0f && denominator == denominator;
    }
    if (ok) return;
    // Sampling would read past the locations; a space without triangles
    // leaves the pose as it was instead.
    LOG_WARN("blend space: %zu triangle indices do not fit %zu locations, triangles dropped", m_indices.size(),
             m_blendSpacePositions.size());
    // Cleared after the warning, which reports the old count.
    m_indices.clear();
}

std::unique_ptr<BlendTreeNode> BlendSpace2DDescriptor::Create(AnimationStateResourceList& resources,
                                                              VariableList& variables) const {
    if (m_blendSpacePositions.empty()) {
        // A space of no entries has no skeleton to give its parent.
        LOG_WARN("blend space without locations plays nothing");
        return std::make_unique<PoseBlendTreeNode>();
    }
    std::vector<BlendSpace2D::BlendSpaceEntry> entries;
    // The limits start reversed so that the first location replaces them. lowest() is needed for
    // the maximum, because min() is a small positive number and would hide negative coordinates.
    float minX = std::numeric_limits<float>::max(), minY = std::numeric_limits<float>::max();
    float maxX = std::numeric_limits<float>::lowest(), maxY = std::numeric_limits<float>::lowest();
    for (const LocationInfo& location : m_blendSpacePositions) {
        entries.push_back({CreateNode(location.Tree(), resources, variables), location.GetX(), location.GetY()});
        minX = std::min(minX, location.GetX());
        maxX = std::max(maxX, location.GetX());
        minY = std::min(minY, location.GetY());
        maxY = std::max(maxY, location.GetY());
    }
    // No range is stored for the 2-D form, so it comes from the locations: x values of -1, 0 and 2
    // give a range of -1 to 2.
    float* const x = AddBlendVariable(variables, m_xVariable, minX, maxX);
    float* const y = AddBlendVariable(variables, m_yVariable, minY, maxY);
    // The entries were added in location order, so the indices still match. They are copied,
    // leaving this description able to create further nodes.
    return std::make_unique<BlendSpace2D>(x, y, std::move(entries), m_indices);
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
    // Prints what CheckIndices left, so a space whose triangles were dropped shows an empty list.
    for (const int32_t index : m_indices) s += std::to_string(index) + " ";
    s += "\n" + t0 + "}\n";
    return s;
}

}  // namespace tvk::graphics
