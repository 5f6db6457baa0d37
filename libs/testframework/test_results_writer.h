#pragma once
// Formats the results of a run (JUnit XML) and writes them to the results
// file chosen by the run's metadata.
#include <memory>
#include <string>

#include "hal/file/file.h"
#include "testframework/test_results.h"
#include "tvl/fixed_function.h"

namespace tvk::testframework {

// Appends the JUnit XML report of results to out.
void ParseResultsJUnitXML(const TestResults& results, std::string& out);

class TestResultsWriter {
public:
    enum ResultsFormat : int32_t {
        RESULTSFORMAT_JUNIT = 0,
        RESULTSFORMAT_UNKNOWN = 1,  // any format text the writer does not know
    };
    using ParseResultsFunc = fixedfunction::function<void(const TestResults&, std::string&), 64>;

    // The folder results files go to; by default "test_results" in the user
    // folder. Created when a file is first written there.
    void SetResultsFolder(const Filename& folder) { m_resultsFolder = folder; }
    Filename GetResultsFolder() const;

    // JUnit creates (or truncates) the file filename in the results folder;
    // anything else is logged and leaves the writer without a format. The
    // name comes from the test metadata, which may come over the automation
    // link: a name with a separator or ".." is refused (logged, no file; the
    // results are still formatted for the network).
    void InitWriter(const std::string& filename, ResultsFormat format);
    // A name that stays inside a folder: not empty, no '/' or '\', no "..".
    static bool IsPlainFileName(const std::string& filename);
    // Formats the results and, when a file is open, writes them and closes
    // it. Without a format nothing is formatted or written.
    void WriteResults(const TestResults& results);
    const std::string& GetResultsFormatted() const { return m_formatted; }
    bool IsFileOpen() const { return m_fileOpen; }
    bool HasFormat() const { return static_cast<bool>(m_parseResultsFunc); }

private:
    bool m_fileOpen = false;
    File m_file;
    std::string m_formatted;
    ParseResultsFunc m_parseResultsFunc;
    Filename m_resultsFolder;
};

}  // namespace tvk::testframework
