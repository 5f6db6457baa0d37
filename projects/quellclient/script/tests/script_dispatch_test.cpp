// Engine commands reaching their handler row: the 2000-range component forms
// folded onto their plain numbers with the from-stack flag, the rows by upper
// bound with the hundreds between them, and the unknown numbers.
#include <gtest/gtest.h>

#include <utility>

#include "quellclient/script/tests/script_fixture.h"

namespace tvk::quellmark::test {
namespace {

// Each row gets its own recorder, which pushes the row's bound, the number
// it received and the from-stack flag.
template <size_t Row>
int RowRecorder(ScriptRunnerImpl& runner, ScriptOp op, const ClientScript&, bool secondary, bool fromStack) {
    runner.PushInt(ScriptRunnerImpl::GetCommandRows()[Row].m_upperBound);
    runner.PushInt(op);
    runner.PushInt(fromStack ? 1 : 0);
    runner.PushInt(secondary ? 1 : 0);
    return 1;
}

template <size_t... Rows>
void InstallRecorders(std::index_sequence<Rows...>) {
    (ScriptRunnerImpl::SetCommandHandler(ScriptRunnerImpl::GetCommandRows()[Rows].m_upperBound, RowRecorder<Rows>),
     ...);
}

class ScriptDispatch : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        InstallRecorders(std::make_index_sequence<ScriptRunnerImpl::COMMAND_ROWS>());
    }
    // Script id runs command op alone; all of them are built at once.
    void AddCommand(int32_t id, int32_t op, int32_t secondary = 0) {
        m_archive.AddById(id, Script("dispatch", {Op(op, secondary), Op(RETURN)}));
    }
    // Runs script id and returns what the recorder pushed.
    std::vector<int32_t> RunCommand(int32_t id) {
        RunHook(id);
        return TakeInts();
    }
};

struct DispatchCase {
    int32_t op;
    int32_t row;
    int32_t received;
    int32_t fromStack;
};

TEST_F(ScriptDispatch, CommandsFoldAndReachTheRowOfTheirUpperBound) {
    const DispatchCase cases[] = {
        // The component forms and their plain numbers.
        {2005, 1099, 1005, 1},
        {1005, 1099, 1005, 0},
        {2000, 1099, 1000, 1},
        {2499, 1499, 1499, 1},
        {2505, 2599, 2505, 0},
        {2500, 2599, 2500, 0},
        {2899, 2899, 2899, 0},
        {2905, 1999, 1905, 1},
        {2900, 1999, 1900, 1},
        {2999, 1999, 1999, 1},
        {1905, 1999, 1905, 0},
        // The flag belongs to the component rows only; 1500 to 1599 has none.
        {1599, 1599, 1599, 0},
        // Row edges.
        {100, 999, 100, 0},
        {999, 999, 999, 0},
        {1000, 1099, 1000, 0},
        {8099, 8099, 8099, 0},
        // Hundreds without a handler of their own fall to the next row up.
        {3050, 3199, 3050, 0},
        {3000, 3199, 3000, 0},
        {4300, 5099, 4300, 0},
        {4999, 5099, 4999, 0},
        {5100, 5399, 5100, 0},
        {5400, 5599, 5400, 0},
        {5700, 6299, 5700, 0},
        {6199, 6299, 6199, 0},
        {6300, 6599, 6300, 0},
        {7300, 7499, 7300, 0},
        {7700, 7899, 7700, 0},
        {7950, 8099, 7950, 0},
    };
    int32_t id = 1;
    for (const DispatchCase& c : cases) AddCommand(id++, c.op);
    Build();
    id = 1;
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.op);
        EXPECT_EQ(RunCommand(id++), (std::vector<int32_t> {c.row, c.received, c.fromStack, 0}));
        EXPECT_FALSE(g_SRStatics.GetErrorCapture().IsRaised());
    }
}

TEST_F(ScriptDispatch, TheSecondaryFlagTravelsWithTheFoldedForm) {
    AddCommand(1, 2005, 1);
    AddCommand(2, 1005, 1);
    Build();
    EXPECT_EQ(RunCommand(1), (std::vector<int32_t> {1099, 1005, 1, 1}));
    EXPECT_EQ(RunCommand(2), (std::vector<int32_t> {1099, 1005, 0, 1}));
}

TEST_F(ScriptDispatch, NumbersAboveTheTableAndRowsWithoutAHandlerAreUnknown) {
    const int32_t unknown[] = {8100, 9000, 32767};
    for (int32_t i = 0; i < 3; ++i) AddCommand(i + 1, unknown[i]);
    AddCommand(4, 3050);
    Build();
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(unknown[i]);
        EXPECT_TRUE(RunCommand(i + 1).empty());
        EXPECT_EQ(g_SRStatics.GetErrorCapture().GetRaisedType(), 2);
    }
    ASSERT_TRUE(ScriptRunnerImpl::SetCommandHandler(3199, nullptr));
    EXPECT_TRUE(RunCommand(4).empty());
    EXPECT_EQ(g_SRStatics.GetErrorCapture().GetRaisedType(), 2);
}

TEST_F(ScriptDispatch, AHandlerIsInstalledByItsRowsBoundOnly) {
    for (int32_t bound : {1000, 3099, 4399, 8199, 0, -1}) {
        SCOPED_TRACE(bound);
        EXPECT_FALSE(ScriptRunnerImpl::SetCommandHandler(bound, RowRecorder<0>));
    }
    // The refused installs changed nothing.
    AddCommand(1, 3050);
    AddCommand(2, 4300);
    AddCommand(3, 100);
    Build();
    EXPECT_EQ(RunCommand(1), (std::vector<int32_t> {3199, 3050, 0, 0}));
    EXPECT_EQ(RunCommand(2), (std::vector<int32_t> {5099, 4300, 0, 0}));
    EXPECT_EQ(RunCommand(3), (std::vector<int32_t> {999, 100, 0, 0}));
}

}  // namespace
}  // namespace tvk::quellmark::test
