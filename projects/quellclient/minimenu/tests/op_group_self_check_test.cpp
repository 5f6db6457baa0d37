// The built-in op-group self-test: its text form keeps empty ops, and a
// failed check is reported with its own expression and report file and ends
// the run without going on.
#include "quellclient/minimenu/op_group_self_test.h"

#include <gtest/gtest.h>

#include "assert_capture.h"

namespace tvk::quellmark {
namespace {

TEST(OpGroupSelfTest, TheTextFormKeepsEmptyOps) {
    const OpGroupTest::Ops ops {"Attack", "", "", "", "Examine", "", "", "", "", ""};
    EXPECT_EQ(OpGroupTest::MakeOpGroupString(2, "Goblin (level-3)", ops), "2|Goblin (level-3)|Attack||||Examine|||||");
    EXPECT_TRUE(OpGroupTest::RunTests());
}

TEST(OpGroupSelfTest, AFailedCheckIsReportedAndStopsTheCase) {
    test::AssertCapture asserts;
    const OpGroupTest::Ops ops {"Attack", "", "", "", "", "", "", "", "", ""};
    OpGroup group;
    group.m_type = 2;
    group.m_name = "Goblin";
    group.m_ops = ops;
    EXPECT_TRUE(OpGroupTest::AssertOpGroupMatchesData(group, 2, "Goblin", ops));
    EXPECT_EQ(asserts.Count(), 0u);

    group.m_ops[3] = "Talk-To";
    group.m_ops[7] = "Use";
    EXPECT_FALSE(OpGroupTest::AssertOpGroupMatchesData(group, 2, "Goblin", ops));
    ASSERT_EQ(asserts.Count(), 1u) << "the first failure ends the case";
    EXPECT_EQ(asserts.Asserts()[0].expression, "group.m_ops[i] == ops[i]");
    EXPECT_EQ(asserts.Asserts()[0].file, "projects/quellclient/test/OpGroupTest");
    EXPECT_EQ(asserts.Asserts()[0].message, "");

    asserts.Clear();
    EXPECT_FALSE(OpGroupTest::AssertOpGroupMatchesData(group, 3, "Door", ops));
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Asserts()[0].expression, "group.m_type == type");
}

}  // namespace
}  // namespace tvk::quellmark
