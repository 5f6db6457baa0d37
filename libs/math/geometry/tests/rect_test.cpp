/*
 * Pins down Rect's edge rules and its truncating integer arithmetic, with smaller checks of Point
 * and the shared empty Margins. The edge and overlap tests run tables of cases through several
 * methods at once, so that related answers are compared on the same input. The remaining tests
 * apply one operation at a time and compare the whole rectangle.
 */
#include <gtest/gtest.h>

#include "math/geometry/margins.h"
#include "math/geometry/point.h"
#include "math/geometry/rect.h"

namespace tvk::math {
namespace {

using RectI = Rect<int>;

TEST(Rect, EdgesCountAsInside) {
    const RectI r(10, 10, 5, 5);
    struct Case { int x, y; bool inside; };
    // The rectangle spans 10 to 15 on both axes, so 15 is still inside while 9 and 16 are out.
    const Case cases[] = {{10, 10, true}, {15, 15, true}, {12, 15, true}, {16, 12, false}, {9, 12, false}, {12, 16, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(r.IsInside(c.x, c.y), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(r.IsInside(Point<int>(c.x, c.y)), c.inside);
    }
    EXPECT_TRUE(Rect<float>(0, 0, 1, 1).IsInside(Vector2T<float>(1.0f, 0.5f)));
}

TEST(Rect, OverlapTests) {
    struct Case { RectI a, b; bool intersects, excludes, contains; };
    // Intersects and Excludes are not opposites: the zero-width row is false for both, because
    // Excludes looks at edges alone and 2 lies strictly between 0 and 10.
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 5, 5}, false, true, false},   // shared edge
        {{0, 0, 10, 10}, {0, 10, 5, 5}, false, true, false},   // shared bottom edge
        {{0, 0, 10, 10}, {9, 9, 5, 5}, true, false, false},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, true, false, true},
        {{0, 0, 10, 10}, {0, 0, 10, 10}, true, false, true},
        {{0, 0, 10, 10}, {20, 20, 1, 1}, false, true, false},
        {{0, 0, 10, 10}, {2, 2, 0, 3}, false, false, true},    // zero width never intersects
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Intersects(c.b), c.intersects) << c.b.x << "," << c.b.y;
        EXPECT_EQ(c.a.Excludes(c.b), c.excludes) << c.b.x << "," << c.b.y;
        EXPECT_EQ(c.a.Contains(c.b), c.contains) << c.b.x << "," << c.b.y;
    }
}

TEST(Rect, IntersectionClipAndUnion) {
    const RectI a(0, 0, 10, 10), b(20, 5, 5, 10);
    const RectI i = a.Intersection(b);
    // Left is max(0, 20) = 20 and right is min(10, 25) = 10, hence the width of -10.
    EXPECT_EQ(i, RectI(20, 5, -10, 5));
    RectI clipped;
    a.Clip(b, clipped);
    // Clip raises the width to 0 but keeps the origin at 20, outside a.
    EXPECT_EQ(clipped, RectI(20, 5, 0, 5));
    a.Clip(RectI(5, 5, 10, 10), clipped);
    EXPECT_EQ(clipped, RectI(5, 5, 5, 5));
    RectI u(10, 10, 5, 5);
    u.Union(3, 20);
    // The point counts as a zero-size rectangle: the right edge stays 15 and the bottom moves to
    // 20, giving 15 - 3 = 12 by 20 - 10 = 10.
    EXPECT_EQ(u, RectI(3, 10, 12, 10));
    RectI u2(0, 0, 1, 1);
    u2.Union(RectI(5, -5, 2, 2));
    EXPECT_EQ(u2, RectI(0, -5, 7, 6));
}

TEST(Rect, GrowShrinkScaleTranslate) {
    RectI r(10, 10, 5, 5);
    r.Grow(2, 1);
    // The amount is added on both sides, so the width becomes 5 + 2 * 2 = 9.
    EXPECT_EQ(r, RectI(8, 9, 9, 7));
    r.Shrink(2, 1);
    EXPECT_EQ(r, RectI(10, 10, 5, 5));
    r.Grow(1);
    EXPECT_EQ(r, RectI(9, 9, 7, 7));
    RectI s(3, 5, 7, 9);
    s.Scale(0.5f);
    // Each field is truncated separately: 1.5, 2.5, 3.5 and 4.5 lose their halves, so the right
    // edge goes from 10 to 4, not 5.
    EXPECT_EQ(s, RectI(1, 2, 3, 4));
    RectI t(0, 0, 1, 1);
    t.Translate(Vector2T<float>(1.9f, -1.9f));
    // Truncation goes towards zero, so -1.9 moves by -1 and not -2.
    EXPECT_EQ(t, RectI(1, -1, 1, 1));
    Rect<unsigned> us(1, 1, 3, 3);
    us.Scale(1.5f);
    EXPECT_EQ(us, Rect<unsigned>(1, 1, 4, 4));
}

TEST(Rect, SettersAndConversions) {
    RectI r;
    r.SetMinMax(2, 12, 3, 8);
    EXPECT_EQ(r, RectI(2, 3, 10, 5));
    r.SetRight(4);
    r.SetBottom(4);
    // Moving the right or bottom edge keeps the origin: 4 - 2 = 2 and 4 - 3 = 1.
    EXPECT_EQ(r, RectI(2, 3, 2, 1));
    EXPECT_EQ(RectI(10, 20, 5, 7).CentreX(), 12);
    EXPECT_EQ(RectI(10, 20, 5, 7).CentreY(), 23);
    Rect<float> uv;
    uv.SetUV(0.25f, 0.75f, 0.5f, 1.0f);
    EXPECT_EQ(uv, Rect<float>(0.25f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(uv.MaxU(), 0.75f);
    EXPECT_EQ(uv.MaxV(), 1.0f);
    // The origin moves to the old right edge and the width turns negative, so the same span is
    // covered from the other end.
    EXPECT_EQ(Rect<float>(1, 2, 3, 4).FlipHorizontally(), Rect<float>(4, 2, -3, 4));
    EXPECT_EQ(Rect<float>(-1.7f, 2.9f, 3.5f, 4.1f).ToType<int>(), RectI(-1, 2, 3, 4));
    EXPECT_EQ(RectI(1, 2, 3, 4).ToType<float>(), Rect<float>(1, 2, 3, 4));
    EXPECT_FALSE(Rect<unsigned>(1, 1, 0, 5).Valid());
    EXPECT_TRUE(Rect<unsigned>(1, 1, 2, 5).Valid());
    EXPECT_EQ(Rect<int>::ZERO, RectI(0, 0, 0, 0));
    EXPECT_EQ(Point<float>(-1.5f, 2.5f).ToType<int>(), Point<int>(-1, 2));
    Point<int> a(1, 2), b(3, 4);
    a.swap(b);
    EXPECT_EQ(a, Point<int>(3, 4));
    EXPECT_EQ(Point<float>::ZERO, Point<float>(0, 0));
}

TEST(Margins, SharedEmptyList) {
    EXPECT_TRUE(GetEmptyMargins().empty());
    // Compares addresses, not contents: both calls must return the same object.
    EXPECT_EQ(&GetEmptyMargins(), &GetEmptyMargins());
    Margins m;
    m.push_back(1);
    m.push_back(2);
    EXPECT_EQ(m.size(), 2u);
}

}  // namespace
}  // namespace tvk::math
