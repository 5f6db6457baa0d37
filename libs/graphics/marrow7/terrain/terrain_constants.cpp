/*
 * Defines the shared constants of terrain cells and the two rules that pick a surface for them:
 * which layer wins where several meet, and which layer a triangle takes.
 */
#include "graphics/marrow7/terrain/terrain_constants.h"

#include "core/assert.h"

namespace tvk::graphics {

namespace TerrainConstants {

const TerrainBaseData EMPTY_SOURCE{TerrainEmptyInit{}};

// Rotation steps the index: corner 4 turned once is entry (4 + 1) & 3 = 1, the point (0, 1).
const math::Point<float> CORNERS[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
const math::Point<float> EDGE_CENTRE_OFFSETS[4] = {{-1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}};

const TerrainBaseData* GetDominantSource(bool preferLater, std::initializer_list<const TerrainBaseData*> arguments) {
    TVK_ASSERT_MSG(arguments.size() > 0, "arguments.size() > 0");
    if (arguments.size() == 0) return nullptr;
    // The start value matters: EMPTY_SOURCE, not null and of priority -1, gives way only to a
    // blending layer, while a null start also takes a present layer that does not blend.
    const TerrainBaseData* choice = *arguments.begin();
    for (const TerrainBaseData* candidate : arguments) {
        if (candidate == nullptr || !candidate->IsPresent()) continue;
        if (choice == nullptr) {
            choice = candidate;
        } else if (candidate->m_blend && (candidate->m_priority > choice->m_priority ||
                                          (candidate->m_priority == choice->m_priority && preferLater))) {
            choice = candidate;
        }
    }
    return choice;
}

bool CreateTriangle(TerrainTriangle& triangle, int32_t usage, const TerrainBaseData* first,
                    const TerrainBaseData* second) {
    triangle = TerrainTriangle();
    const TerrainBaseData* source = nullptr;
    if (usage == TRIANGLE_USAGE_OVERLAY) source = first;
    if (usage == TRIANGLE_USAGE_UNDERLAY) source = second;
    if (source == nullptr) return false;
    CopyTriangleSource(triangle.m_source, *source);
    triangle.m_hasSource = true;
    return true;
}

}  // namespace TerrainConstants

const uint8_t g_vertexTextureWeights[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

}  // namespace tvk::graphics
