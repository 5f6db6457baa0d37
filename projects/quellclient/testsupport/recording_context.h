#pragma once
// Test helper: the desktop platform context with the browser replaced by a
// record of the pages it was asked to open (and whether each opened), and
// device preferences kept in memory.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hal/platform/steam.h"
#include "quellmark/clientlib/app/application_context.h"

namespace tvk::test {

class RecordingContext : public quellmark::DesktopApplicationContext {
public:
    explicit RecordingContext(std::unique_ptr<Steam>& steam) : quellmark::DesktopApplicationContext(steam) {}
    bool OpenURL(const std::string& url, bool external) override {
        m_opened.push_back(url);
        m_externals.push_back(external);
        return m_opens;
    }
    // Device preferences kept in memory, by name.
    using quellmark::DesktopApplicationContext::LoadPreferenceFromDevice;
    int LoadPreferenceFromDevice(const std::string& key, int defaultValue) const override {
        const auto it = m_numbers.find(key);
        return it != m_numbers.end() ? it->second : defaultValue;
    }
    std::string LoadPreferenceFromDevice(const std::string& key, const std::string& defaultValue) const override {
        const auto it = m_texts.find(key);
        return it != m_texts.end() ? it->second : defaultValue;
    }
    void StorePreferenceOnDevice(const std::string& key, const std::string& value) override { m_texts[key] = value; }
    void StorePreferenceOnDevice(const std::string& key, int value) override { m_numbers[key] = value; }
    void RemovePreferenceFromDevice(const std::string& key) override {
        m_texts.erase(key);
        m_numbers.erase(key);
    }

    std::vector<std::string> m_opened;
    std::vector<bool> m_externals;
    // What opening a page reports.
    bool m_opens = true;
    std::map<std::string, int> m_numbers;
    std::map<std::string, std::string> m_texts;
};

}  // namespace tvk::test
