#include "graphics/fonts/text_run.h"

#include <gtest/gtest.h>

#include "assert_capture.h"

namespace tvk::graphics {
namespace {

shared_ptr<FontMetrics> Metrics() {
    fixed_vector<FontGlyphInfo, 256> glyphs(256);
    glyphs['a'] = {5, 7, 6, 0, 2};
    glyphs['*'] = {4, 4, 5, 0, 3};
    glyphs[' '] = {0, 0, 3, 0, 0};
    shared_ptr<FontMetrics> m = make_shared<FontMetrics>();
    m->SetCoreMetricData(7, std::move(glyphs), 12, 9, 6, 10, 3);
    return m;
}

TEST(FontMetrics, CoreMetricDataSetsTheMeasuresAndLeavesTheTypeInvalid) {
    shared_ptr<FontMetrics> m = Metrics();
    EXPECT_EQ(m->GetID(), 7u);
    EXPECT_EQ(m->GetVerticalSpacing(), 12);
    EXPECT_EQ(m->GetBaseLine(), 12);
    EXPECT_EQ(m->GetUpperCaseAscent(), 9);
    EXPECT_EQ(m->GetMaxAscent(), 10);
    EXPECT_EQ(m->GetMaxDescent(), 3);
    EXPECT_EQ(m->GetAscentDescentDelta(), 13);
    EXPECT_EQ(m->GetGlyphAdvance('a'), 6);
    EXPECT_EQ(m->GetGlyphInfo(300).advance, 0);
    EXPECT_EQ(m->GetKerning('a', 'a'), 0);
    tvk::test::AssertCapture capture;
    m->IsVectorFont();
    EXPECT_EQ(capture.Asserts().at(0).expression, "m_fontSourceType != FontSourceType::INVALID");
    m->Clear();
    EXPECT_EQ(m->GetVerticalSpacing(), 0);
    EXPECT_EQ(m->GetGlyphAdvance('a'), 0);
}

TEST(TextRunSlice, SlicesHidingAndTheLastCursorPosition) {
    TextRun run(Metrics());
    run.SetContents({{'a', 0, 0}, {'a', 6, 0}, {' ', 12, 0}, {9, 0, 12}});
    const TextRunSlice all = run;
    EXPECT_EQ(all.GetCodepointCount(), 4u);
    EXPECT_TRUE(run.Slice(2, 2).IsEmpty());
    EXPECT_TRUE(run.Slice(0, 9).IsEmpty());
    EXPECT_EQ(run.Slice(3, 1).GetCodepointCount(), 2u);
    EXPECT_EQ(TextRunSlice().GetLastCursorPosition(), (std::pair<int, int>{0, 0}));

    // A tab with no advance of its own takes three spaces.
    EXPECT_EQ(all.GetLastCursorPosition(), (std::pair<int, int>{9, 12}));
    EXPECT_EQ(run.Slice(0, 2).GetLastCursorPosition(), (std::pair<int, int>{12, 0}));

    run.SetContentVisibility(TextContentVisibility::HIDDEN);
    for (const TextRunCharacter& c : all) EXPECT_TRUE(all.ShouldHide(c));
    EXPECT_EQ(run.Slice(0, 2).GetLastCursorPosition(), (std::pair<int, int>{11, 0}));  // "*"

    run.SetContentVisibility(TextContentVisibility::HIDDEN_EXCEPT_LAST);
    const TextRunSlice whole = run;
    EXPECT_TRUE(whole.ShouldHide(whole.begin()[0]));
    EXPECT_FALSE(whole.ShouldHide(whole.back()));
    const TextRunSlice head = run.Slice(0, 2);  // does not end at the run's end
    EXPECT_TRUE(head.ShouldHide(head.back()));
}

}  // namespace
}  // namespace tvk::graphics
