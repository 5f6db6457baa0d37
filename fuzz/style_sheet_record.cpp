// Style-sheet records on stored bytes: up to four sheets with pack ids 0 to
// 3, their parents resolved among them, then lookups up the chains. Whatever
// the bytes, loading ends, no chain loops and every lookup ends.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "ui/stylesheets/style_sheet.h"

TVK_FUZZ_TARGET(style_sheet_record) {
    using namespace tvk;
    using namespace tvk::ui;
    fuzz::FuzzInput in(data, size);
    StyleSheet::SheetMap sheets;
    const uint32_t count = 1 + in.Choice(4);
    for (uint32_t id = 0; id < count; ++id) {
        const std::string_view block = id + 1 == count ? in.Rest() : in.Block();
        Packet packet(reinterpret_cast<const uint8_t*>(block.data()), block.size());
        shared_ptr<StyleSheet> sheet = StyleSheet::Pool::MakeShared();
        (void)sheet->LoadFromPacket(id, packet);
        FUZZ_CHECK(sheet->GetPropertyCount() <= block.size() / 9);
        sheets[int32_t(id)] = sheet;
    }
    for (auto& [id, sheet] : sheets) (void)sheet->ResolveParent(sheets);
    for (auto& [id, sheet] : sheets) {
        FUZZ_CHECK(sheet->GetHierarchyDepth() <= count);
        for (uint32_t entry : {0u, 8u, 27u, 300u, 606u}) {
            const StyleSheet::PropertyFindResult found = sheet->FindProperty(StyleEntryID(entry), true);
            if (found.IsValid()) FUZZ_CHECK(found.m_depth <= sheet->GetHierarchyDepth());
            float f = 0;
            (void)sheet->LoadPropertyValueIfSet(f, StyleEntryID(entry), true);
        }
    }
    return 0;
}
