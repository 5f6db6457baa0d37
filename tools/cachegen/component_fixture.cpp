#include "cachegen/component_fixture.h"

#include <json/value.h>

#include <climits>

#include "cachegen/interface_encoder.h"

namespace tvk::cachegen {

namespace {

// A whole number of the field within [lowest, highest], or its default.
bool Number(const Json::Value& v, const char* key, int64_t lowest, int64_t highest, int64_t fallback,
            const std::string& at, int64_t& out, std::string& error) {
    if (!v.isMember(key)) {
        out = fallback;
        return true;
    }
    const Json::Value& n = v[key];
    if (!n.isIntegral() || n.asInt64() < lowest || n.asInt64() > highest) {
        error = at + ": \"" + key + "\" must be a whole number from " + std::to_string(lowest) + " to " +
                std::to_string(highest);
        return false;
    }
    out = n.asInt64();
    return true;
}

bool Flag(const Json::Value& v, const char* key, const std::string& at, bool& out, std::string& error) {
    if (!v.isMember(key)) return true;
    if (!v[key].isBool()) {
        error = at + ": \"" + key + "\" must be true or false";
        return false;
    }
    out = v[key].asBool();
    return true;
}

// A hook list: the script id, then its arguments.
bool Hook(const Json::Value& v, const std::string& at, std::vector<HookValue>& out, std::string& error) {
    if (!v.isArray() || v.empty() || !v[0].isIntegral() || v[0].asInt64() < 0 || v[0].asInt64() > 65535) {
        error = at + " must be a list of a script id and its arguments";
        return false;
    }
    for (const Json::Value& arg : v) {
        if (arg.isString()) {
            out.emplace_back(arg.asString());
        } else if (arg.isIntegral() && arg.asInt64() >= INT32_MIN && arg.asInt64() <= UINT32_MAX) {
            out.emplace_back(int32_t(uint32_t(arg.asInt64())));
        } else {
            error = at + ": an argument must be a 32-bit number or a text";
            return false;
        }
    }
    return true;
}

}  // namespace

bool ReadComponentFile(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out, std::string& error) {
    const std::string at = where + ": \"component\"";
    if (!v.isObject()) {
        error = at + " must be an object";
        return false;
    }
    for (const std::string& key : v.getMemberNames()) {
        static const char* const kKnown[] = {"type",      "layer",      "x",          "y",           "width",
                                             "height",    "contentType", "graphic",   "colour",      "filled",
                                             "hidden",    "transparency", "font",     "text",        "lineHeight",
                                             "textXAlign", "textYAlign", "textShadow", "onLoad"};
        bool known = false;
        for (const char* k : kKnown) known = known || key == k;
        if (!known) {
            error = at + ": unknown field \"" + key + "\"";
            return false;
        }
    }
    NewComponent c;
    int64_t n = 0;
    if (!Number(v, "type", 0, 12, 0, at, n, error)) return false;
    c.type = uint8_t(n);
    if (!Number(v, "layer", 0, 65535, 0xFFFF, at, n, error)) return false;
    c.layer = uint16_t(n);
    if (!Number(v, "x", INT16_MIN, INT16_MAX, 0, at, n, error)) return false;
    c.x = int16_t(n);
    if (!Number(v, "y", INT16_MIN, INT16_MAX, 0, at, n, error)) return false;
    c.y = int16_t(n);
    if (!Number(v, "width", 0, 65535, 0, at, n, error)) return false;
    c.width = uint16_t(n);
    if (!Number(v, "height", 0, 65535, 0, at, n, error)) return false;
    c.height = uint16_t(n);
    if (!Number(v, "contentType", 0, 65535, 0, at, n, error)) return false;
    c.contentType = uint16_t(n);
    if (!Number(v, "graphic", -1, INT32_MAX, -1, at, n, error)) return false;
    c.graphic = int32_t(n);
    if (!Number(v, "colour", INT32_MIN, UINT32_MAX, 0, at, n, error)) return false;
    c.colour = int32_t(uint32_t(n));
    if (!Number(v, "transparency", 0, 255, 0, at, n, error)) return false;
    c.transparency = uint8_t(n);
    if (!Number(v, "font", 0, 65535, 0xFFFF, at, n, error)) return false;
    c.font = uint16_t(n);
    if (!Number(v, "lineHeight", 0, 255, 0, at, n, error)) return false;
    c.lineHeight = uint8_t(n);
    if (!Number(v, "textXAlign", 0, 2, 0, at, n, error)) return false;
    c.textXAlign = uint8_t(n);
    if (!Number(v, "textYAlign", 0, 2, 0, at, n, error)) return false;
    c.textYAlign = uint8_t(n);
    if (!Flag(v, "filled", at, c.filled, error) || !Flag(v, "hidden", at, c.hidden, error) ||
        !Flag(v, "textShadow", at, c.textShadow, error))
        return false;
    if (v.isMember("text")) {
        if (!v["text"].isString()) {
            error = at + ": \"text\" must be a text";
            return false;
        }
        c.text = v["text"].asString();
    }
    if (v.isMember("onLoad") && !Hook(v["onLoad"], at + ": \"onLoad\"", c.hooks[NewComponent::LOAD], error))
        return false;
    out = EncodeNewComponent(c);
    return true;
}

}  // namespace tvk::cachegen
