#include "testframework/test_results.h"

namespace tvk::testframework {

void Test::addResult(const TestAssertionResult& assertion) {
    if (assertion.result == TestAssertionResult::RESULT_PASS) {
        passedAssertions.push_back(assertion);
    } else {
        failedAssertions.push_back(assertion);
    }
    passed = passed && assertion.result == TestAssertionResult::RESULT_PASS;
}

void TestResults::AddResult(const TestResult& result) {
    m_results.push_back(result);
    if (result.passed) {
        ++m_passed;
    } else {
        ++m_failed;
    }
}

}  // namespace tvk::testframework
