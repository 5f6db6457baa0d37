// Minimenu placement inside the safe area, the rows under a point, the close
// margin and the header switch, measured with the fixture font.
#include <gtest/gtest.h>

#include "quellclient/minimenu/minimenu.h"
#include "quellmark/torvik3/jstring/tests/test_font.h"

namespace tvk::quellmark::minimenu {
namespace {

// Builds a three-entry menu on the fixture font, then measures it with CalculateMinimenuDimensions
// and checks the rectangle and hit tests that follow. Entries are numbered from the bottom row:
// Cancel is 0, Walk here 1 and Talk-to 2, the default. Settings such as the start hover index or
// the header switch are made before measuring, because the rectangle is only read after a new
// calculation. Expected sizes are derived from the font's own metrics, so they hold for whatever
// glyph sizes the fixture font has.
class MinimenuLayout : public testing::Test {
protected:
    void SetUp() override {
        font = jstring::test::MakeTestFont();
        ASSERT_TRUE(font);
        menu = std::make_unique<Minimenu>(false, font.get());
        menu->ResetMinimenu();
        const MinimenuSubject none = MinimenuSubject::CreateSubject("", MinimenuSubjType::GROUND, -1, 0, -1);
        menu->AddEntry("Walk here", none, MinimenuOps::OP_WALK, false, 0, 0, 0, 0);
        menu->AddEntry("Talk-to", MinimenuSubject::CreateSubject("<col=ffff00>Guard", MinimenuSubjType::NPC, -1, 0, -1),
                       MinimenuOps::OP_NPC1, false, 0, 0, 0, 0);
    }
    int32_t Line() const { return menu->GetLineHeight(); }

    const MinimenuRect screen {0, 0, 800, 600};
    // The menu is built on this font's raw pointer. Members are destroyed in reverse order of
    // declaration, so keeping the font above the menu lets it outlive the menu.
    shared_ptr<jstring::PixfontGeneric> font;
    std::unique_ptr<Minimenu> menu;
};

TEST_F(MinimenuLayout, SizeComesFromTheFontAndTheWidestLine) {
    EXPECT_EQ(Line(), font->m_maxAscent + font->m_maxDescent - 1);
    EXPECT_EQ(menu->GetLine(2), "Talk-to <col=ffff00>Guard");
    EXPECT_EQ(menu->GetLine(1), "Walk here");
    // An index outside the list gives an empty line.
    EXPECT_EQ(menu->GetLine(-1), "");
    menu->CalculateMinimenuDimensions(400, 300, screen);
    const MinimenuRect r = menu->GetMenuRect();
    // The header text competes for the width too, so a menu with short entries is still wide
    // enough for its title.
    const int32_t widest = std::max({font->StringWid("Choose Option"), font->StringWid("Walk here"),
                                     font->StringWid("Talk-to <col=ffff00>Guard")});
    EXPECT_EQ(r.right - r.left, widest + 2 * font->m_maxDescent);
    // The menu is centred on the pointer with integer division: a width of 101 would put the left
    // edge at 400 - 50 = 350.
    EXPECT_EQ(r.left, 400 - (r.right - r.left) / 2);
    EXPECT_EQ(r.top, 300);
    // Top padding 3, three entries plus the header line, then bottom padding 4.
    EXPECT_EQ(r.bottom - r.top, 3 + (3 + 1) * Line() + 4);
}

TEST_F(MinimenuLayout, NearTheRightOrBottomItMovesInsideTheSafeArea) {
    menu->CalculateMinimenuDimensions(795, 595, screen);
    MinimenuRect r = menu->GetMenuRect();
    EXPECT_EQ(r.right, 800);
    EXPECT_EQ(r.bottom, 600);
    // The pointer lies left of and above an area that starts at (20, 30), so both edges are pushed
    // to the area's origin.
    menu->CalculateMinimenuDimensions(2, 1, MinimenuRect {20, 30, 800, 600});
    r = menu->GetMenuRect();
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 30);
    // Taller than the safe area: it starts at the top.
    menu->CalculateMinimenuDimensions(400, 50, MinimenuRect {0, 40, 800, 60});
    EXPECT_EQ(menu->GetMenuRect().top, 40);
}

// Rows run opposite to the indices: row k below the header holds entry 2 - k.
TEST_F(MinimenuLayout, RowsUnderThePointer) {
    menu->CalculateMinimenuDimensions(400, 300, screen);
    const MinimenuRect r = menu->GetMenuRect();
    const int32_t firstRow = r.top + 3 + Line();  // under the header
    EXPECT_EQ(menu->EntryAt(400, firstRow), 2) << "the default entry is the first row";
    EXPECT_EQ(menu->EntryAt(400, firstRow + Line() - 1), 2);
    EXPECT_EQ(menu->EntryAt(400, firstRow + Line()), 1);
    EXPECT_EQ(menu->EntryAt(400, firstRow + 2 * Line()), 0);
    EXPECT_EQ(menu->EntryAt(400, firstRow + 3 * Line()), -1) << "the bottom padding";
    EXPECT_EQ(menu->EntryAt(400, r.top + 3), -1) << "the header";
    // Both side edges are outside a row: x must be strictly between left and right, as the next
    // three checks show.
    EXPECT_EQ(menu->EntryAt(r.left, firstRow), -1);
    EXPECT_EQ(menu->EntryAt(r.right, firstRow), -1);
    EXPECT_EQ(menu->EntryAt(r.left + 1, firstRow), 2);
    EXPECT_EQ(menu->EntryAt(r.right - 1, firstRow), 2);
}

TEST_F(MinimenuLayout, StartHoverIndexPutsThatRowUnderThePointer) {
    for (int32_t n = 1; n <= 3; ++n) {
        // The value counts rows from 1 at the top, so n = 1 is entry 2 and n = 3 is entry 0, which
        // is 3 - n. The menu moves up to bring that row to the pointer.
        menu->SetStartHoverIndex(n);
        menu->CalculateMinimenuDimensions(400, 300, screen);
        EXPECT_EQ(menu->EntryAt(400, 300), 3 - n) << n;
    }
    menu->SetStartHoverIndex(9);  // clamped to the entry count
    menu->CalculateMinimenuDimensions(400, 300, screen);
    EXPECT_EQ(menu->EntryAt(400, 300), 0);
    // Zero turns the shift off, and the menu's top is at the pointer again.
    menu->SetStartHoverIndex(0);
    menu->CalculateMinimenuDimensions(400, 300, screen);
    EXPECT_EQ(menu->GetMenuRect().top, 300);
}

TEST_F(MinimenuLayout, TenPixelsOutsideIsNearElevenIsFar) {
    menu->CalculateMinimenuDimensions(400, 300, screen);
    const MinimenuRect r = menu->GetMenuRect();
    const int32_t midY = (r.top + r.bottom) / 2, midX = (r.left + r.right) / 2;
    struct Case { int32_t x, y; bool far; };
    // The margin of 10 is inclusive on all four sides. The point (-1, -1) is an exception: it is
    // more than 300 pixels above this menu, yet counts as near, so it does not ask for a close.
    const Case kCases[] = {
        {r.left - 10, midY, false}, {r.left - 11, midY, true},   {r.right + 10, midY, false},
        {r.right + 11, midY, true}, {midX, r.top - 10, false},   {midX, r.top - 11, true},
        {midX, r.bottom + 10, false}, {midX, r.bottom + 11, true}, {-1, -1, false},
    };
    for (const Case& c : kCases) EXPECT_EQ(menu->IsMouseFarFromMenu(c.x, c.y), c.far) << c.x << "," << c.y;
}

TEST_F(MinimenuLayout, WithoutTheHeaderThePaddingShrinksAndFourStayBelowTheRows) {
    menu->SetDrawHeader(false);
    EXPECT_EQ(menu->GetHeaderLines(), 0);
    EXPECT_EQ(menu->GetTopPadding(), 1);
    EXPECT_EQ(menu->GetBottomPadding(), 2);
    menu->CalculateMinimenuDimensions(400, 300, screen);
    const MinimenuRect r = menu->GetMenuRect();
    // The height still has 4 below the rows although GetBottomPadding returns 2 here; a height
    // computed from the getters would come out 2 short.
    EXPECT_EQ(r.bottom - r.top, 1 + 3 * Line() + 4);
    EXPECT_EQ(menu->EntryAt(400, r.top + 1), 2) << "the default entry is the top row";
    menu->SetDrawHeader(true);
    EXPECT_EQ(menu->GetTopPadding(), 3);
    EXPECT_EQ(menu->GetBottomPadding(), 4);
}

}  // namespace
}  // namespace tvk::quellmark::minimenu
