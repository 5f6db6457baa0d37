/*
 * Carries a fixture's JSON value through parsing, label resolving and encoding, and puts the
 * fixture's place in front of whatever error stops it.
 */
#include "cachegen/client_script_fixture.h"

#include <json/value.h>

#include "cachegen/client_script_encoder.h"
#include "cachegen/client_script_text.h"

namespace tvk::cachegen {

bool ReadClientScriptFile(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out,
                          std::string& error) {
    const std::string at = where + ": \"clientscript\"";
    std::string text;
    if (v.isString()) {
        text = v.asString();
    } else if (v.isArray() && !v.empty()) {
        for (const Json::Value& line : v) {
            if (!line.isString()) {
                error = at + " must be a text or a list of lines";
                return false;
            }
            text += line.asString() + "\n";
        }
    } else {
        error = at + " must be a text or a list of lines";
        return false;
    }
    ScriptRecord script;
    std::string why;
    if (!ParseScriptText(text, script, why)) {
        error = at + ": " + why;
        return false;
    }
    // Resolving here lets a bad label reach the caller as an error, where EncodeClientScript would
    // only print it and return no bytes. The encoder resolves again, which changes nothing once
    // markers, targets and cases are gone.
    ScriptRecord resolved;
    if (!ResolveScriptLabels(script, resolved, why)) {
        error = at + ": " + why;
        return false;
    }
    out = EncodeClientScript(resolved);
    return true;
}

}  // namespace tvk::cachegen
