#pragma once
// Blend-tree nodes that choose and blend their children by where one float
// variable lies on a line (1-D) or two lie in a plane of triangles (2-D).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/assert.h"
#include "graphics/marrow7/animation/asm/blend_tree_node.h"

namespace tvk::graphics {

struct BlendSpace1DEntry {
    std::unique_ptr<BlendTreeNode> m_node;
    float m_position = 0;
};

struct BlendSpace2DEntry {
    std::unique_ptr<BlendTreeNode> m_node;
    float m_x = 0;
    float m_y = 0;
};

// What both blend spaces do alike over their entries: the first child's
// bind info stands for all, and updates and resets go to every child.
template <class Entry>
class BlendSpaceNode : public BlendTreeNode {
public:
    using BlendSpaceEntry = Entry;

    const BindInfo& GetBindInfo() const override {
        TVK_ASSERT_MSG(m_blendSpace.size() > 0, "Error calling GetBindInfo() on an empty blendspace");
        return m_blendSpace.empty() ? EmptyBindInfo : m_blendSpace[0].m_node->GetBindInfo();
    }
    void Update(unsigned tick) override {
        for (Entry& e : m_blendSpace) e.m_node->Update(tick);
    }
    void Reset(unsigned tick) override {
        for (Entry& e : m_blendSpace) e.m_node->Reset(tick);
    }
    std::string GetTreeAsString() const override { return GetTypeString(); }

protected:
    explicit BlendSpaceNode(std::vector<Entry> entries) : m_blendSpace(std::move(entries)) {}

    std::vector<Entry> m_blendSpace;
};

class BlendSpace1D final : public BlendSpaceNode<BlendSpace1DEntry> {
public:
    // Sorts the entries by position.
    BlendSpace1D(float min, float max, const float* pVariable, std::vector<BlendSpaceEntry> entries);

    void GetPose(WrapArray<JointPose> out, const Array<LabelData>& labels,
                 const math::Matrix44T<float>& modelMatrix) const override;
    const char* GetTypeString() const override { return "BS1D"; }

private:
    float m_min;
    float m_max;
    const float* m_pPosition;
};

class BlendSpace2D final : public BlendSpaceNode<BlendSpace2DEntry> {
public:
    BlendSpace2D(const float* pVariableX, const float* pVariableY, std::vector<BlendSpaceEntry> entries,
                 std::vector<int32_t> indices);

    void GetPose(WrapArray<JointPose> out, const Array<LabelData>& labels,
                 const math::Matrix44T<float>& modelMatrix) const override;
    const char* GetTypeString() const override { return "BS2D"; }

private:
    const float* m_pPositionX;
    const float* m_pPositionY;
    std::vector<int32_t> m_indices;
};

}  // namespace tvk::graphics
