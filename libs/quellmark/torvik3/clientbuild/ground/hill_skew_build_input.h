#pragma once
// One request to bend a model onto the ground: where it stands (fine units,
// 128 per tile), how far its vertices reach around that point, its height
// and how to read and move its vertices.
#include <functional>

namespace tvk::quellmark {

struct HillSkewBuildInput {
    int level = 0;
    int x = 0, y = 0, z = 0;
    // 0 follows the ground fully; otherwise only vertices below that share
    // of the height (in 1/65536) move, the lower ones the most.
    int skew = 0;
    int minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    int height = 0;
    int vertexCount = 0;
    std::function<void(int index, int& x, int& y, int& z)> getVertex;
    std::function<void(int index, int y)> setVertexY;
};

}  // namespace tvk::quellmark
