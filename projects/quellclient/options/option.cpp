/*
 * Keeps the store's two indexes, by lower-cased name and by script id, and converts option values
 * to and from text. Options register themselves from their base constructor, and the store then
 * finds and ticks them through that entry. Text coming in goes through the ReadOptionText overload
 * of the option's type, which leaves its target untouched when it refuses.
 */
#include "quellclient/options/option.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "core/assert.h"
#include "quellclient/options/script_option.h"
#include "tvl/string/base64.h"
#include "tvl/string/text_conversion.h"

namespace tvk::quellmark::option {

namespace {
std::string Lower(const std::string& name) {
    std::string lower = name;
    // The cast keeps bytes above 127 from reaching tolower as negative values, which it does not
    // accept.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// An enumeration reads as an integer and must be one of its set.
template <class T>
bool ReadEnum(const std::string& text, T& value) {
    int32_t number = 0;
    if (!ReadOptionText(text, number)) return false;
    // Checked before the target is written: for a window mode "2" is taken, while "3" parses but
    // is refused.
    const T candidate = static_cast<T>(number);
    if (!IsValidEnumValue(candidate)) return false;
    value = candidate;
    return true;
}
}  // namespace

IOption::IOption(OptionStore& store, const char* name, uint32_t flags) : m_store(store), m_name(name), m_flags(flags) {
    TVK_ASSERT_MSG(name != nullptr, "pName");
    // The derived option is not built yet, so Register may use only what IOption itself holds,
    // such as the name. The store keeps the bare pointer and has no way to drop it.
    store.Register(this);
}

void OptionStore::Register(IOption* option) {
    TVK_ASSERT_MSG(option != nullptr, "pOption");
    // A second option whose name differs only in case is not entered, so neither lookups nor ticks
    // reach it.
    m_options.emplace(Lower(option->GetName()), option);
}

void OptionStore::Register(IScriptOption* scriptOption) {
    TVK_ASSERT_MSG(scriptOption != nullptr, "scriptOption");
    TVK_ASSERT_MSG(m_scriptOptions.find(scriptOption->GetId()) == m_scriptOptions.end(),
                   "m_scriptOptions.find(scriptOption->GetId()) == m_scriptOptions.end()");
    m_scriptOptions.emplace(scriptOption->GetId(), scriptOption);
}

IOption* OptionStore::GetOptionByName(const std::string& name) const {
    const auto it = m_options.find(Lower(name));
    return it == m_options.end() ? nullptr : it->second;
}

IScriptOption* OptionStore::GetScriptOption(int32_t id) const {
    const auto it = m_scriptOptions.find(id);
    return it == m_scriptOptions.end() ? nullptr : it->second;
}

void OptionStore::ForEachOption(const std::function<void(IOption&)>& fn) const {
    for (const auto& [key, option] : m_options) fn(*option);
}

void OptionStore::MainLogic() {
    // Lands the deferred values that are due, in name order; a handler that runs here can still
    // see the old value of an option later in that order.
    ForEachOption([](IOption& option) { option.MainLogic(); });
}

bool ReadOptionText(const std::string& text, int32_t& value) {
    // Leading blanks skipped and reading stops at the first non-digit; text
    // without a digit is no number and is refused.
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(start, &end, 10);
    if (end == start) return false;
    // Parsing in the wider type lets a number too large be clamped instead of wrapped:
    // "99999999999" becomes 2147483647.
    value = static_cast<int32_t>(parsed < INT_MIN ? INT_MIN : (parsed > INT_MAX ? INT_MAX : parsed));
    return true;
}

// Only the exact word "true" is known; other text must start with a number, and 1 alone means
// true. So "1" gives true, "0" and "2" give false, and "yes" is refused.
bool ReadOptionText(const std::string& text, bool& value) {
    if (text == "true") {
        value = true;
        return true;
    }
    int32_t number = 0;
    if (!ReadOptionText(text, number)) return false;
    value = number == 1;
    return true;
}

bool ReadOptionText(const std::string& text, float& value) {
    const char* start = text.c_str();
    char* end = nullptr;
    // strtof also accepts "nan". A range option's clamp lets that through, but its IsValidValue
    // then refuses it, as it compares false with both bounds.
    const float parsed = std::strtof(start, &end);
    if (end == start) return false;
    value = parsed;
    return true;
}

bool ReadOptionText(const std::string& text, std::string& value) {
    value = text;
    return true;
}

bool ReadOptionText(const std::string& text, ClientWindowMode& value) { return ReadEnum(text, value); }
bool ReadOptionText(const std::string& text, ScaledUIQuality& value) { return ReadEnum(text, value); }
bool ReadOptionText(const std::string& text, hal::Haptics::ImpactStrength& value) { return ReadEnum(text, value); }

bool ReadOptionText(const std::string& text, ChatTimestampModeValue& value) {
    int32_t number = 0;
    if (!ReadOptionText(text, number) || !IsValidEnumValue(ChatTimestampModeValue {number})) return false;
    value.mode = number;
    return true;
}

bool ReadOptionText(const std::string& text, WindowSavedPosition& value) {
    // Decoded into a local so that a failure halfway leaves the saved placement as it was.
    std::vector<uint8_t> bytes;
    if (!Base64::Instance().DecodeString(bytes, text)) return false;
    value.bytes = std::move(bytes);
    return true;
}

std::string WriteOptionText(bool value) { return value ? "1" : "0"; }
std::string WriteOptionText(int32_t value) { return std::to_string(value); }

std::string WriteOptionText(float value) {
    char buffer[64];
    // Six decimals are kept, so 2.5 is "2.500000" before trimming. The largest float needs 47
    // characters with its sign, which fits the buffer.
    const int length = std::snprintf(buffer, sizeof(buffer), "%f", double(value));
    if (length <= 0 || length >= int(sizeof(buffer))) return "0";
    stringtools::TrimNumericZeros(buffer, length);
    return buffer;
}

std::string WriteOptionText(const std::string& value) { return value; }
std::string WriteOptionText(ClientWindowMode value) { return std::to_string(int32_t(value)); }
std::string WriteOptionText(ScaledUIQuality value) { return std::to_string(int32_t(value)); }
std::string WriteOptionText(ChatTimestampModeValue value) { return std::to_string(value.mode); }
std::string WriteOptionText(hal::Haptics::ImpactStrength value) { return std::to_string(int32_t(value)); }

std::string WriteOptionText(const WindowSavedPosition& value) {
    std::string text;
    Base64::Instance().Encode(text, value.bytes.data(), value.bytes.size());
    return text;
}

std::string DescribeValue(const char* name, uint32_t colour, const std::string& value) {
    char prefix[32];
    // The mask drops the top byte so the tag has exactly six digits: 0xFF00FF00 gives "00ff00".
    std::snprintf(prefix, sizeof(prefix), " <col=%06x>", colour & 0xFFFFFFu);
    return std::string(name) + prefix + value + "</col>";
}

std::string DescribeRange(uint32_t colour, const std::string& min, const std::string& max) {
    char col[32];
    std::snprintf(col, sizeof(col), "<col=%06x>", colour & 0xFFFFFFu);
    return std::string(" [min: ") + col + min + "</col>, max: " + col + max + "</col>]";
}

// A range option takes its default as first value without clamping, so this check is what catches
// one outside the bounds.
void CheckRangeDefault(bool inRange) {
    TVK_ASSERT_MSG(inRange, "defaultValue >= m_range.GetMin() && defaultValue <= m_range.GetMax()");
}

}  // namespace tvk::quellmark::option
