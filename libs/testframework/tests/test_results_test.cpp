// Results of a run: assertion bookkeeping, the JUnit XML report and the
// results writer's file.
#include <gtest/gtest.h>

#include <string>

#include "assert_capture.h"
#include "file_test_folder.h"
#include "log_capture.h"
#include "testframework/test_results.h"
#include "testframework/test_results_writer.h"

namespace tvk::testframework {
namespace {

// Inside a test body "Test" names the GoogleTest base.
using RunTest = ::tvk::testframework::Test;

// Builds an assertion without a script line; lineNumber keeps its default, since these tests look
// only at name, result and details.
TestAssertionResult Assertion(const char* name, TestAssertionResult::Result result, const char* details = "") {
    TestAssertionResult assertion;
    assertion.name = name;
    assertion.result = result;
    assertion.details = details;
    return assertion;
}

// A failure is sticky: the pass added after "b" does not turn the test back into a passed one.
TEST(TestResultsTest, ATestStaysPassedOnlyWhileEveryAssertionPasses) {
    RunTest test("walk");
    test.addResult(Assertion("a", TestAssertionResult::RESULT_PASS));
    EXPECT_TRUE(test.getResult().passed);
    test.addResult(Assertion("b", TestAssertionResult::RESULT_FAIL, "why"));
    test.addResult(Assertion("c", TestAssertionResult::RESULT_PASS));
    EXPECT_FALSE(test.getResult().passed);
    EXPECT_EQ(test.getTestName(), "walk");
    // The sizes are asserted fatally because the next check indexes the failed list, which would
    // be out of bounds if it were empty.
    ASSERT_EQ(test.passedAssertions.size(), 2u);
    ASSERT_EQ(test.failedAssertions.size(), 1u);
    EXPECT_EQ(test.failedAssertions[0].details, "why");

    TestResults results;
    results.AddResult(test.getResult());
    // A test without a single assertion counts as passed, so the totals are two tests, one failed
    // and one passed.
    results.AddResult(RunTest("other").getResult());
    EXPECT_EQ(results.GetNumTests(), 2);
    EXPECT_EQ(results.GetNumFailed(), 1);
    EXPECT_EQ(results.GetNumPassed(), 1);
}

// The suite's "failures" attribute counts tests, not assertions: "fails" holds two failed
// assertions and adds one. The skipped test is part of the three in "tests" but is not a failure.
TEST(TestResultsTest, JUnitReportOfPassedFailedAndSkippedTests) {
    TestResults results;
    results.AddResult(RunTest("passes").getResult());
    RunTest failing("fails");
    failing.addResult(Assertion("assert_int_equals", TestAssertionResult::RESULT_FAIL, "Expected: 5. Actual: 4"));
    failing.addResult(Assertion("assert_float_lessthan", TestAssertionResult::RESULT_FAIL, "x"));
    results.AddResult(failing.getResult());
    RunTest skipped("skipped");
    skipped.skipped = true;
    results.AddResult(skipped.getResult());

    // The text already in the string must survive, which shows that the report is appended rather
    // than assigned.
    std::string out = "prefix|";
    ParseResultsJUnitXML(results, out);
    EXPECT_EQ(out,
              "prefix|<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<testsuite name=\"suite\" tests=\"3\" failures=\"1\">\n"
              "\t<testcase name=\"passes\">\n"
              "\t</testcase>\n"
              "\t<testcase name=\"fails\">\n"
              "\t\t<failure>assert_int_equals - Expected: 5. Actual: 4</failure>\n"
              "\t\t<failure>assert_float_lessthan - x</failure>\n"
              "\t</testcase>\n"
              "\t<testcase name=\"skipped\">\n"
              "\t\t<skipped />\t</testcase>\n"
              "</testsuite>");
}

// Covers the five characters XML reserves, in an attribute and in element text. Without the
// escaping, a quote in a test name would end the attribute early.
TEST(TestResultsTest, JUnitReportEscapesNamesAndDetails) {
    TestResults results;
    RunTest failing("a\"b<c>&'d");
    failing.addResult(Assertion("assert_int_equals", TestAssertionResult::RESULT_FAIL, "Expected: <5> & \"4\""));
    results.AddResult(failing.getResult());
    std::string out;
    ParseResultsJUnitXML(results, out);
    EXPECT_NE(out.find("<testcase name=\"a&quot;b&lt;c&gt;&amp;&apos;d\">"), std::string::npos) << out;
    EXPECT_NE(out.find("<failure>assert_int_equals - Expected: &lt;5&gt; &amp; &quot;4&quot;</failure>"),
              std::string::npos)
        << out;
}

TEST(TestResultsWriterTest, JUnitWriterWritesTheFileOnceAndClosesIt) {
    test::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string path = folder / "results.xml";
    // The old content is made longer than the report, so a writer that overwrote without
    // truncating would leave a tail behind and fail the comparison below.
    ASSERT_TRUE(test::WriteText(path, "old content that is longer than the report will be..........."));

    TestResultsWriter writer;
    writer.SetResultsFolder(folder.Path());
    writer.InitWriter("results.xml", TestResultsWriter::RESULTSFORMAT_JUNIT);
    EXPECT_TRUE(writer.IsFileOpen());
    EXPECT_EQ(test::ReadText(path), "");  // truncated at once

    TestResults results;
    results.AddResult(RunTest("one").getResult());
    // Writing also closes the file, so the text read back below is complete and not partly held in
    // a buffer.
    writer.WriteResults(results);
    EXPECT_FALSE(writer.IsFileOpen());
    EXPECT_EQ(test::ReadText(path), writer.GetResultsFormatted());
    EXPECT_NE(writer.GetResultsFormatted().find("<testcase name=\"one\">"), std::string::npos);
}

TEST(TestResultsWriterTest, ResultsFileThatCannotBeCreatedIsLogged) {
    test::LogCapture log;
    TestResultsWriter writer;
    // Folders cannot be created under /proc, not even by root, so opening the file fails whichever
    // user runs the test.
    writer.SetResultsFolder("/proc/nonexistent-folder");
    writer.InitWriter("results.xml", TestResultsWriter::RESULTSFORMAT_JUNIT);
    EXPECT_FALSE(writer.IsFileOpen());
    // The match stops before the reason itself, so it does not depend on the system's error
    // wording.
    EXPECT_TRUE(log.Contains("Failed to create results file: /proc/nonexistent-folder/results.xml (Reason: "));

    // The text is still formatted for whoever wants it.
    TestResults results;
    results.AddResult(RunTest("one").getResult());
    writer.WriteResults(results);
    EXPECT_NE(writer.GetResultsFormatted().find("tests=\"1\""), std::string::npos);
}

// Two ways to have no format are covered: a writer initialised with the unknown format and one
// never initialised. Both must accept WriteResults quietly.
TEST(TestResultsWriterTest, WriterWithoutAFormatWritesNothing) {
    test::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string path = folder / "results.xml";
    test::LogCapture log;
    TestResultsWriter unknown;
    unknown.SetResultsFolder(folder.Path());
    unknown.InitWriter("results.xml", TestResultsWriter::RESULTSFORMAT_UNKNOWN);
    EXPECT_TRUE(log.Contains("Unknown results format. Results file not created."));
    EXPECT_FALSE(test::PathExists(path));

    TestResultsWriter never;
    test::AssertCapture asserts;
    for (TestResultsWriter* writer : {&unknown, &never}) {
        EXPECT_FALSE(writer->HasFormat());
        TestResults results;
        results.AddResult(RunTest("one").getResult());
        writer->WriteResults(results);  // no writer to call: nothing happens
        EXPECT_EQ(writer->GetResultsFormatted(), "");
    }
    // Having no format is a permitted state, not a contract error, so neither writer may raise an
    // assert.
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_FALSE(test::PathExists(path));
}

}  // namespace
}  // namespace tvk::testframework
