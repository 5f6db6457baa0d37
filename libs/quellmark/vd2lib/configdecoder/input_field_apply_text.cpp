// Kept apart from the component code: the markup stripper's string tools
// share a class name with the ones the component headers use.
#include "quellmark/vd2lib/configdecoder/input_field.h"

#include "quellmark/torvik3/core/utils/string_tools.h"

namespace tvk::quellmark::vd2lib {

bool InputFieldApplyText(InputField& field, std::string& text, std::string& placeholder) {
    bool changed = false;
    if (!text.empty()) {
        changed = field.SetText(core::stringtools::general::StringTools::StripTags(text));
        text.clear();
    }
    if (!placeholder.empty()) {
        field.SetPlaceholderText(core::stringtools::general::StringTools::StripTags(placeholder));
        placeholder.clear();
        return true;
    }
    return changed;
}

}  // namespace tvk::quellmark::vd2lib
