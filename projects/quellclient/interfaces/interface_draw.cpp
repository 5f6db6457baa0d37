/*
 * Paints the open interfaces into the frame target. DrawTopLevel starts a pass, DrawInterface
 * draws one group, and DrawLayer walks a component list for the members of one layer, going
 * through DrawChildren into nested layers, child lists and mounted groups, each clipped to its
 * parent. The clip of the 2-D target and of the 3-D rasteriser is shared state, so whoever narrows
 * it or draws something nested must set it again before the next sibling. SetupInterfaceRenderer
 * has to run first for whatever needs the software rasteriser, such as thick lines. A dragged
 * component may be held back during the walk and painted last.
 */
#include "quellclient/interfaces/interface_draw.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "core/assert.h"
#include "quellclient/client/client.h"
#include "quellclient/interfaces/input_field_renderer.h"
#include "quellclient/interfaces/interface_loop.h"
#include "quellclient/interfaces/interface_model_view.h"
#include "quellclient/minimap/minimap.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellclient/worldmap/worldmap.h"
#include "quellmark/torvik3/dash3d/raster/software_pix3d.h"
#include "quellmark/torvik3/graphics/canvas/pix2d.h"
#include "quellmark/torvik3/graphics/offscreen/offscreen_software_pix_toolkit.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/input_field_wrapper.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/constants/string_constants.h"
#include "quellmark/vd2lib/constants/text.h"
#include "quellmark/vd2lib/util/player_model.h"
#include "quellmark/vd2lib/util/temp_set_using_heptar.h"

namespace tvk::quellmark {

using vd2lib::IfType;

namespace {

// One half of a thick line. The rasteriser fills a triangle whose top edge
// is flat only when its corners run one way round (the first corner right
// of the second on screen), so a half that runs the other way has its last
// two corners swapped: the same pixels, whichever way the line points.
void FlatHalf(dash3d::SoftwarePix3D& pix3D, int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx, int32_t cy,
              uint32_t rgb) {
    // Twice the signed area of the triangle, in 64 bits so the products cannot overflow. Corners
    // (0,0), (10,0), (0,10) give 100, which is positive, so the last two are swapped.
    const int64_t turn = int64_t(bx - ax) * (cy - ay) - int64_t(by - ay) * (cx - ax);
    if (turn > 0) {
        std::swap(bx, cx);
        std::swap(by, cy);
    }
    // Takes the x values after the swap, and goes before the fill. FlatTriangle wants the three y
    // values first and then the three x values.
    pix3D.SetHClip(ax, bx, cx);
    pix3D.FlatTriangle(ay, by, cy, ax, bx, cx, rgb);
}

}  // namespace

// The callback set here holds a bare pointer to this object, so it must not outlive it; the
// destructor takes it back.
InterfaceDraw::InterfaceDraw(Client& client) : m_client(client) {
    // Scripted entity overlays are drawn as layers of no parent, clipped to
    // the game view, their draw index the cycle.
    m_client.GetSceneDraw().GetEntityOverlayDraw().SetLayerDrawer(
        [this](EntityOverlays::Overlay& overlay, int32_t vx, int32_t vy, int32_t vw, int32_t vh, int32_t cycle) {
            // The walk goes over a copy, so it keeps its components even if the overlay is changed
            // while it is drawn.
            const ComponentList list = overlay;
            DrawLayer(list, -1, vx, vy, vx + vw, vy + vh, vx, vy, cycle);
        });
}

// An empty drawer replaces the callback, which would otherwise point at a destroyed object.
InterfaceDraw::~InterfaceDraw() { m_client.GetSceneDraw().GetEntityOverlayDraw().SetLayerDrawer({}); }

// Ties the renderer to the target's current pixels and size, so it has to be called again whenever
// the target gets another buffer or another size. Without a target an existing renderer is left as
// it was.
void InterfaceDraw::SetupInterfaceRenderer() {
    graphics::Pix2D* target = m_client.GetFrameComposer().GetFrameTarget();
    if (target == nullptr) return;
    // About 6 MB of renderer scratch: made once, when the first frame needs it.
    if (!m_renderer) m_renderer = std::make_unique<graphics::OffscreenSoftwarePixToolkit>();
    SharedArray<unsigned int> pixels;
    pixels.ref_assign(target->GetPixels());
    m_renderer->SetDestination(pixels, target->GetWidth(), target->GetHeight());
}

// Null until SetupInterfaceRenderer has made the renderer, so callers test the result.
dash3d::SoftwarePix3D* InterfaceDraw::GetPix3D() const { return m_renderer ? m_renderer->GetPix3D() : nullptr; }

// Keeps the 2-D target and the rasteriser on the same rectangle. If only one were set, models and
// thick lines would be cut differently from the sprites and text around them.
void InterfaceDraw::SetClips(graphics::Pix2D& target, const Clip& clip) {
    target.SetClipping(clip.x1, clip.y1, clip.x2, clip.y2);
    if (dash3d::SoftwarePix3D* pix3D = GetPix3D()) {
        pix3D->SetClipping(clip.x1, clip.y1, clip.x2, clip.y2);
        pix3D->SetRenderClipping();
    }
}

void InterfaceDraw::DrawTopLevel(int32_t width, int32_t height) {
    const int32_t top = m_client.GetInterfaceTree().GetToplevelInterface();
    // Leaves before the screen areas restart, so with no top-level interface the areas and the
    // game view's place stay as the last pass left them.
    if (top == -1) return;
    const auto start = std::chrono::steady_clock::now();
    m_client.GetScreenAreas().Restart();
    // Forgotten at the start of each pass and filled in again by DrawContent when it meets the
    // game view; -1 afterwards means the pass drew none.
    m_gameViewX = m_gameViewY = m_gameViewGroup = -1;
    // The closing -1 asks DrawLayer to give each root component a screen area of its own.
    DrawInterface(top, 0, 0, width, height, 0, 0, -1);
    m_interfaceDrawTime.AddSample(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
}

void InterfaceDraw::DrawInterface(int32_t group, int32_t clipX1, int32_t clipY1, int32_t clipX2, int32_t clipY2,
                                  int32_t x, int32_t y, int32_t drawIndex) {
    if (!IfType::OpenInterface(group) || group < 0 || size_t(group) >= IfType::m_list.size()) {
        // Not downloaded yet: the next frame tries again.
        if (drawIndex == -1)
            m_client.GetScreenAreas().RedrawAll();
        else
            m_client.GetScreenAreas().RedrawArea(drawIndex);
        return;
    }
    // A copy: opening a sub-interface's group while this one is drawn must
    // not move the list under the walk.
    const ComponentList list = IfType::m_list[size_t(group)];
    // Only the outermost call hands the dragged component over: a mounted
    // sub-interface drawn inside must not drop one stored before it, and the
    // dragged component is drawn above the whole interface.
    const bool outermost = m_interfaceNesting == 0;
    // Clears what an earlier pass may have left, so that a drag that has ended cannot be painted
    // from a stale list.
    if (outermost) {
        m_draggedList.clear();
        m_draggedStored = false;
    }
    // Counts only the group walk itself; a group reached through a mounted layer finds a value
    // above 0 and leaves the dragged list alone.
    ++m_interfaceNesting;
    DrawLayer(list, -1, clipX1, clipY1, clipX2, clipY2, x, y, drawIndex);
    --m_interfaceNesting;
    if (outermost && m_draggedStored) {
        // Moved to a local and the members cleared before drawing: a group mounted under the
        // dragged component is now drawn at nesting 0 and clears those members itself.
        const ComponentList dragged = std::move(m_draggedList);
        m_draggedList.clear();
        m_draggedStored = false;
        // Uses the clip of the whole interface with the stored origin of the component's parent,
        // so the component can be seen outside the layer it came from.
        DrawLayer(dragged, DRAGGED_PASS, clipX1, clipY1, clipX2, clipY2, m_draggedX, m_draggedY, drawIndex);
    }
    if (outermost) {
        // The pass is whole: its model figures are what the next panel shows.
        m_lastModels = m_passModels;
        // Start again from zero for the next pass; DrawModel adds to both the counts and the time
        // while a pass runs.
        m_passModels = {};
        m_modelDrawTime.AddSample(m_passModelTime);
        m_passModelTime = 0;
    }
}

void InterfaceDraw::DrawOverlay(int32_t overlayIndex, int32_t clipX1, int32_t clipY1, int32_t clipX2,
                                int32_t clipY2, int32_t originX, int32_t originY, int32_t drawIndex) {
    EntityOverlays& overlays = m_client.GetEntityOverlays();
    if (!overlays.OverlayExistsAtIndex(overlayIndex)) return;
    EntityOverlays::Overlay* overlay = overlays.GetOverlay(overlayIndex);
    if (overlay == nullptr) return;
    // Copied for the same reason as a group's list: the walk must not depend on the overlay
    // staying unchanged.
    const ComponentList list = *overlay;
    DrawLayer(list, -1, clipX1, clipY1, clipX2, clipY2, originX, originY, drawIndex);
}

// Goes through the whole list and draws the entries whose layer is layerId, in list order, so a
// later entry paints over an earlier one. DRAGGED_PASS is a special value that picks the dragged
// component alone. The clip is absolute, while component positions are relative to the origin.
void InterfaceDraw::DrawLayer(const ComponentList& list, int32_t layerId, int32_t clipX1, int32_t clipY1,
                              int32_t clipX2, int32_t clipY2, int32_t originX, int32_t originY, int32_t drawIndex) {
    graphics::Pix2D* target = m_client.GetFrameComposer().GetFrameTarget();
    if (target == nullptr) return;
    // Layers naming each other as parents, or a group shown inside itself,
    // end here instead of recursing without end.
    if (m_depth >= InterfaceTree::MAX_INTERFACE_DEPTH) return;
    // Paired with the decrement after the loop. The loop leaves an entry with continue only; a
    // return from inside it would lose a level of depth each time.
    ++m_depth;
    const Clip clip {clipX1, clipY1, clipX2, clipY2};
    SetClips(*target, clip);
    InterfaceLoop& loop = m_client.GetInterfaceLoop();
    const int32_t cycle = m_client.GetGameSession().GetLoopCycle();
    for (size_t i = 0; i < list.size(); ++i) {
        const Ptr component = list[i];
        if (!component) continue;
        IfType& c = *component;
        const bool dragged = component == loop.GetDragComponent();
        if (layerId == DRAGGED_PASS ? !dragged : c.m_layer != layerId) continue;

        // With -1 the component gets its own screen area; otherwise it shares the one passed in.
        // DrawChildren hands the index on, so a whole subtree is redrawn with the area of its
        // root.
        const int32_t index = drawIndex == -1 ? m_client.GetScreenAreas().Add(originX + c.m_renderX,
                                                                              originY + c.m_renderY, c.m_renderWidth,
                                                                              c.m_renderHeight)
                                              : drawIndex;
        // Noted before the hidden test, so a hidden component also carries the index and cycle of
        // the last walk that met it.
        c.m_drawRectIndex = index;
        c.m_drawCycle = cycle;
        // Only the newer kind stops here. Older hidden layers go on, because hovering can still
        // show them further down.
        if (c.m_if3 && m_client.Hide(component)) continue;
        // Must come before the drawing below, since it rewrites the picture or model fields that
        // the drawing reads.
        if (c.m_contentType > 0) ClientComponent(c);

        int32_t x = originX + c.m_renderX;
        int32_t y = originY + c.m_renderY;
        int32_t transparency = c.m_transparency;
        if (dragged) {
            // Held back to be painted above the interface, unless its render behaviour asks for it
            // to be drawn in its normal place.
            if (layerId != DRAGGED_PASS && !c.m_dragRenderBehaviour) {
                // The whole list is kept, not just this component: if it is a layer, its contents
                // are looked up in the same list.
                m_draggedList = list;
                m_draggedStored = true;
                // The parent's origin is stored rather than x and y, because the dragged pass adds
                // the component's own offset again.
                m_draggedX = originX;
                m_draggedY = originY;
                continue;
            }
            if (loop.IsDragAccepted() && loop.GetDragLayerFound() && loop.GetDragLayerComponent()) {
                const ClientInputHandler::Position pointer = m_client.GetInputHandler().GetCurrentPosition(0);
                // Subtracting the point where the component was grabbed keeps it under the
                // pointer: pointer 120 and grab offset 15 put its left edge at 105.
                x = pointer.x - loop.GetDragStartX();
                y = pointer.y - loop.GetDragStartY();
                const IfType& layer = *loop.GetDragLayerComponent();
                const int32_t lx = loop.GetDragLayerX(), ly = loop.GetDragLayerY();
                // Keeps the component inside the drag layer. With the layer at 100, 200 wide, and
                // a component 50 wide, x stays between 100 and 250. The right and bottom tests
                // come last, so a component larger than the layer lines up with its far edge.
                if (x < lx) x = lx;
                if (y < ly) y = ly;
                if (x + c.m_renderWidth > lx + layer.m_renderWidth) x = lx + layer.m_renderWidth - c.m_renderWidth;
                if (y + c.m_renderHeight > ly + layer.m_renderHeight)
                    y = ly + layer.m_renderHeight - c.m_renderHeight;
            }
            // 128 makes it about half see-through while it is dragged, as alpha becomes 255 - 128
            // = 127.
            transparency = c.m_dragRenderBehaviour ? c.m_transparency : 128;
        }

        // The box serves for clipping only. A line of width -10 at x = 50 covers 40 up to, but not
        // including, 51; the line itself is still drawn from x.
        int32_t x1 = x, x2 = x + c.m_renderWidth, y1 = y, y2 = y + c.m_renderHeight;
        if (c.m_type == IfType::LINE) {
            // The end point is drawn too, and a size may be negative.
            x1 = std::min(x, x + c.m_renderWidth);
            x2 = std::max(x, x + c.m_renderWidth) + 1;
            y1 = std::min(y, y + c.m_renderHeight);
            y2 = std::max(y, y + c.m_renderHeight) + 1;
        }
        // The part of the box the parent lets through: a clip of 0 to 100 and a box of 80 to 140
        // leave 80 to 100.
        const Clip inner {std::max(clipX1, x1), std::max(clipY1, y1), std::min(clipX2, x2), std::min(clipY2, y2)};
        // A newer component wholly outside the clip is dropped together with its contents. Older
        // ones go on, as a scrollbar stands beside its layer's box and a tooltip below it.
        if (c.m_if3 && inner.Empty()) continue;

        // False means the content type has taken care of this component, so neither its children
        // nor its ordinary type is drawn.
        if (!DrawContent(component, x, y, index, clip, *target)) continue;

        const bool hovered = component == loop.GetHovered();
        if (c.m_type == IfType::LAYER || c.m_type == IfType::CRMVIEW) {
            const bool hidden = c.m_type == IfType::LAYER ? !c.m_if3 && c.m_hidden : m_client.Hide(component);
            // For older layers the hidden flag gives way to hovering, which is how a hidden layer
            // appears as a pop-up under the pointer.
            if (hidden && !hovered) continue;
            DrawChildren(list, component, x, y, inner, index);
            // The children leave their own clips behind; the scrollbar and the siblings that
            // follow need this layer's again.
            SetClips(*target, clip);
        }
        // Comes after DrawChildren, which has brought the scroll position into range, and after
        // the clip is reset, since the bar lies just right of the layer and outside the inner
        // clip.
        if (c.m_type == IfType::LAYER && !c.m_if3 && c.m_scrollHeight > c.m_renderHeight)
            DrawScrollbar(x + c.m_renderWidth, y, c.m_scrollY, c.m_renderHeight, c.m_scrollHeight);

        switch (c.m_type) {
            case IfType::RECTANGLE:
                DrawRectangle(c, x, y, transparency, hovered, *target);
                break;
            case IfType::TEXT:
                DrawText(component, x, y, hovered, *target);
                break;
            case IfType::GRAPHIC:
                DrawGraphic(component, x, y, transparency, index, clip, *target);
                break;
            case IfType::MODEL:
                DrawModel(component, x, y, clip);
                break;
            case IfType::HOVER_TEXT:
                DrawTooltip(component, x, y, clip, *target);
                break;
            case IfType::LINE:
                DrawLine(c, x, y, transparency, *target);
                break;
            case IfType::ARC:
                DrawCircle(c, x, y, transparency, *target);
                break;
            case IfType::INPUTFIELD:
                DrawInputField(component, x, y, clip, *target);
                break;
            default:
                break;
        }
    }
    --m_depth;
}

// True lets DrawLayer go on with the component's children and type; false ends its drawing. Cases
// that may change the clip set it again before they return.
bool InterfaceDraw::DrawContent(const Ptr& component, int32_t x, int32_t y, int32_t drawIndex, const Clip& clip,
                                graphics::Pix2D& target) {
    IfType& c = *component;
    const int32_t cycle = m_client.GetGameSession().GetLoopCycle();
    switch (c.m_contentType) {
        case CONTENT_STATS: {
            const option::DeviceOptions* options = m_client.GetComputerSettings().GetDeviceOptions();
            // The component draws nothing else either way, so switching the display off leaves its
            // place empty.
            if (options != nullptr && options->GetDisplayFps()) DrawStats(x, y, c.m_renderWidth);
            return false;
        }
        case CONTENT_GAME_VIEW: {
            m_gameViewX = x;
            m_gameViewY = y;
            // The upper 16 bits of a component id are its group: 0x00A10005 belongs to group 0xA1.
            m_gameViewGroup = c.m_id >> 16;
            const auto start = std::chrono::steady_clock::now();
            m_client.GameDrawMain(x, y, c.m_renderWidth, c.m_renderHeight, drawIndex);
            m_gameViewDrawTime.AddSample(
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                    .count());
            // The scene can change every cycle, so its area is marked each time it is drawn
            // instead of waiting for a component update.
            m_client.GetScreenAreas().RedrawArea(drawIndex);
            // Scripted entity overlays drawn with the scene go through DrawLayer, which leaves its
            // own clip set.
            SetClips(target, clip);
            return false;
        }
        case CONTENT_MINIMAP:
            // The area counts as a drawn minimap only when the map is shown and the draw reports
            // success.
            if (m_client.GetMinimap().IsShown() &&
                minimap::DrawForClient(m_client, m_client.GetMinimap(), c, x, y, target))
                m_client.GetScreenAreas().SetMinimapDrawn(drawIndex);
            SetClips(target, clip);
            return false;
        case CONTENT_COMPASS: {
            bool ready = false;
            const shared_ptr<vd2lib::InterfaceGraphicMask> mask = c.GetMask(false, ready);
            m_client.GetMinimap().CompassDraw(mask.get(), x, y, m_client.GetCameraState().GetCameraYaw(), target);
            SetClips(target, clip);
            return false;
        }
        case CONTENT_WORLD_MAP:
            // There may be no world map yet; the component then goes on as an ordinary one.
            if (worldmap::Worldmap* map = m_client.GetWorldmap())
                map->RenderWorldmap(x, y, c.m_renderWidth, c.m_renderHeight, target);
            return true;
        case CONTENT_WORLD_MAP_OVERVIEW:
            if (worldmap::Worldmap* map = m_client.GetWorldmap())
                map->RenderOverview(x, y, c.m_renderWidth, c.m_renderHeight, target);
            return true;
        case CONTENT_TITLE_FLAMES:
            if (TitleScreen::m_flames) TitleScreen::m_flames->RenderFlames(x, cycle, target);
            return true;
        default:
            return true;
    }
}

// Paints in the order list members, own child list, mounted group, so a mounted group lies above
// the layer's other contents.
void InterfaceDraw::DrawChildren(const ComponentList& list, const Ptr& component, int32_t x, int32_t y,
                                 const Clip& inner, int32_t drawIndex) {
    IfType& c = *component;
    if (c.m_type == IfType::LAYER) {
        if (!c.m_if3) {
            // Older layers scroll only vertically, inside their content.
            if (c.m_scrollY > c.m_scrollHeight - c.m_renderHeight) c.m_scrollY = c.m_scrollHeight - c.m_renderHeight;
            // The lower limit must be applied last: with content 50 high in a layer of 80, the
            // upper limit turns 0 into -30, and this brings it back to 0.
            if (c.m_scrollY < 0) c.m_scrollY = 0;
        }
        // Scrolling moves the origin while the clip stays put: a layer at y = 200 scrolled by 30
        // places its members from 170, and what lies above 200 is cut off.
        DrawLayer(list, c.m_id, inner.x1, inner.y1, inner.x2, inner.y2, x - c.m_scrollX, y - c.m_scrollY, drawIndex);
    }
    if (!c.m_children.empty()) {
        const ComponentList children = c.m_children;
        DrawLayer(children, c.m_id, inner.x1, inner.y1, inner.x2, inner.y2, x - c.m_scrollX, y - c.m_scrollY,
                  drawIndex);
    }
    // Only layers can have a group mounted on them.
    if (c.m_type != IfType::LAYER) return;
    InterfaceTree::SubInterfaceMap& subs = m_client.GetInterfaceTree().GetSubInterfaces();
    // Drawn from the layer's corner without the scroll offset, so a mounted group does not move
    // when the layer scrolls.
    if (const auto mounted = subs.find(c.m_id); mounted != subs.end())
        DrawInterface(mounted->second.m_interface, inner.x1, inner.y1, inner.x2, inner.y2, x, y, drawIndex);
}

// A hover colour of 0 counts as not set and falls back to the state's normal colour.
uint32_t InterfaceDraw::ComponentColour(const IfType& c, bool hovered) {
    if (m_client.GetIfActive(c)) return uint32_t(hovered && c.m_overColour2 != 0 ? c.m_overColour2 : c.m_colour2);
    return uint32_t(hovered && c.m_overColour != 0 ? c.m_overColour : c.m_colour);
}

void InterfaceDraw::DrawRectangle(IfType& c, int32_t x, int32_t y, int32_t transparency, bool hovered,
                                  graphics::Pix2D& target) {
    const uint32_t colour = ComponentColour(c, hovered);
    const int32_t w = c.m_renderWidth, h = c.m_renderHeight;
    const bool translucent = transparency != 0;
    // Components store transparency, the canvas takes opacity: 0 is opaque, and 55 becomes alpha
    // 200.
    const int32_t alpha = 255 - transparency;
    if (!c.m_filled) {
        if (translucent)
            target.DrawRectTrans(x, y, w, h, colour, alpha);
        else
            target.DrawRect(x, y, w, h, colour);
    } else if (c.m_fillMode == 1) {
        target.FillRectVGrad(x, y, w, h, colour, uint32_t(c.m_colour2));
    } else if (c.m_fillMode == 2) {
        // This gradient fades as well as changing colour: the top and bottom each have a
        // transparency of their own, taken from the component.
        target.FillRectVGradTrans(x, y, w, h, colour, uint32_t(c.m_colour2), 255 - c.m_transparency,
                                  255 - c.m_transparencyBottom);
    } else if (translucent) {
        target.FillRectTrans(x, y, w, h, colour, alpha);
    } else {
        target.FillRect(x, y, w, h, colour);
    }
}

void InterfaceDraw::DrawText(const Ptr& component, int32_t x, int32_t y, bool hovered, graphics::Pix2D& target) {
    IfType& c = *component;
    bool ready = false;
    // No font has two meanings. If it is not ready, the component is marked as updated so that a
    // later frame tries again; if it is ready but absent, there is nothing to wait for.
    const shared_ptr<jstring::PixfontGeneric> font = c.GetFont(ready);
    if (!font) {
        if (!ready) m_client.ComponentUpdated(component);
        return;
    }
    uint32_t colour = ComponentColour(c, hovered);
    std::string text = c.m_text;
    // An empty active text keeps the normal one, so a component need not repeat itself for its
    // active state.
    if (m_client.GetIfActive(c) && !c.m_activeText.empty()) text = c.m_activeText;
    // An item takes the place of the text: a count of 5 gives the coloured name followed by x and
    // the number, and so does a stackable item with a count of 1. A single item that does not
    // stack, or a count of -1, gives the plain name.
    if (c.m_if3 && c.m_objId != -1) {
        const shared_ptr<configdecoder::ObjType> obj = configdecoder::ObjType::List(c.m_objId);
        std::string name = obj ? obj->m_name : std::string();
        if (name.empty()) name = "null";
        const bool stackable = obj && obj->m_stackable == 1;
        if ((stackable || c.m_objCount != 1) && c.m_objCount != -1)
            text = StringConstants::TAG_COLOUR(0xff9040) + name + StringConstants::TAG_COLOURCLOSE + " " + "x" +
                   m_client.NiceNumber(c.m_objCount);
        else
            text = name;
    }
    // Overrides whatever was chosen above, and drops the hover colour, while the server's answer
    // to a continue click is awaited.
    if (component == m_client.GetInterfaceTree().GetPauseContinueComponent()) {
        text = constants::text::pleasewait;
        colour = uint32_t(c.m_colour);
    }
    // Substitution runs on the final choice, so variables work in the active text as well as in
    // the normal one.
    if (!c.m_if3) text = m_client.SubstituteVars(text, c);
    font->DrawStringMultiline(text, x, y, c.m_renderWidth, c.m_renderHeight, int32_t(colour), c.m_textShadow ? 0 : -1,
                              255 - c.m_transparency, c.m_textXAlign, c.m_textYAlign, c.m_lineHeight, target);
}

// Picks what is written on an item picture: its count, its own sprite text or nothing. The count
// wins when both are possible.
shared_ptr<configdecoder::ObjSprite> InterfaceDraw::GetObjSprite(int32_t object, int32_t count, int32_t outline,
                                                                 int32_t shadowColour, int32_t numberMode) {
    shared_ptr<configdecoder::ObjType> record;
    if ((numberMode & NUMBER_SPRITE_TEXT) != 0) {
        record = configdecoder::ObjType::List(object);
        // A record of defaults stands for one the archive does not have.
        if (!record || record->m_id == -1) {
            record.reset();
            // Clearing the bit is what lets the test further down use the record without a null
            // check: while the bit is set, there is a record.
            numberMode &= ~NUMBER_SPRITE_TEXT;
        }
    }
    const bool stackable = record && record->m_stackable == 1;
    // A count of -1 never shows. A count of 1 shows only for a stackable item or when the mode
    // asks for it.
    const bool drawCount = (numberMode & NUMBER_COUNT) != 0 && count != -1 &&
                           (stackable || count != 1 || (numberMode & NUMBER_EVEN_ONE) != 0);
    using Text = configdecoder::SpriteTextType;
    if (!drawCount && (numberMode & NUMBER_SPRITE_TEXT) != 0 && !record->m_spriteText.empty())
        return configdecoder::ObjType::GetSprite(object, count, outline, shadowColour, Text::TEXT, false,
                                                 record->m_spriteText);
    return configdecoder::ObjType::GetSprite(object, count, outline, shadowColour, drawCount ? Text::COUNT : Text::NONE,
                                             false, "");
}

void InterfaceDraw::DrawGraphic(const Ptr& component, int32_t x, int32_t y, int32_t transparency,
                                int32_t drawIndex, const Clip& clip, graphics::Pix2D& target) {
    IfType& c = *component;
    const bool translucent = transparency != 0;
    const int32_t alpha = 255 - transparency;
    bool ready = true;
    // Older graphics are plotted at their natural size; tiling, turning and scaling belong to the
    // newer kind below.
    if (!c.m_if3) {
        const shared_ptr<graphics::Pix32> sprite = c.GetGraphic(m_client.GetIfActive(c), ready);
        if (sprite)
            target.PlotSprite(*sprite, x, y);
        else if (!ready)
            m_client.ComponentUpdated(component);
        return;
    }
    shared_ptr<graphics::Pix32> sprite;
    if (c.m_objId != -1) {
        // Item pictures are drawn by the software renderer from classic
        // models, whatever the scene uses: the version-7 switch is forced
        // off while the picture is fetched.
        const vd2lib::TempSetUsingHeptar classicModels(false);
        sprite = GetObjSprite(c.m_objId, c.m_objCount, c.m_outline, c.m_graphicShadow, c.m_objNumMode);
    } else {
        sprite = c.GetGraphic(false, ready);
    }
    if (!sprite && !ready) m_client.ComponentUpdated(component);
    const int32_t w = c.m_renderWidth, h = c.m_renderHeight;
    // Both sizes must be above zero because the tiling and scaling below divide by them.
    if (sprite && sprite->m_width > 0 && sprite->m_height > 0) {
        const int32_t sw = sprite->m_width, sh = sprite->m_height;
        if (c.m_tiling) {
            // Narrows the clip to the component so that tiles running over its right and bottom
            // edges are cut.
            target.SetSubClipping(x, y, x + w, y + h);
            // Rounded up so the last part is covered: a width of 100 with a sprite of 32 takes 4
            // columns, the last showing only 4 pixels.
            const int32_t columns = (w + sw - 1) / sw, rows = (h + sh - 1) / sh;
            for (int32_t i = 0; i < columns; ++i) {
                for (int32_t j = 0; j < rows; ++j) {
                    const int32_t tx = x + i * sw, ty = y + j * sh;
                    if (c.m_angle2d != 0)
                        target.PixelPerfectRotateScalePlotSprite(*sprite, tx + sw / 2, ty + sh / 2, c.m_angle2d, 4096);
                    else if (translucent)
                        target.TransPlotSprite(*sprite, tx, ty, alpha);
                    else
                        target.PlotSprite(*sprite, tx, ty);
                }
            }
            // Only the 2-D clip was narrowed, so the rasteriser's does not have to be set again.
            target.SetClipping(clip.x1, clip.y1, clip.x2, clip.y2);
        } else if (c.m_angle2d != 0) {
            // 4096 stands for natural size, and the width alone sets the scale: a sprite 32 wide
            // in a component 64 wide gives 8192, twice as large.
            target.PixelPerfectRotateScalePlotSprite(*sprite, x + w / 2, y + h / 2, c.m_angle2d, w * 4096 / sw);
        } else if (translucent) {
            // Turning is tested before transparency here, so this path sees upright sprites only.
            target.TransScalePlotSprite(*sprite, x, y, w, h, alpha);
        } else if (w == sw && h == sh) {
            // Equal sizes need no scaling, so the sprite is copied directly.
            target.PlotSprite(*sprite, x, y);
        } else {
            target.ScalePlotSprite(*sprite, x, y, w, h);
        }
    }
    if (c.m_overlayId >= 0) {
        DrawOverlay(c.m_overlayId, clip.x1, clip.y1, clip.x2, clip.y2, x, y, drawIndex);
        // DrawOverlay ran DrawLayer, which may have changed both clips.
        SetClips(target, clip);
    }
}

void InterfaceDraw::DrawModel(const Ptr& component, int32_t x, int32_t y, const Clip& clip) {
    // The model view picks its path: the software rasteriser, or with the
    // component's GPU flag the GPU toolkit's 3-D interface or the version-7
    // renderer, which take the caller's clip rectangle as the view.
    dash3d::SoftwarePix3D* pix3D = GetPix3D();
    const auto start = std::chrono::steady_clock::now();
    // The lit renderer is asked for only when the rasteriser exists, since that is also the proof
    // that m_renderer is not null.
    const bool drawn =
        InterfaceModelView::Draw(m_client, *component, x, y, clip.x1, clip.y1, clip.x2, clip.y2, pix3D,
                                 pix3D != nullptr ? m_renderer->GetWorldRenderer().GetModelLitRenderer() : nullptr);
    // Added up over the pass; the outermost DrawInterface turns the sum into one sample.
    m_passModelTime +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    if (!drawn) {
        ++m_passModels.notDrawn;
        return;
    }
    // The path is worked out again only to count the model under the renderer that drew it.
    switch (InterfaceModelView::ChoosePath(m_client, *component)) {
        case InterfaceModelView::Path::SOFTWARE: ++m_passModels.software; break;
        case InterfaceModelView::Path::GPU_TOOLKIT: ++m_passModels.gpuToolkit; break;
        case InterfaceModelView::Path::HEPTAR: ++m_passModels.heptar; break;
    }
}

void InterfaceDraw::DrawTooltip(const Ptr& component, int32_t x, int32_t y, const Clip& clip,
                                graphics::Pix2D& target) {
    InterfaceLoop& loop = m_client.GetInterfaceLoop();
    // Only the loop's current tooltip is drawn, and only once its hover delay has reached the
    // limit exactly.
    if (component != loop.GetTooltip() || loop.GetHoverDelayTicks() != loop.GetHoverDelayLimit()) return;
    const FontMap& fonts = m_client.GetAssetLoader().GetAssets().GetFontMap();
    // Tooltips use the first of the known fonts, not one of the component's, and wait silently
    // until it has been loaded.
    const auto found = fonts.find(AllFonts.front());
    if (found == fonts.end() || !found->second) return;
    const jstring::PixfontGeneric& font = *found->second;
    IfType& c = *component;
    const std::string text = m_client.SubstituteVars(c.m_text, c);
    std::vector<std::string> lines;
    // Splits at each break tag, whose 4 characters are skipped. Text without a tag gives one line,
    // and empty text gives one empty line, so the list is never empty.
    for (size_t start = 0;;) {
        const size_t br = text.find("<br>", start);
        lines.push_back(text.substr(start, br == std::string::npos ? std::string::npos : br - start));
        if (br == std::string::npos) break;
        start = br + 4;
    }
    const int32_t fontHeight = font.m_baseline;
    int32_t w = 0, h = 0;
    for (const std::string& line : lines) {
        // The box is as wide as its widest line. Each line takes the font height plus 1: two lines
        // at height 12 make 26.
        w = std::max(w, font.StringWid(line));
        h += fontHeight + 1;
    }
    // Sets the box's right edge 5 pixels inside the component's: x = 100, width 200 and text 80
    // wide give 209, and 209 + 86 = 295. The left limit is applied next and the clip's right edge
    // last, so staying on screen wins.
    int32_t bx = x + c.m_renderWidth - w - 11;
    if (bx < x + 5) bx = x + 5;
    if (bx + w + 6 > clip.x2) bx = clip.x2 - (w + 6);
    int32_t by = y + c.m_renderHeight + 5;
    // Near the bottom the box moves up, and may then cover part of the component.
    if (by + h + 7 > clip.y2) by = clip.y2 - (h + 7);
    target.FillRect(bx, by, w + 6, h + 7, TOOLTIP_BACKGROUND);
    target.DrawRect(bx, by, w + 6, h + 7, 0);
    int32_t baseline = by + fontHeight + 2;
    for (const std::string& line : lines) {
        font.DrawString(line, bx + 3, baseline, 0, -1, target);
        baseline += fontHeight + 1;
    }
}

void InterfaceDraw::DrawLine(IfType& c, int32_t x, int32_t y, int32_t transparency, graphics::Pix2D& target) {
    int32_t x1 = x, y1 = y, x2 = x + c.m_renderWidth, y2 = y + c.m_renderHeight;
    // The box only gives a falling diagonal; swapping the y values gives the rising one.
    if (c.m_lineDirection) std::swap(y1, y2);
    const uint32_t colour = uint32_t(c.m_colour);
    // Any width other than 1 goes through the rasteriser, which fills it opaque.
    if (c.m_lineWidth != 1)
        DrawLineWithStrokeWidth(x1, y1, x2, y2, colour, c.m_lineWidth);
    else if (transparency != 0)
        target.LineTrans(x1, y1, x2, y2, colour, 255 - transparency);
    else
        target.Line(x1, y1, x2, y2, colour);
}

// Turns the line into a four-cornered strip by moving both ends sideways by half the width, then
// fills it as two triangles.
void InterfaceDraw::DrawLineWithStrokeWidth(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
                                            int32_t width) {
    graphics::Pix2D* target = m_client.GetFrameComposer().GetFrameTarget();
    dash3d::SoftwarePix3D* pix3D = GetPix3D();
    if (target == nullptr || pix3D == nullptr) return;
    const int32_t dx = x2 - x1, dy = y2 - y1;
    const int32_t n = std::max(std::abs(dx), std::abs(dy));
    // A line of no length has no direction, and the divisions below would be by zero.
    if (n == 0) return;
    // Direction in 16.16 fixed point, scaled so that the longer axis is 65536 in size. The 64-bit
    // type keeps the shifted products from overflowing.
    const int64_t ux = int64_t(dx) * 65536 / n, uy = int64_t(dy) * 65536 / n;
    // The offset is the direction turned by a quarter, with the signs picked by which component is
    // larger. For dx = 10, dy = 0 and width 4 it is (0, -262144).
    const int64_t ox = int64_t(width) * (ux < uy ? -uy : uy);
    const int64_t oy = int64_t(width) * (ux < uy ? ux : -ux);
    // A shift by 17 undoes the 16 fraction bits and halves the width: -262144 becomes -2, so that
    // line reaches from 2 above to 2 below its centre.
    const auto a = [](int64_t v) { return int32_t(v >> 17); };
    const auto b = [](int64_t v) { return int32_t((v + 1) >> 17); };
    // The rasteriser works in the current clip rectangle's coordinates.
    const int32_t left = target->GetClipLeft(), top = target->GetClipTop();
    // Matches the rasteriser to the target's present clip. The corners below have the clip's left
    // and top taken off, so the two must come from the same rectangle.
    pix3D->SetClipping(left, top, target->GetClipRight(), target->GetClipBottom());
    pix3D->SetRenderClipping();
    // The corners run round the strip, p1 and p2 at the start and p3 and p4 at the end. Both
    // triangles share the edge from p1 to p3, so they meet without a gap between them.
    const int32_t p1x = x1 + a(ox) - left, p1y = y1 + a(oy) - top;
    const int32_t p2x = x1 - b(ox) - left, p2y = y1 - b(oy) - top;
    const int32_t p3x = x2 - b(ox) - left, p3y = y2 - b(oy) - top;
    const int32_t p4x = x2 + a(ox) - left, p4y = y2 + a(oy) - top;
    // Opaque like every other opaque write of the 2-D target.
    const uint32_t rgb = colour | 0xFF000000u;
    FlatHalf(*pix3D, p1x, p1y, p2x, p2y, p3x, p3y, rgb);
    FlatHalf(*pix3D, p1x, p1y, p3x, p3y, p4x, p4y, rgb);
}

void InterfaceDraw::DrawCircle(IfType& c, int32_t x, int32_t y, int32_t transparency, graphics::Pix2D& target) {
    const bool translucent = transparency != 0;
    const int32_t alpha = 255 - transparency;
    // The smaller side sets the radius: a box of 21 by 30 gives 10, which with the centre pixel
    // spans 21. The centre is measured from the top left, so spare room is left at the far side.
    const int32_t r = (std::min(c.m_renderWidth, c.m_renderHeight) - 1) / 2;
    const int32_t cx = x + r, cy = y + r;
    const uint32_t colour = uint32_t(c.m_colour);
    // Equal start and end angles mean the full circle, not an empty arc.
    const bool whole = c.m_arcStart == c.m_arcEnd;
    if (c.m_filled) {
        if (whole && translucent)
            target.FillCircleTrans(cx, cy, r, colour, alpha);
        else if (whole)
            target.FillCircle(cx, cy, r, colour);
        else if (translucent)
            target.FillSectorTrans(cx, cy, r, c.m_arcStart, c.m_arcEnd, colour, alpha);
        else
            target.FillSector(cx, cy, r, c.m_arcStart, c.m_arcEnd, colour);
    } else if (whole) {
        if (translucent)
            target.DrawCircleTrans(cx, cy, r, c.m_lineWidth, colour, alpha);
        else
            target.DrawCircle(cx, cy, r, c.m_lineWidth, colour);
    } else if (translucent) {
        target.DrawCircularArcTrans(cx, cy, r, c.m_arcStart, c.m_arcEnd, c.m_lineWidth, colour, alpha);
    } else {
        target.DrawCircularArc(cx, cy, r, c.m_arcStart, c.m_arcEnd, c.m_lineWidth, colour);
    }
}

void InterfaceDraw::DrawInputField(const Ptr& component, int32_t x, int32_t y, const Clip& clip,
                                   graphics::Pix2D& target) {
    IfType& c = *component;
    vd2lib::InputField* field = c.GetInputField();
    const vd2lib::InputFieldAppearance* look = c.GetInputFieldAppearance();
    TVK_ASSERT_MSG(field != nullptr && look != nullptr, "inputField != nullptr && appearance != nullptr");
    // Repeats the asserted condition so that nothing below is reached with a null pointer if
    // execution carries on past the assert.
    if (field == nullptr || look == nullptr || !field->HasFont()) return;
    bool ready = false;
    const shared_ptr<jstring::PixfontGeneric> font = c.GetFont(ready);
    if (!font) return;
    InputFieldLayoutParams layout;
    layout.x = x;
    layout.y = y;
    layout.width = c.m_renderWidth;
    layout.height = c.m_renderHeight;
    layout.scrollX = field->GetScrollX();
    layout.scrollY = field->GetScrollY();
    // Blinks on a count of 60, and only with the focus: the caret shows for 0 to 29 and is off for
    // 30 to 59, so a counter of 95 (35 after the remainder) hides it.
    layout.cursorVisible = field->HasFocus() && field->GetCaretBlinkCounter() % 60 < 30;
    // The renderer draws the caret at the start of its span.
    layout.selectionStart = field->GetCaret();
    // The field's fixed end goes in as the renderer's end, even when it lies before the caret; the
    // renderer sorts the two itself.
    layout.selectionEnd = field->GetSelectionStart();
    // The placeholder goes away as soon as the field has the focus, even before anything is typed.
    const bool placeholder = !field->HasFocus() && field->GetText().empty();
    InputFieldColourParams colours;
    colours.selectedTextColour = uint32_t(look->m_selectedTextColour);
    colours.selectionBackgroundColour = uint32_t(look->m_selectionBackgroundColour);
    colours.shadowColour = c.m_textShadow ? c.m_graphicShadow : -1;
    // The appearance's text colour belongs to the placeholder; typed text uses the component's own
    // colour.
    colours.textColour = uint32_t(placeholder ? look->m_textColour : c.m_colour);
    InputFieldRenderer::Draw(layout, colours, placeholder ? field->GetPlaceholder() : field->GetContents(), font.get(),
                             target);
    SetClips(target, clip);
}

void InterfaceDraw::DrawScrollbar(int32_t x, int32_t y, int32_t scrollPosition, int32_t height,
                                  int32_t scrollHeight) {
    graphics::Pix2D* target = m_client.GetFrameComposer().GetFrameTarget();
    if (target == nullptr) return;
    const Array<graphics::Pix8>& arrows = m_client.GetAssetLoader().GetAssets().GetScrollbarSprites();
    // Each arrow is plotted only if its sprite is present, so the track and thumb still work
    // without them.
    if (arrows.size() > 0) target->PlotSprite(arrows[0], x, y);
    if (arrows.size() > 1) target->PlotSprite(arrows[1], x, y + height - SCROLLBAR_WIDTH);
    target->FillRect(x, y + 16, 16, height - 32, SCROLLBAR_TRACK);
    // The caller only draws a bar for content taller than the bar.
    const int32_t range = std::max(scrollHeight - height, 1);
    // The thumb's share of the track equals the visible share of the content, but is at least 8 so
    // that it stays visible: height 200 and content 800 give 168 * 200 / 800 = 42.
    const int32_t t = std::max((height - 32) * height / std::max(scrollHeight, 1), 8);
    // Maps the scroll range onto the room the thumb has. In that example scroll 300 of 600 puts it
    // at y + 16 + 63, and scroll 600 at y + 142, where it ends at the lower arrow.
    const int32_t ty = y + 16 + scrollPosition * (height - 32 - t) / range;
    target->FillRect(x, ty, 16, t, SCROLLBAR_THUMB);
    // Light lines on the left and top, dark ones on the right and bottom, raise the thumb. The
    // dark ones are drawn last and win where they cross.
    target->VLine(x, ty, t, SCROLLBAR_LIGHT);
    target->VLine(x + 1, ty, t, SCROLLBAR_LIGHT);
    target->HLine(x, ty, 16, SCROLLBAR_LIGHT);
    target->HLine(x, ty + 1, 16, SCROLLBAR_LIGHT);
    target->VLine(x + 15, ty, t, SCROLLBAR_DARK);
    target->VLine(x + 14, ty + 1, t - 1, SCROLLBAR_DARK);
    target->HLine(x, ty + t - 1, 16, SCROLLBAR_DARK);
    target->HLine(x + 1, ty + t - 2, 15, SCROLLBAR_DARK);
}

// Fills in what the client itself decides for the character designer's components, just before
// DrawLayer reads their fields.
void InterfaceDraw::ClientComponent(IfType& c) {
    switch (c.m_contentType) {
        case CONTENT_BODY_GRAPHIC:
        case CONTENT_BODY_GRAPHIC_OTHER: {
            // The first such component met lends its normal and active pictures to both. They are
            // saved once, because later calls overwrite m_graphic and the original would be lost.
            if (!m_bodyGraphicsTaken) {
                m_bodyGraphicsTaken = true;
                m_bodyGraphics[0] = c.m_graphic;
                m_bodyGraphics[1] = c.m_activeGraphic;
                return;
            }
            const bool woman = m_client.GetInterfaceButtons().GetDesignModel().GetBodytype() == 1;
            // The two components always show opposite pictures: with body type 1 this kind takes
            // the first and the other kind the second, and with any other type the reverse.
            const bool first = c.m_contentType == CONTENT_BODY_GRAPHIC ? woman : !woman;
            c.m_graphic = m_bodyGraphics[first ? 0 : 1];
            return;
        }
        case CONTENT_DESIGN_HEAD:
        case CONTENT_DESIGN_HEAD_OTHER:
            c.m_modelXAngle = 150;
            // Swings the head from side to side between -256 and 256, one swing taking about 251
            // cycles. The mask turns a negative angle into its equal within 2048 steps: -100
            // becomes 1948.
            c.m_modelYAngle =
                int32_t(std::sin(double(m_client.GetGameSession().GetLoopCycle()) * 0.025) * 256.0) & 2047;
            c.m_modelType = InterfaceModelView::KIND_LOCAL_PLAYER;
            // The id tells the model view which of the two designer heads is wanted.
            c.m_modelId = c.m_contentType == CONTENT_DESIGN_HEAD ? 0 : 1;
            return;
        default:
            return;
    }
}

void InterfaceDraw::DrawDebugString(const std::string& text, int32_t x, int32_t y) {
    graphics::Pix2D* target = m_client.GetFrameComposer().GetFrameTarget();
    const shared_ptr<jstring::PixfontGeneric>& font = m_client.GetAssetLoader().GetAssets().GetFontP11();
    if (target == nullptr || !font) return;
    // x is the right end of the text, so lines of different lengths line up on the right.
    font->RightString(text, x, y, int32_t(DEBUG_TEXT_COLOUR), -1, *target);
}

}  // namespace tvk::quellmark
