#pragma once
// Runs scripted in-application tests: a metadata document configures the run
// and names the test scripts (from disk or from the automation server); the
// runner collects one result per test, writes the report and stops the
// application when every configured test has reported. The application
// creates the one runner, gives it the test machine and itself, and registers
// the callbacks that start the tests and pass the report on.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "testframework/test_results.h"
#include "testframework/test_results_writer.h"
#include "tvl/fixed_function.h"
#include "tvl/singleton.h"

namespace tvk {
class GraphicsApp;
}

namespace tvk::testframework {

class TestVM;

// The whole file as text; empty (and logged) when it cannot be read.
std::string ReadFileContentsAsString(const std::string& path);

class TestRunner : public Singleton<TestRunner> {
public:
    enum TestRunnerState : int32_t {
        TESTRUNNERSTATE_IDLE = 0,
        TESTRUNNERSTATE_RUNNING = 1,
        TESTRUNNERSTATE_COMPLETE = 2,
    };
    using TestRunningFunction = fixedfunction::function<void(const std::vector<TestDescriptor>&), 64>;
    using TestsCompleteFunction = fixedfunction::function<void(const std::string&), 64>;
    using AppCrashedFunction = fixedfunction::function<void(), 64>;

    TestRunner() = default;

    void RegisterTestRunningFunction(const TestRunningFunction& function) { m_testRunningFunction = function; }
    void RegisterTestsCompleteFunction(const TestsCompleteFunction& function) { m_testsCompleteFunction = function; }
    void RegisterAppCrashedFunction(const AppCrashedFunction& function) { m_appCrashedFunction = function; }
    // A null machine or application is refused (logged).
    void SetVM(TestVM* vm);
    void SetApp(GraphicsApp* app);

    void LoadMetadataFromFile(const std::string& path);
    void LoadMetadataFromRawString(const std::string& text);
    // An existing name keeps its first source.
    void LoadRunScriptFromRawString(const std::string& name, const std::string& source);
    // Replaces the tests and configures the machine; false (logged) when the
    // document is unusable.
    bool ParseMetadata(const std::string& text);

    void RunTests();
    // Records one finished test; the last configured one completes the run.
    void AddResult(const TestResult& result);
    void OnAppCrashed();
    // Writes the report, passes it on and stops the application.
    void SignalTestRunCompleted();

    bool ShouldAutorun() const { return m_shouldAutorun; }
    const std::vector<std::string>& GetAutorunCredentials() const { return m_autorunCredentials; }
    void SetTestRunnerState(TestRunnerState state) { m_state = state; }
    TestRunnerState GetTestRunnerState() const { return m_state; }

    const std::vector<TestDescriptor>& GetTests() const { return m_tests; }
    const TestResults& GetResults() const { return m_results; }
    const TestResultsWriter& GetWriter() const { return m_writer; }
    // Where the results file named by the metadata is written.
    void SetResultsFolder(const Filename& folder) { m_writer.SetResultsFolder(folder); }
    int32_t GetTestsToRun() const { return m_testsToRun; }
    bool ShouldWriteToNetwork() const { return m_writeToNetwork; }

private:
    TestRunningFunction m_testRunningFunction;
    TestsCompleteFunction m_testsCompleteFunction;
    AppCrashedFunction m_appCrashedFunction;
    TestResults m_results;
    TestResultsWriter m_writer;
    std::vector<TestDescriptor> m_tests;
    std::map<std::string, std::string> m_networkScripts;
    int32_t m_testsToRun = 0;
    TestVM* m_vm = nullptr;
    GraphicsApp* m_app = nullptr;
    bool m_writeToNetwork = false;
    bool m_shouldAutorun = false;
    TestRunnerState m_state = TESTRUNNERSTATE_IDLE;
    std::vector<std::string> m_autorunCredentials = {std::string(), std::string()};
};

}  // namespace tvk::testframework
