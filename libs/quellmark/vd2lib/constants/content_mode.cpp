/*
 * Converts content modes to and from their names, using one table for each direction. Text that
 * matches no entry gives the error mode.
 */
#include "quellmark/vd2lib/constants/content_mode.h"

#include "quellmark/vd2lib/constants/mode_names.h"

namespace tvk::quellmark::constants {

namespace {
const char* const CONTENT_MODE_NAMES[] = {"ERROR", "LIVE", "RC", "WIP", "BUILDLIVE"};
// In the order they are compared.
const detail::ModeName CONTENT_MODE_TEXTS[] = {
    {"LIVE", CONTENT_MODE_LIVE}, {"BUILDLIVE", CONTENT_MODE_BUILDLIVE}, {"RC", CONTENT_MODE_RC}, {"WIP", CONTENT_MODE_WIP}};
}  // namespace

ContentMode ContentModeGetByString(std::string_view text) {
    return detail::FindModeName(text, CONTENT_MODE_TEXTS, CONTENT_MODE_ERROR);
}

const char* ContentModeInternalName(ContentMode mode) {
    // The + 1 makes room for the error mode: -1 reads entry 0 and 3 reads entry 4.
    return mode >= CONTENT_MODE_ERROR && mode <= CONTENT_MODE_BUILDLIVE ? CONTENT_MODE_NAMES[mode + 1] : "INVALID";
}

}  // namespace tvk::quellmark::constants
