/*
 * Drives one configuration download through repeated Process calls and sorts the received lines
 * into sections. Process starts the GET, polls it on later calls and hands the finished body to
 * ProcessData, which walks it with a ConfigReader and passes each line to one of three Parse
 * methods. These write into the section being filled: the universal one until a header appears,
 * then the newest entry of m_sections.
 */
#include "cask/config/jav_config_reader.h"

#include <cctype>
#include <climits>
#include <cstdlib>

#include "cask/config/config_reader.h"
#include "cask/config/hardcoded_messages.h"
#include "hal/http/http_request.h"
#include "logger/logger.h"
#include "tvl/string/string_tools.h"

namespace tvk::quellmark {

namespace {

// "\n" (backslash, n) becomes a line break and "\\" one backslash, left to right.
std::string Unescape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Skipping the second character keeps an escaped backslash from being read again: two
        // backslashes and an n give one backslash and the letter n, not a line break. A lone
        // backslash elsewhere is kept.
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
    // Only the first call's language counts; filing again after the parse would overwrite the
    // document's own messages.
    if (!m_messagesAdded) {
        m_messagesAdded = true;
        HardcodedMessages::AddMessages(language, m_universal.m_messages);
    }
    if (!m_started) {
        m_started = true;
        if (m_url.empty()) return true;
        m_request = std::make_unique<http::HTTPRequest>();
        m_request->Get(m_url);
        return false;
    }
    // A null request after the start means the fetch is over or had no URL, so further calls
    // answer true without a second GET.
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
    ConfigReader reader(bytes);
    AppletConfig* section = &m_universal;
    for (;;) {
        for (ConfigParameter p = reader.NextParameter(); !p.IsNull(); p = reader.NextParameter()) {
            if (p.m_name == "param") {
                ParseParam(p.m_value, *section);
            } else if (p.m_name == "msg") {
                ParseMsg(p.m_value, *section);
            } else {
                ParseOurConfig(p.m_name, p.m_value, *section);
            }
        }
        // A null parameter ends the inner loop at a header and at the end of the document alike;
        // an empty header tells the two apart.
        const std::string header = reader.NextHeader();
        if (header.empty()) break;
        m_sections.emplace_back(header);
        // Growing the vector can move its elements, so the pointer is taken afresh after each
        // emplace.
        section = &m_sections.back();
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
    // Trimming comes before unescaping, so an escaped line break at either end of the text
    // survives.
    std::string text = Unescape(trim(value.substr(equals + 1)));
    // "lang" and a number in C syntax (7, 010, 0x1f) also lists a language.
    if (key.compare(0, 4, "lang") == 0 && key.size() > 4) {
        const char* digits = key.c_str() + 4;
        char* end = nullptr;
        const long number = std::strtol(digits, &end, 0);
        if (end != digits && number >= INT_MIN && number <= INT_MAX) {
            // The text is copied here because the map takes it by move below.
            m_languages.emplace_back(static_cast<int>(number), text);
        }
    }
    section.m_messages[key] = std::move(text);
}

void JavConfigReader::ParseOurConfig(const std::string& name, const std::string& value, AppletConfig& section) {
    section.m_configs[name] = value;
}

}  // namespace tvk::quellmark
