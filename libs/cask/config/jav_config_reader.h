#pragma once
// The configuration document ("jav_config.ws") the client fetches at start:
// one HTTP GET driven a step at a time from the logic tick, then its lines
// sorted into sections. Lines before the first "[header]" form the universal
// section, which the game shell reads for its numbered parameters and values.
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tvk::http {
class HTTPRequest;
}

namespace tvk::quellmark {

// One section of the document: its name ("universal", or the header line with
// its brackets) and the lines filed by their name.
struct AppletConfig {
    using Map = std::unordered_map<std::string, std::string>;

    explicit AppletConfig(std::string name) : m_name(std::move(name)) {}

    std::string m_name;
    Map m_configs;     // name=value lines other than "param" and "msg"
    Map m_parameters;  // "param=key=value" lines: key -> value, both trimmed
    Map m_messages;    // "msg=key=text" lines: lower-cased key -> text
};

class JavConfigReader {
public:
    explicit JavConfigReader(const std::string& url);
    ~JavConfigReader();
    JavConfigReader(const JavConfigReader&) = delete;
    JavConfigReader& operator=(const JavConfigReader&) = delete;

    // One step of the fetch; true once it is over (document parsed, or the
    // failure logged; an empty URL is over at once), false while the GET runs.
    // The first call files the built-in messages of `language` first, so
    // their keys exist whatever the download brings.
    bool Process(int language);

    // Files the lines of a received document into the sections.
    void ProcessData(const std::vector<uint8_t>& bytes);

    // The filing rules of one "param", "msg" or other line.
    static void ParseParam(const std::string& value, AppletConfig& section);
    void ParseMsg(const std::string& value, AppletConfig& section);
    static void ParseOurConfig(const std::string& name, const std::string& value, AppletConfig& section);

    const AppletConfig& GetUniversalConfig() const { return m_universal; }
    // The section named by its header line ("[name]"), or null.
    const AppletConfig* GetAppletConfig(const std::string& name) const;
    const std::string& GetUrl() const { return m_url; }
    // (number, text) of every "msg=lang<number>=text" line, in document order.
    const std::vector<std::pair<int, std::string>>& GetLanguageMessages() const { return m_languages; }

private:
    std::string m_url;
    std::unique_ptr<http::HTTPRequest> m_request;
    bool m_started = false;
    bool m_messagesAdded = false;
    AppletConfig m_universal{"universal"};
    std::vector<AppletConfig> m_sections;
    std::vector<std::pair<int, std::string>> m_languages;
};

}  // namespace tvk::quellmark
