/*
 * Runs one test at a time for script commands: a loaded configuration opens the gate, a start
 * replaces the current test, assertions add results to it, and a stop shows the outcome before the
 * running flag is cleared. Integer and float assertions are decided at once from the console's
 * last result. Image assertions are only queued; a later call supplies the frame, which is encoded
 * as PNG, then as Base64, and posted to the diff server, whose JSON reply decides. AssertResult is
 * the one place that stores a result, and it calls the display hook afterwards.
 */
#include "testframework/test_vm.h"

#include <json/value.h>
#include <unistd.h>

#include <cmath>
#include <variant>

#include "console/console.h"
#include "core/assert.h"
#include "hal/http/http_request.h"
#include "hal/http/json_response.h"
#include "tvl/fixed_string.h"
#include "tvl/string/base64.h"
#include "tvl/string/string_tools.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace tvk::testframework {

namespace {

// Indexed directly by the enum value, so the order must follow AssertionOperator: LESSTHAN is 2
// and entry 2 is "lessthan". A new operator needs its entry at the same position.
constexpr const char* OPERATOR_NAMES[TestVM::OPERATOR_COUNT] = {
    "equals", "notequals", "lessthan", "greaterthan", "lessthan_equals", "greaterthan_equals",
};
// Floats within one unit in the last place at 1.0 count as equal.
constexpr float FLOAT_EQUALITY_TOLERANCE = 1.1920929e-7f;
constexpr useconds_t IMAGE_DIFF_POLL_INTERVAL_US = 1000;

// The left operand is the actual value, so LESSTHAN with actual 4 and expected 5 is true. An
// operator outside the enum clears `known`, which lets the caller tell a false comparison from one
// that was not made.
template <class T>
bool Compare(TestVM::AssertionOperator op, T actual, T expected, bool& known) {
    known = true;
    switch (op) {
        case TestVM::EQUALS:
            return actual == expected;
        case TestVM::NOTEQUALS:
            return actual != expected;
        case TestVM::LESSTHAN:
            return actual < expected;
        case TestVM::GREATERTHAN:
            return actual > expected;
        case TestVM::LESSTHAN_EQUALS:
            return actual <= expected;
        case TestVM::GREATERTHAN_EQUALS:
            return actual >= expected;
        default:
            known = false;
            return false;
    }
}

// Reply members of the wrong kind read as their defaults: the reply comes
// from another program and must not stop this one.
std::string StringMember(const Json::Value& reply, const char* key) {
    // The const operator[] yields a null value for a missing key, and null converts to an empty
    // string. It requires an object or null, which is why the caller replaces any other reply with
    // an empty object.
    const Json::Value& value = reply[key];
    return value.isConvertibleTo(Json::stringValue) ? value.asString() : std::string();
}

double DoubleMember(const Json::Value& reply, const char* key) {
    const Json::Value& value = reply[key];
    return value.isConvertibleTo(Json::realValue) ? value.asDouble() : 0.0;
}

// Numbers in int range and booleans convert, so a JSON true reads as 1. A string such as "1" does
// not convert and reads as 0.
int IntMember(const Json::Value& reply, const char* key) {
    const Json::Value& value = reply[key];
    return value.isConvertibleTo(Json::intValue) ? value.asInt() : 0;
}

}  // namespace

void Base64EncodePNG(void* context, void* data, int size) {
    if (context == nullptr || data == nullptr || size <= 0) {
        return;
    }
    // The PNG writer hands over the whole image in one call, so the text is one continuous Base64
    // run. Encoding it in separate pieces could put padding in the middle.
    Base64::Instance().EncodeAlt(*static_cast<std::string*>(context), data, static_cast<size_t>(size));
}

TestVM::TestVM(console::Console* console) : m_console(console), m_currentTest("") {
    for (const char* name : OPERATOR_NAMES) {
        m_operatorNames.push_back(name);
    }
}

TestVM::~TestVM() = default;

void TestVM::DisplayAssert(const TestAssertionResult&) {}
void TestVM::DisplayResult() {}
void TestVM::DisplayError(const std::string&, int) {}
void TestVM::Reset() { m_testRunning = false; }
void TestVM::UpdateConfig() {}
void TestVM::OnTestStarted() {}
void TestVM::OnTestEnded() {}

const char* TestVM::GetOperatorName(AssertionOperator op) {
    // The enum has a fixed int32_t base, so a caller can cast any integer to it. The range check
    // keeps such a value from indexing past the table.
    return (op >= 0 && op < OPERATOR_COUNT) ? OPERATOR_NAMES[op] : "unknown";
}

void TestVM::SetConfig(const TestConfig& config) {
    // Stored before the hook runs, so an UpdateConfig override already reads the new settings
    // through m_config.
    m_config = config;
    UpdateConfig();
}

void TestVM::StartTest(const std::string& name) {
    if (!m_config.loaded) {
        return;
    }
    if (m_testRunning) {
        DisplayError("Test already started. Current running test: " + m_currentTest.getTestName(), -1);
        return;
    }
    // A fresh Test drops the assertions of the previous one. The flag is set before the hook, so
    // OnTestStarted already sees a running test.
    m_currentTest = Test(name);
    m_testRunning = true;
    OnTestStarted();
}

void TestVM::StopCurrentTest() {
    if (!m_config.loaded) {
        return;
    }
    if (!m_testRunning) {
        DisplayError("Test already stopped. Cannot display result.", -1);
        return;
    }
    // Both hooks run while the test still counts as running, and Reset comes last to clear the
    // flag. An override of Reset must clear it too, or the next StartTest is refused.
    DisplayResult();
    OnTestEnded();
    Reset();
}

void TestVM::AssertResult(TestAssertionResult::Result result, const std::string& name, const std::string& details,
                          int32_t line) {
    TestAssertionResult assertion;
    assertion.name = name;
    assertion.lineNumber = line;
    assertion.result = result;
    // Details are kept for failures only; a passing assertion drops the text it was given. No
    // check for a configuration or a running test happens here, so that is up to the callers.
    if (result == TestAssertionResult::RESULT_FAIL) {
        assertion.details = details;
    }
    m_currentTest.addResult(assertion);
    DisplayAssert(assertion);
}

void TestVM::AssertForce(bool ok, const std::string& message) {
    // The message becomes the assertion's name, with empty details and -1 for no script line.
    AssertResult(ok ? TestAssertionResult::RESULT_PASS : TestAssertionResult::RESULT_FAIL, message, std::string(), -1);
}

bool TestVM::ReadyForValueAssert(int32_t errorLine) {
    if (!m_config.loaded) {
        return false;
    }
    if (!m_testRunning) {
        DisplayError("Test not started.", errorLine);
        return false;
    }
    return true;
}

const console::Value* TestVM::LastCommandResult() const {
    // The pointer refers into the result obtained from the console, so callers read it at once and
    // do not keep it.
    if (TVK_VERIFY(m_console != nullptr) && m_console->GetLastCommandExecutionResult()) {
        return &*m_console->GetLastCommandExecutionResult();
    }
    return nullptr;
}

void TestVM::AssertInt(AssertionOperator op, int32_t expected, int32_t line) {
    if (!ReadyForValueAssert(-1)) {
        return;
    }
    fixed_string<64> name;
    name.sprintf("assert_int_%s", GetOperatorName(op));
    fixed_string<128> details;
    // Stays false unless a comparison succeeds, so a missing result, a wrong type and an unknown
    // operator are each recorded as a failure. With a last result of 4, expected 5 and EQUALS, the
    // record is "assert_int_equals" with "Expected: 5. Actual: 4".
    bool ok = false;
    const console::Value* last = LastCommandResult();
    if (last == nullptr) {
        details.sprintf("Expected: %d. Actual: <missing>", expected);
    } else if (std::holds_alternative<int32_t>(*last) || std::holds_alternative<uint32_t>(*last)) {
        // Both integer kinds are accepted, and the unsigned one is converted so that Compare gets
        // two operands of one type.
        const int32_t actual = std::holds_alternative<int32_t>(*last)
                                   ? std::get<int32_t>(*last)
                                   : static_cast<int32_t>(std::get<uint32_t>(*last));
        bool known = false;
        ok = Compare(op, actual, expected, known) && known;
        details.sprintf("Expected: %d. Actual: %d", expected, actual);
    } else {
        details.sprintf("Expected: %d. Actual: <invalid type>", expected);
    }
    AssertResult(ok ? TestAssertionResult::RESULT_PASS : TestAssertionResult::RESULT_FAIL, name.c_str(),
                 details.c_str(), line);
}

void TestVM::AssertFloat(AssertionOperator op, float expected, int32_t line) {
    if (!ReadyForValueAssert(line)) {
        return;
    }
    fixed_string<64> name;
    name.sprintf("assert_float_%s", GetOperatorName(op));
    fixed_string<128> details;
    bool ok = false;
    const console::Value* last = LastCommandResult();
    if (last == nullptr) {
        details.sprintf("Expected: %4.5f. Actual: <missing>", static_cast<double>(expected));
    } else if (std::holds_alternative<float>(*last)) {
        const float actual = std::get<float>(*last);
        // The tolerance is absolute. Between two values of 2.0 or more, distinct floats lie
        // further apart than this, so only identical ones are close. A NaN is never close, so it
        // fails EQUALS and passes NOTEQUALS.
        const bool close = std::fabs(actual - expected) <= FLOAT_EQUALITY_TOLERANCE;
        if (op == EQUALS) {
            ok = close;
        } else if (op == NOTEQUALS) {
            ok = !close;
        } else {
            bool known = false;
            // The ordering operators use no tolerance, so LESSTHAN_EQUALS fails for an actual
            // value just one float step above the expected one.
            ok = Compare(op, actual, expected, known) && known;
        }
        details.sprintf("Expected: %4.5f. Actual: %4.5f", static_cast<double>(expected), static_cast<double>(actual));
    } else {
        details.sprintf("Expected: %4.5f. Actual: <invalid type>", static_cast<double>(expected));
    }
    AssertResult(ok ? TestAssertionResult::RESULT_PASS : TestAssertionResult::RESULT_FAIL, name.c_str(),
                 details.c_str(), line);
}

void TestVM::AssertImageRequest(const std::string& groundTruthName, double threshold, int32_t line) {
    if (!m_config.loaded) {
        return;
    }
    m_imageAssertRequests.push_back(ImageAssertRequest{groundTruthName, threshold, line});
}

void TestVM::ResolveImageAssertions(const uint8_t* pixels, uint32_t width, uint32_t height) {
    if (m_imageAssertRequests.empty()) {
        return;
    }
    // Display hooks may queue more requests; those wait for the next frame.
    std::vector<ImageAssertRequest> requests;
    // The swap empties the member and leaves the loop a list of its own. Iterating over the member
    // itself would break if a hook's push_back moved its storage.
    requests.swap(m_imageAssertRequests);
    for (const ImageAssertRequest& request : requests) {
        ResolveImageAssertion(request, pixels, width, height);
    }
}

void TestVM::ResolveImageAssertion(const ImageAssertRequest& request, const uint8_t* pixels, uint32_t width,
                                   uint32_t height) {
    fixed_string<256> url;
    url.sprintf("%s:%d/diff", m_config.imageDiffServerAddress.c_str(), m_config.imageDiffServerPort);
    const std::string name = "assert_image(" + request.groundTruthName + ")";

    std::string image;
    // The PNG writer takes int sizes. A width or height too large for int turns negative here, and
    // the check below refuses it together with zero.
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    // The frame buffer starts at the bottom row; the image starts at the top.
    stbi_flip_vertically_on_write(1);
    if (pixels == nullptr || w <= 0 || h <= 0 ||
        stbi_write_png_to_func(&Base64EncodePNG, &image, w, h, 4, pixels, w * 4) == 0) {
        DisplayError("Failed to write PNG to memory for framebuffer", request.lineNumber);
        return;
    }

    fixed_string<32> threshold;
    threshold.sprintf("%4.5f", request.threshold);
    // Every name and value is form-encoded: the ground-truth name comes from a
    // test script and must not add or change fields of the request.
    const http::HTTPRequest::Parameters parameters = {
        {percent_encode("groundtruth"), percent_encode(request.groundTruthName)},
        {percent_encode("threshold"), percent_encode(threshold.view())},
        {percent_encode("img"), percent_encode(image)},
    };
    http::HTTPRequest http;
    http.Post(url.c_str(), parameters);
    while (!http.IsRequestComplete()) {
        usleep(IMAGE_DIFF_POLL_INTERVAL_US);
    }

    // A transport failure is both shown as an error and recorded as a failed assertion, so the
    // test cannot pass without an answer from the server.
    if (http.GetState() == http::HTTPRequestState::FAILED) {
        const std::string message = std::string("Image Diff HTTP Request Failed: ") + http.GetErrorInformation();
        DisplayError(message, request.lineNumber);
        AssertResult(TestAssertionResult::RESULT_FAIL, name, message, request.lineNumber);
        return;
    }

    const std::vector<uint8_t>& body = http.GetData();
    Json::Value reply;
    std::string errors;
    const char* begin = reinterpret_cast<const char*>(body.data());
    // Text that does not parse, or parses to something other than an object, becomes an empty
    // object. It then has no "error" and its "result" reads as 0, so the assertion fails with a
    // score of 0.
    if (!http::ParseJSONText(begin, begin + body.size(), reply, errors) || !reply.isObject()) {
        reply = Json::Value(Json::objectValue);  // read as a reply without any member
    }
    const std::string error = StringMember(reply, "error");
    if (!error.empty()) {
        const std::string message = "Image Diff Failed: " + error;
        DisplayError(message, request.lineNumber);
        AssertResult(TestAssertionResult::RESULT_FAIL, name, message, request.lineNumber);
        return;
    }
    fixed_string<128> details;
    // The score serves only the message; the verdict is the server's "result", which must be 1. A
    // threshold of 0.05 is shown as "Expected: >= 0.95000".
    details.sprintf("Expected: >= %4.5f. Actual: %4.5f", 1.0 - request.threshold, DoubleMember(reply, "score"));
    const bool ok = IntMember(reply, "result") == 1;
    AssertResult(ok ? TestAssertionResult::RESULT_PASS : TestAssertionResult::RESULT_FAIL, name, details.c_str(),
                 request.lineNumber);
}

}  // namespace tvk::testframework
