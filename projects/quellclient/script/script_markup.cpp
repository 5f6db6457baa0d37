// The markup flag of the entity commands, kept apart from the runner's
// headers, which bring a text helper of the same name (see
// script_scene_access.h).
#include <cstdint>
#include <string>

#include "quellmark/torvik3/core/utils/string_tools.h"

namespace tvk::quellmark::scene_access {

std::string Marked(const std::string& text, int32_t markup) {
    return markup == 0 ? core::stringtools::general::StringTools::StripTags(text) : text;
}

}  // namespace tvk::quellmark::scene_access
