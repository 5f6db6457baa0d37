#pragma once
// The records of a scripted test run: the run's configuration, one
// descriptor per test script, the outcome of each assertion, of each test
// and of the whole run.
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"

namespace tvk::testframework {

struct TestConfig {
    // Bits of displayFlags.
    static constexpr int32_t DISPLAY_ASSERTS = 1;
    static constexpr int32_t DISPLAY_TEST_RESULTS = 2;

    bool loaded = false;  // true once a metadata document was parsed
    int32_t displayFlags = DISPLAY_ASSERTS | DISPLAY_TEST_RESULTS;
    bool useImageDiff = false;
    std::string imageDiffServerAddress = "http://localhost";
    int32_t imageDiffServerPort = 5000;
};

struct TestDescriptor {
    std::string name;
    std::string file;  // empty for scripts sent by the automation server
    console::ScriptLines lines;
};

struct TestAssertionResult {
    enum Result : int32_t {
        RESULT_PASS = 0,
        RESULT_FAIL = 2,
    };

    std::string name;
    std::string details;  // only set for failures
    int32_t lineNumber = -1;
    Result result = RESULT_PASS;
};

struct TestResult {
    std::string name;
    std::vector<TestAssertionResult> passedAssertions;
    std::vector<TestAssertionResult> failedAssertions;
    bool skipped = false;
    bool passed = true;
};

// A test being run: its result grows one assertion at a time.
class Test : public TestResult {
public:
    explicit Test(const std::string& testName) { name = testName; }

    // The test stays passed only while every assertion passed.
    void addResult(const TestAssertionResult& assertion);
    const std::string& getTestName() const { return name; }
    const TestResult& getResult() const { return *this; }
};

class TestResults {
public:
    void AddResult(const TestResult& result);
    int32_t GetNumTests() const { return static_cast<int32_t>(m_results.size()); }
    int32_t GetNumPassed() const { return m_passed; }
    int32_t GetNumFailed() const { return m_failed; }
    const std::vector<TestResult>& GetResults() const { return m_results; }

private:
    std::vector<TestResult> m_results;
    int32_t m_passed = 0;
    int32_t m_failed = 0;
};

}  // namespace tvk::testframework
