#pragma once
// Per-face depth biases (0 to 12) for a classic model drawn with a depth
// buffer: a face that covers a coplanar face of the model is lifted above it
// by the order the software rasteriser would have drawn them in (the face
// priorities). Run once per model; the biases stay in the model.
#include <cstdint>
#include <vector>

namespace tvk::quellmark::dash3d {

class ModelUnlitImpl;

class DepthBiasComputer {
public:
    static constexpr int kMaxBias = 12;

    explicit DepthBiasComputer(ModelUnlitImpl& model);
    // Fills the model's bias array. A model that does not hold together
    // (arrays shorter than its counts, vertex indices out of range, no
    // priorities) gets all-zero biases, and the fault is logged.
    void Run();
    // Whether the model's arrays cover its counts and its faces name
    // existing vertices; names the first fault in `why`.
    static bool IsWellFormed(const ModelUnlitImpl& model, const char*& why);

private:
    struct Node;
    struct Link {
        Node* m_target = nullptr;
        int32_t m_weight = 0;
    };
    struct Node {
        std::vector<Link> m_links;
        int32_t m_depth = 0;
        int32_t m_state = 0;  // 0 not visited, 1 being resolved, 2 resolved
    };

    void AddLink(int faceA, int faceB, float depth);
    static void ResolveNode(Node& node);
    bool ResolveAll();

    ModelUnlitImpl& m_model;
    std::vector<Node> m_nodes;
};

}  // namespace tvk::quellmark::dash3d
