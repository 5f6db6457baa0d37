/*
 * Reads JSON members without failing: a missing key, a wrong type or a parent that is no object
 * gives an empty string, zero or the caller's fallback. The getters go through Member, which
 * answers with a null value when there is nothing to find, so lookups can be nested without
 * checks.
 */
#include "graphics/marrow7/animation/asm/state_system_json.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace tvk::graphics::state_system_json {

const Json::Value& Member(const Json::Value& v, const char* key) {
    // Static because a reference to it is returned and must outlive the call.
    static const Json::Value null;
    if (!v.isObject()) return null;
    const Json::Value* found = v.find(key, key + std::char_traits<char>::length(key));
    return found != nullptr ? *found : null;
}

bool Has(const Json::Value& v, const char* key) { return !Member(v, key).isNull(); }

std::string Text(const Json::Value& v, const char* key) {
    const Json::Value& m = Member(v, key);
    return m.isString() ? m.asString() : std::string();
}

float Float(const Json::Value& v, const char* key) {
    const Json::Value& m = Member(v, key);
    return m.isNumeric() ? m.asFloat() : 0.0f;
}

int32_t Int(const Json::Value& v, const char* key, int32_t fallback) {
    const Json::Value& m = Member(v, key);
    return m.isInt() ? m.asInt() : fallback;
}

bool Bool(const Json::Value& v, const char* key, bool fallback) {
    const Json::Value& m = Member(v, key);
    return m.isBool() ? m.asBool() : fallback;
}

// Returns nanoseconds: "250 ms" gives 250 * 1000000 = 250000000, and "2s" gives 2000000000. A
// number with no unit is taken as it stands, and text that does not start with digits after its
// spaces gives 0.
uint64_t ReadTime(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    uint64_t value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        value = value * 10 + uint64_t(text[i] - '0');
        ++i;
    }
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    size_t end = i;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    const std::string unit = text.substr(i, end - i);
    if (unit == "ms") return value * 1000000ull;
    if (unit == "s") return value * 1000000000ull;
    return value;
}

}  // namespace tvk::graphics::state_system_json
