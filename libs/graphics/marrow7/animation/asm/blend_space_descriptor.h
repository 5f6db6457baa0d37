/*
 * Holds the editable description of two kinds of blend space, from which Create builds the runtime
 * node. Each location owns the descriptor of its own subtree, so a blend space is the root of a
 * descriptor tree and releases that tree when destroyed. A descriptor comes either from ready
 * values or from a Packet record, and afterwards it is read through const accessors. Clone copies
 * the locations, and with them the subtrees, so a copy shares no nodes with its source.
 */
#pragma once
// Descriptions of the blend spaces: children placed on a line by one float
// variable (1-D) or at points of a plane by two, blended within triangles of
// those points (2-D).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/marrow7/animation/asm/blend_tree_node_descriptor.h"

namespace tvk::graphics {

// The variable is kept by name here; Create receives the VariableList as an argument, so one
// description can serve several lists.
class BlendSpace1DDescriptor final : public BlendTreeNodeDescriptor {
public:
    class LocationInfo {
    public:
        // Takes ownership of the subtree; the caller's pointer is null afterwards.
        LocationInfo(std::unique_ptr<BlendTreeNodeDescriptor> tree, float position)
            : m_tree(std::move(tree)), m_position(position) {}
        explicit LocationInfo(Packet& record);
        // A unique_ptr cannot be copied, so the subtree is duplicated through CloneNode. Copying a
        // vector of locations therefore copies a whole tree per element.
        LocationInfo(const LocationInfo& other) : m_tree(CloneNode(other.m_tree)), m_position(other.m_position) {}
        // Declaring the copy constructor suppresses the implicit moves, so they are asked for
        // here. Without them a growing vector would clone each subtree instead of handing over its
        // pointer. Copy assignment stays deleted.
        LocationInfo(LocationInfo&&) = default;
        LocationInfo& operator=(LocationInfo&&) = default;

        // Borrowed from this location: the pointer ends with it, or when the location is moved
        // from or assigned to.
        const BlendTreeNodeDescriptor* GetBlendTree() const { return m_tree.get(); }
        const std::unique_ptr<BlendTreeNodeDescriptor>& Tree() const { return m_tree; }
        float GetPosition() const { return m_position; }

    private:
        std::unique_ptr<BlendTreeNodeDescriptor> m_tree;
        float m_position = 0;
    };

    // Mind the argument order: min and max are both floats, so swapping them still compiles.
    BlendSpace1DDescriptor(std::vector<LocationInfo> locations, std::string variable, float min, float max)
        : m_min(min), m_max(max), m_variable(std::move(variable)), m_locations(std::move(locations)) {}
    explicit BlendSpace1DDescriptor(Packet& record);

    int32_t GetNodeType() const override { return BLEND_SPACE_1D; }
    std::unique_ptr<BlendTreeNode> Create(AnimationStateResourceList& resources,
                                          VariableList& variables) const override;
    std::string ToString(unsigned indent) const override;
    // m_locations is passed by value, which runs the copying constructor of LocationInfo for each
    // entry.
    std::unique_ptr<BlendTreeNodeDescriptor> Clone() const override {
        return std::make_unique<BlendSpace1DDescriptor>(m_locations, m_variable, m_min, m_max);
    }

    float GetMin() const { return m_min; }
    float GetMax() const { return m_max; }
    const std::string& GetVariable() const { return m_variable; }
    const std::vector<LocationInfo>& GetLocations() const { return m_locations; }

private:
    float m_min = 0;
    float m_max = 0;
    std::string m_variable;
    std::vector<LocationInfo> m_locations;
};

class BlendSpace2DDescriptor final : public BlendTreeNodeDescriptor {
public:
    // The planar counterpart of the 1-D location, with the same ownership and copying rules.
    class LocationInfo {
    public:
        LocationInfo(std::unique_ptr<BlendTreeNodeDescriptor> tree, float x, float y)
            : m_tree(std::move(tree)), m_x(x), m_y(y) {}
        explicit LocationInfo(Packet& record);
        LocationInfo(const LocationInfo& other) : m_tree(CloneNode(other.m_tree)), m_x(other.m_x), m_y(other.m_y) {}
        LocationInfo(LocationInfo&&) = default;
        LocationInfo& operator=(LocationInfo&&) = default;

        const BlendTreeNodeDescriptor* GetBlendTree() const { return m_tree.get(); }
        const std::unique_ptr<BlendTreeNodeDescriptor>& Tree() const { return m_tree; }
        float GetX() const { return m_x; }
        float GetY() const { return m_y; }

    private:
        std::unique_ptr<BlendTreeNodeDescriptor> m_tree;
        float m_x = 0;
        float m_y = 0;
    };

    // Triangles as triples of location indices; triples naming a location
    // that is not there, or a count that is no multiple of 3, leave no
    // triangles (a point then lies in none).
    BlendSpace2DDescriptor(std::vector<LocationInfo> locations, std::vector<int32_t> indices, std::string xVariable,
                           std::string yVariable);
    // Exactly four locations, in the triangles (0, 2, 3) and (0, 3, 1).
    BlendSpace2DDescriptor(std::vector<LocationInfo> locations, std::string xVariable, std::string yVariable);
    explicit BlendSpace2DDescriptor(Packet& record);

    int32_t GetNodeType() const override { return BLEND_SPACE_2D; }
    std::unique_ptr<BlendTreeNode> Create(AnimationStateResourceList& resources,
                                          VariableList& variables) const override;
    std::string ToString(unsigned indent) const override;
    // Hands on the stored indices as well. The constructor without indices would put its fixed two
    // triangles in place of a triangulation given by the caller.
    std::unique_ptr<BlendTreeNodeDescriptor> Clone() const override {
        return std::make_unique<BlendSpace2DDescriptor>(m_blendSpacePositions, m_indices, m_xVariable, m_yVariable);
    }

    const std::string& GetXVariable() const { return m_xVariable; }
    const std::string& GetYVariable() const { return m_yVariable; }
    const std::vector<LocationInfo>& GetLocations() const { return m_blendSpacePositions; }
    // Read three at a time; each value is an index into GetLocations, so reordering the locations
    // changes the triangles.
    const std::vector<int32_t>& GetTriangleIndices() const { return m_indices; }

private:
    void CheckIndices();

    std::string m_xVariable;
    std::string m_yVariable;
    std::vector<LocationInfo> m_blendSpacePositions;
    // A flat list, not a list of triples: 0, 2, 3, 0, 3, 1 is two triangles sharing the edge from
    // location 0 to location 3. With corners 0 (0,0), 1 (1,0), 2 (0,1) and 3 (1,1) they cover the
    // unit square, split along that diagonal.
    std::vector<int32_t> m_indices;
};

}  // namespace tvk::graphics
