#pragma once
// Readers of a fixture description's object fields that name the field in
// their error: the fields an object may have, and a whole number within its
// range when the field is there.
#include <json/value.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace tvk::cachegen {

inline bool KnownFields(const Json::Value& v, const std::string& at, std::initializer_list<const char*> known,
                        std::string& error) {
    if (!v.isObject()) {
        error = at + " must be an object";
        return false;
    }
    for (const std::string& key : v.getMemberNames()) {
        bool found = false;
        for (const char* k : known) found = found || key == k;
        if (!found) {
            error = at + ": unknown field \"" + key + "\"";
            return false;
        }
    }
    return true;
}

// A whole number within [low, high], when the field is there.
template <class T>
bool Number(const Json::Value& v, const char* key, int64_t low, int64_t high, const std::string& at,
            std::optional<T>& out, std::string& error) {
    if (!v.isMember(key)) return true;
    const Json::Value& n = v[key];
    if (!n.isIntegral() || n.asInt64() < low || n.asInt64() > high) {
        error = at + ": \"" + key + "\" must be a whole number from " + std::to_string(low) + " to " +
                std::to_string(high);
        return false;
    }
    out = T(n.asInt64());
    return true;
}

// The same into a field that keeps its value when the key is absent.
template <class T>
bool Number(const Json::Value& v, const char* key, int64_t low, int64_t high, const std::string& at, T& out,
            std::string& error) {
    std::optional<int64_t> n;
    if (!Number(v, key, low, high, at, n, error)) return false;
    if (n) out = T(*n);
    return true;
}

}  // namespace tvk::cachegen
