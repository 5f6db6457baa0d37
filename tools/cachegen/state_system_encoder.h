#pragma once
// Writer of the animation state system record: one state machine or layers
// of them, their states (nothing, an animation, or a blend tree of animation
// leaves, two-node blends and 1-D and 2-D blend spaces) and transitions.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tvk::cachegen {

struct AnimationRecord {
    int32_t seqId = -1;
    int32_t basAnimType = 21;
    int32_t loopBehaviour = 0;
    int32_t loopLength = -1;
    bool tweenLastFrameToFirst = true;
    bool hasOnFinished = false;
    uint32_t onFinishedFuncType = 0;
    std::string onFinishedVariable;
    uint32_t onFinishedValue = 0;
};

struct BlendNodeRecord {
    uint32_t type = 0;  // 0 animation, 1 two-node, 2 1-D space, 3 2-D space
    AnimationRecord animation;
    float min = 0, max = 1;
    std::string variable;   // two-node and 1-D
    std::string yVariable;  // 2-D (variable is X)
    // Two-node: left, then right. Blend spaces: one a location.
    std::vector<BlendNodeRecord> children;
    std::vector<float> positions;   // 1-D: one a child; 2-D: x, y a child
    std::vector<int32_t> indices;   // 2-D triangles
};

struct StateRecord {
    std::string name;
    uint32_t animationType = 0;  // 0 nothing, 1 animation, 2 blend tree
    AnimationRecord animation;
    BlendNodeRecord tree;
};

struct TransitionRecord {
    std::string from, to;
    uint64_t timeNS = 0;
    uint32_t blendFunc = 0;
    uint32_t comparison = 0;
    std::string variable;
    uint32_t value = 0;
};

struct StateMachineRecord {
    std::string startState;
    std::vector<StateRecord> states;
    std::vector<TransitionRecord> transitions;
};

struct StateSystemLayerRecord {
    StateMachineRecord machine;
    uint32_t blendType = 0;
    std::string blendVar;
    uint64_t transitionInNS = 0, transitionOutNS = 0;
};

struct StateSystemRecord {
    uint8_t first = 0;  // not interpreted by readers
    uint8_t type = 0;   // 0 one machine, 1 layered; others written as given
    StateMachineRecord machine;
    std::vector<StateSystemLayerRecord> layers;
};

std::vector<uint8_t> EncodeStateSystem(const StateSystemRecord& record);
// The parts alone, for records built piece by piece.
std::vector<uint8_t> EncodeAnimationRecord(const AnimationRecord& record);
std::vector<uint8_t> EncodeBlendNode(const BlendNodeRecord& record);

}  // namespace tvk::cachegen
