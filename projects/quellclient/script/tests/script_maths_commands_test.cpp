// Integer maths, bits and angles run by the interpreter over scripts in the
// fixture encoder's text form: wrapping arithmetic, the quotients that would
// trap the processor, powers and roots, bit ranges, the 14-bit circle and
// decimal parsing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_capture.h"
#include "quellclient/script/tests/script_text_test.h"

namespace tvk::quellmark::test {
namespace {

class MathsCommands : public ScriptTextTest {};

// A script and the whole int stack it must leave, bottom first. Comparing all of it also catches a
// command that takes too few values or leaves extra ones.
struct Case {
    const char* code;
    std::vector<int32_t> ints;
};

TEST_F(MathsCommands, ArithmeticWrapsAndDividesTowardZero) {
    // Division drops the fraction and the remainder keeps the sign of the dividend: -7 / 2 is -3,
    // leaving -1. 4006 does not stop at the end of its range: 15 on a scale of 0 to 10 maps to 150
    // between 0 and 100. 4007 adds a percentage, 200 - 30 = 170. For 4018 the product 2000000000 *
    // 3 does not fit an int, yet dividing by 3 must give 2000000000 back.
    const Case cases[] = {
        {"push_constant_int 2147483647; push_constant_int 1; 4000 0", {-2147483647 - 1}},
        {"push_constant_int -2147483648; push_constant_int 1; 4001 0", {2147483647}},
        {"push_constant_int 65536; push_constant_int 65536; 4002 0", {0}},
        {"push_constant_int -7; push_constant_int 2; 4003 0", {-3}},
        {"push_constant_int -7; push_constant_int 2; 4011 0", {-1}},
        {"push_constant_int 7; push_constant_int -2; 4011 0", {1}},
        // The one quotient that does not fit wraps instead of trapping.
        {"push_constant_int -2147483648; push_constant_int -1; 4003 0", {-2147483647 - 1}},
        {"push_constant_int -2147483648; push_constant_int -1; 4011 0", {0}},
        {"push_constant_int 0; push_constant_int 100; push_constant_int 0; push_constant_int 10; push_constant_int 5; 4006 0",
         {50}},
        {"push_constant_int 0; push_constant_int 100; push_constant_int 0; push_constant_int 10; push_constant_int 15; 4006 0",
         {150}},
        {"push_constant_int 200; push_constant_int -15; 4007 0", {170}},
        {"push_constant_int 1; push_constant_int 50; 4007 0", {1}},
        {"push_constant_int 2000000000; push_constant_int 3; push_constant_int 3; 4018 0", {2000000000}},
        {"push_constant_int -5; push_constant_int 3; 4016 0", {-5}},
        {"push_constant_int -5; push_constant_int 3; 4017 0", {3}},
        {"push_constant_int 12; push_constant_int 10; 4014 0", {8}},
        {"push_constant_int 12; push_constant_int 10; 4015 0", {14}},
    };
    for (const Case& c : cases) {
        // Names the script in any failure below, which the bare numbers would not.
        SCOPED_TRACE(c.code);
        const ScriptRun run = RunText(c.code);
        EXPECT_FALSE(run.raised) << run.message;
        EXPECT_EQ(run.ints, c.ints);
    }
}

// A zero divisor is not a script error: the command logs a line, pushes 2147483647 and the run
// continues.
TEST_F(MathsCommands, AZeroDivisorIsReportedAndGivesTheLargestIntWhileTheScriptGoesOn) {
    struct Fault {
        const char* code;
        const char* report;
    };
    // The divisor is not always the last value. In 4006 it is the width of the range, 3 - 3 = 0,
    // and in 4018 it is the second of three.
    const Fault faults[] = {
        {"push_constant_int 7; push_constant_int 0; 4003 0", "Attempted divide-by-0 in divide command"},
        {"push_constant_int 7; push_constant_int 0; 4011 0", "Attempted divide-by-0 in modulo command"},
        {"push_constant_int 1; push_constant_int 2; push_constant_int 3; push_constant_int 3; push_constant_int 4; 4006 0",
         "Attempted divide-by-0 in interpolate command"},
        {"push_constant_int 7; push_constant_int 0; push_constant_int 3; 4018 0", "Attempted divide-by-0 in scale command"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.code);
        // Made anew for each case, so that a line logged by an earlier one cannot satisfy the
        // check.
        tvk::test::LogCapture log;
        // The added push shows that the script went on: its 9 must lie above the result.
        const ScriptRun run = RunText(std::string(f.code) + "; push_constant_int 9");
        EXPECT_FALSE(run.raised) << run.message;
        EXPECT_EQ(run.ints, (std::vector<int32_t> {2147483647, 9}));
        EXPECT_TRUE(log.Contains(f.report));
    }
}

TEST_F(MathsCommands, PowersAndRootsInDoublePrecisionTruncated) {
    // Results are cut, not rounded: 2 to the power -1 is 0.5 and gives 0. The root of 27 must
    // therefore come out at 3 exactly, as a value just below would turn into 2. Special cases are
    // fixed too: 0 to the power 0 is 0, root 0 of 5 is the largest int, and the square root of -4
    // is the smallest.
    const Case cases[] = {
        {"push_constant_int 2; push_constant_int 10; 4012 0", {1024}},
        {"push_constant_int 2; push_constant_int -1; 4012 0", {0}},
        {"push_constant_int 0; push_constant_int 0; 4012 0", {0}},
        {"push_constant_int -1; push_constant_int -3; 4012 0", {-1}},
        {"push_constant_int 27; push_constant_int 3; 4013 0", {3}},
        {"push_constant_int 16; push_constant_int 4; 4013 0", {2}},
        {"push_constant_int 5; push_constant_int 0; 4013 0", {2147483647}},
        {"push_constant_int -4; push_constant_int 2; 4013 0", {-2147483647 - 1}},
        {"push_constant_int 0; push_constant_int 5; 4013 0", {0}},
        {"push_constant_int 9; push_constant_int 2; 4013 0", {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(RunText(c.code).ints, c.ints);
    }
}

TEST_F(MathsCommands, BitsAndBitRanges) {
    // Bit numbers count modulo 32, so setting bit 33 sets bit 1 and gives 2. Ranges include both
    // ends: bits 4 to 7 are 240. 4030 writes a value into a range and caps one that is too large:
    // 99 into four bits gives 15, where plain masking would give 3. In the last rows -2147483644
    // names bit 4 and -2147483641 bit 7.
    const Case cases[] = {
        {"push_constant_int 0; push_constant_int 33; 4008 0", {2}},
        {"push_constant_int 3; push_constant_int 0; 4009 0", {2}},
        {"push_constant_int 4; push_constant_int 2; 4010 0", {1}},
        {"push_constant_int 4; push_constant_int 1; 4010 0", {0}},
        {"push_constant_int -1; 4025 0", {32}},
        {"push_constant_int 5; push_constant_int 0; 4026 0", {4}},
        {"push_constant_int 0; push_constant_int 4; push_constant_int 7; 4027 0", {240}},
        {"push_constant_int 240; push_constant_int 4; push_constant_int 7; 4029 0", {15}},
        {"push_constant_int 255; push_constant_int 4; push_constant_int 7; 4028 0", {15}},
        // mask(32) is 0: the whole-word range clears nothing.
        {"push_constant_int 12345; push_constant_int 0; push_constant_int 31; 4028 0", {12345}},
        {"push_constant_int 0; push_constant_int 99; push_constant_int 0; push_constant_int 3; 4030 0", {15}},
        // A negative value is cut to its field and leaves the other bits alone.
        {"push_constant_int 0; push_constant_int -1; push_constant_int 0; push_constant_int 3; 4030 0", {15}},
        {"push_constant_int 256; push_constant_int -1; push_constant_int 4; push_constant_int 5; 4030 0", {256 | 48}},
        // Bounds 2^31 away from the ones above name the same bits (modulo 32),
        // where the width and the shifts would overflow a signed sum.
        {"push_constant_int 0; push_constant_int -2147483644; push_constant_int 7; 4027 0", {240}},
        {"push_constant_int 240; push_constant_int 4; push_constant_int -2147483641; 4029 0", {15}},
        {"push_constant_int 255; push_constant_int -2147483644; push_constant_int 7; 4028 0", {15}},
        {"push_constant_int 0; push_constant_int 99; push_constant_int -2147483648; push_constant_int 3; 4030 0", {15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(RunText(c.code).ints, c.ints);
    }
}

TEST_F(MathsCommands, AnglesOfTheFourteenBitCircle) {
    // A full turn is 16384 steps and 16384 also stands for 1.0. The sine of 4096, a quarter turn,
    // is 16384, and 20480 wraps round to the same angle. 4034 turns a pair into an angle without
    // negative results: -1, 0 gives 12288, three quarters of a turn. 4035 leaves -2147483648 as it
    // is, because its positive counterpart does not fit an int.
    const Case cases[] = {
        {"push_constant_int 4096; 4032 0", {16384}},
        {"push_constant_int 8192; 4032 0", {0}},
        {"push_constant_int 20480; 4032 0", {16384}},
        {"push_constant_int 0; 4033 0", {16384}},
        {"push_constant_int 1; push_constant_int 0; 4034 0", {4096}},
        {"push_constant_int -1; push_constant_int 0; 4034 0", {12288}},
        {"push_constant_int 0; push_constant_int -1; 4034 0", {8192}},
        {"push_constant_int -5; 4035 0", {5}},
        {"push_constant_int -2147483648; 4035 0", {-2147483647 - 1}},
        // The three in-place commands keep the values below the top.
        {"push_constant_int 77; push_constant_int 0; 4033 0", {77, 16384}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(RunText(c.code).ints, c.ints);
    }
}

TEST_F(MathsCommands, DecimalParseOfAString) {
    struct Parse {
        const char* text;
        int32_t value;
    };
    // The whole text has to be a number that fits: a trailing space, a letter, an empty string or
    // 2147483648 gives -1. A script cannot tell that from the valid text "-1". A plus sign and
    // leading zeros are accepted.
    const Parse cases[] = {{"+42", 42}, {"42 ", -1}, {"", -1}, {"2147483648", -1}, {"-2147483648", -2147483647 - 1},
                           {"x", -1},   {"-1", -1},  {"007", 7}};
    for (const Parse& c : cases) {
        SCOPED_TRACE(c.text);
        const ScriptRun run = RunText(std::string("push_constant_string \"") + c.text + "\"; 4036 0");
        EXPECT_EQ(run.ints, std::vector<int32_t> {c.value});
        // The text is taken off the string stack even when it does not parse.
        EXPECT_TRUE(run.strings.empty());
    }
}

TEST_F(MathsCommands, RandomValuesStayInTheirBounds) {
    // Repeated because one draw could be within bounds by chance. 4004 leaves its bound out, so 1
    // can only give 0; 4005 includes it, so 6 gives 0 to 6 and 0 can only give 0.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(RunText("push_constant_int 1; 4004 0").ints, std::vector<int32_t> {0});
        EXPECT_EQ(RunText("push_constant_int 0; 4005 0").ints, std::vector<int32_t> {0});
        // at() throws on an empty list, which fails the test cleanly if the command pushed
        // nothing.
        const int32_t v = RunText("push_constant_int 6; 4005 0").ints.at(0);
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 6);
    }
    // A bound the generator does not take gives 0, not a trap.
    EXPECT_EQ(RunText("push_constant_int 70000; 4004 0").ints, std::vector<int32_t> {0});
    EXPECT_EQ(RunText("push_constant_int -3; 4004 0").ints, std::vector<int32_t> {0});
}

TEST_F(MathsCommands, NumbersWithoutACommandAreUnknown) {
    // Numbers between the commands in use, then 4037, just past the last one tested here, and
    // 4099, the end of the block.
    for (const char* code : {"4019 0", "4024 0", "4031 0", "4037 0", "4099 0"}) {
        SCOPED_TRACE(code);
        const ScriptRun run = RunText(code);
        EXPECT_TRUE(run.raised);
        // Type 2 sets an unknown number apart from an error raised inside a command.
        EXPECT_EQ(g_SRStatics.GetErrorCapture().GetRaisedType(), 2);
    }
}

}  // namespace
}  // namespace tvk::quellmark::test
