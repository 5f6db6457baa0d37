/*
 * Turns text into trimmed, non-empty lines and steps through them with one cursor, m_lineNo.
 * NextParameter stops at a header without passing it, and NextHeader moves past it, so a caller
 * alternates: one header, then parameters until a null one. The cursor never exceeds the line
 * count, which keeps the iterator arithmetic in range.
 */
#include "cask/config/config_reader.h"

#include "tvl/string/string_tools.h"

namespace tvk::quellmark {

ConfigReader::ConfigReader(const std::vector<uint8_t>& bytes) {
    std::string line;
    auto flush = [&] {
        std::string trimmed = trim(static_cast<const std::string&>(line));
        if (!trimmed.empty()) m_lines.push_back(std::move(trimmed));
        line.clear();
    };
    for (uint8_t b : bytes) {
        if (b == '\r' || b == '\n') {
            flush();
        } else {
            line.push_back(static_cast<char>(b));
        }
    }
    // The last line may have no line break after it.
    flush();
}

ConfigReader::ConfigReader(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        std::string trimmed = trim(line);
        if (!trimmed.empty()) m_lines.push_back(std::move(trimmed));
    }
}

bool ConfigReader::IsHeader(const std::string& line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

bool ConfigReader::IsComment(const std::string& line) { return !line.empty() && (line[0] == '#' || line[0] == '/'); }

ConfigParameter ConfigReader::NextParameter() {
    while (m_lineNo < m_lines.size() && IsComment(m_lines[m_lineNo])) ++m_lineNo;
    if (m_lineNo >= m_lines.size() || IsHeader(m_lines[m_lineNo])) return ConfigParameter {};
    const std::string& line = m_lines[m_lineNo];
    ConfigParameter parameter;
    const size_t equals = line.find('=');
    // Without "=" find gives npos and substr takes the whole line. Only the first "=" splits, so
    // "a=b=c" has the value "b=c".
    parameter.m_name = trim(line.substr(0, equals));
    if (equals != std::string::npos) parameter.m_value = trim(line.substr(equals + 1));
    parameter.m_lineNo = static_cast<int32_t>(m_lineNo);
    parameter.m_line = line;
    ++m_lineNo;
    return parameter;
}

size_t ConfigReader::FindNextHeaderLine() const {
    for (size_t i = m_lineNo; i < m_lines.size(); ++i) {
        if (IsHeader(m_lines[i])) return i;
    }
    return m_lines.size();
}

std::string ConfigReader::NextHeader() {
    // The search includes the current line, so a header that stopped NextParameter is the one
    // returned.
    m_lineNo = FindNextHeaderLine();
    if (m_lineNo >= m_lines.size()) return std::string();
    return m_lines[m_lineNo++];
}

std::string ConfigReader::GetPreviousLine() const { return m_lineNo == 0 ? std::string() : m_lines[m_lineNo - 1]; }

void ConfigReader::InsertLine(const std::string& line) {
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(m_lineNo), trim(line));
    // Keeps the cursor on the line that was current before the insert.
    ++m_lineNo;
}

std::vector<std::string> ConfigReader::GetCurrentConfig() const {
    // Just after NextHeader this is the header itself, so header and parameters come out together.
    const size_t first = m_lineNo == 0 ? 0 : m_lineNo - 1;
    const size_t end = FindNextHeaderLine();
    return std::vector<std::string>(m_lines.begin() + static_cast<std::ptrdiff_t>(first),
                                    m_lines.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace tvk::quellmark
