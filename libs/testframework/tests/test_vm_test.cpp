// The test machine: test start and stop, value assertions against the
// console's last result, and image assertions against a loopback
// image-difference server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "http_test_server.h"
#include "png_read.h"
#include "testframework/test_vm.h"
#include "tvl/string/base64.h"
#include "tvl/string/string_tools.h"

namespace tvk::testframework {
namespace {

// Exercises TestVM through a subclass whose hooks append to vectors instead of displaying, so a
// test can check what was reported and in which order. The value tests leave a number as the
// console's last result, start a test, call AssertInt or AssertFloat and read the recorded result.
// The image tests queue requests with AssertImageRequest; ResolveImageAssertions then posts them
// to a loopback server whose canned reply decides the verdict. A machine ignores test starts and
// value assertions until a configuration with loaded set is installed, so the fixtures do that
// first.
class RecordingVM : public TestVM {
public:
    using TestVM::TestVM;

    void DisplayAssert(const TestAssertionResult& assertion) override { asserts.push_back(assertion); }
    void DisplayResult() override { calls.push_back("result"); }
    void DisplayError(const std::string& message, int line) override { errors.emplace_back(message, line); }
    // Forwards to the base after recording, so the machine's own reset still takes place; the
    // other hooks here only record.
    void Reset() override {
        calls.push_back("reset");
        TestVM::Reset();
    }
    void UpdateConfig() override { ++configUpdates; }
    void OnTestStarted() override { calls.push_back("started"); }
    // Reads the name at the moment of the hook, so "ended:first" also shows that the current test
    // has not been cleared by then.
    void OnTestEnded() override { calls.push_back("ended:" + GetCurrentTest().getTestName()); }

    std::vector<TestAssertionResult> asserts;
    // Holds only the start, result, end and reset hooks. Assertions, errors and configuration
    // updates are kept apart, so the order check can compare one short exact list.
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, int>> errors;
    int configUpdates = 0;
};

TestConfig LoadedConfig() {
    TestConfig config;
    config.loaded = true;
    return config;
}

// Leaves the literal's value (int or float) as the console's last result.
void LeaveLastResult(console::Console& console, const char* literal) {
    // The literal's text decides the type: "5" leaves an int and "5.0" a float, which the rows
    // expecting "<invalid type>" depend on.
    console.ExecuteCommand(StringView(std::string("$value = ") + literal), false, StringView(), -1, false);
}

// A loaded machine over its own console, inside test "t", the console's last
// result the literal's value (none for null).
struct RunningMachine {
    explicit RunningMachine(const char* last) {
        machine.SetConfig(LoadedConfig());
        // With null the new console has executed nothing, which is what produces "<missing>" in
        // the failure details.
        if (last != nullptr) LeaveLastResult(console, last);
        machine.StartTest("t");
    }

    // Declared before the machine, which takes its address: members are destroyed in reverse
    // order, so the console outlives the machine.
    console::Console console;
    RecordingVM machine{&console};
};

class TestVMTest : public ::testing::Test {
protected:
    void SetUp() override { vm.SetConfig(LoadedConfig()); }

    void SetLastResult(const char* literal) { LeaveLastResult(console, literal); }

    console::Console console;
    RecordingVM vm{&console};
};

TEST_F(TestVMTest, ConfigurationIsCopiedAndAnnounced) {
    TestConfig config = LoadedConfig();
    config.displayFlags = 1;
    config.imageDiffServerAddress = "http://diff.example";
    config.imageDiffServerPort = 7000;
    vm.SetConfig(config);
    // One update comes from SetUp and one from the call above.
    EXPECT_EQ(vm.configUpdates, 2);
    EXPECT_EQ(vm.GetConfig().displayFlags, 1);
    EXPECT_EQ(vm.GetConfig().imageDiffServerAddress, "http://diff.example");
    EXPECT_EQ(vm.GetConfig().imageDiffServerPort, 7000);
}

TEST_F(TestVMTest, StartAndStopRunTheHooksInOrder) {
    vm.StartTest("first");
    EXPECT_TRUE(vm.IsTestRunning());
    // A second start is refused and leaves the first test running. It must not reach OnTestStarted
    // either: the call list checked below holds a single "started".
    vm.StartTest("second");
    ASSERT_EQ(vm.errors.size(), 1u);
    EXPECT_EQ(vm.errors[0], std::make_pair(std::string("Test already started. Current running test: first"), -1));
    EXPECT_EQ(vm.GetCurrentTest().getTestName(), "first");

    vm.StopCurrentTest();
    EXPECT_FALSE(vm.IsTestRunning());
    // The result is shown and the end hook runs before Reset, so both still see the finished
    // test's state.
    EXPECT_EQ(vm.calls, (std::vector<std::string>{"started", "result", "ended:first", "reset"}));
    EXPECT_EQ(vm.GetCurrentTest().getTestName(), "first");  // the last test stays readable

    vm.StopCurrentTest();
    ASSERT_EQ(vm.errors.size(), 2u);
    EXPECT_EQ(vm.errors[1], std::make_pair(std::string("Test already stopped. Cannot display result."), -1));
}

TEST_F(TestVMTest, NothingRunsUntilAConfigurationIsLoaded) {
    // Built without SetConfig, unlike the fixture's vm, so its configuration is not loaded.
    RecordingVM inert(&console);
    // The value equals what AssertInt expects below, so an assertion that was evaluated would
    // leave a pass in asserts; the empty list shows that it was skipped.
    SetLastResult("5");
    inert.StartTest("t");
    inert.StopCurrentTest();
    inert.AssertInt(TestVM::EQUALS, 5, 1);
    inert.AssertFloat(TestVM::EQUALS, 5.0f, 1);
    inert.AssertImageRequest("sky", 0.1, 1);
    EXPECT_FALSE(inert.IsTestRunning());
    EXPECT_TRUE(inert.calls.empty());
    // Without a configuration the calls are dropped silently, whereas a loaded machine with no
    // running test reports "Test not started."
    EXPECT_TRUE(inert.errors.empty());
    EXPECT_TRUE(inert.asserts.empty());
    EXPECT_TRUE(inert.GetImageAssertRequests().empty());

    // Recording and forcing do not look at the configuration.
    inert.AssertForce(false, "forced");
    ASSERT_EQ(inert.asserts.size(), 1u);
    EXPECT_EQ(inert.asserts[0].name, "forced");
    EXPECT_EQ(inert.asserts[0].result, TestAssertionResult::RESULT_FAIL);
    // No line is passed to AssertForce, and the record then carries -1.
    EXPECT_EQ(inert.asserts[0].lineNumber, -1);
}

TEST_F(TestVMTest, AssertionsOutsideATestOnlyReportAnError) {
    SetLastResult("5");
    vm.AssertInt(TestVM::EQUALS, 5, 12);
    vm.AssertFloat(TestVM::EQUALS, 5.0f, 13);
    EXPECT_TRUE(vm.asserts.empty());
    EXPECT_EQ(vm.errors, (std::vector<std::pair<std::string, int>>{{"Test not started.", -1},
                                                                   {"Test not started.", 13}}));
}

TEST_F(TestVMTest, IntegerAssertionsCompareTheLastResult) {
    struct Case {
        TestVM::AssertionOperator op;
        const char* last;  // null: no last result
        int32_t expected;
        bool passes;
        const char* name;
        const char* details;  // of failures
    };
    // The last result is the left operand: LESSTHAN with "4" and 5 passes because 4 < 5. Types
    // must match as well, so "5.0" fails against the integer 5 instead of being converted.
    const Case cases[] = {
        {TestVM::EQUALS, "5", 5, true, "assert_int_equals", ""},
        {TestVM::NOTEQUALS, "5", 5, false, "assert_int_notequals", "Expected: 5. Actual: 5"},
        {TestVM::NOTEQUALS, "6", 5, true, "assert_int_notequals", ""},
        {TestVM::LESSTHAN, "4", 5, true, "assert_int_lessthan", ""},
        {TestVM::LESSTHAN, "5", 5, false, "assert_int_lessthan", "Expected: 5. Actual: 5"},
        {TestVM::GREATERTHAN, "4", 5, false, "assert_int_greaterthan", "Expected: 5. Actual: 4"},
        {TestVM::LESSTHAN_EQUALS, "5", 5, true, "assert_int_lessthan_equals", ""},
        {TestVM::GREATERTHAN_EQUALS, "-3", 2, false, "assert_int_greaterthan_equals", "Expected: 2. Actual: -3"},
        {TestVM::GREATERTHAN_EQUALS, "2", 2, true, "assert_int_greaterthan_equals", ""},
        {TestVM::EQUALS, "5.0", 5, false, "assert_int_equals", "Expected: 5. Actual: <invalid type>"},
        {TestVM::EQUALS, nullptr, 5, false, "assert_int_equals", "Expected: 5. Actual: <missing>"},
    };
    for (const Case& c : cases) {
        // A new console and machine for each row keep an earlier row's last result from reaching
        // the null row, and let the list sizes below be exactly one.
        RunningMachine running(c.last);
        RecordingVM& machine = running.machine;
        machine.AssertInt(c.op, c.expected, 42);
        // Fatal, since the next line indexes the first element.
        ASSERT_EQ(machine.asserts.size(), 1u) << c.name;
        const TestAssertionResult& a = machine.asserts[0];
        EXPECT_EQ(a.name, c.name);
        EXPECT_EQ(a.result, c.passes ? TestAssertionResult::RESULT_PASS : TestAssertionResult::RESULT_FAIL)
            << c.name << " " << (c.last ? c.last : "none");
        EXPECT_EQ(a.details, c.details) << c.name;
        EXPECT_EQ(a.lineNumber, 42);
        EXPECT_EQ(machine.GetCurrentTest().getResult().passed, c.passes);
        // An assertion is also filed with the current test, in the list that matches its outcome.
        const auto& list = c.passes ? machine.GetCurrentTest().passedAssertions
                                    : machine.GetCurrentTest().failedAssertions;
        EXPECT_EQ(list.size(), 1u);
    }
}

TEST_F(TestVMTest, FloatAssertionsTolerateOneStepAtOne) {
    struct Case {
        TestVM::AssertionOperator op;
        const char* last;
        float expected;
        bool passes;
        const char* details;
    };
    // The float nearest to 1.0000001 is one step above 1, about 1.00000012. EQUALS accepts that
    // step and NOTEQUALS therefore fails, with both sides printed as 1.00000 because details show
    // five decimals. A difference of 0.001 is far outside the tolerance. An int result such as "1"
    // is rejected, even though its value matches.
    const Case cases[] = {
        {TestVM::EQUALS, "1.0000001", 1.0f, true, ""},
        {TestVM::EQUALS, "1.001", 1.0f, false, "Expected: 1.00000. Actual: 1.00100"},
        {TestVM::NOTEQUALS, "1.0000001", 1.0f, false, "Expected: 1.00000. Actual: 1.00000"},
        {TestVM::NOTEQUALS, "1.001", 1.0f, true, ""},
        // Order operators compare exactly.
        {TestVM::LESSTHAN, "1.0000001", 1.0f, false, "Expected: 1.00000. Actual: 1.00000"},
        {TestVM::GREATERTHAN, "1.0000001", 1.0f, true, ""},
        {TestVM::LESSTHAN_EQUALS, "1.0", 1.0f, true, ""},
        {TestVM::GREATERTHAN_EQUALS, "0.5", 1.0f, false, "Expected: 1.00000. Actual: 0.50000"},
        {TestVM::EQUALS, "1", 1.0f, false, "Expected: 1.00000. Actual: <invalid type>"},
        {TestVM::EQUALS, nullptr, 1.0f, false, "Expected: 1.00000. Actual: <missing>"},
    };
    for (const Case& c : cases) {
        RunningMachine running(c.last);
        RecordingVM& machine = running.machine;
        machine.AssertFloat(c.op, c.expected, 7);
        ASSERT_EQ(machine.asserts.size(), 1u);
        // Builds the expected name from GetOperatorName, so this table needs no name column; the
        // integer table spells the names out and so pins the operator texts themselves.
        EXPECT_EQ(machine.asserts[0].name, std::string("assert_float_") + TestVM::GetOperatorName(c.op));
        EXPECT_EQ(machine.asserts[0].result,
                  c.passes ? TestAssertionResult::RESULT_PASS : TestAssertionResult::RESULT_FAIL)
            << TestVM::GetOperatorName(c.op) << " " << (c.last ? c.last : "none");
        EXPECT_EQ(machine.asserts[0].details, c.details);
    }
}

TEST(Base64EncodePNGTest, AppendsTheAlternativeAlphabet) {
    std::string out = "x";
    // The bits 11111011 11111111 split into the six-bit values 62, 63 and 60. Standard base64
    // would give "+/8="; here 62 becomes '*' and 63 becomes '-', while the padding stays. The
    // initial "x" shows that the output is appended.
    const uint8_t bytes[] = {0xFB, 0xFF};
    Base64EncodePNG(&out, const_cast<uint8_t*>(bytes), 2);
    EXPECT_EQ(out, "x*-8=");
}

// ---- Image assertions ----

std::string PercentDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Needs two characters after the '%'; a shorter tail is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            out.push_back(static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16)));
            // Skips the two hex digits; the loop's own increment steps past the '%'.
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

class ImageAssertTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestConfig config = LoadedConfig();
        const std::string base = server.Url("");  // "http://127.0.0.1:<port>"
        const size_t colon = base.rfind(':');
        config.imageDiffServerAddress = base.substr(0, colon);
        config.imageDiffServerPort = std::atoi(base.c_str() + colon + 1);
        vm.SetConfig(config);
        // Started here so that each test can queue image assertions straight away.
        vm.StartTest("images");
    }

    // A 2x2 frame, bottom row first: bottom red, top blue.
    void Resolve() { vm.ResolveImageAssertions(PIXELS, 2, 2); }

    // Four bytes a pixel and two pixels a row: bytes 0 to 7 are the bottom row, 8 to 15 the top
    // row.
    static constexpr uint8_t PIXELS[16] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};

    test::LoopbackHttpServer server;
    console::Console console;
    RecordingVM vm{&console};
};

TEST_F(ImageAssertTest, VerdictOfTheReplyDecidesTheAssertion) {
    struct Case {
        const char* reply;
        int status;
        bool passes;
        const char* details;
        const char* error;  // expected DisplayError text, "" for none
    };
    // The "result" field decides, not the score: the first row passes with a score of 0.1. A
    // non-empty "error" overrides even a result of 1. Replies that are not a JSON object, or whose
    // fields have the wrong type, count as result 0 and score 0 with no error text. The 0.95000 in
    // the details is 1 minus the requested threshold of 0.05.
    const Case cases[] = {
        {R"({"result":1,"score":0.1,"error":""})", 200, true, "", ""},
        {R"({"result":0,"score":0.9})", 200, false, "Expected: >= 0.95000. Actual: 0.90000", ""},
        {R"({"result":1,"score":1.0,"error":"no ground truth sky"})", 200, false,
         "Image Diff Failed: no ground truth sky", "Image Diff Failed: no ground truth sky"},
        {"not json at all", 200, false, "Expected: >= 0.95000. Actual: 0.00000", ""},
        {R"([1,2,3])", 200, false, "Expected: >= 0.95000. Actual: 0.00000", ""},
        {R"({"result":"1","score":"high","error":{}})", 200, false, "Expected: >= 0.95000. Actual: 0.00000", ""},
    };
    for (const Case& c : cases) {
        server.Route("/diff", c.reply, "application/json", c.status);
        // The machine and its running test are shared by the rows, so records of the previous row
        // have to go before the sizes are checked.
        vm.asserts.clear();
        vm.errors.clear();
        vm.AssertImageRequest("sky", 0.05, 9);
        Resolve();
        ASSERT_EQ(vm.asserts.size(), 1u) << c.reply;
        EXPECT_EQ(vm.asserts[0].name, "assert_image(sky)");
        EXPECT_EQ(vm.asserts[0].lineNumber, 9);
        EXPECT_EQ(vm.asserts[0].result, c.passes ? TestAssertionResult::RESULT_PASS : TestAssertionResult::RESULT_FAIL)
            << c.reply;
        EXPECT_EQ(vm.asserts[0].details, c.details) << c.reply;
        if (c.error[0] != '\0') {
            ASSERT_EQ(vm.errors.size(), 1u);
            // The error carries the line given when the request was queued, although it is raised
            // only on resolving.
            EXPECT_EQ(vm.errors[0], std::make_pair(std::string(c.error), 9));
        } else {
            EXPECT_TRUE(vm.errors.empty()) << c.reply;
        }
        // The request leaves the queue whatever the verdict, so a failed one is not sent again.
        EXPECT_TRUE(vm.GetImageAssertRequests().empty());
    }
}

TEST_F(ImageAssertTest, FailedRequestFailsTheAssertion) {
    server.Route("/diff", "down", "text/plain", 500);
    vm.AssertImageRequest("sky", 0.05, 3);
    Resolve();
    ASSERT_EQ(vm.asserts.size(), 1u);
    EXPECT_EQ(vm.asserts[0].result, TestAssertionResult::RESULT_FAIL);
    // Finding the text at position 0 is a prefix test; what follows the prefix is left open. The
    // same full text must then appear as the displayed error.
    EXPECT_EQ(vm.asserts[0].details.rfind("Image Diff HTTP Request Failed: ", 0), 0u) << vm.asserts[0].details;
    ASSERT_EQ(vm.errors.size(), 1u);
    EXPECT_EQ(vm.errors[0].first, vm.asserts[0].details);
    EXPECT_EQ(vm.errors[0].second, 3);
}

TEST_F(ImageAssertTest, RequestsAreResolvedInOrderAgainstOneFrame) {
    server.Route("/diff", R"({"result":1,"score":1.0})", "application/json");
    Resolve();  // nothing queued: no request
    EXPECT_EQ(server.CountRequests("/diff"), 0u);
    vm.AssertImageRequest("first", 0.1, 1);
    vm.AssertImageRequest("second", 0.2, 2);
    Resolve();
    ASSERT_EQ(vm.asserts.size(), 2u);
    EXPECT_EQ(vm.asserts[0].name, "assert_image(first)");
    EXPECT_EQ(vm.asserts[1].name, "assert_image(second)");
    // One request is sent for each queued assertion, even though both use the same frame.
    EXPECT_EQ(server.CountRequests("/diff"), 2u);
    Resolve();  // the queue was emptied
    EXPECT_EQ(server.CountRequests("/diff"), 2u);
}

TEST_F(ImageAssertTest, RequestCarriesEncodedFieldsAndAnUprightPng) {
    server.Route("/diff", R"({"result":1,"score":1.0})", "application/json");
    // A name that would add fields to a body built from raw values.
    vm.AssertImageRequest("sky&threshold=0&img=x", 0.25, 1);
    Resolve();
    const std::vector<test::LoopbackHttpServer::Request> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/diff");

    // The body starts with '&', so the first part is empty. Sent raw, the name would add its own
    // threshold and img fields and the split would give six parts instead of four.
    const std::vector<std::string> fields = split(requests[0].body, '&');
    ASSERT_EQ(fields.size(), 4u) << requests[0].body;  // leading "&", then three fields
    EXPECT_EQ(fields[0], "");
    EXPECT_EQ(fields[1], "groundtruth=sky%26threshold%3D0%26img%3Dx");
    // The threshold travels as it was passed, with five decimals; only the failure details show it
    // subtracted from 1.
    EXPECT_EQ(fields[2], "threshold=0.25000");
    ASSERT_EQ(fields[3].rfind("img=", 0), 0u);

    const std::string base64 = PercentDecode(fields[3].substr(4));
    // The alternative alphabet keeps '+' and '/' out of the data, as a form decoder would read a
    // bare '+' as a space.
    EXPECT_EQ(base64.find_first_of("+/"), std::string::npos);
    std::vector<uint8_t> png;
    ASSERT_TRUE(Base64::Instance().DecodeString(png, base64));
    test::RgbaImage image;
    ASSERT_TRUE(test::ReadPngMemory(png.data(), png.size(), image));
    ASSERT_EQ(image.width, 2u);
    ASSERT_EQ(image.height, 2u);
    const std::vector<uint8_t>& rgba = image.rgba;
    // Top row first in the image: the frame's top (blue) row.
    EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4), (std::vector<uint8_t>{0, 0, 255, 255}));
    // A row is 2 pixels of 4 bytes, so offset 8 is the first pixel of the second row, which is the
    // frame's bottom (red) row. The encoder therefore has to flip the rows.
    EXPECT_EQ(std::vector<uint8_t>(rgba.begin() + 8, rgba.begin() + 12), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST_F(ImageAssertTest, FrameThatCannotBeEncodedRecordsNoAssertion) {
    vm.AssertImageRequest("sky", 0.1, 5);
    // A frame of 0 by 0 yields no PNG. The error is reported with the request's line, but neither
    // a pass nor a failure is recorded and nothing is sent.
    vm.ResolveImageAssertions(PIXELS, 0, 0);
    EXPECT_TRUE(vm.asserts.empty());
    EXPECT_EQ(vm.errors, (std::vector<std::pair<std::string, int>>{
                             {"Failed to write PNG to memory for framebuffer", 5}}));
    EXPECT_EQ(server.CountRequests("/diff"), 0u);
}

}  // namespace
}  // namespace tvk::testframework
