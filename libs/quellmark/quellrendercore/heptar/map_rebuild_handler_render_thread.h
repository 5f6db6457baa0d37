#pragma once
// The render thread's half of a map rebuild: for every map square, per
// level that has faces, the atlas of the square's materials and the
// version-7 terrain patch's vertex arrays and bounds, made from the faces
// the logic thread converted. Levels without faces keep empty arrays and no
// atlas. The scene then makes one terrain entity per square from them.
#include <cstdint>
#include <unordered_map>

#include "graphics/marrow7/terrain/terrain_patch.h"

namespace tvk::graphics {
class MW7Core;
}

namespace tvk::quellmark::heptar {

struct MapRebuildResults;
struct MapRebuildSquare;
struct TerrainVertex;

class MapRebuildHandler_RenderThread {
public:
    // The engine stores terrain x and z shifted by this.
    static constexpr int32_t POSITION_SHIFT = 0x3FFF;

    static void HandleRebuild(MapRebuildResults& results, ::tvk::graphics::MW7Core& core);
    static void RebuildSquareTerrain(MapRebuildSquare& square, ::tvk::graphics::MW7Core& core);

    // One corner as the engine's terrain vertex; `slot` is the atlas's
    // material-settings slot of the face's material (x low byte, y high).
    static ::tvk::graphics::TerrainPatchVertex MakePatchVertex(const TerrainVertex& vertex, uint16_t slot);
    static ::tvk::graphics::TerrainPatchVertexPos MakePatchVertexPos(const TerrainVertex& vertex);
};

}  // namespace tvk::quellmark::heptar
