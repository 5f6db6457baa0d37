/*
 * Turns packet records and JSON objects into trees of node descriptors, and those trees into
 * runtime blend nodes. FromPacket and FromJSON pick a class by type code or name and recurse into
 * the children, sharing one depth count per thread. A child that cannot be read becomes a null
 * pointer inside its parent, so code that walks children goes through NodeToString, CloneNode or
 * CreateNode, which accept null. Create works from the leaves up, adding animations to the
 * resource list and blend variables to the variable list.
 */
#include "graphics/marrow7/animation/asm/blend_tree_node_descriptor.h"

#include <cstdio>

#include "graphics/marrow7/animation/asm/animation_resource.h"
#include "graphics/marrow7/animation/asm/blend_space_descriptor.h"
#include "graphics/marrow7/animation/asm/blend_tree_node.h"
#include "graphics/marrow7/animation/asm/variable_list.h"
#include "graphics/marrow7/animation/asm/debug_helpers.h"
#include "graphics/marrow7/animation/asm/state_system_json.h"
#include "logger/logger.h"

namespace tvk::graphics {
namespace {

// Nesting of the node being read on this thread.
thread_local int t_depth = 0;

// Counts one level for as long as the object lives, so each early return in the readers gives its
// level back. The root counts as 1, so with MAX_DEPTH at 64 the 64th nested node is still read and
// the 65th is refused.
struct DepthGuard {
    DepthGuard() { ++t_depth; }
    ~DepthGuard() { --t_depth; }
    bool TooDeep() const { return t_depth > BlendTreeNodeDescriptor::MAX_DEPTH; }
};

std::string FloatText(float v) {
    char text[64];
    std::snprintf(text, sizeof(text), "%f", double(v));
    return text;
}

using namespace state_system_json;

std::unique_ptr<BlendTreeNodeDescriptor> BlendSpace1DFromJSON(const Json::Value& value) {
    std::vector<BlendSpace1DDescriptor::LocationInfo> locations;
    ForEachElement(value, "Nodes", [&locations](const Json::Value& node) {
        // A node whose tree cannot be read is kept as an empty child, so its position stays in the
        // list.
        locations.emplace_back(BlendTreeNodeDescriptor::FromJSON(Member(node, "BlendTree")), Float(node, "Position"));
    });
    return std::make_unique<BlendSpace1DDescriptor>(std::move(locations), Text(value, "Variable"), Float(value, "Min"),
                                                    Float(value, "Max"));
}

std::unique_ptr<BlendTreeNodeDescriptor> BlendSpace2DFromJSON(const Json::Value& value) {
    std::vector<BlendSpace2DDescriptor::LocationInfo> locations;
    ForEachElement(value, "Nodes", [&locations](const Json::Value& node) {
        locations.emplace_back(BlendTreeNodeDescriptor::FromJSON(Member(node, "BlendTree")), Float(node, "PositionX"),
                               Float(node, "PositionY"));
    });
    // The JSON form has room for the fixed square of four only; its
    // "TriangleIndices" are not used.
    if (locations.size() != 4) {
        LOG_WARN("blend space: m_blendSpacePositions.size() == 4 fails (%zu locations), node dropped",
                 locations.size());
        return nullptr;
    }
    return std::make_unique<BlendSpace2DDescriptor>(std::move(locations), Text(value, "VariableX"),
                                                    Text(value, "VariableY"));
}

}  // namespace

std::string NodeToString(const std::unique_ptr<BlendTreeNodeDescriptor>& node, unsigned indent) {
    return node != nullptr ? node->ToString(indent) : std::string();
}

std::unique_ptr<BlendTreeNodeDescriptor> CloneNode(const std::unique_ptr<BlendTreeNodeDescriptor>& node) {
    return node != nullptr ? node->Clone() : nullptr;
}

std::unique_ptr<BlendTreeNode> CreateNode(const std::unique_ptr<BlendTreeNodeDescriptor>& node,
                                          AnimationStateResourceList& resources, VariableList& variables) {
    if (node != nullptr) return node->Create(resources, variables);
    return std::make_unique<PoseBlendTreeNode>();
}

float* AddBlendVariable(VariableList& variables, const std::string& name, float min, float max) {
    // The first blend to name a variable fixes its range; later ones get the existing variable
    // back and their min and max are ignored here.
    if (!variables.HasFloatVariable(name)) {
        // min == min is false only for NaN, and max >= start is false for a NaN max too. So min 2
        // with max 1 gives the range 2 to 2, and a NaN min with max 5 gives 0 to 5, starting at 0.
        const float start = min == min ? min : 0.0f;
        variables.AddFloatVariable(name, start, max >= start ? max : start, start);
    }
    return variables.GetFloatVariable(name);
}

std::unique_ptr<BlendTreeNode> AnimationNodeDescriptor::Create(AnimationStateResourceList& resources,
                                                               VariableList& variables) const {
    // Works on a copy because this method is const and the callbacks are set up against the
    // caller's variable list; the description stays as it was read and can create further nodes.
    AnimationDescriptor animation = m_animation;
    animation.InitialiseCallbackFunctions(variables);
    auto node = std::make_unique<OwnedAnimationBlendTreeNode>();
    // Taken before the node is returned: moving the unique_ptr hands over ownership but leaves the
    // object at the same address, so the completion can still reach it.
    OwnedAnimationBlendTreeNode* leaf = node.get();
    // The leaf lives in the same runtime state as the list, so the
    // completion cannot outlive it.
    resources.AddAnimationResource(animation, [leaf](AnimationParameters::Pool::unique_ptr&& parameters) {
        leaf->SetAnimation(std::move(parameters));
    });
    return node;
}

// Children are created before the blend's own variable is added. When a child blends by the same
// new variable, the child's range is the one the list keeps: 0 to 1 below a parent with 0 to 5
// leaves it at 0 to 1, while the parent node still gets 0 and 5 as its limits.
template <class T>
std::unique_ptr<BlendTreeNode> TwoNodeBlendDescriptor<T>::Create(AnimationStateResourceList& resources,
                                                                 VariableList& variables) const {
    std::unique_ptr<BlendTreeNode> left = CreateNode(m_left, resources, variables);
    std::unique_ptr<BlendTreeNode> right = CreateNode(m_right, resources, variables);
    return std::make_unique<TwoNodeBlendTreeNode<T>>(m_min, m_max, AddBlendVariable(variables, m_variable, m_min, m_max),
                                                     std::move(left), std::move(right));
}

std::unique_ptr<BlendTreeNodeDescriptor> BlendTreeNodeDescriptor::FromPacket(Packet& record) {
    if (!record.Ok()) return nullptr;
    const DepthGuard depth;
    if (depth.TooDeep()) {
        // What follows cannot be placed in the tree: the record fails whole.
        LOG_WARN("blend tree nested deeper than %d nodes, record dropped", MAX_DEPTH);
        record.SetPos(record.GetSize() + 1);
        return nullptr;
    }
    const uint32_t type = record.g4();
    // Checked again because the type code itself may be cut off at the end of the record.
    if (!record.Ok()) return nullptr;
    switch (type) {
        case ANIMATION: return std::make_unique<AnimationNodeDescriptor>(record);
        case TWO_NODE: return std::make_unique<TwoNodeBlendDescriptor<float>>(record);
        case BLEND_SPACE_1D: return std::make_unique<BlendSpace1DDescriptor>(record);
        case BLEND_SPACE_2D: return std::make_unique<BlendSpace2DDescriptor>(record);
        default: LOG_WARN("Unknown blend tree node type (%u)", type); return nullptr;
    }
}

std::unique_ptr<BlendTreeNodeDescriptor> BlendTreeNodeDescriptor::FromJSON(const Json::Value& value) {
    const DepthGuard depth;
    if (depth.TooDeep()) {
        LOG_WARN("blend tree nested deeper than %d nodes, node dropped", MAX_DEPTH);
        return nullptr;
    }
    // Text gives an empty string when the value is no object, so a TwoNode without LeftNode logs
    // an unknown type and gets an empty left child, while its right one is still read.
    const std::string kind = Text(value, "NodeType");
    if (kind == "Animation") return std::make_unique<AnimationNodeDescriptor>(value);
    if (kind != "TwoNode" && kind != "BlendSpace1D" && kind != "BlendSpace2D") {
        LOG_WARN("Unknown blend tree node type: %s", kind.c_str());
        return nullptr;
    }
    const std::string type = Text(value, "Type");
    if (type != "float") {
        LOG_WARN("Unknown data type for node %s", type.c_str());
        return nullptr;
    }
    if (kind == "TwoNode") {
        return std::make_unique<TwoNodeBlendDescriptor<float>>(FromJSON(Member(value, "LeftNode")),
                                                               FromJSON(Member(value, "RightNode")),
                                                               Float(value, "Min"), Float(value, "Max"),
                                                               Text(value, "Variable"));
    }
    if (kind == "BlendSpace1D") return BlendSpace1DFromJSON(value);
    return BlendSpace2DFromJSON(value);
}

std::string TwoNodeBlendTreeHelpers::ToString(unsigned indent, const std::unique_ptr<BlendTreeNodeDescriptor>& left,
                                              const std::unique_ptr<BlendTreeNodeDescriptor>& right,
                                              const std::string& minText, const std::string& maxText) {
    const std::string t0 = debug_helpers::GetTabbedSpaces(indent);
    std::string s = t0 + "TwoNodeBlend\n" + t0 + "{\n";
    s += NodeToString(left, indent + 1);
    s += NodeToString(right, indent + 1);
    s += t0 + "Min: " + minText + "\n";
    s += t0 + "Max: " + maxText + "\n";
    s += t0 + "}\n";
    return s;
}

// Only float blends exist in records and JSON.
template <class T>
TwoNodeBlendDescriptor<T>::TwoNodeBlendDescriptor(Packet& record) {
    // The statements follow the record's field order: min, max, variable, left, right. The class
    // declares its children first and initialisers run in declaration order, so moving these reads
    // into an initialiser list would read the wrong bytes.
    m_min = record.gFloat();
    m_max = record.gFloat();
    m_variable = record.gStringCP1252ToUTF8(false);
    m_left = FromPacket(record);
    m_right = FromPacket(record);
}

template <class T>
std::string TwoNodeBlendDescriptor<T>::ToString(unsigned indent) const {
    return TwoNodeBlendTreeHelpers::ToString(indent, m_left, m_right, FloatText(m_min), FloatText(m_max));
}

// The header's extern template relies on this line to provide the members defined above; a blend
// over another type would need its own instantiation here.
template class TwoNodeBlendDescriptor<float>;

}  // namespace tvk::graphics
