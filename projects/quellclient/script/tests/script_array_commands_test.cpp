// Commands 8000 and 8001 over scripts in their readable form: the sort and
// the seeded shuffle of a local array's first length elements, and the
// faults of an array number the runner does not hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "quellclient/script/tests/script_fixture.h"

namespace tvk::quellmark::test {
namespace {

// Writes whole scripts as text, runs them and compares what they leave on the int stack. A local
// array ends with its script, so filling, reordering and reading back all have to happen in one
// run.
class ArrayCommands : public ScriptTest {
protected:
    // Defines array 1 with the values, runs the body, then pushes the whole
    // array.
    std::vector<int32_t> Reorder(const std::vector<int32_t>& values, const std::string& body) {
        const int32_t used = int32_t(values.size());
        std::string text = "  push_constant_int " + std::to_string(values.size()) + "\n  define_array 65641\n";
        // pop_array_int needs the index pushed before the value.
        for (size_t i = 0; i < values.size(); ++i)
            text += "  push_constant_int " + std::to_string(i) + "\n  push_constant_int " + std::to_string(values[i]) +
                    "\n  pop_array_int 1\n";
        text += body;
        // The elements are pushed by rising index, so the ints taken afterwards stand in array
        // order.
        for (int32_t i = 0; i < used; ++i) text += "  push_constant_int " + std::to_string(i) + "\n  push_array_int 1\n";
        text += "  return\n";
        RunText(text);
        // A fault would also show as a short result; checking for it first gives the message that
        // explains it.
        EXPECT_FALSE(g_SRStatics.GetErrorCapture().IsRaised()) << g_SRStatics.GetErrorCapture().GetMessage();
        return TakeInts();
    }
    // 8001 takes the array number, then the two seeds, in this push order.
    static std::string Shuffle(int32_t a, int32_t b) {
        return "  push_constant_int 1\n  push_constant_int " + std::to_string(a) + "\n  push_constant_int " +
               std::to_string(b) + "\n  8001 0\n";
    }
};

constexpr const char* kSort = "  push_constant_int 1\n  8000 0\n";

TEST_F(ArrayCommands, SortIsAscendingSigned) {
    EXPECT_EQ(Reorder({3, -1, 2}, kSort), (std::vector<int32_t> {-1, 2, 3}));
    // The extremes tell a signed comparison from an unsigned one, which would put 0x80000000 and
    // -7 after 0x7fffffff.
    EXPECT_EQ(Reorder({int32_t(0x80000000), 7, -7, 0x7fffffff}, kSort),
              (std::vector<int32_t> {int32_t(0x80000000), -7, 7, 0x7fffffff}));
}

TEST_F(ArrayCommands, ArraysOfLengthZeroAndOneStayAsTheyAre) {
    // An array of length zero is still defined, and both commands have to accept it without a
    // fault.
    for (const std::string& body : {std::string(kSort), Shuffle(5, 9), Shuffle(0, 0)}) {
        EXPECT_EQ(Reorder({42}, body), (std::vector<int32_t> {42}));
        EXPECT_TRUE(Reorder({}, body).empty());
    }
}

TEST_F(ArrayCommands, EqualSeedsGiveOneOrderAndZeroOneIsAPlainSeed) {
    std::vector<int32_t> values;
    for (int32_t i = 0; i < 40; ++i) values.push_back(i);
    // The second and third pairs have a single zero seed and must still repeat their order. Only
    // two zeros together are left out here; they have their own test.
    for (const auto& [a, b] : {std::pair {12345, 678}, std::pair {0, 1}, std::pair {-1, 0}}) {
        SCOPED_TRACE(std::to_string(a) + "," + std::to_string(b));
        const std::vector<int32_t> first = Reorder(values, Shuffle(a, b));
        EXPECT_EQ(Reorder(values, Shuffle(a, b)), first);
        // Three things are asked of a seeded order: it repeats, it differs from the input, and
        // sorting it gives the input back, so no element is lost or doubled.
        EXPECT_NE(first, values);
        std::vector<int32_t> sorted = first;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, values);
    }
    // Swapping the seeds changes the order, so the two are not interchangeable.
    EXPECT_NE(Reorder(values, Shuffle(12345, 678)), Reorder(values, Shuffle(678, 12345)));
}

TEST_F(ArrayCommands, BothSeedsZeroStillShufflesAPermutation) {
    std::vector<int32_t> values;
    for (int32_t i = 0; i < 40; ++i) values.push_back(i);
    // With both seeds zero just the permutation is checked; neither a repeated nor a changed order
    // is promised.
    std::vector<int32_t> shuffled = Reorder(values, Shuffle(0, 0));
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, values);
}

TEST_F(ArrayCommands, AnArrayNumberOutsideTheFiveIsAFault) {
    struct Case {
        const char* text;
    };
    // 5 and -1 lie just outside the array numbers 0 to 4, and 7 tries the same with the shuffle.
    // The 1 pushed after the command would be left on the stack if the run went on, so an empty
    // stack shows that it stopped there.
    const Case cases[] = {{"  push_constant_int 5\n  8000 0\n  push_constant_int 1\n  return\n"},
                          {"  push_constant_int -1\n  8000 0\n  push_constant_int 1\n  return\n"},
                          {"  push_constant_int 7\n  push_constant_int 1\n  push_constant_int 2\n  8001 0\n"
                           "  push_constant_int 1\n  return\n"}};
    for (const Case& c : cases) {
        RunText(c.text);
        EXPECT_EQ(g_SRStatics.GetErrorCapture().GetRaisedType(), 1) << c.text;
        EXPECT_TRUE(TakeInts().empty()) << c.text;
    }
}

TEST_F(ArrayCommands, OtherNumbersOfTheRowAreUnknown) {
    // An unknown command raises type 2, where a bad array number raises type 1. 8002 is the first
    // number after the two known ones.
    for (int32_t op : {8002, 8050, 8099}) {
        RunText("  " + std::to_string(op) + " 0\n  return\n");
        EXPECT_EQ(g_SRStatics.GetErrorCapture().GetRaisedType(), 2) << op;
    }
}

}  // namespace
}  // namespace tvk::quellmark::test
