/*
 * Checks that StripTags turns <br> into a newline, <lt> and <gt> into brackets, drops other tags,
 * uppercase <BR> included, and leaves unpaired brackets alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "tvl/string/strip_tags.h"

namespace {

using tvk::stringtools::StripTags;

TEST(StringTools, StripTagsCases) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"a<br>b", "a\nb"},       {" <lt> ", " < "},        {"x<col=ff0000>red</col>", "xred"},
        {"a<b", "a<b"},           {"a>b", "a>b"},           {"<gt>", ">"},
        {"caf\xC3\xA9<br>", "caf\xC3\xA9\n"}, {"<BR>", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(StripTags(c.in), c.out) << c.in;
}

}  // namespace
