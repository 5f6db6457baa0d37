// Each high-score instance names its own table, and the lookup's address
// uses that name.
#include "quellclient/hiscores/hiscores_instance_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tvk::quellmark {
namespace {

// Compares three sources of a table name, index by index: the string HiscoresInstanceToName fills
// in, the typeToInstance array and HiscoresInstanceName.
TEST(HiscoresInstanceNames, EveryInstanceNamesItsOwnTable) {
    std::set<std::string> seen;
    for (int32_t i = 0; i < int32_t(HiscoresInstance::COUNT); ++i) {
        SCOPED_TRACE(i);
        std::string name;
        HiscoresInstanceToName(name, HiscoresInstance(i));
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(name, typeToInstance[size_t(i)]);
        EXPECT_EQ(name, HiscoresInstanceName(HiscoresInstance(i)));
        seen.insert(name);
    }
    // A set drops duplicates, so it reaches COUNT, which is 10, when no two tables share a name.
    EXPECT_EQ(seen.size(), size_t(HiscoresInstance::COUNT));
    std::string main;
    HiscoresInstanceToName(main, HiscoresInstance::NORMAL);
    EXPECT_EQ(main, "hiscore_quellmark");
    // COUNT is one past the last table and yields an empty name.
    EXPECT_STREQ(HiscoresInstanceName(HiscoresInstance::COUNT), "");
}

}  // namespace
}  // namespace tvk::quellmark
