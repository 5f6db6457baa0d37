#pragma once
// Blend-tree nodes that choose and blend their children by where one float
// variable lies on a line (1-D) or two lie in a plane of triangles (2-D).
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/marrow7/animation/asm/blend_tree_node.h"

namespace tvk::graphics {

class BlendSpace1D final : public BlendTreeNode {
public:
    struct BlendSpaceEntry {
        std::unique_ptr<BlendTreeNode> m_node;
        float m_position = 0;
    };

    // Sorts the entries by position.
    BlendSpace1D(float min, float max, const float* pVariable, std::vector<BlendSpaceEntry> entries);

    void GetPose(WrapArray<JointPose> out, const Array<LabelData>& labels,
                 const math::Matrix44T<float>& modelMatrix) const override;
    const BindInfo& GetBindInfo() const override;
    void Update(unsigned tick) override;
    void Reset(unsigned tick) override;
    const char* GetTypeString() const override { return "BS1D"; }
    std::string GetTreeAsString() const override { return GetTypeString(); }

private:
    float m_min;
    float m_max;
    const float* m_pPosition;
    std::vector<BlendSpaceEntry> m_blendSpace;
};

class BlendSpace2D final : public BlendTreeNode {
public:
    struct BlendSpaceEntry {
        std::unique_ptr<BlendTreeNode> m_node;
        float m_x = 0;
        float m_y = 0;
    };

    BlendSpace2D(const float* pVariableX, const float* pVariableY, std::vector<BlendSpaceEntry> entries,
                 std::vector<int32_t> indices);

    void GetPose(WrapArray<JointPose> out, const Array<LabelData>& labels,
                 const math::Matrix44T<float>& modelMatrix) const override;
    const BindInfo& GetBindInfo() const override;
    void Update(unsigned tick) override;
    void Reset(unsigned tick) override;
    const char* GetTypeString() const override { return "BS2D"; }
    std::string GetTreeAsString() const override { return GetTypeString(); }

private:
    const float* m_pPositionX;
    const float* m_pPositionY;
    std::vector<BlendSpaceEntry> m_blendSpace;
    std::vector<int32_t> m_indices;
};

}  // namespace tvk::graphics
