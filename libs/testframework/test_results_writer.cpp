#include "testframework/test_results_writer.h"

#include "hal/paths/system_paths.h"
#include "logger/logger.h"
#include "tvl/fixed_string.h"

namespace tvk::testframework {

namespace {
// Test names and failure details come from metadata and scripts: escape the
// characters that would otherwise end an attribute or start markup.
void AppendXmlEscaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out.push_back(c); break;
        }
    }
}
}  // namespace

void ParseResultsJUnitXML(const TestResults& results, std::string& out) {
    fixed_string<512> text;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text.sprintf("<testsuite name=\"suite\" tests=\"%u\" failures=\"%u\">\n",
                 static_cast<unsigned>(results.GetNumTests()), static_cast<unsigned>(results.GetNumFailed()));
    out += text.view();
    for (const TestResult& result : results.GetResults()) {
        out += "\t<testcase name=\"";
        AppendXmlEscaped(out, result.name);
        out += "\">\n";
        if (result.skipped) {
            out += "\t\t<skipped />";
        } else if (!result.passed) {
            for (const TestAssertionResult& failure : result.failedAssertions) {
                out += "\t\t<failure>";
                AppendXmlEscaped(out, failure.name);
                out += " - ";
                AppendXmlEscaped(out, failure.details);
                out += "</failure>\n";
            }
        }
        out += "\t</testcase>\n";
    }
    out += "</testsuite>";
}

void TestResultsWriter::InitWriter(const std::string& filename, ResultsFormat format) {
    if (format != RESULTSFORMAT_JUNIT) {
        LOG_ERROR("Unknown results format. Results file not created.");
        return;
    }
    m_parseResultsFunc = &ParseResultsJUnitXML;
    if (m_fileOpen) {
        m_file.close();  // a second metadata document names a new file
        m_fileOpen = false;
    }
    if (!IsPlainFileName(filename)) {
        LOG_ERROR("Refusing results file name: %s (only a file name, kept in the results folder)", filename.c_str());
        return;
    }
    const Filename folder = GetResultsFolder();
    const Filename path = folder / filename;
    Error error;
    if (!folder.IsDirectory() && !folder.CreateDirectories(&error)) {
        LOG_ERROR("Failed to create results file: %s (Reason: %s)", path.c_str(), error.GetErrorString().c_str());
        return;
    }
    m_file = File(path, File::DEFAULT_CREATE_MODE, &error);
    if (m_file.isopen()) {
        m_fileOpen = true;
    } else {
        LOG_ERROR("Failed to create results file: %s (Reason: %s)", path.c_str(), error.GetErrorString().c_str());
    }
}

Filename TestResultsWriter::GetResultsFolder() const {
    return m_resultsFolder.IsEmpty() ? SystemPaths::GetUserFolder() / "test_results" : m_resultsFolder;
}

bool TestResultsWriter::IsPlainFileName(const std::string& filename) {
    return !filename.empty() && filename.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           filename.find("..") == std::string::npos;
}

void TestResultsWriter::WriteResults(const TestResults& results) {
    m_formatted.clear();
    // No format was set up (no file asked for, or an unknown format): there
    // is nothing to format and nowhere to write it.
    if (!m_parseResultsFunc) {
        return;
    }
    m_parseResultsFunc(results, m_formatted);
    if (!m_fileOpen) {
        return;
    }
    Error error;
    if (m_file.write(m_formatted, &error) != m_formatted.size()) {
        LOG_ERROR("Failed to write results file: %s (Reason: %s)", m_file.GetFilename().c_str(),
                  error.GetErrorString().c_str());
    }
    m_file.close();
    m_fileOpen = false;
}

}  // namespace tvk::testframework
