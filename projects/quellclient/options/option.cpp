#include "quellclient/options/option.h"

#include <cctype>
#include <cstdlib>
#include <climits>

#include "core/assert.h"

namespace tvk::quellmark::option {

namespace {
std::string Lower(const std::string& name) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}
}  // namespace

IOption::IOption(OptionStore& store, const char* name, uint32_t flags) : m_store(store), m_name(name), m_flags(flags) {
    TVK_ASSERT_MSG(name != nullptr, "pName");
    store.Register(this);
}

void OptionStore::Register(IOption* option) {
    TVK_ASSERT_MSG(option != nullptr, "pOption");
    m_options.emplace(Lower(option->GetName()), option);
}

IOption* OptionStore::GetOptionByName(const std::string& name) const {
    const auto it = m_options.find(Lower(name));
    return it == m_options.end() ? nullptr : it->second;
}

void OptionStore::ForEachOption(const std::function<void(IOption&)>& fn) const {
    for (const auto& [key, option] : m_options) fn(*option);
}

void OptionStore::MainLogic() {
    ForEachOption([](IOption& option) { option.MainLogic(); });
}

bool ReadOptionText(const std::string& text, int32_t& value) {
    // Leading blanks skipped, reading stops at the first non-digit, and text
    // without digits reads as 0.
    const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
    value = static_cast<int32_t>(parsed < INT_MIN ? INT_MIN : (parsed > INT_MAX ? INT_MAX : parsed));
    return true;
}

bool ReadOptionText(const std::string& text, bool& value) {
    int32_t number = 0;
    ReadOptionText(text, number);
    value = text == "true" || number == 1;
    return true;
}

bool ReadOptionText(const std::string& text, std::string& value) {
    value = text;
    return true;
}

std::string WriteOptionText(bool value) { return value ? "1" : "0"; }
std::string WriteOptionText(int32_t value) { return std::to_string(value); }
std::string WriteOptionText(const std::string& value) { return value; }

}  // namespace tvk::quellmark::option
