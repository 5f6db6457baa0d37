#include "cask/config/jav_config_reader.h"

#include <cctype>

#include "hal/http/http_request.h"
#include "logger/logger.h"
#include "tvl/string/string_tools.h"

namespace tvk::quellmark {

namespace {

// Cuts the bytes at every CR and LF; runs of them give no empty lines, and the
// remaining lines are trimmed (so blank lines vanish too).
std::vector<std::string> SplitLines(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> lines;
    std::string line;
    auto flush = [&] {
        std::string trimmed = trim(static_cast<const std::string&>(line));
        if (!trimmed.empty()) lines.push_back(std::move(trimmed));
        line.clear();
    };
    for (uint8_t b : bytes) {
        if (b == '\r' || b == '\n') {
            flush();
        } else {
            line.push_back(static_cast<char>(b));
        }
    }
    flush();
    return lines;
}

bool IsHeader(const std::string& line) { return line.size() >= 2 && line.front() == '[' && line.back() == ']'; }

bool IsComment(const std::string& line) { return line[0] == '#' || line[0] == '/'; }

// "\n" (backslash, n) becomes a line break and "\\" one backslash, left to right.
std::string Unescape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
            out.push_back(text[i + 1] == 'n' ? '\n' : '\\');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace

JavConfigReader::JavConfigReader(const std::string& url) : m_url(url) {}

// The request's destructor waits for a transfer still on the pool.
JavConfigReader::~JavConfigReader() = default;

bool JavConfigReader::Process(int language) {
    // The messages built into the client for `language` join the universal
    // section's messages here once message tables are compiled in; until then
    // the document's own "msg" lines are all there is.
    (void)language;
    if (!m_started) {
        m_started = true;
        if (m_url.empty()) return true;
        m_request = std::make_unique<http::HTTPRequest>();
        m_request->Get(m_url);
        return false;
    }
    if (!m_request) return true;
    if (!m_request->IsRequestComplete()) return false;
    if (m_request->GetState() == http::HTTPRequestState::SUCCEEDED) {
        ProcessData(m_request->GetData());
    } else {
        LOG_ERROR("Failed to fetch JavConfig from url: %s", http::UrlForLog(m_url.c_str()).c_str());
    }
    m_request.reset();
    return true;
}

void JavConfigReader::ProcessData(const std::vector<uint8_t>& bytes) {
    AppletConfig* section = &m_universal;
    for (const std::string& line : SplitLines(bytes)) {
        if (IsComment(line)) continue;
        if (IsHeader(line)) {
            m_sections.emplace_back(line);
            section = &m_sections.back();
            continue;
        }
        const size_t equals = line.find('=');
        const std::string name = trim(line.substr(0, equals));
        const std::string value = equals == std::string::npos ? std::string() : trim(line.substr(equals + 1));
        if (name == "param") {
            ParseParam(value, *section);
        } else if (name == "msg") {
            ParseMsg(value, *section);
        } else {
            section->m_configs[name] = value;
        }
    }
}

const AppletConfig* JavConfigReader::GetAppletConfig(const std::string& name) const {
    for (const AppletConfig& section : m_sections) {
        if (section.m_name == name) return &section;
    }
    return nullptr;
}

void JavConfigReader::ParseParam(const std::string& value, AppletConfig& section) {
    const size_t equals = value.find('=');
    if (equals == std::string::npos) return;
    section.m_parameters[trim(value.substr(0, equals))] = trim(value.substr(equals + 1));
}

void JavConfigReader::ParseMsg(const std::string& value, AppletConfig& section) {
    const size_t equals = value.find('=');
    if (equals == std::string::npos) return;
    std::string key = trim(value.substr(0, equals));
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    section.m_messages[key] = Unescape(trim(value.substr(equals + 1)));
}

}  // namespace tvk::quellmark
