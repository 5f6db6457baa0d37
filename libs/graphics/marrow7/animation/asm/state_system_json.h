#pragma once
// Readers of the state systems' JSON form. The document comes from outside,
// so a member of the wrong type reads as absent instead of reaching JsonCpp's
// conversions, which would throw.
#include <cstdint>
#include <string>

#include <json/value.h>

namespace tvk::graphics::state_system_json {

// The member, or a null value when v is no object or lacks it.
const Json::Value& Member(const Json::Value& v, const char* key);
bool Has(const Json::Value& v, const char* key);
std::string Text(const Json::Value& v, const char* key);
float Float(const Json::Value& v, const char* key);
int32_t Int(const Json::Value& v, const char* key, int32_t fallback);
bool Bool(const Json::Value& v, const char* key, bool fallback);
// Hands `each` every element of the member, in order, when it is an array.
template <class Each>
void ForEachElement(const Json::Value& v, const char* key, Each&& each) {
    const Json::Value& list = Member(v, key);
    if (!list.isArray()) return;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) each(list[i]);
}

// "<u64> [ms|s]": nanoseconds, the unit word multiplying; any other word or
// none leaves the number as nanoseconds. Text that starts with no number is 0.
uint64_t ReadTime(const std::string& text);

}  // namespace tvk::graphics::state_system_json
