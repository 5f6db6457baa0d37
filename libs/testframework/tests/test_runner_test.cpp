// The test runner: metadata documents, disk and network scripts, the end of
// a run (report file, report callback, application stop) and crashes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "console/console.h"
#include "framework/graphicsapp/graphics_app.h"
#include "file_test_folder.h"
#include "hal/thread/this_thread.h"
#include "log_capture.h"
#include "testframework/test_runner.h"
#include "testframework/test_vm.h"

namespace tvk::testframework {
namespace {

// Inside a test body "Test" names the GoogleTest base.
using RunTest = ::tvk::testframework::Test;

// The tests use the application only for its running flag, so both overrides are left empty.
class TestApp : public GraphicsApp {
public:
    void MainLogic(bool) override {}
    void MainDraw(float) override {}
};

// A front end: each finished test goes to the runner.
class FrontEndVM : public TestVM {
public:
    using TestVM::TestVM;
    // Runs inside StopCurrentTest, before Reset, so the current test still holds all its
    // assertions. It goes through the singleton, which has to be the runner the fixture created.
    void OnTestEnded() override { TestRunner::Instance().AddResult(GetCurrentTest().getResult()); }
};

// Joins script lines into one string with "|" after each, so an empty line kept by mistake would
// show up as "||".
std::string Lines(const console::ScriptLines& lines) {
    std::string out;
    for (const auto& line : lines) {
        out += std::string(line.view()) + "|";
    }
    return out;
}

// Gives each test a new runner wired to a front end, a running application and a temporary folder.
// TearDown destroys the runner before the fixture's members go, so its pointers to `vm` and `app`
// and the callbacks capturing `this` stay valid for as long as it exists.
class TestRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        this_thread::SetMainThread(true);
        ASSERT_TRUE(folder.Ok());
        // Another user needs search permission on the folder to open files in it, so the mode is
        // widened here.
        chmod(folder.Path().c_str(), 0755);  // reachable by the unprivileged check
        app = std::make_unique<TestApp>();
        app->SetAppRunning(true);
        runner = new TestRunner();
        runner->SetVM(&vm);
        runner->SetApp(app.get());
        runner->SetResultsFolder(folder.Path());
    }
    // The runner is held by a raw pointer and is not deleted by the fixture; Destroy ends the
    // singleton, so the next test starts without leftover state.
    void TearDown() override { TestRunner::Destroy(); }

    // Runs every test it is given: each starts, makes the assertions its
    // script lines name ("pass" or "fail:<details>") and stops.
    void RegisterScriptedRunner() {
        runner->RegisterTestRunningFunction([this](const std::vector<TestDescriptor>& tests) {
            for (const TestDescriptor& test : tests) {
                // Without this skip, a script that could not be read, such as "gone", would start
                // and stop a test with no assertions and hand the runner one result more than it
                // expects.
                if (test.lines.empty()) continue;
                vm.StartTest(test.name);
                for (const auto& line : test.lines) {
                    const std::string text(line.view());
                    if (text == "pass") {
                        vm.AssertResult(TestAssertionResult::RESULT_PASS, "check", "", 1);
                    } else {
                        // Cuts off the five characters of "fail:", so "fail:too quiet" gives the
                        // details "too quiet". Any line other than "pass" gets here and needs at
                        // least five characters, or substr throws.
                        vm.AssertResult(TestAssertionResult::RESULT_FAIL, "check", text.substr(5), 2);
                    }
                    // Sampled after each assertion and once more after the stop. Two scripts of
                    // two lines therefore give six entries, and the one that changes shows which
                    // call stopped the application.
                    runningAfterEachTest.push_back(app->GetAppRunning());
                }
                vm.StopCurrentTest();
                runningAfterEachTest.push_back(app->GetAppRunning());
            }
        });
        runner->RegisterTestsCompleteFunction([this](const std::string& text) { reports.push_back(text); });
    }

    // The disk scripts are named as in `scripts`, the test's folder when not given.
    std::string Metadata(const std::string& results, const std::string& extra = "", std::string scripts = "") {
        // An empty argument selects the temporary folder. Passing "." instead makes the script
        // paths relative to the working directory.
        if (scripts.empty()) scripts = folder.Path();
        // `results` is inserted as a raw JSON object, and `extra` goes in right before the closing
        // brace, so it must begin with its own comma. The enabled list deliberately differs from
        // the scripts: "ghost" has no script entry, and "gone" has an entry whose file
        // WriteScripts does not create.
        return R"({"configuration": {"console_display": {"display_asserts": true},
                   "vm": {"use_image_diff": true, "image_diff_server_address": "http://diff", "image_diff_server_port": 81},
                   "results": )" +
               results + R"(, "test_settings": {"network_supplied_tests": false}},
                   "disk_scripts": [{"name": "walk", "file": ")" +
               scripts + "/walk.txt" + R"("}, {"name": "talk", "file": ")" + scripts + "/talk.txt" +
               R"("}, {"name": "gone", "file": ")" + scripts + "/gone.txt" + R"("}],
                   "enabled_disk_tests": ["walk", "ghost", "gone", "talk"])" +
               extra + "}";
    }

    void WriteScripts() {
        // The CRLF endings and the blank line must vanish in loading, leaving two lines "pass".
        ASSERT_TRUE(test::WriteText(folder / "walk.txt", "pass\r\n\r\npass\n"));
        ASSERT_TRUE(test::WriteText(folder / "talk.txt", "pass\nfail:too quiet\n"));
    }

    test::TempFolder folder;
    console::Console console;
    // Declared after the console it points to, so it is built later and destroyed first.
    FrontEndVM vm{&console};
    std::unique_ptr<TestApp> app;
    TestRunner* runner = nullptr;
    // One entry for each call of the completion callback, so the number of reports can be checked
    // as well as the text.
    std::vector<std::string> reports;
    std::vector<bool> runningAfterEachTest;
};

// Follows a whole run: load from disk, run both scripts, write the file, pass the report to the
// callback and stop the application.
TEST_F(TestRunnerTest, DiskScriptsRunToAJUnitReportAndStopTheApplication) {
    WriteScripts();
    const std::string resultsPath = folder / "out.xml";
    ASSERT_TRUE(test::WriteText(folder / "meta.json",
                                Metadata(R"({"format": "JUnit", "write_to_file": true, "filename": "out.xml"})")));
    // Set up before loading, because the messages checked below are logged during that call.
    test::LogCapture log;
    runner->LoadMetadataFromFile(folder / "meta.json");

    EXPECT_EQ(log.Count("Test name (ghost) not found in lookup table. Skipping..."), 1u);
    EXPECT_TRUE(log.Contains("Source is missing on disk for script (" + folder / "gone.txt" +
                             "). Not added to the enabled test list."));
    EXPECT_TRUE(log.Contains("2 tests have been enabled:"));
    EXPECT_TRUE(log.Contains("Test : walk"));
    EXPECT_TRUE(log.Contains("Test : talk"));
    EXPECT_FALSE(log.Contains("Test : gone"));
    // Four names are enabled, but "ghost" has no entry and "gone" has no file, so two tests remain
    // to run.
    EXPECT_EQ(runner->GetTestsToRun(), 2);
    // The list keeps all three scripts of the document in their order, the unreadable one included
    // with no lines. Its size therefore differs from the number of tests to run.
    ASSERT_EQ(runner->GetTests().size(), 3u);
    EXPECT_EQ(Lines(runner->GetTests()[0].lines), "pass|pass|");
    EXPECT_EQ(runner->GetTests()[1].file, folder / "talk.txt");
    EXPECT_TRUE(runner->GetTests()[2].lines.empty());

    const TestConfig& config = vm.GetConfig();
    EXPECT_TRUE(config.loaded);
    // The document's display section names only the asserts, so no other flag may be set.
    EXPECT_EQ(config.displayFlags, TestConfig::DISPLAY_ASSERTS);
    EXPECT_TRUE(config.useImageDiff);
    EXPECT_EQ(config.imageDiffServerAddress, "http://diff");
    EXPECT_EQ(config.imageDiffServerPort, 81);
    // The results file is opened while the metadata is loaded, before any test runs.
    EXPECT_TRUE(runner->GetWriter().IsFileOpen());

    RegisterScriptedRunner();
    runner->RunTests();

    // Running through the first test, stopped by the second's result.
    EXPECT_EQ(runningAfterEachTest, (std::vector<bool>{true, true, true, true, true, false}));
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<testsuite name=\"suite\" tests=\"2\" failures=\"1\">\n"
        "\t<testcase name=\"walk\">\n"
        "\t</testcase>\n"
        "\t<testcase name=\"talk\">\n"
        "\t\t<failure>check - too quiet</failure>\n"
        "\t</testcase>\n"
        "</testsuite>";
    // The file and the callback receive the same text, and the callback is called exactly once.
    EXPECT_EQ(test::ReadText(resultsPath), expected);
    EXPECT_EQ(reports, (std::vector<std::string>{expected}));
    EXPECT_FALSE(app->GetAppRunning());
    // Each finished test lowers the count by one, from 2 to 0.
    EXPECT_EQ(runner->GetTestsToRun(), 0);
}

// A run with no usable results output must still end normally: the application stops and the
// completion callback comes once, with empty text.
TEST_F(TestRunnerTest, RunWithoutAResultsFormatEndsWithoutWriting) {
    struct Case {
        const char* results;
        const char* logged;
    };
    // An empty `logged` means that no message is checked for that case.
    const Case cases[] = {
        {R"({"format": "xml", "write_to_file": true, "filename": "never.xml"})",
         "Unknown results format. Results file not created."},
        {R"({"format": "junit", "write_to_network": true})", ""},
        {R"({"format": "junit"})", "Warning - no output specified for test results"},
    };
    WriteScripts();
    for (const Case& c : cases) {
        // Each case needs a new runner, and the application is set running again because the case
        // before it has stopped it.
        TestRunner::Destroy();
        runner = new TestRunner();
        runner->SetVM(&vm);
        runner->SetApp(app.get());
        app->SetAppRunning(true);
        reports.clear();

        test::LogCapture log;
        ASSERT_TRUE(runner->ParseMetadata(Metadata(c.results))) << c.results;
        if (c.logged[0] != '\0') {
            EXPECT_TRUE(log.Contains(c.logged)) << c.results;
        }
        test::AssertCapture asserts;
        RegisterScriptedRunner();
        runner->RunTests();
        // Finishing without a results writer is allowed and must not raise an assert.
        EXPECT_EQ(asserts.Count(), 0u) << c.results;
        EXPECT_FALSE(app->GetAppRunning()) << c.results;
        EXPECT_EQ(reports, (std::vector<std::string>{""})) << c.results;
        // The path is relative, so this looks in the working directory.
        EXPECT_FALSE(test::PathExists("never.xml"));
    }
}

// The cases reach one check after another: parsing, the configuration, the script list, each
// script's name and file, and finally whether any test is enabled. An array at the top level
// counts as having no configuration, and a script entry that is a plain number counts as having no
// name.
TEST_F(TestRunnerTest, UnusableDocumentsAreRefused) {
    struct Case {
        std::string document;
        std::string logged;
    };
    const std::string settings = R"("configuration": {"test_settings": {"network_supplied_tests": false}})";
    const Case cases[] = {
        {"{ not json", "Failed to parse metadata file. Errors: "},
        {R"({"other": {}})", "No configuration found. Stopping test runner."},
        {R"({"configuration": 5})", "No configuration found. Stopping test runner."},
        {"[1, 2]", "No configuration found. Stopping test runner."},
        {"{" + settings + "}", "No scripts to run. Stopping test runner."},
        {"{" + settings + R"(, "disk_scripts": [{"name": "a", "file": "a"}, {"file": "b"}]})",
         "No test name found for script at index 1. Stopping test runner."},
        {"{" + settings + R"(, "disk_scripts": [{"name": "a"}]})",
         "No test file found for script at index 0. Stopping test runner."},
        {"{" + settings + R"(, "disk_scripts": [7]})", "No test name found for script at index 0. Stopping test runner."},
        {"{" + settings + R"(, "disk_scripts": []})", "No tests enable to run. Stopping test runner."},
    };
    for (const Case& c : cases) {
        test::LogCapture log;
        EXPECT_FALSE(runner->ParseMetadata(c.document)) << c.document;
        EXPECT_TRUE(log.Contains(c.logged)) << c.document;
        // Several of these documents have a valid configuration and fail only at their scripts.
        // The machine must still be left without a configuration, so a refused document cannot
        // open the gate for tests.
        EXPECT_FALSE(vm.GetConfig().loaded) << c.document;
    }
}

// Missing input is logged, and the runner stays usable afterwards.
TEST_F(TestRunnerTest, LoadingReportsMissingInput) {
    test::LogCapture log;
    runner->LoadMetadataFromFile("");
    EXPECT_TRUE(log.Contains("Metadata file path is empty."));
    runner->LoadMetadataFromFile(folder / "absent.json");
    EXPECT_TRUE(log.Contains("Failed to open file (" + folder / "absent.json" + ")."));
    EXPECT_TRUE(log.Contains("Metadatafile load error."));
    runner->LoadMetadataFromRawString("");
    EXPECT_TRUE(log.Contains("MetaData not specified."));

    TestVM other(&console);
    // A null machine or application is refused with a message rather than replacing the current
    // one, so the metadata parsed below still reaches `vm`.
    runner->SetVM(nullptr);
    EXPECT_TRUE(log.Contains("VM is null."));
    runner->SetApp(nullptr);
    EXPECT_TRUE(log.Contains("App is null."));
    // The old machine is kept.
    ASSERT_TRUE(runner->ParseMetadata(R"({"configuration": {}})"));
    EXPECT_TRUE(vm.GetConfig().loaded);
}

// With no test settings the runner expects scripts from the network. Having none yet is
// acceptable, so parsing succeeds with zero tests, unlike an empty list of disk scripts, which is
// refused.
TEST_F(TestRunnerTest, NetworkScriptsAreUsedWithoutTestSettings) {
    {
        test::LogCapture log;
        ASSERT_TRUE(runner->ParseMetadata(R"({"configuration": {}})"));
        EXPECT_TRUE(log.Contains("'test_settings' not supplied - assuming 'network_supplied_tests:true' "));
        EXPECT_TRUE(log.Contains("0 tests have been enabled."));
        EXPECT_TRUE(runner->GetTests().empty());
        // With no display section in the document, the flags take their default.
        EXPECT_EQ(vm.GetConfig().displayFlags, 3);
    }
    // Mixed line ends in a row, "\r\n\n\r", must act as one break and leave no empty line between
    // the two passes.
    runner->LoadRunScriptFromRawString("zeta", "pass\r\n\n\rpass");
    runner->LoadRunScriptFromRawString("alpha", "pass");
    // The first source loaded under a name wins; this one must not replace or extend "alpha".
    runner->LoadRunScriptFromRawString("alpha", "fail:second source ignored");
    test::LogCapture log;
    ASSERT_TRUE(runner->ParseMetadata(R"({"configuration": {"test_settings": {"network_supplied_tests": true}}})"));
    EXPECT_FALSE(log.Contains("'test_settings' not supplied"));
    EXPECT_TRUE(log.Contains("2 tests have been enabled:"));
    ASSERT_EQ(runner->GetTests().size(), 2u);
    // "alpha" was loaded after "zeta" but comes first, so the tests are ordered by name and not by
    // arrival.
    EXPECT_EQ(runner->GetTests()[0].name, "alpha");
    EXPECT_EQ(runner->GetTests()[0].file, "");
    EXPECT_EQ(Lines(runner->GetTests()[0].lines), "pass|");
    EXPECT_EQ(runner->GetTests()[1].name, "zeta");
    EXPECT_EQ(Lines(runner->GetTests()[1].lines), "pass|pass|");
    EXPECT_EQ(runner->GetTestsToRun(), 2);
}

// Autorun takes three things: the enabled flag, a user and a password. Each document below
// replaces the outcome of the one before it on the same runner.
TEST_F(TestRunnerTest, AutorunNeedsBothCredentials) {
    test::LogCapture log;
    ASSERT_TRUE(runner->ParseMetadata(R"({"configuration": {"autorun": {"enabled": true, "user": "ann"}}})"));
    EXPECT_TRUE(log.Contains("No direct login credentials found. Not automatically running tests."));
    EXPECT_FALSE(runner->ShouldAutorun());

    // Complete credentials alone are not enough when the flag is off.
    ASSERT_TRUE(runner->ParseMetadata(R"({"configuration": {"autorun": {"enabled": false, "user": "a", "pass": "b"}}})"));
    EXPECT_FALSE(runner->ShouldAutorun());

    ASSERT_TRUE(runner->ParseMetadata(R"({"configuration": {"autorun": {"enabled": true, "user": "ann", "pass": "pw"}}})"));
    EXPECT_TRUE(runner->ShouldAutorun());
    // The order matters to whoever uses the list: the user first, then the password.
    EXPECT_EQ(runner->GetAutorunCredentials(), (std::vector<std::string>{"ann", "pw"}));
}

TEST_F(TestRunnerTest, ReadOnlyMetadataAndScriptsLoad) {
    // As root, permissions do not stop a read-write open, so the check runs
    // as an unprivileged user, who may only read these files. It works from
    // the folder, which the metadata names the scripts relative to.
    WriteScripts();
    ASSERT_TRUE(test::WriteText(folder / "meta.json", Metadata(R"({"format": "junit"})", "", ".")));
    // Mode 0444 leaves reading only, so loading code that asked for write access would be refused
    // for the unprivileged user.
    for (const char* name : {"meta.json", "walk.txt", "talk.txt"}) {
        ASSERT_EQ(chmod((folder / name).c_str(), 0444), 0);
    }
    // The callback reports trouble through the text it returns, and an empty string means success.
    // The count it expects is 2, because "walk" and "talk" are enabled and readable.
    const std::string failure = test::RunUnprivileged(folder.Path(), [this]() -> std::string {
        if (ReadFileContentsAsString("./walk.txt") != "pass\r\n\r\npass\n") return "script not read";
        runner->LoadMetadataFromFile("./meta.json");
        if (runner->GetTestsToRun() != 2) return "enabled " + std::to_string(runner->GetTestsToRun());
        return std::string();
    });
    EXPECT_EQ(failure, "");
}

// Two tests are configured and the crash comes during the first. The run must end there, with a
// report, although "talk" never started.
TEST_F(TestRunnerTest, CrashFailsTheRunningTestAndEndsTheRun) {
    ASSERT_TRUE(test::WriteText(folder / "walk.txt", "pass\n"));
    ASSERT_TRUE(test::WriteText(folder / "talk.txt", "pass\n"));
    const std::string resultsPath = folder / "out.xml";
    ASSERT_TRUE(runner->ParseMetadata(
        Metadata(R"({"format": "junit", "write_to_file": true, "filename": "out.xml"})")));
    int crashCalls = 0;
    runner->RegisterAppCrashedFunction([&crashCalls] { ++crashCalls; });
    runner->RegisterTestsCompleteFunction([this](const std::string& text) { reports.push_back(text); });

    vm.StartTest("walk");
    vm.AssertResult(TestAssertionResult::RESULT_PASS, "check", "", 1);
    // The crash is recorded as a failed assertion of the running test, which is then stopped, so
    // its result reaches the runner like that of any finished test.
    runner->OnAppCrashed();

    EXPECT_EQ(crashCalls, 1);
    EXPECT_FALSE(vm.IsTestRunning());
    EXPECT_FALSE(app->GetAppRunning());
    ASSERT_EQ(runner->GetResults().GetNumTests(), 1);
    const TestResult& result = runner->GetResults().GetResults()[0];
    // The earlier "check" stays a pass; the crash is the only failure. The fatal size check
    // protects the index on the next line.
    ASSERT_EQ(result.failedAssertions.size(), 1u);
    EXPECT_EQ(result.failedAssertions[0].name, "Crash occurred during test.");
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports.back().find("<failure>Crash occurred during test. - </failure>"), std::string::npos);
    // More than one report is tolerated here: the crash is looked for in the last one and the file
    // is compared with the first.
    EXPECT_EQ(test::ReadText(resultsPath), reports.front());
}

// The metadata may come over the automation link: its results file name must
// not reach outside the results folder.
TEST_F(TestRunnerTest, ResultsFileNamesThatLeaveTheResultsFolderAreRefused) {
    WriteScripts();
    const test::TempFolder outside;
    ASSERT_TRUE(outside.Ok());
    const std::string target = outside / "victim.txt";
    ASSERT_TRUE(test::WriteText(target, "keep me"));
    // An absolute path, a climb into the sibling folder by its last path component, "..", a
    // subfolder, a backslash and an empty name. The C++ literal "a\\\\b.xml" is a\\b.xml in the
    // JSON text, which the parser reads as a\b.xml.
    const std::string names[] = {target, "../" + std::string(outside.Path().substr(outside.Path().rfind('/') + 1)) +
                                             "/victim.txt",
                                 "..", "sub/out.xml", "a\\\\b.xml", ""};
    for (const std::string& name : names) {
        test::LogCapture log;
        // A refused file name does not make the document invalid: parsing succeeds, and only the
        // file is left out.
        ASSERT_TRUE(runner->ParseMetadata(
            Metadata(R"({"format": "junit", "write_to_file": true, "filename": ")" + name + R"("})")));
        EXPECT_FALSE(runner->GetWriter().IsFileOpen()) << name;
        EXPECT_TRUE(log.Contains("Refusing results file name: ")) << name;
        EXPECT_TRUE(runner->GetWriter().HasFormat()) << "the report is still made for the network: " << name;
    }
    EXPECT_EQ(test::ReadText(target), "keep me");

    // A plain name lands in the results folder, which is made when missing.
    runner->SetResultsFolder(folder / "results");
    // This name has no separator and could not leave the folder, but the rule looks for ".." at
    // any position and refuses it as well.
    ASSERT_TRUE(runner->ParseMetadata(
        Metadata(R"({"format": "junit", "write_to_file": true, "filename": "run..1.xml"})")));
    EXPECT_FALSE(runner->GetWriter().IsFileOpen()) << "\"..\" anywhere in the name is refused";
    ASSERT_TRUE(runner->ParseMetadata(
        Metadata(R"({"format": "junit", "write_to_file": true, "filename": "run.1.xml"})")));
    // A single dot is allowed, so "run.1.xml" is opened. Loading the metadata is enough to create
    // the missing folder and the file; no test has to run.
    EXPECT_TRUE(runner->GetWriter().IsFileOpen());
    EXPECT_TRUE(test::PathExists(folder / "results/run.1.xml"));
}

// No metadata was loaded, so the runner expects zero tests and a single result is already one too
// many.
TEST_F(TestRunnerTest, MoreResultsThanConfiguredIsAContractError) {
    test::AssertCapture asserts;
    runner->AddResult(RunTest("unexpected").getResult());
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(), "Error - We ran more tests than we initially configured");
    // The count stays at 0 instead of going to -1, and the surplus result is not taken for the end
    // of a run, so the application keeps running.
    EXPECT_EQ(runner->GetTestsToRun(), 0);
    EXPECT_TRUE(app->GetAppRunning());
}

}  // namespace
}  // namespace tvk::testframework
