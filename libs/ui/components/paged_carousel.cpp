/*
 * Lays out, animates and draws a row of pages around an active one, with a button at either side.
 * Clicks and wheel steps end in MovePages, which adds to m_pageTransition and changes the active
 * page; MainDraw then runs UpdateAnimations, which brings the transition back to 0 and forces a
 * new layout on the way. UpdateLayout writes the children's coordinates and records each page's
 * corner in m_pagePositions. Drawing computes its own page rectangles and subtracts that recorded
 * corner to get the origin for the children, so the two must stay in step. MeasureStrip supplies
 * the page widths to both.
 */
#include "ui/components/paged_carousel.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "logger/logger.h"
#include "math/scalar/scalar.h"
#include "ui/components/component_dependencies.h"
#include "ui/stylesheets/style_sheet.h"

namespace tvk::ui {

namespace {

// A page's pixels. A scale the record allows but so near 0 that a page
// would be wider than any layout (or no number at all) saturates: an int
// cannot hold it, and a layout past 2^24 pixels shows nothing more.
constexpr int32_t kPixelLimit = 16777216;
// NaN passes through std::clamp, and casting it to int is undefined, so it is caught first. Other
// values round toward zero: 2.9 gives 2 and -2.9 gives -2.
int32_t Trunc(float v) {
    constexpr float kLimit = float(kPixelLimit);
    if (std::isnan(v)) return 0;
    return int32_t(std::clamp(v, -kLimit, kLimit));
}

// Sums of pages and spacings, saturated at the same limit as one page: 255
// pages at the limit, or as many spacings, would pass what an int holds.
int32_t Pixels(int64_t v) { return int32_t(std::clamp<int64_t>(v, -kPixelLimit, kPixelLimit)); }
// Widening x first makes both additions 64-bit. Spacing may be negative, which lets pages overlap:
// x 100, width 200 and spacing -10 give 290.
int32_t NextPageX(int32_t x, int32_t width, int32_t spacing) { return Pixels(int64_t(x) + width + spacing); }

}  // namespace

PagedCarousel::PagedCarousel(InterfaceManager* manager) : PagedLayer(manager) {
    SetEnabled(true);
    SetClickthrough(false);
    m_pagePositions.resize(m_pages.size());
}

// MarginType has no named values, so the raw number selects the slot. Callers must expect null for
// numbers other than 0 and 2.
const Margin* PagedCarousel::MarginSlot(MarginType type) const {
    if (uint8_t(type) == 0) return &m_contentMargin;
    if (uint8_t(type) == 2) return &m_pageMargin;
    return nullptr;
}

// The reads follow the record's byte order and cannot be rearranged. A false return can come after
// fields have been overwritten, so a refused component must not be used.
bool PagedCarousel::DecodeTypedComponentProperties(Packet& packet, int32_t version) {
    SetEnabled(packet.g1() == 1);
    const uint8_t staticPages = packet.g1();
    const uint8_t current = packet.g1();
    const uint32_t mode = packet.g1();
    // Checked before the mode is judged, so that a record that ends early is not reported as one
    // with a bad display mode.
    if (!packet.Ok()) return false;
    if (mode != uint32_t(ButtonDisplayMode::SIDES)) {
        // The sides are the only placement the drawing knows.
        LOG_ERROR("Paged carousel with button display mode %u; the definition is refused", mode);
        return false;
    }
    ReadPages(staticPages, current);
    m_displayMode = ButtonDisplayMode::SIDES;
    m_fadeSize = uint16_t(packet.g2());
    m_pageSpacing = packet.g1s();
    m_buttonWidth = uint16_t(packet.g2());
    m_buttonHeight = uint16_t(packet.g2());
    m_buttonOffset = uint16_t(packet.g2());
    m_nonSelectedPageVisibility = packet.gFloat();
    m_nonSelectedPageScale = packet.gFloat();
    m_nonSelectedPageAllowInput = packet.g1() == 1;
    m_contentMargin = Margin(packet);
    m_pageMargin = Margin(packet);
    DecodeTint(packet);
    if (!packet.Ok()) return false;
    // The finite tests are needed because NaN compares false with both bounds and would otherwise
    // pass.
    if (!std::isfinite(m_nonSelectedPageVisibility) || m_nonSelectedPageVisibility < 0.0f ||
        m_nonSelectedPageVisibility > 255.0f || !std::isfinite(m_nonSelectedPageScale) || m_nonSelectedPageScale <= 0.0f) {
        // The strip's widths divide by both; a page count would come from the first.
        LOG_ERROR("Paged carousel with page visibility %f and scale %f; the definition is refused",
                  double(m_nonSelectedPageVisibility), double(m_nonSelectedPageScale));
        return false;
    }
    if (!m_buttonSprite.DecodeSpriteData(packet, version) || !m_background.DecodeSpriteData(packet, version) ||
        !m_entryBackground.DecodeSpriteData(packet, version))
        return false;
    GetStaticChildren().reserve(size_t(10) * m_pages.size());
    OnPageCountChanged();
    FlagLayoutDirty();
    return true;
}

void PagedCarousel::LoadStyleSheetVisuals(const StyleSheet& sheet) {
    const auto entry = [](const char* name) { return FindStyleEntry(name); };
    sheet.LoadPropertyValueIfSet(m_fadeSize, entry("pagedcarousel.fadesize"), true);
    sheet.LoadPropertyValueIfSet(m_pageSpacing, entry("pagedcarousel.pagespacing"), true);
    sheet.LoadPropertyValueIfSet(m_buttonWidth, entry("pagedcarousel.button.width"), true);
    sheet.LoadPropertyValueIfSet(m_buttonHeight, entry("pagedcarousel.button.height"), true);
    sheet.LoadPropertyValueIfSet(m_buttonOffset, entry("pagedcarousel.button.offset"), true);
    sheet.LoadPropertyValueIfSet(m_nonSelectedPageVisibility, entry("pagedcarousel.nonselectedpage.visibility"), true);
    sheet.LoadPropertyValueIfSet(m_nonSelectedPageScale, entry("pagedcarousel.nonselectedpage.scale"), true);
    sheet.LoadPropertyValueIfSetU8AsBool(m_nonSelectedPageAllowInput, entry("pagedcarousel.nonselectedpage.allowinput"),
                                         true);
    // The test is for presence, not value, so an alpha of 0 set by the sheet still takes effect.
    if (const auto a = sheet.GetPropertyValue<uint8_t>(entry("pagedcarousel.tint.alpha"), true)) SetAlpha(*a);
    if (const auto rgb = sheet.GetPropertyValue<uint32_t>(entry("pagedcarousel.tint.rgb"), true)) SetRGB(*rgb);
    // The horizontal entry serves as the base: Margin::LoadFromStylesheet reads it and the five
    // identifiers after it, so those six style entries must stay consecutive.
    m_contentMargin.LoadFromStylesheet(entry("pagedcarousel.body.margin.horizontal"), sheet);
    m_pageMargin.LoadFromStylesheet(entry("pagedcarousel.page.margin.horizontal"), sheet);
    m_buttonSprite.LoadStyleSheetSpriteData(entry("pagedcarousel.button.sprite"), sheet);
    m_background.LoadStyleSheetSpriteData(entry("pagedcarousel.background.sprite"), sheet);
    m_entryBackground.LoadStyleSheetSpriteData(entry("pagedcarousel.entrybackground.sprite"), sheet);
    FlagLayoutDirty();
}

// No layout is flagged, because button rectangles are computed from these fields on each logic and
// draw call. MainDraw asserts that the mode is SIDES.
void PagedCarousel::SetupButtons(uint16_t width, uint16_t height, ButtonDisplayMode mode) {
    m_buttonWidth = width;
    m_buttonHeight = height;
    m_displayMode = mode;
}

// Visibility, scale and spacing feed MeasureStrip, so the stored positions must be rebuilt. The
// scale must be above 0 and the visibility not negative, since MeasureStrip divides by (2 *
// visibility + 1) * scale.
void PagedCarousel::SetPageVisuals(float visibility, float scale, int32_t spacing, uint16_t fadeSize) {
    m_nonSelectedPageVisibility = visibility;
    m_nonSelectedPageScale = scale;
    m_pageSpacing = spacing;
    m_fadeSize = fadeSize;
    FlagLayoutDirty();
}

// ---- moving between pages ----

uint8_t PagedCarousel::WrapActivePageOffset(int32_t offset) const {
    TVK_ASSERT_MSG(GetPageCount() > 0, "GetPageCount() > 0");
    TVK_ASSERT_MSG(offset >= -0xFF && offset <= 0xFF, "(offset >= -0xFF) && (offset <= 0xFF)");
    // Keeps the modulo defined when there are no pages and the assertion does not stop execution.
    const int32_t n = std::max<int32_t>(GetPageCount(), 1);
    // The remainder takes the sign of the dividend, so a negative one is lifted by n. With 5 pages
    // and page 1 active, offset -3 gives -2 and then page 3; offset 4 gives 5 % 5, page 0.
    const int32_t i = (int32_t(m_currentPage) + offset) % n;
    return uint8_t(i < 0 ? i + n : i);
}

// Adding delta to the transition keeps the picture still at the moment of the change: after a move
// of 1 the new page is drawn one stride to the right, where it stood as a neighbour, and slides in
// from there. Quick moves add up. The early return is needed because WrapActivePageOffset requires
// a page.
void PagedCarousel::MovePages(int32_t delta) {
    if (m_pages.empty()) return;
    m_pageTransition += float(delta);
    SetActivePage(WrapActivePageOffset(delta));
}

void PagedCarousel::ApplyScroll(float amount) {
    float r = m_scrollRemainder + amount;
    for (; r >= 1.0f; r -= 1.0f) MovePages(1);
    for (; r <= -1.0f; r += 1.0f) MovePages(-1);
    m_scrollRemainder = r;
}

void PagedCarousel::MainLogic(const ComponentDependencies& dependencies, int32_t x, int32_t y, bool pressed, bool held,
                              bool mouseOver, bool) {
    if (!IsEnabled()) return;
    const Margin m = ContentMargin();
    // Centres the button in the height left by the margins: height 200, top 10, bottom 30 and
    // button 40 give 10 + 120 / 2 = 70. DrawButtons uses the same formula, so change both together
    // or clicks will miss the drawn button.
    const int32_t by = m.Top() + (GetCurrentHeight() - m.GetHeight() - int32_t(m_buttonHeight)) / 2;
    const math::Vector2T<float> pointer(dependencies.m_mouse.m_x - float(x), dependencies.m_mouse.m_y - float(y));
    // Both buttons are updated before either result is acted on, so each sees this frame's mouse
    // state whatever the other reports.
    const bool previous = bool(m_previousButton.UpdateLogic(pointer, m_buttonOffset, by, m_buttonWidth, m_buttonHeight,
                                                            mouseOver, pressed, held));
    const bool next = bool(m_nextButton.UpdateLogic(pointer, GetCurrentWidth() - m_buttonWidth - m_buttonOffset, by,
                                                    m_buttonWidth, m_buttonHeight, mouseOver, pressed, held));
    if (previous) MovePages(-1);
    if (next) MovePages(1);
    // One wheel step is worth a fifth of a page; ApplyScroll collects the steps.
    if (mouseOver) ApplyScroll(float(dependencies.m_mouse.m_wheel) * 0.2f);
}

// Must run while m_currentPage still names the page being left. Disabling comes before enabling,
// so a change to the page already active ends with its components enabled. Outside single-page
// mode the flags are not touched.
void PagedCarousel::OnActivePageChanging(uint8_t page) {
    if (!IsSinglePageCarousel()) return;
    PageData& leaving = Page(m_currentPage);
    UpdateComponentListForceDisabled(leaving.m_staticComponents, true);
    UpdateComponentListForceDisabled(leaving.m_dynamicComponents, true);
    PageData& coming = Page(page);
    UpdateComponentListForceDisabled(coming.m_staticComponents, false);
    UpdateComponentListForceDisabled(coming.m_dynamicComponents, false);
}

void PagedCarousel::UpdateComponentListForceDisabled(const ComponentContainers& list, bool disabled) {
    for (const ComponentContainer& c : list)
        if (c.GetComponent()) c->SetForceDisabled(disabled);
}

// A disabled carousel holds its transition where it stands.
void PagedCarousel::UpdateAnimations(float frameStep) {
    if (!IsEnabled()) return;
    if (m_pageTransition < 0.0f) {
        // The bound at 0 prevents overshoot: -0.1 with a step of 0.3 ends at 0, not 0.2. The
        // layout is forced because a changing transition does not set the dirty flag, and the step
        // that reaches 0 also writes the resting positions.
        m_pageTransition = std::min(m_pageTransition + TRANSITION_SPEED * frameStep, 0.0f);
        UpdateLayout(true);
    } else if (m_pageTransition > 0.0f) {
        m_pageTransition = std::max(m_pageTransition - TRANSITION_SPEED * frameStep, 0.0f);
        UpdateLayout(true);
    }
    m_previousButton.UpdateAnimations(frameStep);
    m_nextButton.UpdateAnimations(frameStep);
}

// ---- layout ----

PagedCarousel::Strip PagedCarousel::MeasureStrip(int32_t width) const {
    // Visibility counts the neighbours shown on either side, with a fraction for a partly shown
    // outermost page. For width 1000, visibility 1.5, scale 0.5 and spacing 10: fraction 0.5,
    // sides 2, w = 1000 - 40 = 960, selected = 960 / (4 * 0.5) = 480, other = 480 / 3 = 160.
    const float v = m_nonSelectedPageVisibility, s = m_nonSelectedPageScale;
    Strip strip;
    strip.fraction = std::fmod(v, 1.0f);
    strip.sides = Trunc(v) + (strip.fraction > 0.0f ? 1 : 0);
    const int32_t w = Pixels(int64_t(width) - int64_t(strip.sides) * m_pageSpacing * 2);
    strip.selected = Trunc(float(w) / ((2.0f * v + 1.0f) * s));
    // Without visible neighbours the divisor would be 0, so their width is set to 0 instead.
    strip.other = v > 0.0f ? Trunc(float(w - strip.selected) / (2.0f * v)) : 0;
    return strip;
}

// r is the signed distance from the centre in pages; from one page away the size no longer
// changes. With widths 480 and 160, height 200 and scale 0.5, r = 0.25 gives 400 by 175.
std::pair<int32_t, int32_t> PagedCarousel::InterpolatedSize(float r, const Strip& s, int32_t height) const {
    const int32_t small = Trunc(float(height) * m_nonSelectedPageScale);
    if (r >= 1.0f || r <= -1.0f) return {s.other, small};
    const float a = std::fabs(r);
    return {math::Lerp(s.selected, s.other, a), math::Lerp(height, small, a)};
}

void PagedCarousel::UpdateComponentListLayout(const ComponentContainers& list, int32_t x, int32_t y, int32_t w,
                                              int32_t h) {
    // Shrinks the local copies only, so the corner that UpdatePageLayout records stays the outer
    // one.
    PageMargin().ApplyTo(x, y, w, h);
    for (const ComponentContainer& c : list) {
        if (!c.GetComponent()) continue;
        Component& child = *c.GetComponent();
        const UIPoint size = child.CalculateSize(), pos = child.CalculatePosition();
        // Sizes and positions combine a fixed pixel part with a share of the page: 20 pixels plus
        // 0.5 of a 300 pixel page make 170.
        child.SetCurrentWidth(size.x + Trunc(float(w) * size.fx));
        child.SetCurrentHeight(size.y + Trunc(size.fy * float(h)));
        child.SetCurrentX(x + pos.x + Trunc(float(w) * pos.fx));
        child.SetCurrentY(pos.y + y + Trunc(pos.fy * float(h)));
        // Comes after the new size and position are set, because a collection has to arrange its
        // own children within them.
        if (child.IsComponentCollection() && m_interfaceManager != nullptr)
            m_interfaceManager->RequestLayout(child, true);
    }
}

void PagedCarousel::UpdatePageLayout(uint8_t page, int32_t x, int32_t y, int32_t w, int32_t h) {
    UpdateComponentListLayout(m_pages[page].m_staticComponents, x, y, w, h);
    UpdateComponentListLayout(m_pages[page].m_dynamicComponents, x, y, w, h);
    // Drawing subtracts this corner from the page's place on screen. If it differed from the x and
    // y given to the children, they would be drawn shifted.
    m_pagePositions[page] = {x, y};
}

// Returns whether a layout was done. The transition passes force, as it moves pages without
// marking the layout dirty.
bool PagedCarousel::UpdateLayout(bool force) {
    if (!force && !m_layoutDirty) return false;
    m_pagePositions.resize(m_pages.size());
    const Margin m = ContentMargin();
    int32_t W = GetCurrentWidth(), H = GetCurrentHeight();
    if (m_background.IsSpriteValid()) {
        W -= m.GetWidth();
        H -= m.GetHeight();
    }
    const int32_t sp = m_pageSpacing;
    const int32_t count = GetPageCount();
    if (IsSinglePageCarousel()) {
        for (int32_t i = 0; i < count; ++i) {
            // In single-page mode the pages share one rectangle and differ only in being disabled.
            // The y is 0 because DrawActivePage subtracts just the stored x.
            UpdatePageLayout(uint8_t(i), Pixels(int64_t(sp) + m.Left()), 0, Pixels(int64_t(W) - 2 * int64_t(sp)), H);
            const bool disabled = i != m_currentPage;
            UpdateComponentListForceDisabled(m_pages[size_t(i)].m_staticComponents, disabled);
            UpdateComponentListForceDisabled(m_pages[size_t(i)].m_dynamicComponents, disabled);
        }
    } else if (count > 0) {
        const Strip s = MeasureStrip(W);
        const float t = m_pageTransition;
        const int32_t small = Trunc(float(H) * m_nonSelectedPageScale);
        // A partly shown outermost page starts left of the content: with fraction 0.5, neighbour
        // width 160 and no transition or margin, 80 - 160 puts it at -80, leaving its right half
        // in view.
        int32_t x = Trunc(s.fraction * float(s.other)) + Trunc(t * float(s.other)) -
                    (s.fraction > 0.0f ? s.other : 0) + m.Left();
        for (int32_t i = 0; i < count; ++i) {
            // Goes from the leftmost slot to the right, wrapping round: with 5 pages, page 0
            // active and one neighbour a side, the order is 4, 0, 1, 2, 3.
            const uint8_t p = WrapActivePageOffset(std::clamp(i - s.sides, -0xFF, 0xFF));
            std::pair<int32_t, int32_t> size;
            if (t != 0.0f) {
                float r = float(int32_t(p) - int32_t(m_currentPage)) + t;
                // Handles the step forward from the last page to the first, where the plain index
                // distance would shrink the leaving page at once. With 5 pages, p = 4 and t = 1,
                // fmod(5 - 1, 4) is 0, the full size; t = 0.5 gives 0.5, and r approaches 1 as t
                // runs out. The count test avoids a divisor of 0.
                if (p == count - 1 && m_currentPage == 0 && t > 0.0f && t <= 1.0f && count > 1)
                    r = std::fmod(float(p + 1) - (float(m_currentPage) + t), float(count - 1));
                size = InterpolatedSize(r, s, H);
            } else {
                size = p == m_currentPage ? std::pair<int32_t, int32_t>(s.selected, H) : std::pair<int32_t, int32_t>(s.other, small);
            }
            const int32_t y = (H - size.second) / 2 + m.Top();
            UpdatePageLayout(p, x, y, size.first, size.second);
            x = NextPageX(x, size.first, sp);
        }
    }
    m_layoutDirty = false;
    return true;
}

// ---- drawing ----

void PagedCarousel::MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) {
    TVK_ASSERT_MSG(m_displayMode == ButtonDisplayMode::SIDES, "m_displayMode == ButtonDisplayMode::SIDES");
    // Returning here also skips UpdateAnimations, so a carousel with alpha 0 does not advance its
    // transition.
    if (GetAlpha() == 0 || dependencies.m_core == nullptr) return;
    graphics::MW7Core& core = *dependencies.m_core;
    // Runs before any page is drawn, so that the rectangles and stored corners belong to the same
    // transition value.
    UpdateAnimations(frameStep);
    m_background.DrawStretched(core, math::Rect<int>(x, y, GetCurrentWidth(), GetCurrentHeight()), GetRGBA());
    int32_t cx = x, cy = y, cw = GetCurrentWidth(), ch = GetCurrentHeight();
    ContentMargin().ApplyTo(cx, cy, cw, ch);
    const math::Rect<int> content(cx, cy, cw, ch);
    if (!m_pages.empty()) {
        if (IsSinglePageCarousel())
            DrawActivePage(dependencies, content, frameStep);
        else
            DrawPages(dependencies, content, frameStep);
    }
    {
        // The block limits the guard's lifetime to the edge fades. They come after the pages to
        // lie over them, and the buttons follow outside the block because they may stand in the
        // margin.
        graphics::ClippingState guard(&core);
        core.SetClippingRectangle(cx, cy, cw, ch, false);
        graphics::GUIManager& gui = core.GetGUIManager();
        gui.AddHorizontalGradientRectangle(cx, cy, m_fadeSize, ch, 0x000000CCu, 0x00000000u,
                                           graphics::GUIManager::BLEND_ALPHA, 5, false);
        gui.AddHorizontalGradientRectangle(cx + cw - m_fadeSize, cy, m_fadeSize, ch, 0x00000000u, 0x000000CCu,
                                           graphics::GUIManager::BLEND_ALPHA, 5, true);
    }
    DrawButtons(core, x, y);
}

// ox and oy are an origin, not the page's corner: the children's coordinates already contain the
// corner stored by the layout. Without a host nothing is drawn.
void PagedCarousel::DrawPageLists(const ComponentDependencies& dependencies, uint8_t page, int32_t ox, int32_t oy,
                                  const math::Rect<int>& clip, float frameStep) {
    InterfaceManager* host = dependencies.m_interfaceManager;
    if (host == nullptr) return;
    const PageData& p = m_pages[page];
    if (!p.m_staticComponents.empty()) host->DrawComponentList(p.m_staticComponents, ox, oy, clip, frameStep);
    if (!p.m_dynamicComponents.empty()) host->DrawComponentList(p.m_dynamicComponents, ox, oy, clip, frameStep);
}

void PagedCarousel::DrawActivePage(const ComponentDependencies& dependencies, const math::Rect<int>& content,
                                   float frameStep) {
    graphics::MW7Core& core = *dependencies.m_core;
    const math::Rect<int> area(Pixels(int64_t(content.x) + m_pageSpacing), content.y,
                               Pixels(int64_t(content.width) - 2 * int64_t(m_pageSpacing)), content.height);
    graphics::ClippingState guard(&core);
    core.SetClippingRectangle(area.x, area.y, area.width, area.height, false);
    // When a valid background sprite cannot be drawn, the page's components are left out as well.
    if (m_entryBackground.IsSpriteValid() && !m_entryBackground.DrawStretched(core, area, GetRGBA())) return;
    // With area.x 110 and a stored x of 15 the origin is 95, so a child laid out at 20 appears at
    // 115. The clip starts at 95 and is widened by 15, which keeps its right edge at the area's
    // own. Before the first layout the stored x counts as 0.
    const int32_t storedX = m_pagePositions.size() > m_currentPage ? m_pagePositions[m_currentPage].first : 0;
    DrawPageLists(dependencies, m_currentPage, area.x - storedX, area.y,
                  math::Rect<int>(area.x - storedX, area.y, area.width + storedX, area.height), frameStep);
}

void PagedCarousel::DrawPages(const ComponentDependencies& dependencies, const math::Rect<int>& content,
                              float frameStep) {
    graphics::MW7Core& core = *dependencies.m_core;
    const Strip s = MeasureStrip(content.width);
    const float t = m_pageTransition;
    const int32_t sp = m_pageSpacing;
    const int32_t stride = Pixels(int64_t(s.other) + sp);
    // The same starting offset as in UpdateLayout, except that the transition moves by neighbour
    // width plus spacing.
    int32_t o = Trunc(t * float(stride)) + Trunc(s.fraction * float(s.other)) - (s.fraction > 0.0f ? s.other : 0);
    int32_t first = -s.sides, last = s.sides;
    // A negative transition shifts the row left and uncovers space at the right; -0.4 calls for
    // one more page there.
    if (t < 0.0f) last += int32_t(std::ceil(-t));
    // A positive one uncovers space at the left, filled by starting k pages earlier. With a stride
    // of 170 and t = 0.5, o is 85, k is 1 and o becomes -85. Negative spacing can bring the stride
    // to 0 or below, hence the test before dividing.
    if (o > sp && stride > 0) {
        const int32_t k = int32_t(std::ceil(float(o) / float(stride)));
        first -= k;
        o -= k * stride;
    }
    const int32_t small = Trunc(float(content.height) * m_nonSelectedPageScale);
    int32_t px = content.x + o;
    for (int32_t i = first; i <= last; ++i) {
        // A page can come up more than once: with 2 pages and one neighbour a side, the slots show
        // 1, 0, 1. That works because the origin is worked out per slot from the one stored
        // corner.
        const uint8_t page = WrapActivePageOffset(std::clamp(i, -0xFF, 0xFF));
        std::pair<int32_t, int32_t> size;
        // At scale 1 the two widths differ by rounding at most, so one size serves all slots and
        // nothing is interpolated.
        if (m_nonSelectedPageScale == 1.0f)
            size = {s.selected, content.height};
        else if (t != 0.0f)
            size = InterpolatedSize(t + float(i), s, content.height);
        else
            size = i == 0 ? std::pair<int32_t, int32_t>(s.selected, content.height)
                          : std::pair<int32_t, int32_t>(s.other, small);
        const math::Rect<int> r(px, content.y + (content.height - size.second) / 2, size.first, size.second);
        px = NextPageX(px, size.first, sp);
        // Clips narrow what is set: each page starts again from the content area.
        graphics::ClippingState guard(&core);
        core.SetClippingRectangle(content.x, content.y, content.width, content.height, false);
        if (m_entryBackground.IsSpriteValid() && !m_entryBackground.DrawStretched(core, r, GetRGBA())) return;
        int32_t clipX = r.x, clipY = r.y, clipW = r.width, clipH = r.height;
        // Keeps the components inside the background's border. Unset sides are turned into 0
        // first, because ApplyTo asserts a valid margin.
        m_entryBackground.GetVisualMargin().GetValidOr(0).ApplyTo(clipX, clipY, clipW, clipH);
        core.SetClippingRectangle(clipX, clipY, std::max(0, clipW), std::max(0, clipH), false);
        // Here y is subtracted too, as smaller pages are centred vertically. A slot at x 300 with
        // a stored x of 180 has origin 120, so a child laid out at 185 appears at 305.
        const std::pair<int32_t, int32_t> stored =
            page < m_pagePositions.size() ? m_pagePositions[page] : std::pair<int32_t, int32_t>(0, 0);
        DrawPageLists(dependencies, page, r.x - stored.first, r.y - stored.second,
                      math::Rect<int>(r.x - stored.first, r.y - stored.second, r.width + stored.first,
                                      r.height + stored.second),
                      frameStep);
    }
}

void PagedCarousel::DrawButtons(graphics::MW7Core& core, int32_t x, int32_t y) {
    math::Rect<float> uv;
    const render::Texture* texture = m_buttonSprite.GetReadyTexture(core, uv);
    // Until the sprite has a ready texture, neither button is drawn.
    if (texture == nullptr) return;
    const Margin m = ContentMargin();
    const int32_t by = y + m.Top() + (GetCurrentHeight() - int32_t(m_buttonHeight) - m.GetHeight()) / 2;
    m_previousButton.Draw(core, x + m_buttonOffset, by, m_buttonWidth, m_buttonHeight, GetRGBA(), IsEnabled(), texture,
                          uv, m_buttonSprite, false);
    // One sprite serves both sides; the next button mirrors its texture coordinates.
    m_nextButton.Draw(core, x + GetCurrentWidth() - m_buttonWidth - m_buttonOffset, by, m_buttonWidth, m_buttonHeight,
                      GetRGBA(), IsEnabled(), texture, uv.FlipHorizontally(), m_buttonSprite, false);
}

}  // namespace tvk::ui
