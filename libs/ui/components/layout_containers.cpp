/*
 * Decodes, styles, arranges and draws container components, with the drawing of children gathered
 * in one helper that turns a content rectangle and a scroll position into calls on the interface
 * manager. Settings arrive from a packet, a style sheet or setters, and several of those paths
 * raise a layout flag. Panel and Grid act on that flag in UpdateLayout, which writes a position
 * and size into each child. Their MainDraw computes no placement of its own, so a changed setting
 * shows only after a layout pass. GroupBox and Layer do not place children; they narrow the
 * rectangle by margins and, for the group box, by the header.
 */
#include "ui/components/layout_containers.h"

#include <algorithm>
#include <cmath>

#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/fontmanager/font_manager.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "logger/logger.h"
#include "ui/stylesheets/style_sheet.h"

namespace tvk::ui {

namespace {

// The static then the dynamic children, scrolled, clipped to (x, y, w, h),
// then whatever the host links to this component.
void DrawChildren(const ComponentDependencies& deps, const ComponentCollectionBase& c, int32_t x, int32_t y, int32_t w,
                  int32_t h, float frameStep) {
    InterfaceManager* host = deps.m_interfaceManager;
    if (host == nullptr) return;
    // Scrolling moves the origin and leaves the clip where it is. With x at 100 and a horizontal
    // scroll of 40 the children are drawn from 60, while the clip still starts at 100 and hides
    // what has moved past that edge.
    const int32_t ox = x - c.GetScrollXPos(), oy = y - c.GetScrollYPos();
    const math::Rect<int> clip(x, y, w, h);
    if (!c.GetStaticChildrenWithOptionalRenderOrder().empty())
        host->DrawComponentList(c.GetStaticChildrenWithOptionalRenderOrder(), ox, oy, clip, frameStep);
    if (!c.GetDynamicChildrenWithOptionalRenderOrder().empty())
        host->DrawComponentList(c.GetDynamicChildrenWithOptionalRenderOrder(), ox, oy, clip, frameStep);
    // Linked content uses the same scrolled origin and clip, and is asked for even when both child
    // lists are empty.
    host->DrawLinkedContent(c.GetCombinedID(), ox, oy, clip, frameStep);
}

// The two reads are separate statements because C++ leaves the evaluation order of function
// arguments unspecified; nested inside the SetScrollSize call, width and height could be read in
// either order.
void ReadScrollSize(ComponentCollection& c, Packet& packet) {
    const int32_t w = packet.g2();
    const int32_t h = packet.g2();
    c.SetScrollSize(w, h);
}

}  // namespace

GroupBox::GroupBox() {
    m_headerText.SetTextHAlign(graphics::FontAlign::CENTRE);
    m_headerText.SetTextVAlign(graphics::FontAlign::CENTRE);
}

// The reads must keep the packet's field order. Fields are assigned as they are read, so a false
// return can leave the box partly updated. Ok() is tested before the text and sprites, and the &&
// chain stops at the first part that fails.
bool GroupBox::DecodeTypedComponentProperties(Packet& packet, int32_t version) {
    ReadScrollSize(*this, packet);
    // The byte is inverted: 1 means the box takes clicks itself, and any other value lets them
    // through.
    SetClickthrough(packet.g1() != 1);
    m_headerWidth = packet.g1();
    m_headerHeight = packet.g1();
    m_headerX = packet.g1();
    m_headerY = packet.g1();
    m_headerAlignment = HeaderAlignment(packet.g1());
    m_contentMargin = Margin(packet);
    DecodeTint(packet);
    return packet.Ok() && m_headerText.DecodeTextData(packet, version) &&
           m_headerBackground.DecodeSpriteData(packet, version) && m_contentBackground.DecodeSpriteData(packet, version);
}

void GroupBox::LoadStyleSheetVisuals(const StyleSheet& sheet) {
    LoadStyleSheetTint(sheet, "groupbox.tint.rgb", "groupbox.tint.alpha");
    sheet.LoadPropertyValueIfSet(m_headerX, FindStyleEntry("groupbox.header.offset.x"), true);
    sheet.LoadPropertyValueIfSet(m_headerY, FindStyleEntry("groupbox.header.offset.y"), true);
    sheet.LoadPropertyValueIfSet(m_headerWidth, FindStyleEntry("groupbox.header.width"), true);
    sheet.LoadPropertyValueIfSet(m_headerHeight, FindStyleEntry("groupbox.header.height"), true);
    // The alignment is an enum, so it is fetched as an integer and converted by hand. The number
    // is not range checked here; GetHeaderRect gives a value outside its three cases no alignment
    // shift.
    if (const auto a = sheet.GetPropertyValue<int32_t>(FindStyleEntry("groupbox.header.alignment"), true))
        m_headerAlignment = HeaderAlignment(*a);
    m_contentMargin.LoadFromStylesheet(FindStyleEntry("groupbox.content.margin.horizontal"), sheet);
    m_headerText.LoadStyleSheetTextData(FindStyleEntry("groupbox.header.text.font"), sheet);
    m_headerBackground.LoadStyleSheetSpriteData(FindStyleEntry("groupbox.header.background.sprite"), sheet);
    m_contentBackground.LoadStyleSheetSpriteData(FindStyleEntry("groupbox.content.background.sprite"), sheet);
}

void GroupBox::SetHeaderLayout(uint8_t width, uint8_t height, uint8_t x, uint8_t y, HeaderAlignment alignment) {
    m_headerWidth = width;
    m_headerHeight = height;
    m_headerX = x;
    m_headerY = y;
    m_headerAlignment = alignment;
    FlagLayoutDirty();
}

// Moves the pointer origin and the clip origin by the same amounts, so the two stay aligned. With
// a 30 high header at y 0 and a top margin of 4, both go down by 34.
void GroupBox::ConvertToInteractableArea(int32_t& x, int32_t& y, int32_t& clipX, int32_t& clipY, int32_t& clipW,
                                         int32_t& clipH) const {
    const Margin m = ContentMargin();
    x += m.Left();
    clipX += m.Left();
    y += m.Top() + GetContentHeaderOffset();
    clipY += m.Top() + GetContentHeaderOffset();
    clipW -= m.GetWidth();
    clipH -= m.GetHeight();
}

math::Rect<int> GroupBox::GetFrameRect(int32_t x, int32_t y) const {
    // The frame's top edge runs through the middle of the header, so the label straddles the
    // border. A header 30 high at y 0 gives d = 15: the frame starts 15 lower and is 15 shorter,
    // which keeps its bottom edge in place. A header at y 20 gives 15 - 20, and the clamp to 0
    // stops the frame from rising above the box.
    const int32_t d = std::max(0, int32_t(m_headerHeight) / 2 - int32_t(m_headerY));
    return {x, y + d, GetCurrentWidth(), GetCurrentHeight() - d};
}

math::Rect<int> GroupBox::GetHeaderRect(int32_t x, int32_t y) const {
    // m_headerX is added under every alignment, so it acts as an offset from the aligned position
    // and not as an absolute one.
    math::Rect<int> r(x + m_headerX, y + m_headerY, m_headerWidth, m_headerHeight);
    const Margin& edges = m_contentBackground.GetVisualMargin();
    // The header is aligned between the frame sprite's visual edges. For a box 300 wide with edges
    // of 10 on each side and a header of 100, LEFT adds 10, CENTRE adds 10 + (300 - 120) / 2 = 100
    // and RIGHT adds 300 - 110 = 190.
    switch (m_headerAlignment) {
        case LEFT: r.x += edges.Left(); break;
        case CENTRE: r.x += edges.Left() + (GetCurrentWidth() - (edges.GetWidth() + m_headerWidth)) / 2; break;
        case RIGHT: r.x += GetCurrentWidth() - (edges.Right() + m_headerWidth); break;
    }
    return r;
}

// Draws back to front: frame, children, then header label. The children's rectangle begins below
// the header and is narrowed by the content margin, or by the frame sprite's visual margin when no
// content margin is set. The frame needs the core, but the children are drawn without it.
void GroupBox::MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) {
    if (dependencies.m_core != nullptr) m_contentBackground.DrawStretched(*dependencies.m_core, GetFrameRect(x, y), GetRGBA());
    int32_t cx = x, cy = y + GetContentHeaderOffset(), cw = GetCurrentWidth(), ch = GetCurrentHeight() - GetContentHeaderOffset();
    ContentMargin().GetValidOr(0).ApplyTo(cx, cy, cw, ch);
    DrawChildren(dependencies, *this, cx, cy, cw, ch, frameStep);
    DrawLabel(dependencies, x, y);
}

void GroupBox::DrawLabel(const ComponentDependencies& dependencies, int32_t x, int32_t y) {
    if (dependencies.m_core == nullptr) return;
    graphics::MW7Core& core = *dependencies.m_core;
    math::Rect<int> r = GetHeaderRect(x, y);
    graphics::ClippingState clip(&core);
    core.SetClippingRectangle(r.x, r.y, r.width, r.height, false);
    // The text depends on the background: if the header sprite's draw call returns false, the
    // label is left out as well.
    if (!m_headerBackground.DrawStretched(core, r, GetRGBA())) return;
    if (dependencies.m_fontManager == nullptr || dependencies.m_fontHelpers == nullptr) return;
    const shared_ptr<graphics::Font>& font = dependencies.m_fontManager->GetFont(
        m_headerText.GetTextFontID(), graphics::SpriteAtlasManager::NullSpriteAtlas);
    if (!font) return;
    // From here r is the space inside the header sprite's border, so the text is laid out within
    // it. The clip set above still covers the whole header.
    m_headerBackground.GetVisualMargin().GetValidOr(0).ApplyTo(r.x, r.y, r.width, r.height);
    graphics::TextProperties props(font);
    m_headerText.PopulateTextProperties(props, GetRGBA(), GetAlpha());
    dependencies.m_fontHelpers->DrawStringMultiline(m_headerText.GetTextString(), r.x, r.y, r.width, r.height, nullptr,
                                                    props);
}

// The layout of the record depends on the version. Version -1 carries a click-through byte and no
// margin, versions 6 to 8 carry four 16-bit margin values, and 9 and up carry a Margin in its own
// encoding. Other versions below 6 carry the scroll size alone, and the margin then keeps its
// earlier value.
bool Layer::DecodeTypedComponentProperties(Packet& packet, int32_t version) {
    ReadScrollSize(*this, packet);
    if (version == -1) SetClickthrough(packet.g1() != 1);
    if (version >= 9) {
        m_contentMargin = Margin(packet);
    } else if (version >= 6) {
        // Each initialiser in the declaration is finished before the next starts, so the values
        // are read as left, top, right, bottom. Only the low eight bits are kept, so 260 would
        // become 4.
        const uint8_t l = uint8_t(packet.g2()), t = uint8_t(packet.g2()), r = uint8_t(packet.g2()), b = uint8_t(packet.g2());
        m_contentMargin = Margin(l, t, r, b);
    }
    return packet.Ok();
}

void Layer::MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) {
    const int32_t ix = x + m_contentMargin.Left(), iy = y + m_contentMargin.Top();
    const int32_t iw = GetCurrentWidth() - m_contentMargin.GetWidth(), ih = GetCurrentHeight() - m_contentMargin.GetHeight();
    // A diagnostic tint for layers that stop clicks. The switch is static, so it acts on all
    // layers at once, and the rectangle is queued before the children are drawn.
    if (m_showNoClickThroughLayers && !IsClickthrough() && dependencies.m_core != nullptr)
        dependencies.m_core->GetGUIManager().AddColouredRectangle(ix, iy, iw, ih, 0xFF0000AAu,
                                                                  graphics::GUIManager::BLEND_ALPHA);
    DrawChildren(dependencies, *this, ix, iy, iw, ih, frameStep);
}

void Layer::OnResizeAnimation() {
    // A layer built without a manager skips the request; the constructor's default is null.
    if (m_interfaceManager != nullptr) m_interfaceManager->RequestLayout(*this, false);
}

bool Panel::DecodeTypedComponentProperties(Packet& packet, int32_t) {
    ReadScrollSize(*this, packet);
    m_vertical = packet.g1() == 1;
    m_spacing = packet.g1();
    return packet.Ok();
}

void LaidOutCollection::LoadSpacing(const StyleSheet& sheet, const char* entry) {
    // The flag is raised only when the sheet supplies the entry, so a sheet without it causes no
    // new layout.
    if (sheet.LoadPropertyValueIfSet(m_spacing, FindStyleEntry(entry), true)) FlagLayoutDirty();
}

void LaidOutCollection::MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) {
    DrawChildren(dependencies, *this, x, y, GetCurrentWidth(), GetCurrentHeight(), frameStep);
}

// Adds up what the children of one list ask for, fixed parts and shares alike, plus the gaps
// between them along the stacking axis. Null children count neither as size nor as a gap: three
// real children with a spacing of 4 add 8.
UIPoint Panel::RequiredSize(const ComponentContainers& list) const {
    UIPoint total;
    int32_t n = 0;
    for (const ComponentContainer& child : list) {
        if (!child.GetComponent()) continue;
        total.Accumulate(child.GetComponent()->CalculateSize());
        ++n;
    }
    if (n > 1) (m_vertical ? total.y : total.x) += (n - 1) * m_spacing;
    return total;
}

// Works in two passes: the first totals fixed lengths and shares over both lists, the second hands
// out what is left. Take a vertical panel 310 high with spacing 10 and three children in one list:
// A fixed at 50, B with share 1, C with share 3. The total is 50 + 20 = 70, R is 240, and B gets
// 60 and C 180. They start at 0, 60 and 130, and C ends at 310.
bool Panel::UpdateLayout(bool force) {
    if (!force && !m_layoutDirty) return false;
    const ComponentContainers& statics = GetStaticChildrenWithOptionalRenderOrder();
    const ComponentContainers& dynamics = GetDynamicChildrenWithOptionalRenderOrder();
    // With no children the flag stays set, so the next unforced call gets past the first check and
    // can lay out children added in between.
    if (statics.empty() && dynamics.empty()) return true;
    // A scroll size, where one is set, replaces the visible size as the space to fill, separately
    // for each axis.
    const int32_t W = GetScrollWidth() != 0 ? GetScrollWidth() : GetCurrentWidth();
    const int32_t H = GetScrollHeight() != 0 ? GetScrollHeight() : GetCurrentHeight();
    UIPoint T = RequiredSize(statics);
    T.Accumulate(RequiredSize(dynamics));
    const int32_t R = m_vertical ? H - T.y : W - T.x;
    // When no child has a share the sum is zero. Using 1 avoids dividing by zero below, and the
    // shares still come out as 0 because each child's own factor is 0.
    if (T.fx == 0.0f) T.fx = 1.0f;
    if (T.fy == 0.0f) T.fy = 1.0f;
    int32_t cursor = 0;
    for (const ComponentContainers* list : {&statics, &dynamics})
        for (const ComponentContainer& container : *list) {
            Component* child = container.GetComponent().get();
            if (child == nullptr) continue;
            const UIPoint S = child->CalculateSize();
            const UIPoint P = child->CalculatePosition();
            if (m_vertical) {
                // A child that asks for no width at all, neither fixed nor relative, is stretched
                // to the panel's full width.
                const float rx = S.fx == 0.0f && S.x == 0 ? 1.0f : S.fx;
                // The height has to be set before the width, because the aspect ratio branch reads
                // the new height back. At height 60 and a ratio of 16 to 9 the width is 60 * 16 /
                // 9 = 106; multiplying first keeps the integer division from dropping the fraction
                // early.
                child->SetCurrentHeight(S.y + int32_t(S.fy * float(R) / T.fy));
                child->SetCurrentWidth(child->GetModeWidth() == ComponentSizeMode::ASPECTRATIO
                                           ? child->GetCurrentHeight() * child->GetAspectRatioWidth() /
                                                 std::max(1, child->GetAspectRatioHeight())
                                           : S.x + int32_t(rx * float(W)));
                child->SetCurrentX(P.x + int32_t(P.fx * float(W)));
                // Along the stacking axis the running cursor decides the position, and the child's
                // own y is ignored.
                child->SetCurrentY(cursor);
                cursor += child->GetCurrentHeight() + m_spacing;
            } else {
                // The same steps with the axes swapped, so here the width comes first and an
                // aspect ratio height follows from it.
                const float ry = S.fy == 0.0f && S.y == 0 ? 1.0f : S.fy;
                child->SetCurrentWidth(S.x + int32_t(S.fx * float(R) / T.fx));
                child->SetCurrentHeight(child->GetModeHeight() == ComponentSizeMode::ASPECTRATIO
                                            ? child->GetCurrentWidth() * child->GetAspectRatioHeight() /
                                                  std::max(1, child->GetAspectRatioWidth())
                                            : S.y + int32_t(ry * float(H)));
                child->SetCurrentX(cursor);
                child->SetCurrentY(P.y + int32_t(P.fy * float(H)));
                cursor += child->GetCurrentWidth() + m_spacing;
            }
        }
    m_layoutDirty = false;
    return true;
}

bool Grid::DecodeTypedComponentProperties(Packet& packet, int32_t) {
    ReadScrollSize(*this, packet);
    m_spacing = packet.g1();
    // These two values are cell sizes or cell counts, depending on the mode byte that follows
    // them. They are stored unchecked; UpdateLayout falls back to 1 when either is below 1.
    m_cellDataX = packet.g2();
    m_cellDataY = packet.g2();
    m_cellSizeMode = packet.g1() == 1;
    return packet.Ok();
}

void Grid::SetGridParams(bool cellSizeMode, int32_t cellDataX, int32_t cellDataY) {
    TVK_ASSERT_MSG(cellDataX > 0, "cellDataX > 0");
    TVK_ASSERT_MSG(cellDataY > 0, "cellDataY > 0");
    // Repeating the current parameters leaves the flag alone, so a caller may set them every frame
    // without forcing a layout.
    if (cellSizeMode == m_cellSizeMode && cellDataX == m_cellDataX && cellDataY == m_cellDataY) return;
    m_cellSizeMode = cellSizeMode;
    m_cellDataX = cellDataX;
    m_cellDataY = cellDataY;
    FlagLayoutDirty();
}

// Counts the cells that fit with a gap before, between and after them. A total of 100 with spacing
// 5 and cells of 14 gives 95 / 19 = 5, and 5 * 14 + 6 * 5 is 100 again. The added 0.001 keeps a
// quotient that rounds to just under a whole number from losing a cell.
int32_t Grid::CellCount(int32_t total, int32_t spacing, int32_t cell) {
    return int32_t(std::floor(float(total - spacing) / float(cell + spacing) + 0.001f));
}

// Each cell gives up one spacing from its equal slice: 100 over 4 cells with spacing 5 is 25 - 5 =
// 20. The count must not be zero.
int32_t Grid::CellSize(int32_t total, int32_t spacing, int32_t count) { return total / count - spacing; }

int32_t Grid::GetCellWidth() const {
    return m_cellSizeMode ? m_cellDataX : CellSize(std::max(GetCurrentWidth(), GetScrollWidth()), m_spacing, m_cellDataX);
}
int32_t Grid::GetCellHeight() const {
    return m_cellSizeMode ? m_cellDataY : CellSize(std::max(GetCurrentHeight(), GetScrollHeight()), m_spacing, m_cellDataY);
}
int32_t Grid::GetNumColumns() const {
    return m_cellSizeMode ? CellCount(std::max(GetCurrentWidth(), GetScrollWidth()), m_spacing, m_cellDataX) : m_cellDataX;
}
int32_t Grid::GetNumRows() const {
    return m_cellSizeMode ? CellCount(std::max(GetCurrentHeight(), GetScrollHeight()), m_spacing, m_cellDataY) : m_cellDataY;
}

// The outer size for a given number of cells, with a gap on both outer sides: 4 columns of 20 with
// spacing 5 need 5 + 4 * 25 = 105. GetCellEstimate goes the other way, (105 - 5) / 25 = 4. A zero
// argument is logged and yields {0, 0}.
std::pair<uint16_t, uint16_t> Grid::GetSizeEstimate(uint16_t cellWidth, uint16_t cellHeight, uint8_t columns,
                                                    uint8_t rows, uint8_t spacing) {
    if (cellWidth == 0 || cellHeight == 0 || columns == 0 || rows == 0) {
        LOG_WARN("Attempting to estimate size using invalid params (size=(%u,%u) | count=(%u,%u) | spacing=%u)",
                 uint32_t(cellWidth), uint32_t(cellHeight), uint32_t(columns), uint32_t(rows), uint32_t(spacing));
        return {0, 0};
    }
    return {uint16_t(spacing + columns * (cellWidth + spacing)), uint16_t(spacing + rows * (cellHeight + spacing))};
}

std::pair<uint8_t, uint8_t> Grid::GetCellEstimate(uint16_t gridWidth, uint16_t gridHeight, uint16_t cellWidth,
                                                  uint16_t cellHeight, uint8_t spacing) {
    if (gridWidth == 0 || gridHeight == 0 || cellWidth == 0 || cellHeight == 0) {
        LOG_WARN("Attempting to estimate cells using invalid params (grid size=(%u,%u) | cell size=(%u,%u) | spacing=%u)",
                 uint32_t(gridWidth), uint32_t(gridHeight), uint32_t(cellWidth), uint32_t(cellHeight), uint32_t(spacing));
        return {0, 0};
    }
    return {uint8_t(CellCount(gridWidth, spacing, cellWidth)), uint8_t(CellCount(gridHeight, spacing, cellHeight))};
}

bool Grid::UpdateLayout(bool force) {
    if (!force && !m_layoutDirty) return false;
    const ComponentContainers& statics = GetStaticChildrenWithOptionalRenderOrder();
    const ComponentContainers& dynamics = GetDynamicChildrenWithOptionalRenderOrder();
    if (statics.empty() && dynamics.empty()) return true;
    // Counts below 1 would divide by zero in CellSize. The replacement is stored in the members,
    // so the error is not logged again on the next layout.
    if (m_cellDataX < 1 || m_cellDataY < 1) {
        LOG_ERROR("Attempting to generate layout for an invalid grid (%dx%d %s) - reverting to a single cell grid",
                  m_cellDataX, m_cellDataY, m_cellSizeMode ? "cell size" : "cells");
        m_cellDataX = 1;
        m_cellDataY = 1;
    }
    const int32_t W = GetScrollWidth() != 0 ? GetScrollWidth() : GetCurrentWidth();
    const int32_t H = GetScrollHeight() != 0 ? GetScrollHeight() : GetCurrentHeight();
    int32_t cellW, cellH, columns, rows;
    if (m_cellSizeMode) {
        cellW = m_cellDataX;
        cellH = m_cellDataY;
        columns = CellCount(W, m_spacing, cellW);
        rows = CellCount(H, m_spacing, cellH);
    } else {
        columns = m_cellDataX;
        rows = m_cellDataY;
        cellW = CellSize(W, m_spacing, columns);
        cellH = CellSize(H, m_spacing, rows);
    }
    // Centres the block of cells by halving what it leaves over. A width of 100 with 4 columns of
    // 20 and spacing 5 uses 95, leaving 5 and an offset of 2. The extra m_spacing makes up for the
    // gap counted after the last column.
    const int32_t offX = int32_t(uint32_t(W + m_spacing - (cellW + m_spacing) * columns) >> 1);
    const int32_t offY = int32_t(uint32_t(H + m_spacing - (cellH + m_spacing) * rows) >> 1);
    int32_t column = 0, row = 0;
    // Cells are filled row by row, and the dynamic children carry on where the static ones stop.
    // With 3 columns the fifth child lands in column 1, row 1. A null child takes no cell.
    for (const ComponentContainers* list : {&statics, &dynamics})
        for (const ComponentContainer& container : *list) {
            Component* child = container.GetComponent().get();
            if (child == nullptr) continue;
            if (row >= rows) {  // full: parked
                child->SetCurrentX(0);
                child->SetCurrentY(0);
                child->SetCurrentWidth(100);
                child->SetCurrentHeight(100);
                continue;
            }
            const UIPoint S = child->CalculateSize();
            const UIPoint P = child->CalculatePosition();
            // Relative sizes and positions refer to the cell and not to the grid, so a share of 1
            // fills the cell. The aspect ratio step corrects the size just set and therefore has
            // to follow both calls.
            child->SetCurrentWidth(S.x + int32_t(S.fx * float(cellW)));
            child->SetCurrentHeight(S.y + int32_t(S.fy * float(cellH)));
            child->ApplyAspectRatioSize();
            child->SetCurrentX(offX + P.x + (m_spacing + cellW) * column + int32_t(P.fx * float(cellW)));
            child->SetCurrentY(offY + P.y + (m_spacing + cellH) * row + int32_t(P.fy * float(cellH)));
            if (++column == columns) {
                column = 0;
                ++row;
            }
        }
    m_layoutDirty = false;
    return true;
}

}  // namespace tvk::ui
