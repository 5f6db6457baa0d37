/*
 * Fills the four sides of a margin from a style sheet, weighing shared entries against each side's
 * own by search depth.
 */
#include "ui/components/margin.h"

#include "ui/stylesheets/style_sheet.h"

namespace tvk::ui {

void Margin::LoadFromStylesheet(StyleEntryID base, const StyleSheet& sheet) {
    const auto find = [&](int32_t offset) { return sheet.FindProperty(StyleEntryID(int32_t(base) + offset), true); };
    const StyleSheet::PropertyFindResult horizontal = find(0);
    const StyleSheet::PropertyFindResult vertical = find(1);
    const auto apply = [&](uint8_t& side, int32_t offset, const StyleSheet::PropertyFindResult& shared) {
        const StyleSheet::PropertyFindResult own = find(offset);
        // A tie goes to the shared entry: own and shared both at depth 1 take the shared value,
        // while own at depth 0 beats it.
        const StyleSheet::PropertyFindResult& use = own.IsValid() && own.m_depth < shared.m_depth ? own : shared;
        if (use.IsValid()) side = use.m_value->Get<uint8_t>();
    };
    apply(m_left, 2, horizontal);
    apply(m_top, 3, vertical);
    apply(m_right, 4, horizontal);
    apply(m_bottom, 5, vertical);
}

}  // namespace tvk::ui
