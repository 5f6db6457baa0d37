#pragma once
// The test machine: tracks the one running test and turns assertions made by
// test-script commands into assertion results. Value assertions compare the
// console's last command result with an expected value; image assertions
// send a captured frame to an image-difference server over HTTP. A front end
// derives from it to show assertions and results and to report finished
// tests to the runner.
#include <cstdint>
#include <string>
#include <vector>

#include "testframework/test_results.h"
#include "tvl/fixed_vector.h"

namespace tvk::console {
class Console;
}

namespace tvk::testframework {

// The PNG encoder's write callback: appends the Base64 text of the bytes, in
// the alternative alphabet ("*" and "-"), to the std::string at context.
void Base64EncodePNG(void* context, void* data, int size);

class TestVM {
public:
    enum AssertionOperator : int32_t {
        EQUALS = 0,
        NOTEQUALS = 1,
        LESSTHAN = 2,
        GREATERTHAN = 3,
        LESSTHAN_EQUALS = 4,
        GREATERTHAN_EQUALS = 5,
        OPERATOR_COUNT = 6,
    };

    struct ImageAssertRequest {
        std::string groundTruthName;
        double threshold = 0.0;
        int32_t lineNumber = -1;
    };

    explicit TestVM(console::Console* console);
    virtual ~TestVM();
    TestVM(const TestVM&) = delete;
    TestVM& operator=(const TestVM&) = delete;

    virtual void DisplayAssert(const TestAssertionResult& assertion);
    virtual void DisplayResult();
    virtual void DisplayError(const std::string& message, int line);
    virtual void Reset();
    virtual void UpdateConfig();
    virtual void OnTestStarted();
    virtual void OnTestEnded();

    void SetConfig(const TestConfig& config);
    const TestConfig& GetConfig() const { return m_config; }
    bool IsTestRunning() const { return m_testRunning; }
    // The running test, or the last one.
    const Test& GetCurrentTest() const { return m_currentTest; }

    // Start, stop and the value and image assertions do nothing until a
    // configuration has been loaded.
    void StartTest(const std::string& name);
    void StopCurrentTest();
    void AssertResult(TestAssertionResult::Result result, const std::string& name, const std::string& details,
                      int32_t line);
    void AssertForce(bool ok, const std::string& message);
    void AssertInt(AssertionOperator op, int32_t expected, int32_t line);
    void AssertFloat(AssertionOperator op, float expected, int32_t line);
    void AssertImageRequest(const std::string& groundTruthName, double threshold, int32_t line);
    // Resolves every queued image assertion against one frame of width x
    // height RGBA pixels, bottom row first. Blocks for each HTTP request.
    void ResolveImageAssertions(const uint8_t* pixels, uint32_t width, uint32_t height);
    const std::vector<ImageAssertRequest>& GetImageAssertRequests() const { return m_imageAssertRequests; }

    static const char* GetOperatorName(AssertionOperator op);

protected:
    fixed_vector<const char*, OPERATOR_COUNT> m_operatorNames;
    console::Console* m_console;
    TestConfig m_config;
    Test m_currentTest;
    bool m_testRunning = false;
    std::vector<ImageAssertRequest> m_imageAssertRequests;

private:
    // Whether a value assertion may run: never before the configuration is
    // loaded; outside a test it shows "Test not started." at errorLine.
    bool ReadyForValueAssert(int32_t errorLine);
    // The console's last command result, null when there is none.
    const console::Value* LastCommandResult() const;
    void ResolveImageAssertion(const ImageAssertRequest& request, const uint8_t* pixels, uint32_t width,
                               uint32_t height);
};

}  // namespace tvk::testframework
