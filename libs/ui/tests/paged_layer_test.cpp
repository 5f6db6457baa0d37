// Paged layers and their header strips: the typed part (labels or icons,
// the decoded page kept a page, refused records), the active page with its
// notifications and value, dynamic pages, children spread over pages and
// drawn by page, their order within a page, per-page scrolling, and the
// header strip's layout, clicks and link.
#include "ui/components/paged_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cachegen/ui_record_encoder.h"
#include "log_capture.h"
#include "ui/components/paged_carousel.h"
#include "ui/components/paged_layer_header.h"
#include "ui/tests/test_components.h"
#include "ui/tests/test_host.h"
#include "ui/tests/ui_draw_fixture.h"

namespace tvk::ui {
namespace {

// Encodes the record with our encoder and decodes the bytes straight back, so a test states a
// definition as plain fields. The result is returned unchecked because some tests expect a
// refusal.
bool Decode(PagedLayer& layer, const cachegen::UIPagedLayerRecord& record) {
    cachegen::Bytes bytes;
    cachegen::AppendUIPagedLayer(bytes, record, 9);
    Packet packet(bytes.data(), bytes.size());
    return layer.DecodeTypedComponentProperties(packet, 9);
}

// A layer that has been through decoding, without labels or icons. Its 200 x 100 size is what the
// scroll limits and the draw clip below are worked out from. The check is an EXPECT because
// gtest's ASSERT macros only compile in functions returning void.
shared_ptr<PagedLayer> Layer(test::TestHost& host, uint8_t pages, uint8_t current = 0) {
    auto layer = make_shared<PagedLayer>(&host);
    cachegen::UIPagedLayerRecord r;
    r.staticPages = pages;
    r.currentPage = current;
    EXPECT_TRUE(Decode(*layer, r));
    layer->SetCurrentWidth(200);
    layer->SetCurrentHeight(100);
    return layer;
}

// Only creates the child and gives it its parent and identifier; the caller still has to pass it
// to AddDynamicChild. Keeping the two apart lets a test check that adding is refused.
shared_ptr<test::TestLeaf> DynamicChild(const shared_ptr<PagedLayer>& layer, int32_t id) {
    auto child = make_shared<test::TestLeaf>();
    child->Initialise(layer, id);
    return child;
}

TEST(PagedLayerTest, TypedPartReadsLabelsOrIconsAndKeepsTheCurrentPageAPage) {
    // One capture spans every decode in this test, so each count of 1 below also says that no
    // other case logged the same message.
    tvk::test::LogCapture log;
    PagedLayer labelled;
    cachegen::UIPagedLayerRecord r;
    r.staticPages = 3;
    r.currentPage = 2;
    r.labels = {"Stats", "Items", "Spells"};
    ASSERT_TRUE(Decode(labelled, r));
    EXPECT_EQ(labelled.GetPageCount(), 3);
    EXPECT_EQ(labelled.GetPageLabel(1), "Items");
    // A page without an icon reports -1, which is how labelled pages are told from pages with
    // icons.
    EXPECT_EQ(labelled.GetPageIcon(1), -1);
    EXPECT_EQ(labelled.GetCurrentValue(), 2);
    EXPECT_FALSE(labelled.HasRecentValueChange());  // decoding sets both

    PagedLayer icons;
    cachegen::UIPagedLayerRecord withIcons;
    withIcons.staticPages = 2;
    withIcons.icons = {900, 901};
    ASSERT_TRUE(Decode(icons, withIcons));
    EXPECT_EQ(icons.GetPageIcon(1), 901);

    // A current page past the end is repaired, not refused: page 4 of 2 decodes successfully,
    // falls back to page 0 and leaves one log line.
    PagedLayer past;
    cachegen::UIPagedLayerRecord pastRecord;
    pastRecord.staticPages = 2;
    pastRecord.currentPage = 4;
    ASSERT_TRUE(Decode(past, pastRecord));
    EXPECT_EQ(past.GetCurrentValue(), 0);
    EXPECT_EQ(log.Count("Paged layer decoded current page is invalid - received 4 but it only has 2 pages. Defaulting "
                        "to 0."),
              1u);

    // A record has to bring one label a page, one icon a page, or neither; each case breaks this
    // for a layer of two pages.
    struct Refused {
        const char* what;
        std::vector<std::string> labels;
        std::vector<int32_t> icons;
        const char* logged;
    };
    // The last case has the right number of both, two labels and two icons for two pages, and is
    // still refused: a page shows one or the other.
    const Refused kRefused[] = {
        {"too few labels", {"a"}, {}, "Paged layer with 1 labels for 2 pages; the definition is refused"},
        {"too many icons", {}, {1, 2, 3}, "Paged layer with 0 labels and 3 icons for 2 pages; the definition is refused"},
        {"labels and icons", {"a", "b"}, {1, 2},
         "Paged layer with 2 labels and 2 icons for 2 pages; the definition is refused"},
    };
    for (const Refused& c : kRefused) {
        SCOPED_TRACE(c.what);
        cachegen::UIPagedLayerRecord bad;
        bad.staticPages = 2;
        bad.labels = c.labels;
        bad.icons = c.icons;
        // Each case decodes into a new layer, so nothing from the case before can influence the
        // result.
        PagedLayer layer;
        EXPECT_FALSE(Decode(layer, bad));
        EXPECT_EQ(log.Count(c.logged), 1u);
    }
}

TEST(PagedLayerTest, TheActivePageChangesOnceAndReportsItsValue) {
    test::TestHost host;
    PagedLayer fresh(&host);
    EXPECT_EQ(fresh.GetPageCount(), 1);
    EXPECT_TRUE(fresh.HasRecentValueChange());  // page 0 against no previous page (255)
    EXPECT_EQ(fresh.GetPreviousValue(), 255);

    auto layer = Layer(host, 3);
    // The result tells whether the page exists, not whether anything changed: choosing the page
    // that is already active also returns true.
    EXPECT_TRUE(layer->SetActivePage(0));
    EXPECT_TRUE(host.m_layoutRequests.empty());  // the same page: no notifications
    EXPECT_TRUE(layer->SetActivePage(2));
    // Comparing the whole vector checks the count too: one real change asks for exactly one
    // layout, and for this layer.
    EXPECT_EQ(host.m_layoutRequests, std::vector<Component*>{layer.get()});
    EXPECT_TRUE(layer->HasRecentValueChange());
    EXPECT_EQ(layer->GetPreviousValue(), 0);
    EXPECT_EQ(layer->GetCurrentValue(), 2);
    // Acknowledging the change is what ends it; until then the value pair 0 and 2 stays reported
    // as recent.
    layer->NotifyRecentValueChangeHandled();
    EXPECT_FALSE(layer->HasRecentValueChange());

    tvk::test::LogCapture log;
    // With three pages the valid indices are 0 to 2, so 3 is the first one refused. A refusal
    // leaves page 2 active.
    EXPECT_FALSE(layer->SetActivePage(3));
    EXPECT_EQ(log.Count("Attempted to set an invalid page as active - received 3, expected [0;3["), 1u);
    EXPECT_EQ(layer->GetCurrentValue(), 2);
}

TEST(PagedLayerTest, DynamicPagesAddToTheStaticOnesWithinTheLimit) {
    test::TestHost host;
    tvk::test::LogCapture log;
    auto two = Layer(host, 2);
    // The count covers dynamic pages only and comes on top of the static ones: 2 + 3 = 5.
    ASSERT_TRUE(two->SetDynamicPageCount(3));
    EXPECT_EQ(two->GetPageCount(), 5);
    EXPECT_EQ(two->GetStaticPageCount(), 2);

    // Static and dynamic pages together may reach 255. From 254 static pages, three more would
    // make 257 and are refused with the count left alone, while one more just fits.
    auto full = Layer(host, 254);
    EXPECT_FALSE(full->SetDynamicPageCount(3));
    EXPECT_EQ(log.Count("Attempted to set an invalid number of dynamic pages (with 254 static pages) - received 3, "
                        "expected [0;1["),
              1u);
    EXPECT_EQ(full->GetPageCount(), 254);
    EXPECT_TRUE(full->SetDynamicPageCount(1));
    EXPECT_EQ(full->GetPageCount(), 255);

    // Fewer pages than the active one: page 0 becomes active, as a change.
    ASSERT_TRUE(two->SetActivePage(4));
    // Clears the change to page 4 made just above, so the change seen after shrinking can only
    // come from the shrinking itself.
    two->NotifyRecentValueChangeHandled();
    // Leaves 2 + 1 = 3 pages, indices 0 to 2, so the active page 4 no longer exists.
    ASSERT_TRUE(two->SetDynamicPageCount(1));
    EXPECT_EQ(two->GetPageCount(), 3);
    EXPECT_EQ(two->GetCurrentValue(), 0);
    EXPECT_TRUE(two->HasRecentValueChange());
    EXPECT_EQ(two->GetPreviousValue(), 4);
}

TEST(PagedLayerTest, ChildrenBelongToTheirPageAndOnlyTheActivePageDraws) {
    test::TestHost host;
    auto layer = Layer(host, 2);
    auto a = DynamicChild(layer, 5);
    // A dynamic child joins whichever page is active when it is added, here page 0; the call takes
    // no page.
    ASSERT_TRUE(layer->AddDynamicChild(a, false));
    tvk::test::LogCapture log;
    auto early = DynamicChild(layer, 3);
    EXPECT_FALSE(layer->AddDynamicChild(early, false));  // identifiers must grow
    EXPECT_EQ(log.Count("Could not add dynamic child with ID 3 to component '' - a component with that ID already exists"),
              1u);
    // Has to come before the next two children are added, since it decides that they land on page
    // 1.
    ASSERT_TRUE(layer->SetActivePage(1));
    auto b = DynamicChild(layer, 6);
    auto c = DynamicChild(layer, 7);
    ASSERT_TRUE(layer->AddDynamicChild(b, false));
    ASSERT_TRUE(layer->AddDynamicChild(c, false));
    EXPECT_EQ(a->GetParentPageIndex(), 0);
    EXPECT_EQ(b->GetParentPageIndex(), 1);
    // Three views of the same children: the layer-wide list has all 3, page 0's list has 1, and
    // the render-order list has the 2 of the active page.
    EXPECT_EQ(layer->GetDynamicChildren().size(), 3u);
    EXPECT_EQ(layer->GetPageDynamicChildren(0).size(), 1u);
    EXPECT_EQ(layer->GetDynamicChildrenWithOptionalRenderOrder().size(), 2u);

    ComponentDependencies deps;
    // The host stands in as the interface manager, so the draw call is recorded in its m_drawn
    // list.
    deps.m_interfaceManager = &host;
    // Drawn at (10, 20), the clip is that position with the layer's own 200 x 100.
    layer->MainDraw(deps, 10, 20, 0.0f);
    ASSERT_EQ(host.m_drawn.size(), 1u);
    EXPECT_EQ(host.m_drawn[0].what, 2);  // page 1's two children, nothing of page 0
    EXPECT_EQ(host.m_drawn[0].clip, math::Rect<int>(10, 20, 200, 100));

    // Replacing a child of page 0 while page 1 is active moves it here.
    auto a2 = DynamicChild(layer, 5);
    // Passing true lets the new child take over identifier 5. It follows the add rule and goes to
    // the active page, so page 0 empties and page 1 holds 6, 7 and the new 5.
    ASSERT_TRUE(layer->AddDynamicChild(a2, true));
    EXPECT_TRUE(layer->GetPageDynamicChildren(0).empty());
    EXPECT_EQ(layer->GetPageDynamicChildren(1).size(), 3u);
    EXPECT_EQ(a2->GetParentPageIndex(), 1);

    // Deleting removes the child from the page's list and from the layer-wide one, each going from
    // 3 to 2. A second delete finds nothing and returns false.
    ASSERT_TRUE(layer->DelDynamicChild(6));
    EXPECT_FALSE(layer->DelDynamicChild(6));
    EXPECT_EQ(layer->GetPageDynamicChildren(1).size(), 2u);
    EXPECT_EQ(layer->GetDynamicChildren().size(), 2u);
}

// The page's list is drawn in order: the back goes first, the front last.
TEST(PagedLayerTest, SendToBackDrawsFirstAndSendToFrontDrawsLast) {
    test::TestHost host;
    auto layer = Layer(host, 1);
    std::vector<shared_ptr<test::TestLeaf>> children;
    for (int32_t id : {1, 2, 3}) {
        children.push_back(DynamicChild(layer, id));
        ASSERT_TRUE(layer->AddDynamicChild(children.back(), false));
    }
    // Reads the page's list anew at each call, so the same lambda shows the order after every
    // move.
    auto order = [&] {
        std::vector<int32_t> ids;
        for (const ComponentContainer& c : layer->GetPageDynamicChildren(0)) ids.push_back(c->GetDynamicID());
        return ids;
    };
    // Hidden before the move, so that the check below can tell a moved container from one rebuilt
    // with default flags.
    layer->SetChildHidden(*children[2], true);
    layer->SendComponentToBack(children[2]);
    EXPECT_EQ(order(), (std::vector<int32_t>{3, 1, 2}));
    EXPECT_TRUE(layer->GetPageDynamicChildren(0)[0].IsHidden());  // the flag moves with it
    // Child 1 goes from the middle to the end: 3, 1, 2 becomes 3, 2, 1.
    layer->SendComponentToFront(children[0]);
    EXPECT_EQ(order(), (std::vector<int32_t>{3, 2, 1}));
    std::vector<int32_t> all;
    for (const ComponentContainer& c : layer->GetDynamicChildren()) all.push_back(c->GetDynamicID());
    EXPECT_EQ(all, (std::vector<int32_t>{1, 2, 3}));  // the layer-wide list keeps its order
}

TEST(PagedLayerTest, EachPageKeepsItsOwnScroll) {
    test::TestHost host;
    auto layer = Layer(host, 2);  // 200 x 100
    layer->SetScrollSize(500, 100);
    // Both axes are clamped to the scroll size less the layer's size: x to 500 - 200 = 300, y to
    // 100 - 100 = 0.
    layer->SetScrollPos(450, 30);
    EXPECT_EQ(layer->GetScrollXPos(), 300);  // 500 - 200
    EXPECT_EQ(layer->GetScrollYPos(), 0);
    ASSERT_TRUE(layer->SetActivePage(1));
    // Page 1 has never been given a scroll size, so it reads 0 and not the 500 set while page 0
    // was active.
    EXPECT_EQ(layer->GetScrollWidth(), 0);
    EXPECT_EQ(layer->GetScrollXPos(), 0);
    ASSERT_TRUE(layer->SetActivePage(0));
    EXPECT_EQ(layer->GetScrollXPos(), 300);
    // The limit is now 250 - 200 = 50, below the stored 300.
    layer->SetScrollSize(250, 100);  // the stored position is clamped again
    EXPECT_EQ(layer->GetScrollXPos(), 50);
}

// A 300 x 40 strip with its first margin set to nothing, so header positions come from header size
// and spacing alone.
shared_ptr<PagedLayerHeader> Strip(const shared_ptr<PagedLayer>& layer) {
    auto header = make_shared<PagedLayerHeader>();
    header->SetCurrentWidth(300);
    header->SetCurrentHeight(40);
    header->SetMargin(MarginType(0), Margin(0));
    header->LinkPagedLayer(layer);
    return header;
}

TEST(PagedLayerHeaderTest, AHorizontalStripPlacesHeadersAlongItsWidth) {
    test::TestHost host;
    auto header = Strip(Layer(host, 3));
    EXPECT_TRUE(header->IsHorizontal());
    // Headers are 50 long with a spacing of 10, so they start 60 apart: 0, 60 and 120. Across the
    // strip they take its full 40.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(header->GetHeaderRect(i), math::Rect<int>(int(60 * i), 0, 50, 40));
    // Taller than wide makes the strip vertical: the same steps of 60 now run down y, and the
    // width is the strip's 40.
    header->SetCurrentWidth(40);
    header->SetCurrentHeight(300);
    EXPECT_FALSE(header->IsHorizontal());
    EXPECT_EQ(header->GetHeaderRect(2), math::Rect<int>(0, 120, 40, 50));
    // The sides of 3 and 3 take 6 off the width, 40 - 6 = 34. The rectangle's position stays at
    // (0, 60): the margin is not added to it.
    header->SetMargin(MarginType(0), Margin(3, 4, 3, 4));
    EXPECT_EQ(header->GetHeaderRect(1), math::Rect<int>(0, 60, 34, 50));  // the margin narrows the header
}

TEST(PagedLayerHeaderTest, ClickingAnEnabledInactiveHeaderActivatesItsPage) {
    test::TestHost host;
    auto layer = Layer(host, 3);
    layer->SetPageEnabled(1, false);
    auto header = Strip(layer);
    // One press frame and one release frame at the same point, halfway down the 40-pixel strip.
    // Headers cover x 0 to 50, 60 to 110 and 120 to 170, which decides what each click hits.
    auto click = [&](float x) {
        ComponentDependencies deps;
        deps.m_mouse.m_x = x;
        deps.m_mouse.m_y = 20;
        header->MainLogic(deps, 0, 0, true, true, true, false);
        header->MainLogic(deps, 0, 0, false, false, true, false);
    };
    click(80);  // page 1, disabled
    EXPECT_EQ(layer->GetCurrentValue(), 0);
    // The disabled state set on the layer has reached the strip's own header entry.
    EXPECT_FALSE(header->GetPageHeaders()[1].m_enabled);
    click(140);  // page 2
    EXPECT_EQ(layer->GetCurrentValue(), 2);
    click(55);  // the gap between headers 0 and 1
    EXPECT_EQ(layer->GetCurrentValue(), 2);
    click(20);
    EXPECT_EQ(layer->GetCurrentValue(), 0);
    // Only the layer is told about the new pages; after the next logic pass, with nothing pressed,
    // the strip has 3 + 2 headers.
    ASSERT_TRUE(layer->SetDynamicPageCount(2));
    header->MainLogic(ComponentDependencies(), 0, 0, false, false, false, false);
    EXPECT_EQ(header->GetPageHeaders().size(), 5u);  // one header a page, dynamic ones too
}

TEST(PagedLayerHeaderTest, OnlyAPlainPagedLayerWithTheLinkedIdentifierLinks) {
    test::TestHost host;
    PagedLayerHeader header;
    cachegen::UIPagedLayerHeaderRecord r;
    // 0xFFFF in the record means no linked layer and reads back as -1.
    r.linkedLayer = 0xFFFF;
    cachegen::Bytes bytes;
    cachegen::AppendUIPagedLayerHeader(bytes, r, 9);
    Packet none(bytes.data(), bytes.size());
    ASSERT_TRUE(header.DecodeTypedComponentProperties(none, 9));
    EXPECT_EQ(header.GetLinkedStaticComponentID(), -1);

    header.SetStaticLinkedPagedLayerID(7);
    EXPECT_EQ(header.GetLinkedStaticComponentID(), 7);
    tvk::test::LogCapture log;
    // The carousel gets the linked identifier 7 as well, so it can only be its kind that gets it
    // refused.
    auto carousel = make_shared<PagedCarousel>(&host);
    Packet empty(nullptr, 0);
    // The callback accepts without reading anything, which lets an empty packet initialise the
    // component with just its identifiers.
    ASSERT_TRUE(carousel->Initialise([](Component*, Packet&, int32_t) { return true; }, 0, 7, 9, empty, "carousel"));
    EXPECT_FALSE(header.LinkStaticComponent(carousel));
    auto layer = make_shared<PagedLayer>(&host);
    ASSERT_TRUE(layer->Initialise([](Component*, Packet&, int32_t) { return true; }, 0, 7, 9, empty, "layer"));
    EXPECT_TRUE(header.LinkStaticComponent(layer));
    // Counted after both attempts: the carousel logged the message once and the accepted layer
    // added none. The header was never initialised, hence the -1 for each of its identifiers.
    EXPECT_EQ(log.Count("Attempting to link a non-paged layer or null component to paged layer header -1:-1 (Cat -1 Dyn ID -1)"), 1u);
}

// A fixture of its own, because gtest does not allow TEST and TEST_F in one suite and
// PagedLayerHeaderTest already uses TEST.
class PagedLayerHeaderDrawTest : public test::UIDrawFixture {};

TEST_F(PagedLayerHeaderDrawTest, LabelsTheSelectedHeaderAndTheDisabledMarkerDrawAsTheGoldenShows) {
    ASSERT_TRUE(LoadFont());
    test::TestHost host;
    const ComponentDependencies deps = DrawDependencies(host);
    auto layer = make_shared<PagedLayer>(&host);
    cachegen::UIPagedLayerRecord r;
    r.staticPages = 3;
    // Page 1 selected and page 2 disabled put three header states in one picture: normal, selected
    // and disabled.
    r.currentPage = 1;
    r.labels = {"Stats", "Items", "Spells"};
    ASSERT_TRUE(Decode(*layer, r));
    layer->SetPageEnabled(2, false);
    auto header = make_shared<PagedLayerHeader>();
    header->SetCurrentWidth(200);
    header->SetCurrentHeight(24);
    header->SetMargin(MarginType(0), Margin(2));
    header->SetMargin(MarginType(2), Margin(0));
    // Headers 60 long and 4 apart start every 64 pixels; drawn at 5 with a margin of 2, they begin
    // at x 7, 71 and 135.
    header->SetHeaderLayout(60, 4, 16);
    header->LinkPagedLayer(layer);
    header->GetTextData().SetTextFontID(int32_t(kSheetGroup));
    // Sprite colours are written with alpha in the lowest byte, while the picture's pixels have it
    // in the highest: 0x101820FF here is read back as 0xFF101820.
    Give(header->GetBackground(), 1, {0x101820FFu});
    // Normal, mouse over, pressed, disabled, then selected.
    Give(header->GetPageHeaderSprite(), 2, {0x404040FFu, 0x505050FFu, 0x606060FFu, 0x282828FFu, 0x2060A0FFu});
    Give(header->GetDisabledIcon(), 3, {0xC02020FFu});
    graphics::GUIManager& gui = m_core->GetGUIManager();
    m_core->BeginFrame();
    // The 200 x 24 strip drawn at (5, 5) leaves a border of 5 pixels on every side of the 210 x 34
    // picture.
    gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, 210, 34);
    gui.Begin(PictureState(math::Vector4T<float>(0, 0, 0, 1.0f), 210, 34));
    header->MainDraw(deps, 5, 5, 0.0f);
    gui.End();
    // No MainLogic call has been made here: linking and drawing are enough to fill the header
    // entries, including the disabled one.
    ASSERT_EQ(header->GetPageHeaders().size(), 3u);
    EXPECT_FALSE(header->GetPageHeaders()[2].m_enabled);
    const std::vector<uint32_t> picture = Picture();
    EXPECT_EQ(PixelAt(picture, 6, 6), 0xFF101820u);     // the strip's background, inside its margin
    EXPECT_EQ(PixelAt(picture, 9, 9), 0xFF404040u);     // page 0's header at 5 + 2
    EXPECT_EQ(PixelAt(picture, 73, 9), 0xFF2060A0u);    // page 1 selected, 64 further on
    EXPECT_EQ(PixelAt(picture, 188, 17), 0xFFC02020u);  // the marker at the disabled header's right
    EXPECT_EQ(CompareWithGolden(picture, 210, 34, "paged_layer_header.png"), "");
    gui.RemoveCurrentTexture(gui.GetCurrentTexture());
    m_core->OnEndFrame();
}

}  // namespace
}  // namespace tvk::ui
