/*
 * Searches and erasures over the string list, each in an exact and a case-insensitive form. The
 * case-insensitive ones lower-case both sides with the same helper, and the erasures set the
 * changed flag only when an element went.
 */
#include "quellmark/vd2lib/shared/string_vector.h"

#include <algorithm>

#include "quellmark/torvik3/core/utils/string_tools.h"
#include "tvl/string/text_conversion.h"

namespace tvk::quellmark::vd2lib {

namespace {

using core::stringtools::general::StringTools;

std::string Lower(std::string text) {
    stringtools::UTF8ToLower(text);
    return text;
}

}  // namespace

bool StringVector::Contains(const std::string& text, bool usePatterns) const {
    return std::any_of(m_items.begin(), m_items.end(), [&](const std::string& item) {
        return usePatterns ? StringTools::MatchPattern(item.c_str(), text) : item == text;
    });
}

bool StringVector::ContainsCaseInsensitive(const std::string& text, bool usePatterns) const {
    const std::string lowered = Lower(text);
    return std::any_of(m_items.begin(), m_items.end(), [&](const std::string& item) {
        const std::string element = Lower(item);
        // Equality is tried first because a pattern need not match its own text: "room #" is found
        // by "ROOM #", though "#" as a pattern wants a digit.
        return element == lowered || (usePatterns && StringTools::MatchPattern(element.c_str(), lowered));
    });
}

void StringVector::Erase(const std::string& text) {
    // The kept elements move forward in order; a result equal to end() means nothing matched, so
    // the flag stays as it was.
    const auto end = std::remove(m_items.begin(), m_items.end(), text);
    if (end == m_items.end()) return;
    m_items.erase(end, m_items.end());
    m_changed = true;
}

void StringVector::EraseCaseInsensitive(const std::string& text) {
    const std::string lowered = Lower(text);
    const auto end = std::remove_if(m_items.begin(), m_items.end(),
                                    [&](const std::string& item) { return Lower(item) == lowered; });
    if (end == m_items.end()) return;
    m_items.erase(end, m_items.end());
    m_changed = true;
}

}  // namespace tvk::quellmark::vd2lib
