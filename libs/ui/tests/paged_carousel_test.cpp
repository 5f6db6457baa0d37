// Paged carousels: the typed part (refused button modes and strip looks),
// buttons and the wheel moving between pages with wrap-around and a slide
// that decays, the strip's layout with neighbours shown smaller, the
// single-page form that force-disables the other pages' children, and a
// picture of the strip.
#include "ui/components/paged_carousel.h"

#include <gtest/gtest.h>

#include <vector>

#include "cachegen/ui_record_encoder.h"
#include "log_capture.h"
#include "ui/components/carousel.h"
#include "ui/components/paged_layer_header.h"
#include "ui/stylesheets/style_sheet.h"
#include "ui/tests/test_components.h"
#include "ui/tests/test_host.h"
#include "ui/tests/ui_draw_fixture.h"

namespace tvk::ui {
namespace {

bool Decode(PagedCarousel& c, const cachegen::UIPagedCarouselRecord& record) {
    cachegen::Bytes bytes;
    cachegen::AppendUIPagedCarousel(bytes, record, 9);
    Packet packet(bytes.data(), bytes.size());
    return c.DecodeTypedComponentProperties(packet, 9);
}

// 500 x 100 with no margins; buttons 40 x 40 at 30 from each side.
shared_ptr<PagedCarousel> MakeStrip(test::TestHost& host, uint8_t pages, uint8_t current = 0,
                                   float visibility = 1.25f) {
    auto c = make_shared<PagedCarousel>(&host);
    cachegen::UIPagedCarouselRecord r;
    r.staticPages = pages;
    r.currentPage = current;
    r.visibility = visibility;
    r.bodyMargin = {0, 0, 0, 0};
    r.pageMargin = {0, 0, 0, 0};
    EXPECT_TRUE(Decode(*c, r));
    c->SetCurrentWidth(500);
    c->SetCurrentHeight(100);
    return c;
}

void Click(PagedCarousel& c, bool next) {
    ComponentDependencies deps;
    deps.m_mouse.m_x = next ? 450.0f : 50.0f;
    deps.m_mouse.m_y = 50.0f;
    c.MainLogic(deps, 0, 0, true, true, true, false);
    c.MainLogic(deps, 0, 0, false, false, true, false);
}

void Wheel(PagedCarousel& c, int32_t units) {
    ComponentDependencies deps;
    deps.m_mouse.m_x = 250.0f;
    deps.m_mouse.m_y = 50.0f;
    deps.m_mouse.m_wheel = units;
    c.MainLogic(deps, 0, 0, false, false, true, false);
}

TEST(PagedCarouselTest, TypedPartRefusesWhatTheStripCannotShow) {
    test::TestHost host;
    PagedCarousel decoded(&host);
    cachegen::UIPagedCarouselRecord r;
    r.staticPages = 4;
    r.currentPage = 3;
    r.pageSpacing = -6;
    r.visibility = 2.5f;
    r.scale = 0.5f;
    ASSERT_TRUE(Decode(decoded, r));
    EXPECT_EQ(decoded.GetPageCount(), 4);
    EXPECT_EQ(decoded.GetCurrentValue(), 3);
    EXPECT_EQ(decoded.GetPagePositions().size(), 4u);
    EXPECT_FALSE(decoded.IsSinglePageCarousel());
    EXPECT_FALSE(decoded.IsClickthrough());

    struct Case {
        const char* what;
        uint8_t mode;
        float visibility, scale;
        const char* logged;
    };
    const Case kCases[] = {
        {"buttons above", 1, 1.25f, 0.8f, "Paged carousel with button display mode 1; the definition is refused"},
        {"no scale", 0, 1.25f, 0.0f, "Paged carousel with page visibility 1.250000 and scale 0.000000"},
        {"negative visibility", 0, -1.0f, 0.8f, "Paged carousel with page visibility -1.000000"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        tvk::test::LogCapture log;
        cachegen::UIPagedCarouselRecord bad;
        bad.displayMode = c.mode;
        bad.visibility = c.visibility;
        bad.scale = c.scale;
        PagedCarousel carousel(&host);
        EXPECT_FALSE(Decode(carousel, bad));
        EXPECT_EQ(log.Count(c.logged), 1u);
    }
}

TEST(PagedCarouselTest, ButtonsWrapAndTheSlideDecaysToRest) {
    test::TestHost host;
    auto c = MakeStrip(host, 3);
    Click(*c, false);
    EXPECT_EQ(c->GetCurrentValue(), 2);
    EXPECT_EQ(c->GetPageTransition(), -1.0f);
    EXPECT_TRUE(c->HasRecentValueChange());
    EXPECT_TRUE(c->HasInteractionInProgress());
    EXPECT_TRUE(host.m_layoutRequests.empty());  // the carousel lays itself out while it slides
    c->UpdateAnimations(0.1f);
    EXPECT_NEAR(c->GetPageTransition(), -0.5f, 1e-6f);
    c->UpdateAnimations(0.15f);
    EXPECT_EQ(c->GetPageTransition(), 0.0f);  // held at rest, not past it
    Click(*c, true);  // the press animation has ended with the slide
    EXPECT_EQ(c->GetCurrentValue(), 0);
    EXPECT_EQ(c->GetPageTransition(), 1.0f);
    Click(*c, true);  // still animating: the press is not taken
    EXPECT_EQ(c->GetCurrentValue(), 0);
    c->UpdateAnimations(ButtonElement::PRESS_DURATION);
    c->UpdateAnimations(ButtonElement::PRESS_DURATION);
    Click(*c, true);
    EXPECT_EQ(c->GetCurrentValue(), 1);
}

TEST(PagedCarouselTest, TheWheelStepsWholePagesAndKeepsItsRemainder) {
    test::TestHost host;
    auto c = MakeStrip(host, 3);
    Wheel(*c, 5);
    EXPECT_EQ(c->GetCurrentValue(), 1);
    Wheel(*c, 3);
    EXPECT_EQ(c->GetCurrentValue(), 1);
    Wheel(*c, 3);
    EXPECT_EQ(c->GetCurrentValue(), 2);
    EXPECT_NEAR(c->GetScrollRemainder(), 0.2f, 1e-5f);
    EXPECT_EQ(c->GetPageTransition(), 2.0f);
}

// Visibility 1.25 shows two pages each side: 460 px after the spacings,
// the selected page 164 wide, the others 118, the strip starting 89 px
// to the left so that a quarter of the outer pages shows.
TEST(PagedCarouselTest, TheStripLaysOutTheActivePageInTheMiddle) {
    test::TestHost host;
    auto c = MakeStrip(host, 5, 2);
    std::vector<shared_ptr<test::TestLeaf>> children;
    for (uint8_t page = 0; page < 5; ++page) {
        auto child = make_shared<test::TestLeaf>();
        child->SetParentPageIndex(page);
        child->SetModeWidth(ComponentSizeMode::MINUS);  // the page's extent less nothing
        child->SetModeHeight(ComponentSizeMode::MINUS);
        c->AddStaticChild(ComponentContainer(child));
        children.push_back(child);
    }
    ASSERT_TRUE(c->UpdateLayout(false));
    const std::pair<int32_t, int32_t> kPositions[] = {{-89, 10}, {39, 10}, {167, 0}, {341, 10}, {469, 10}};
    for (size_t page = 0; page < 5; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(c->GetPagePositions()[page], kPositions[page]);
        EXPECT_EQ(children[page]->GetCurrentX(), kPositions[page].first);
        EXPECT_EQ(children[page]->GetCurrentWidth(), page == 2 ? 164 : 118);
        EXPECT_EQ(children[page]->GetCurrentHeight(), page == 2 ? 100 : 80);
    }
    EXPECT_FALSE(c->UpdateLayout(false));  // clean until something changes
}

// A scale of 1e-30 passes the record's check (finite, above 0), and the
// selected page it makes is wider than an int: it saturates at 2^24 pixels.
TEST(PagedCarouselTest, APageTooWideForAnyLayoutSaturates) {
    test::TestHost host;
    auto c = MakeStrip(host, 3, 1);
    c->SetPageVisuals(1.0f, 1e-30f, 0, 0);
    auto child = make_shared<test::TestLeaf>();
    child->SetParentPageIndex(1);
    child->SetModeWidth(ComponentSizeMode::MINUS);
    c->AddStaticChild(ComponentContainer(child));
    ASSERT_TRUE(c->UpdateLayout(false));
    EXPECT_EQ(child->GetCurrentWidth(), 1 << 24);
}

// Many such pages side by side would pass what an int holds: the strip's
// left edges saturate at the same limit instead of wrapping round.
TEST(PagedCarouselTest, AStripOfManyTooWidePagesSaturatesItsEdges) {
    test::TestHost host;
    auto c = MakeStrip(host, 255, 0, 1.0f);
    c->SetCurrentWidth(1 << 30);  // every page as wide as a layout can be
    ASSERT_TRUE(c->UpdateLayout(false));
    ASSERT_EQ(c->GetPagePositions().size(), 255u);
    int32_t widest = 0;
    for (const auto& position : c->GetPagePositions()) {
        EXPECT_LE(std::abs(position.first), 1 << 24);
        widest = std::max(widest, std::abs(position.first));
    }
    EXPECT_EQ(widest, 1 << 24);
}

TEST(PagedCarouselTest, ASinglePageCarouselDisablesTheOtherPagesChildren) {
    test::TestHost host;
    auto c = MakeStrip(host, 3, 0, 0.0f);
    ASSERT_TRUE(c->IsSinglePageCarousel());
    std::vector<shared_ptr<test::TestLeaf>> children;
    for (uint8_t page = 0; page < 3; ++page) {
        auto child = make_shared<test::TestLeaf>();
        child->SetEnabled(true);
        child->SetParentPageIndex(page);
        c->AddStaticChild(ComponentContainer(child));
        children.push_back(child);
    }
    ASSERT_TRUE(c->UpdateLayout(false));
    for (size_t page = 0; page < 3; ++page) {
        EXPECT_EQ(c->GetPagePositions()[page], (std::pair<int32_t, int32_t>(10, 0)));
        EXPECT_EQ(children[page]->IsEnabled(), page == 0);
    }
    Click(*c, true);
    EXPECT_EQ(c->GetCurrentValue(), 1);
    EXPECT_FALSE(children[0]->IsEnabled());
    EXPECT_TRUE(children[1]->IsEnabled());
    EXPECT_FALSE(children[2]->IsEnabled());
}

// One sheet for the four kinds: each reads its own entries, every name
// being one the sheets know.
TEST(PagedCarouselTest, EachKindReadsItsOwnStyleSheetEntries) {
    shared_ptr<StyleSheet> sheet = StyleSheet::Pool::MakeShared();
    cachegen::StyleSheetRecord record;
    record.entries = {cachegen::StyleValue("carousel.tint.alpha", 100),
                      cachegen::StyleValue("pagedlayer.tint.alpha", 90),
                      cachegen::StyleValue("pagedlayerheader.pageheader.size", 70),
                      cachegen::StyleValue("pagedcarousel.pagespacing", 4),
                      cachegen::StyleValue("pagedcarousel.tint.alpha", 80)};
    Packet packet(cachegen::EncodeStyleSheet(record));
    ASSERT_TRUE(sheet->LoadFromPacket(1, packet));
    Carousel carousel;
    carousel.LoadStyleSheetVisuals(*sheet);
    EXPECT_EQ(carousel.GetAlpha(), 100);
    test::TestHost host;
    PagedLayer layer(&host);
    layer.LoadStyleSheetVisuals(*sheet);
    EXPECT_EQ(layer.GetAlpha(), 90);
    PagedLayerHeader header;
    header.SetCurrentWidth(300);
    header.SetCurrentHeight(40);
    header.LoadStyleSheetVisuals(*sheet);
    EXPECT_EQ(header.GetHeaderRect(1).x, 80);  // 70 and the spacing of 10
    auto strip = MakeStrip(host, 3, 0, 0.0f);
    strip->LoadStyleSheetVisuals(*sheet);
    EXPECT_EQ(strip->GetAlpha(), 80);
    EXPECT_TRUE(strip->IsLayoutDirty());
    ASSERT_TRUE(strip->UpdateLayout(false));
    EXPECT_EQ(strip->GetPagePositions()[0], (std::pair<int32_t, int32_t>(4, 0)));  // the sheet's spacing
}

// A definition may leave some sides of a margin unset with no sprite to
// fill them in: those sides count as 0.
TEST(PagedCarouselTest, MarginsWithUnsetSidesCountThemAsNothing) {
    const Margin partial(Margin::UNSET, 3, 3, 3);
    ComponentDependencies deps;
    deps.m_mouse.m_wheel = 5;
    Carousel carousel;
    ASSERT_TRUE(carousel.AddEntry(1, "a"));
    ASSERT_TRUE(carousel.AddEntry(2, "b"));
    carousel.SetCurrentWidth(100);
    carousel.SetCurrentHeight(30);
    carousel.SetMargin(MarginType(0), partial);
    carousel.MainLogic(deps, 0, 0, false, false, true, false);
    EXPECT_EQ(carousel.GetCurrentValue(), 2);
    test::TestHost host;
    PagedLayer layer(&host);
    layer.SetMargin(MarginType(0), partial);
    int32_t x = 0, y = 0, cx = 0, cy = 0, cw = 100, ch = 50;
    layer.ConvertToInteractableArea(x, y, cx, cy, cw, ch);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(cw, 97);
    PagedLayerHeader header;
    header.SetCurrentWidth(200);
    header.SetCurrentHeight(30);
    header.SetMargin(MarginType(0), partial);
    EXPECT_EQ(header.GetHeaderRect(0).height, 24);
    auto strip = MakeStrip(host, 3);
    strip->SetMargin(MarginType(0), partial);
    strip->SetMargin(MarginType(2), partial);
    auto child = make_shared<test::TestLeaf>();
    strip->AddStaticChild(ComponentContainer(child));
    ASSERT_TRUE(strip->UpdateLayout(true));
    strip->MainLogic(deps, 0, 0, false, false, true, false);
    EXPECT_EQ(strip->GetCurrentValue(), 1);
}

class PagedCarouselDrawTest : public test::UIDrawFixture {};

TEST_F(PagedCarouselDrawTest, ThePagesFramesFadesAndButtonsDrawAsTheGoldenShows) {
    test::DrawingHost host;
    host.m_deps = DrawDependencies(host);
    auto c = MakeStrip(host, 5, 2, 1.0f);
    c->SetCurrentWidth(300);
    c->SetCurrentHeight(60);
    c->SetupButtons(16, 16, PagedCarousel::ButtonDisplayMode::SIDES);
    c->SetButtonOffset(4);
    c->SetPageVisuals(1.0f, 0.5f, 10, 30);
    Give(c->GetEntryBackground(), 1, {0x808080FFu});
    Give(c->GetButtonSprite(), 2, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x808080FFu});
    graphics::GUIManager& gui = m_core->GetGUIManager();
    m_core->BeginFrame();
    gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, 310, 70);
    gui.Begin(PictureState(math::Vector4T<float>(0, 0, 0, 1.0f), 310, 70));
    ASSERT_TRUE(c->UpdateLayout(true));
    c->MainDraw(host.m_deps, 5, 5, 0.0f);
    gui.End();
    // 280 after the spacings: the selected page 186 wide, the others 47.
    EXPECT_EQ(c->GetPagePositions()[2], (std::pair<int32_t, int32_t>(57, 0)));
    EXPECT_EQ(c->GetPagePositions()[1], (std::pair<int32_t, int32_t>(0, 15)));
    const std::vector<uint32_t> picture = Picture();
    EXPECT_EQ(PixelAt(picture, 150, 35), 0xFF808080u);  // the middle of the active page's frame
    EXPECT_EQ(PixelAt(picture, 150, 2), 0xFF000000u);
    EXPECT_EQ(CompareWithGolden(picture, 310, 70, "paged_carousel.png"), "");
    gui.RemoveCurrentTexture(gui.GetCurrentTexture());
    m_core->OnEndFrame();
}

}  // namespace
}  // namespace tvk::ui
