// Sort-key layouts as a table of fields, and the order a sorted group takes.
#include "graphics/marrow7/renderer/drawable_sort_key.h"

#include <gtest/gtest.h>

#include <vector>

namespace tvk::graphics {
namespace {

// Reads bits high down to low, both included. For 63 and 56 the width is 8 and the mask 255. The
// width has to stay below 64, since a shift by 64 is undefined; the widest field in the table is
// 32.
uint64_t Bits(uint64_t key, int high, int low) { return (key >> low) & ((uint64_t(1) << (high - low + 1)) - 1); }

// Distances are stored as whole numbers: 10.4 gives 10, 10.6 gives 11, 99.5 gives 100, and -3 is
// clamped to 0. Far-to-near layouts store 0xFFFFFFFF minus that number, so a larger distance makes
// a smaller key; they also store S as it is instead of inverted.
TEST(DrawableSortKey, FieldsLandWhereEachLayoutPutsThem) {
    using T = DrawableSortKeyType;
    struct Field { int high, low; uint64_t value; };
    struct Case { T type; float d; std::vector<Field> fields; };
    // L = 2, S = 0, I = 7 throughout; ~S is 255.
    const Case cases[] = {
        {T::LAYER_NEAR_TO_FAR, 10.4f, {{63, 56, 2}, {55, 24, 10}, {23, 16, 255}, {15, 0, 7}}},
        {T::LAYER_NEAR_TO_FAR, -3.0f, {{63, 56, 2}, {55, 24, 0}, {23, 16, 255}, {15, 0, 7}}},
        {T::LAYER_FAR_TO_NEAR, 10.6f, {{63, 56, 2}, {55, 24, 0xFFFFFFFFull - 11}, {23, 16, 0}, {15, 0, 7}}},
        {T::LAYER_SHADER_NEAR_TO_FAR, 10.4f, {{63, 56, 2}, {55, 40, 7}, {39, 8, 10}, {7, 0, 255}}},
        {T::LAYER_SHADER_FAR_TO_NEAR, 0.0f, {{63, 56, 2}, {55, 40, 7}, {39, 8, 0xFFFFFFFFull}, {7, 0, 0}}},
        {T::NEAR_TO_FAR_LAYER, 99.5f, {{63, 32, 100}, {31, 24, 2}, {23, 16, 255}, {15, 0, 7}}},
        {T::FAR_TO_NEAR_LAYER, 1.0f, {{63, 32, 0xFFFFFFFFull - 1}, {31, 24, 2}, {23, 16, 0}, {15, 0, 7}}},
    };
    for (const Case& c : cases) {
        const DrawableSortKey key = MakeDrawableSortKey(c.type, 2, 0, 7, c.d);
        for (const Field& f : c.fields) {
            EXPECT_EQ(Bits(key, f.high, f.low), f.value) << int(c.type) << " d " << c.d << " bits " << f.high;
        }
    }
    // GetLayer is checked on a layout that keeps the layer in the top byte.
    EXPECT_EQ(GetLayer(MakeDrawableSortKey(T::LAYER_SHADER_NEAR_TO_FAR, 9, 1, 2, 3.0f)), 9);
}

TEST(DrawableSortKey, OrderWithinALayerFollowsTheLayout) {
    using T = DrawableSortKeyType;
    // Near before far, and for equal distances the larger sub-key first.
    EXPECT_LT(MakeDrawableSortKey(T::LAYER_NEAR_TO_FAR, 1, 0, 0, 5.0f), MakeDrawableSortKey(T::LAYER_NEAR_TO_FAR, 1, 0, 0, 6.0f));
    // The sub-key is stored inverted: 255 - 9 = 246 sorts before 255 - 3 = 252.
    EXPECT_LT(MakeDrawableSortKey(T::LAYER_NEAR_TO_FAR, 1, 9, 0, 5.0f), MakeDrawableSortKey(T::LAYER_NEAR_TO_FAR, 1, 3, 0, 5.0f));
    // Distance 6 is stored as 0xFFFFFFFF - 6, which is below 0xFFFFFFFF - 5.
    EXPECT_LT(MakeDrawableSortKey(T::LAYER_FAR_TO_NEAR, 1, 0, 0, 6.0f), MakeDrawableSortKey(T::LAYER_FAR_TO_NEAR, 1, 0, 0, 5.0f));
    // Shader first for the shader layouts, whatever the distance.
    EXPECT_LT(MakeDrawableSortKey(T::LAYER_SHADER_NEAR_TO_FAR, 1, 0, 3, 900.0f),
              MakeDrawableSortKey(T::LAYER_SHADER_NEAR_TO_FAR, 1, 0, 4, 1.0f));
    // Distance before layer for types 4 and 5.
    EXPECT_LT(MakeDrawableSortKey(T::NEAR_TO_FAR_LAYER, 200, 0, 0, 1.0f),
              MakeDrawableSortKey(T::NEAR_TO_FAR_LAYER, 1, 0, 0, 2.0f));
}

// The layouts are numbered 0 to 5, so 6 is the first value without one.
TEST(DrawableSortKeyDeathTest, UnknownTypeIsFatal) {
    EXPECT_DEATH(MakeDrawableSortKey(DrawableSortKeyType(6), 0, 0, 0, 0.0f), "Unknown sort key type");
}

}  // namespace
}  // namespace tvk::graphics
