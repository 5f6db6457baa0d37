/*
 * Checks the set of effect types as three things at once: a table of names, a block of #define
 * lines, and a two-word bit set with a hash. Defines renders a list to text, so that the tests can
 * compare whole strings, banners included. The expected order of the defines follows the enum
 * numbers, not the order in which a list was written.
 */
#include "graphics/marrow7/materials/shaders/effect_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "assert_capture.h"
#include "tvl/string/hash_combine.h"

namespace tvk::graphics {
namespace {

const char* const BANNER =
    "\n/***************************************************/\n"
    "/***************** Effect Defines ******************/\n"
    "/***************************************************/\n";
const char* const CLOSING = "\n/*************************************************/\n\n";

std::string Defines(const EffectList& list) {
    std::ostringstream out;
    list.AppendAsStringDefines(out);
    return out.str();
}

TEST(EffectList, NamesRunFromWireframeToVertexDepthBias) {
    EXPECT_STREQ(EffectTypeStrings[DEBUG_WIREFRAME], "DEBUG_WIREFRAME");
    EXPECT_STREQ(EffectTypeStrings[MW7_MATERIAL], "MW7_MATERIAL");
    EXPECT_EQ(int(VIEW_TRANSFORMS), 79);
    EXPECT_STREQ(EffectTypeStrings[DEBUG_VERTEX_DEPTH_BIAS], "DEBUG_VERTEX_DEPTH_BIAS");
    EXPECT_EQ(int(DEBUG_VERTEX_DEPTH_BIAS), EFFECT_TYPE_COUNT - 1);
}

TEST(EffectList, DefinesRiseByNumberBetweenTheBanners) {
    EXPECT_EQ(Defines(EffectList()), std::string(BANNER) + CLOSING);
    // Listed out of order, with types from both words, so the output can match only if the list is
    // walked by number.
    const EffectList list{DEBUG_VERTEX_DEPTH_BIAS, VIEW_TRANSFORMS, DEBUG_WIREFRAME, SSAO};
    EXPECT_EQ(Defines(list), std::string(BANNER) +
                                 "#define DEBUG_WIREFRAME\n#define VIEW_TRANSFORMS\n#define SSAO\n"
                                 "#define DEBUG_VERTEX_DEPTH_BIAS\n" +
                                 CLOSING);
}

TEST(EffectList, SetsCombineAcrossBothWords) {
    EffectList a{VIEW_TRANSFORMS, DIFFUSE_MAP};
    const EffectList b{VIEW_TRANSFORMS};
    EXPECT_TRUE(a.Contains(b));
    EXPECT_FALSE(b.Contains(a));
    EXPECT_TRUE(a.Contains(DIFFUSE_MAP));
    EXPECT_NE(a, b);
    EXPECT_EQ(a & b, b);
    a.Remove(DIFFUSE_MAP);
    // Removing an effect must leave no trace, so the set and its hash equal those of a list that
    // never held it.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.GetEffectListHash(), b.GetEffectListHash());
    // The hash is the two words folded in order from 0.
    uint64_t seed = 0;
    hash_combine(seed, b.GetWord(0));
    hash_combine(seed, b.GetWord(1));
    EXPECT_EQ(b.GetEffectListHash(), seed);
    EXPECT_NE(EffectList{SSAO}.GetEffectListHash(), EffectList{HBAO}.GetEffectListHash());

    test::AssertCapture asserts;
    // A number with no effect behind it must raise one assert and leave the set as it was; a stray
    // bit would break the equality with b below.
    a.Add(EffectType(121));
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace tvk::graphics
