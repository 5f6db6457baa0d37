/*
 * Converts engine modes to and from their names. "ERROR" is absent from the text table, yet
 * parsing it still gives the error mode through the fallback.
 */
#include "quellmark/vd2lib/constants/engine_mode.h"

#include "quellmark/vd2lib/constants/mode_names.h"

namespace tvk::quellmark::constants {

namespace {
// Ordered by mode value plus one, so LIVE (2) is entry 3.
const char* const ENGINE_MODE_NAMES[] = {"ERROR", "RC", "WIP", "LIVE"};
const detail::ModeName ENGINE_MODE_TEXTS[] = {{"RC", ENGINE_MODE_RC}, {"WIP", ENGINE_MODE_WIP}, {"LIVE", ENGINE_MODE_LIVE}};
}  // namespace

EngineMode EngineModeGetByString(std::string_view text) {
    return detail::FindModeName(text, ENGINE_MODE_TEXTS, ENGINE_MODE_ERROR);
}

const char* EngineModeInternalName(EngineMode mode) {
    return mode >= ENGINE_MODE_ERROR && mode <= ENGINE_MODE_LIVE ? ENGINE_MODE_NAMES[mode + 1] : "INVALID";
}

}  // namespace tvk::quellmark::constants
