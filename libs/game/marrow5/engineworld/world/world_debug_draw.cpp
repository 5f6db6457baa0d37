// The world's developer drawing: markers of the point lights near the
// camera, the floor grid, height and link labels, water heights and the
// column of environment-map panels, all into the unnamed debug collector.
// Each part draws only while its switch (World::m_show*) is on, and
// nothing is drawn while no collector is registered.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/marrow5/engineworld/lights/light_source.h"
#include "game/marrow5/engineworld/world/world.h"
#include "graphics/marrow7/effects/skybox/sky_box.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "hal/render/textures/texture.h"

namespace tvk::game {

namespace {

using V3 = math::Vector3T<float>;

// Colours are packed with alpha in the top byte, then red, green and blue, so 0xffffffff is opaque
// white.
constexpr uint32_t WHITE = 0xffffffffu;
constexpr uint32_t FLOOR_GRID_COLOUR = 0xff60ffffu;
constexpr uint32_t WATER_HEIGHT_COLOUR = 0xff5555ffu;
// Red and green full, blue and alpha a quarter: readable over any sky.
constexpr uint32_t MISSING_MAP_COLOUR = 0x40ffff40u;
// Indexed directly by level, so a caller must have brought the level into 0 to 3 first;
// DrawHeightLabels does this with its clamps.
constexpr uint32_t LEVEL_COLOURS[4] = {0xff60ffffu, 0xff40ff40u, 0xffa0a030u, 0xffff8080u};
// Render groups of the collector: plain, depth test off, wireframe.
constexpr uint32_t STYLE_PLAIN = 0;
constexpr uint32_t STYLE_FLOOR_GRID = 1;
constexpr uint32_t STYLE_SPHERE = 2;
constexpr uint32_t STYLE_OFFSET_LINE = 3;

// Fine units along one tile. World tile 3203 starts at 3203 * 128 = 409984 on its axis.
constexpr int TILE = 128;
constexpr int SQUARE_TILES = 64;
// The three link values are single bits of one tile link, so they are tested apart and can occur
// together: 6 is roof and link.
constexpr int LINK_REMOVE_ROOF = 4;
constexpr int LINK_LINKED = 2;
constexpr int LINK_VISIBLE_BELOW = 8;

// The environment-map panels: viewport fractions, stacked downwards from
// the top edge.
constexpr float PANEL_X = 0.01f;
constexpr float PANEL_SIDE = 0.25f;
// Larger than PANEL_SIDE by 0.025 of the viewport, which is the gap left between two stacked cube
// crosses.
constexpr float PANEL_STEP = 0.275f;
constexpr float TEXT_STEP = 0.05f;

// The pointer is borrowed from the cell's own reference and keeps nothing alive, so use it only
// within the current draw. It is null when the closest cell holds no square, and callers test for
// that.
MapSquare* SquareUnder(const World& world, const V3& position) {
    return static_cast<MapSquare*>(world.GetClosestMapSquare(position).mapSquare.get());
}

// The text is cut at 255 characters, because snprintf always leaves room for the terminator.
// Arguments go through C varargs, so they must match the format exactly, and a std::string has to
// be passed as c_str().
std::string Format(const char* format, auto... args) {
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// A small tetrahedron around the light, one colour a face, so its place
// shows even when its sphere is far larger than the view.
void AddLightMarker(DebugPrimitiveCollectorBasic& collector, const V3& at) {
    // The light is the centre of the solid: the top corner is 28.9 units above it and the base
    // lies 14.4 below. Each base corner is about 28.9 from the vertical axis, since 25 and 14.4
    // give 28.85.
    const V3 top = at + V3(0.0f, 28.9f, 0.0f);
    const V3 front = at + V3(0.0f, -14.4f, 28.9f);
    const V3 left = at + V3(-25.0f, -14.4f, -14.4f);
    const V3 right = at + V3(25.0f, -14.4f, -14.4f);
    collector.AddTri(top, front, left, DebugDataBasic(0xffff0000u, STYLE_PLAIN));
    collector.AddTri(top, left, right, DebugDataBasic(0xff00ff00u, STYLE_PLAIN));
    collector.AddTri(top, right, front, DebugDataBasic(0xff0000ffu, STYLE_PLAIN));
    // The base is the white face, so white on screen means the light is seen from below.
    collector.AddTri(front, right, left, DebugDataBasic(WHITE, STYLE_PLAIN));
}

// Covers the square under the camera and its eight neighbours, as lights from next door can reach
// into view.
void DrawPointLights(const World& world, DebugPrimitiveCollectorBasic& collector) {
    const MapSquare* centre = SquareUnder(world, world.GetLastCameraPosition());
    if (centre == nullptr) return;
    // The upper end of the level test below, which starts at 0. A negative value lets no light
    // through.
    const int maxLevel = int(World::m_showMaxLevel);
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dz = -1; dz <= 1; ++dz) {
            // Held as a shared pointer so the square stays alive while its lights are walked. A
            // neighbour that is not there is skipped and the rest still draw.
            const shared_ptr<MapSquare> square =
                world.GetMapSquareEntity(centre->GetMapSquareX() + dx, centre->GetMapSquareZ() + dz);
            if (!square) continue;
            // Starts again at 0 for each square and counts only the lights drawn, so the number in
            // the label is not the light's index in the square's list.
            uint32_t drawn = 0;
            for (const auto& light : square->GetLightSourcesLocal()) {
                if (!light) continue;
                bool affects = false;
                // Stops at the first level the light affects; one level in the range is enough to
                // draw it.
                for (int level = 0; level <= maxLevel && !affects; ++level) affects = light->AffectsLevel(level);
                if (!affects) continue;
                const V3 position = light->GetWorldPosition();
                const StaticPointLight& record = *light->GetConfigurationSource();
                // The alpha byte is forced to full, whatever the scripted colour carries there, so
                // the sphere never fades with it.
                collector.AddSphere(math::Sphere(position, float(record.GetRadius())),
                                    DebugDataBasic(light->GetScriptedLight().GetColour() | 0xff000000u, STYLE_SPHERE));
                AddLightMarker(collector, position);
                // Local to the square, so dividing by TILE gives the tile within it: 1000 / 128 is
                // tile 7. The second line of the label uses the world position instead.
                const V3 local = light->GetLocalPosition();
                // The label reads square x and z, tile x and z, world light id, running number and
                // radius, then the world position, then the current intensity. The argument order
                // must follow the format.
                collector.AddText(position,
                                  Format("Light[%u, %u, %d, %d, %d, %u, %u]\n%0.3f,%0.3f,%0.3f\n%0.3f",
                                         unsigned(square->GetMapSquareX()), unsigned(square->GetMapSquareZ()),
                                         int(local.x) / TILE, int(local.z) / TILE,
                                         int(light->GetWorldPointLightID()), drawn, record.GetRadius(),
                                         double(position.x), double(position.y), double(position.z),
                                         double(light->GetCurrentIntensity())),
                                  DebugDataBasic(WHITE, STYLE_PLAIN));
                ++drawn;
            }
        }
    }
}

// Draws the tile edges of one square at the height of its corners, for the level the world is
// focused on.
void DrawFloorGrid(const World& world, DebugPrimitiveCollectorBasic& collector) {
    const MapSquare* square = SquareUnder(world, world.GetLastCameraPosition());
    if (square == nullptr) return;
    // The level is used to pick a height map, so anything outside 0 to 3 draws nothing rather than
    // being clamped to another level.
    const int level = world.GetWorldFocusLevel();
    if (level < 0 || level > 3) return;
    // The water heights are a single grid with no level, so they stand in for the ground level
    // only; the levels above use their height maps even with the switch on.
    const bool water = World::m_showFloorGridUseWaterHeight && level == 0;
    const shared_ptr<TerrainGrid<int32_t>>& heights = water ? square->GetWaterHeights() : square->GetHeightMap(level);
    // 64 tiles have 65 corners, and the grid holds one more entry before the first corner. Corner
    // 64 is read at index 65, so 66 entries are needed.
    if (!heights || heights->size() < size_t(SQUARE_TILES + 2)) return;
    const TerrainGrid<int32_t>& h = *heights;
    const float originX = float(square->GetMapSquareX()) * MapSquare::FINE_SIDE;
    const float originZ = float(square->GetMapSquareZ()) * MapSquare::FINE_SIDE;
    // Turns a corner number into a world position. The + 1 steps over the border entry, so corner
    // 0 reads index 1; x and z come from the corner number without that shift.
    auto point = [&](int i, int j) {
        return V3(originX + float(i * TILE), float(h[size_t(i + 1)][size_t(j + 1)]), originZ + float(j * TILE));
    };
    const DebugDataBasic data(FLOOR_GRID_COLOUR, STYLE_FLOOR_GRID);
    for (int i = 0; i <= SQUARE_TILES; ++i) {
        if (h[size_t(i + 1)].size() < size_t(SQUARE_TILES + 2)) return;
        for (int j = 0; j <= SQUARE_TILES; ++j) {
            // Each corner draws only the edges towards the next corner in x and in z, so no edge
            // is drawn twice. The last row and column have no next corner, which the two tests
            // respect.
            if (i < SQUARE_TILES) collector.AddLine(point(i, j), point(i + 1, j), data);
            if (j < SQUARE_TILES) collector.AddLine(point(i, j), point(i, j + 1), data);
        }
    }
}

// Raises red, green and blue by half and leaves alpha alone. 0xffa0a030 becomes 0xfff0f048: 160
// gives 240 and 48 gives 72.
uint32_t Brightened(uint32_t colour) {
    uint32_t out = colour & 0xff000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        // Capped at 255, as 255 * 3 / 2 is 382 and would spill into the next channel when shifted
        // back.
        const uint32_t channel = std::min(255u, ((colour >> shift) & 0xffu) * 3 / 2);
        out |= channel << shift;
    }
    return out;
}

// Writes every entry of the height grids as text, border included, and adds a second label where a
// tile's highest offset moves its height.
void DrawHeightLabels(const World& world, DebugPrimitiveCollectorBasic& collector) {
    const MapSquare* square = SquareUnder(world, world.GetLastCameraPosition());
    if (square == nullptr) return;
    // Clamped because the level indexes LEVEL_COLOURS and picks a height map.
    const int first = std::clamp(int(World::m_showMinLevel), 0, 3);
    // Without the rest switch only the first level is drawn. With it on and a maximum below the
    // minimum, the loop runs no times and no label appears.
    const int last = World::m_showHeightMapRest ? std::clamp(int(World::m_showMaxLevel), 0, 3) : first;
    const int tileX0 = square->GetMapSquareX() * SQUARE_TILES;
    const int tileZ0 = square->GetMapSquareZ() * SQUARE_TILES;
    for (int level = first; level <= last; ++level) {
        const shared_ptr<TerrainGrid<int32_t>>& heights = square->GetHeightMap(level);
        if (!heights) continue;
        const DebugDataBasic data(LEVEL_COLOURS[level], STYLE_PLAIN);
        for (size_t k = 0; k < heights->size(); ++k) {
            // Index 0 is the border entry, so it stands for tile -1 of this square, which lies in
            // the neighbour.
            const int x = int(k) - 1;
            for (size_t l = 0; l < (*heights)[k].size(); ++l) {
                const int z = int(l) - 1;
                const int height = (*heights)[k][l];
                // The roof id is taken from the level above, where the roof over this tile sits.
                // Level 3 has none above it, so 0 is passed and the text names the roof without an
                // id.
                const std::string link = World::DebugTileLinkText(square->GetTileLink(level, x, z),
                                                  level < 3 ? square->GetRemoveRoofID(level + 1, x, z) : 0);
                // Coordinates are printed on every eighth tile only, to keep the text readable.
                // Border tile -1 is never marked, as -1 % 8 is -1, but tile 64 is.
                const bool marked = x % 8 == 0 && z % 8 == 0;
                const std::string text = marked ? Format("[%d,%d] %d%s", x, z, height, link.c_str())
                                                : Format("%d%s", height, link.c_str());
                const V3 at(float((tileX0 + x) * TILE), float(height), float((tileZ0 + z) * TILE));
                collector.AddText(at, text, data);

                int plain = 0, raised = 0;
                // The same tile is asked twice, without and with the highest offset, and only the
                // difference matters. Both start at 0, so if neither call writes a height the
                // difference is 0 and nothing is added.
                square->GetTileHeight(plain, level, x, z, false, HEIGHT_OFFSET_NONE);
                square->GetTileHeight(raised, level, x, z, false, HEIGHT_OFFSET_HIGHEST);
                const int offset = raised - plain;
                if (offset == 0) continue;
                // Moved to the middle of the tile and up by the offset, so the second label does
                // not cover the first. With 100 plain and 300 raised it reads ^200 and sits 200
                // units higher, with a line joining the two.
                const V3 offsetAt = at + V3(float(TILE / 2), float(offset), float(TILE / 2));
                const uint32_t bright = Brightened(LEVEL_COLOURS[level]);
                collector.AddText(offsetAt, Format("^%d", offset), DebugDataBasic(bright, STYLE_PLAIN));
                collector.AddLine(at, offsetAt, DebugDataBasic(bright, STYLE_OFFSET_LINE));
            }
        }
    }
}

// Follows the focus position, not the camera as the floor grid and height labels do, so the two
// can show different squares.
void DrawWaterHeights(const World& world, DebugPrimitiveCollectorBasic& collector) {
    const MapSquare* square = SquareUnder(world, world.GetFocusPosition());
    if (square == nullptr) return;
    const shared_ptr<TerrainGrid<int32_t>>& water = square->GetWaterHeights();
    if (!water) return;
    const int tileX0 = square->GetMapSquareX() * SQUARE_TILES;
    const int tileZ0 = square->GetMapSquareZ() * SQUARE_TILES;
    const DebugDataBasic data(WATER_HEIGHT_COLOUR, STYLE_PLAIN);
    for (size_t k = 0; k < water->size(); ++k) {
        for (size_t l = 0; l < (*water)[k].size(); ++l) {
            const int x = int(k) - 1, z = int(l) - 1;
            // Only tiles with underworld data get a label; the grid has a height for the others
            // too, but it is not shown.
            if (square->GetUnderworldData(x, z) == 0) continue;
            const int height = (*water)[k][l];
            collector.AddText(V3(float((tileX0 + x) * TILE), float(height), float((tileZ0 + z) * TILE)),
                              Format("%d", height), data);
        }
    }
}

// Down the left edge: each switched-on map as a cube cross, or a line
// saying it is missing.
void DrawEnvironmentPanels(const World& world, DebugPrimitiveCollectorBasic& collector) {
    // Panel keeps its map by reference, so the case without a sky box needs a named empty pointer
    // to refer to.
    static const shared_ptr<render::TextureCube> none;
    const shared_ptr<graphics::SkyBox>& skyBox = world.GetSkyBox();
    struct Panel {
        bool shown;
        const shared_ptr<render::TextureCube>& map;
        const char* missing;
    };
    // The order here is the order on screen, from the top down.
    const Panel panels[] = {
        {World::m_showCurrentSkyBoxMap, skyBox ? skyBox->GetCurrentMap() : none, "No current sky box map set!"},
        {World::m_showDefaultEnvironmentMap, world.GetDefaultEnvironmentMap(), "No default environment map set!"},
        {World::m_showCurrentEnvironmentMap, world.GetEnvironmentCubeMap(), "No current environment map set!"},
    };
    // The upper edge of the viewport is 1 and values fall downwards. With all three maps present
    // the panels start at 0.725, 0.45 and 0.175; if the first is missing its text is at 0.95 and
    // the next panel at 0.675.
    float top = 1.0f;
    for (const Panel& panel : panels) {
        // A panel that is switched off takes no room, so the ones below it move up.
        if (!panel.shown) continue;
        if (panel.map) {
            // Lowered before drawing because the rectangle grows upwards from this value.
            top -= PANEL_STEP;
            collector.AddImageCube(panel.map.get(), math::Rect<float>(PANEL_X, top, PANEL_SIDE, PANEL_SIDE), false,
                                   false, DebugDataBasic(WHITE, STYLE_PLAIN));
        } else {
            top -= TEXT_STEP;
            collector.AddText2D(math::Vector2T<float>(PANEL_X, top), panel.missing,
                                DebugDataBasic(MISSING_MAP_COLOUR, STYLE_PLAIN));
        }
    }
}

}  // namespace

// Builds the suffix of a height label: link 6 with roof id 12 gives ":roof(12),link", and a link
// with none of the three bits gives an empty text.
std::string World::DebugTileLinkText(int link, int removeRoofIDAbove) {
    // -1 stands for no link. It has every bit set, so without this return it would be tagged with
    // all three names.
    if (link == -1) return std::string();
    std::string text;
    // The first name is led by a colon and later ones by a comma, decided by whether the text is
    // still empty.
    auto tag = [&text](const std::string& name) { text += (text.empty() ? ":" : ",") + name; };
    if ((link & LINK_REMOVE_ROOF) != 0) tag(removeRoofIDAbove >= 1 ? Format("roof(%d)", removeRoofIDAbove) : "roof");
    if ((link & LINK_LINKED) != 0) tag("link");
    if ((link & LINK_VISIBLE_BELOW) != 0) tag("visbelow");
    return text;
}

// The world's own parts need the collector, but the scene render manager and the effects draw
// their debug output without it, so those calls stay outside the test.
void World::RenderDebug(const render::Viewport& viewport) {
    if (DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("")) {
        if (m_showPointLights) DrawPointLights(*this, *collector);
        if (m_showFloorGrid) DrawFloorGrid(*this, *collector);
        if (m_showHeightMap) DrawHeightLabels(*this, *collector);
        if (m_showWaterHeights) DrawWaterHeights(*this, *collector);
        // Called without a switch of its own, because each panel tests its own.
        DrawEnvironmentPanels(*this, *collector);
    }
    m_sceneRenderManager.RenderDebug(viewport);
    if (m_mw7Core != nullptr) m_mw7Core->GetEffectManager().RenderDebug(viewport);
}

}  // namespace tvk::game
