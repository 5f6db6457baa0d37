#pragma once
// An ini-style reader of a text document: lines cut at every CR and LF (runs
// of them give no empty lines, blank lines vanish), comment lines ("#" or "/")
// skipped, "[name]" lines as section headers and every other line a
// name=value parameter. Lines are compared after trimming spaces.
#include <cstdint>
#include <string>
#include <vector>

namespace tvk::quellmark {

// One parameter line: the text before the first "=" and after it, both
// trimmed; a line without "=" is all name. The null parameter (line -1)
// marks the end of a section's parameters.
struct ConfigParameter {
    std::string m_name;
    std::string m_value;
    int32_t m_lineNo = -1;
    std::string m_line;

    bool IsNull() const { return m_lineNo < 0; }
};

class ConfigReader {
public:
    explicit ConfigReader(const std::vector<uint8_t>& bytes);
    explicit ConfigReader(const std::vector<std::string>& lines);

    // The parameter of the current line, skipping comments; the null
    // parameter at a header (not consumed) or at the end.
    ConfigParameter NextParameter();
    // The next header line from the current line, moved past; empty at the
    // end of the document (the current line is then the end).
    std::string NextHeader();
    // Index of the next header line from the current line, or LineCount().
    size_t FindNextHeaderLine() const;

    void reset() { m_lineNo = 0; }
    size_t LineNo() const { return m_lineNo; }
    size_t LineCount() const { return m_lines.size(); }
    // The line before the current one (empty at the start).
    std::string GetPreviousLine() const;
    // Inserts at the current position and moves past it.
    void InsertLine(const std::string& line);
    // From the line before the current one up to the next header line.
    std::vector<std::string> GetCurrentConfig() const;

    static bool IsHeader(const std::string& trimmedLine);
    static bool IsComment(const std::string& trimmedLine);

private:
    std::vector<std::string> m_lines;  // trimmed, none empty
    size_t m_lineNo = 0;
};

}  // namespace tvk::quellmark
