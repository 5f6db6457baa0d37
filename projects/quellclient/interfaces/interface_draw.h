#pragma once
// Draws the open interface into the frame's 2-D target once a redraw: every
// level of a component tree clipped to its parents, by component type
// (rectangles, texts, graphics and item sprites, models, tooltips, lines,
// circles, input fields), the client-drawn contents (game view, minimap,
// compass, world map, title flames, developer statistics), the classic
// scrollbar of older layers, mounted sub-interfaces and entity overlays.
// A dragged component leaves its place and is drawn last, half
// transparent. Each top-level component takes a screen area for the redraw
// marks. Logic thread, during the redraw.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quellmark/torvik3/core/datastructure/rolling_average_counter.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark {

class Client;
namespace graphics {
class Pix2D;
class Pix32;
class OffscreenSoftwarePixToolkit;
}  // namespace graphics
namespace configdecoder {
class ObjSprite;
}
namespace dash3d {
class SoftwarePix3D;
}
namespace vd2lib {
class IfType;
}

class InterfaceDraw {
public:
    using Ptr = std::shared_ptr<vd2lib::IfType>;
    using ComponentList = std::vector<Ptr>;

    // The layer id of the last pass, which draws the dragged component alone.
    static constexpr int32_t DRAGGED_PASS = int32_t(0xabcdabcd);
    // Content types the client draws itself.
    static constexpr int32_t CONTENT_STATS = 1336, CONTENT_GAME_VIEW = 1337, CONTENT_MINIMAP = 1338,
                             CONTENT_COMPASS = 1339, CONTENT_WORLD_MAP = 1400, CONTENT_WORLD_MAP_OVERVIEW = 1401,
                             CONTENT_TITLE_FLAMES = 1402;
    // Content types whose fields the client rewrites before drawing.
    static constexpr int32_t CONTENT_BODY_GRAPHIC = 324, CONTENT_BODY_GRAPHIC_OTHER = 325,
                             CONTENT_DESIGN_HEAD = 327, CONTENT_DESIGN_HEAD_OTHER = 328;
    // Item sprite number-mode bits.
    static constexpr int32_t NUMBER_COUNT = 1, NUMBER_EVEN_ONE = 2, NUMBER_SPRITE_TEXT = 4;
    static constexpr int32_t SCROLLBAR_WIDTH = 16;
    static constexpr uint32_t SCROLLBAR_TRACK = 0x23201b, SCROLLBAR_THUMB = 0x4d4233, SCROLLBAR_LIGHT = 0x766654,
                              SCROLLBAR_DARK = 0x332d25;
    static constexpr uint32_t TOOLTIP_BACKGROUND = 0xffffa0;
    static constexpr uint32_t DEBUG_TEXT_COLOUR = 0xffff00;

    explicit InterfaceDraw(Client& client);
    ~InterfaceDraw();
    InterfaceDraw(const InterfaceDraw&) = delete;
    InterfaceDraw& operator=(const InterfaceDraw&) = delete;

    // Points the interface's software rasteriser at the frame target's
    // pixels (made on first use).
    void SetupInterfaceRenderer();

    // The group as a top-level list; a group not loaded yet marks its screen
    // area (every area for drawIndex -1) for the next frame. The outermost
    // call draws the dragged component after everything.
    void DrawInterface(int32_t group, int32_t clipX1, int32_t clipY1, int32_t clipX2, int32_t clipY2, int32_t x,
                       int32_t y, int32_t drawIndex);
    // The entries of list whose layer is layerId, clipped to the rectangle
    // (right and bottom exclusive), origin added to their positions.
    // drawIndex -1 gives each entry a screen area of its own.
    void DrawLayer(const ComponentList& list, int32_t layerId, int32_t clipX1, int32_t clipY1, int32_t clipX2,
                   int32_t clipY2, int32_t originX, int32_t originY, int32_t drawIndex);
    // An entity overlay's tree as a top-level list; nothing for an overlay
    // that is gone.
    void DrawOverlay(int32_t overlayIndex, int32_t clipX1, int32_t clipY1, int32_t clipX2, int32_t clipY2,
                     int32_t originX, int32_t originY, int32_t drawIndex);
    void DrawScrollbar(int32_t x, int32_t y, int32_t scrollPosition, int32_t height, int32_t scrollHeight);
    // A line width pixels thick as two flat triangles; nothing for a point.
    void DrawLineWithStrokeWidth(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t width);
    // The item sprite of an object component by its number-mode bits.
    shared_ptr<configdecoder::ObjSprite> GetObjSprite(int32_t object, int32_t count, int32_t outline,
                                                      int32_t shadowColour, int32_t numberMode);
    // The field rewrites of content types 324, 325, 327 and 328.
    void ClientComponent(vd2lib::IfType& component);
    // Right-aligned at x with its baseline at y, in the debug colour.
    void DrawDebugString(const std::string& text, int32_t x, int32_t y);

    // The top-level interface, timed; the frame's areas are handed out anew.
    void DrawTopLevel(int32_t width, int32_t height);
    // Rolling averages, in ns, of the interface draw and the game view draw.
    const datastructure::RollingAverageCounter& GetInterfaceDrawTime() const { return m_interfaceDrawTime; }
    const datastructure::RollingAverageCounter& GetGameViewDrawTime() const { return m_gameViewDrawTime; }
    // The model components of one whole interface pass, by the path that
    // drew them, and those that drew nothing (no renderer, still loading).
    struct ModelFigures {
        int32_t software = 0;
        int32_t gpuToolkit = 0;
        int32_t heptar = 0;
        int32_t notDrawn = 0;
    };
    // Those of the last finished pass, and the rolling average, in ns, of
    // the time a pass spent on its models.
    const ModelFigures& GetLastModelFigures() const { return m_lastModels; }
    const datastructure::RollingAverageCounter& GetModelDrawTime() const { return m_modelDrawTime; }
    // The statistics panel's lines, top first, as DrawStats draws them.
    std::vector<std::string> GetStatsLines();
    // Where the game view component was last drawn, and its group.
    int32_t GetGameViewX() const { return m_gameViewX; }
    int32_t GetGameViewY() const { return m_gameViewY; }
    int32_t GetGameViewGroup() const { return m_gameViewGroup; }
    // The software rasteriser interface models and thick lines draw with;
    // null before SetupInterfaceRenderer.
    dash3d::SoftwarePix3D* GetPix3D() const;

private:
    struct Clip {
        int32_t x1, y1, x2, y2;
        bool Empty() const { return x1 >= x2 || y1 >= y2; }
    };
    void SetClips(graphics::Pix2D& target, const Clip& clip);
    // False when the rest of the component is skipped.
    bool DrawContent(const Ptr& component, int32_t x, int32_t y, int32_t drawIndex, const Clip& clip,
                     graphics::Pix2D& target);
    void DrawChildren(const ComponentList& list, const Ptr& component, int32_t x, int32_t y, const Clip& inner,
                      int32_t drawIndex);
    void DrawRectangle(vd2lib::IfType& c, int32_t x, int32_t y, int32_t transparency, bool hovered, graphics::Pix2D& target);
    void DrawText(const Ptr& component, int32_t x, int32_t y, bool hovered, graphics::Pix2D& target);
    void DrawGraphic(const Ptr& component, int32_t x, int32_t y, int32_t transparency, int32_t drawIndex, const Clip& clip,
                     graphics::Pix2D& target);
    void DrawModel(const Ptr& component, int32_t x, int32_t y, const Clip& clip);
    void DrawTooltip(const Ptr& component, int32_t x, int32_t y, const Clip& clip, graphics::Pix2D& target);
    void DrawLine(vd2lib::IfType& c, int32_t x, int32_t y, int32_t transparency, graphics::Pix2D& target);
    void DrawCircle(vd2lib::IfType& c, int32_t x, int32_t y, int32_t transparency, graphics::Pix2D& target);
    void DrawInputField(const Ptr& component, int32_t x, int32_t y, const Clip& clip, graphics::Pix2D& target);
    void DrawStats(int32_t x, int32_t y, int32_t width);
    uint32_t ComponentColour(const vd2lib::IfType& c, bool hovered);

    Client& m_client;
    std::unique_ptr<graphics::OffscreenSoftwarePixToolkit> m_renderer;
    // The dragged component's list and origin, for the last pass.
    ComponentList m_draggedList;
    bool m_draggedStored = false;
    int32_t m_draggedX = 0, m_draggedY = 0;
    int32_t m_interfaceNesting = 0;
    int32_t m_depth = 0;
    int32_t m_gameViewX = -1, m_gameViewY = -1, m_gameViewGroup = -1;
    // The design's body graphics, taken from the first 324/325 component.
    bool m_bodyGraphicsTaken = false;
    int32_t m_bodyGraphics[2] = {-1, -1};
    datastructure::RollingAverageCounter m_interfaceDrawTime{15};
    datastructure::RollingAverageCounter m_gameViewDrawTime{15};
    ModelFigures m_passModels;
    ModelFigures m_lastModels;
    int64_t m_passModelTime = 0;
    datastructure::RollingAverageCounter m_modelDrawTime{15};
    // Bytes in and out between two statistics panels, for their averages.
    datastructure::RollingAverageCounter m_bytesInAverage{15};
    datastructure::RollingAverageCounter m_bytesOutAverage{15};
    int64_t m_lastBytesIn = 0, m_lastBytesOut = 0;
};

}  // namespace tvk::quellmark
