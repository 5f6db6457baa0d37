/*
 * Loads style sheets, links them to their parents and looks properties up. A sheet keeps its
 * values in a vector sorted by key, so a lookup is a binary search in the sheet and then, if asked
 * for, in each ancestor. Sheets have to be loaded and registered before ResolveAll; until then a
 * lookup sees only a sheet's own values. The registry owns the sheets, while parents are held by
 * weak pointers.
 */
#include "ui/stylesheets/style_sheet.h"

#include <algorithm>

#include "logger/logger.h"

namespace tvk::ui {

namespace {

// Compares an entry with a bare key, as lower_bound needs. Loading and lookup share it, so both
// agree on the order.
auto KeyLess = [](const std::pair<uint32_t, StyleSheetValue>& e, uint32_t key) { return e.first < key; };

}  // namespace

// Holds the keys ready by id, so that a lookup by id needs no hashing.
const std::array<uint32_t, STYLE_ENTRY_COUNT>& StyleSheet::STYLE_ENTRY_MAPPING() {
    static const std::array<uint32_t, STYLE_ENTRY_COUNT> mapping = [] {
        std::array<uint32_t, STYLE_ENTRY_COUNT> keys{};
        for (uint32_t i = 0; i < STYLE_ENTRY_COUNT; ++i) keys[i] = StylePropertyKey(GetStyleEntryName(StyleEntryID(i)));
        return keys;
    }();
    return mapping;
}

// Built before any component can ask for a property.
[[maybe_unused]] static const bool g_styleEntryMappingBuilt = !StyleSheet::STYLE_ENTRY_MAPPING().empty();

// When this returns false, the entries read so far are still in the sheet, so the caller has to
// check the result before using it.
bool StyleSheet::LoadFromPacket(uint32_t sheetID, Packet& packet) {
    m_sheetID = sheetID;
    // Read as signed, because -1 means no parent.
    m_parentID = packet.g2s();
    const uint16_t count = packet.g2();
    if (!packet.Ok()) {
        LOG_ERROR("StyleSheet: dropping style sheet %d: %s", int32_t(sheetID), packet.ErrorText());
        return false;
    }
    // Each entry takes nine bytes: a count the record cannot hold is not reserved.
    m_properties.reserve(std::min<uint64_t>(count, (packet.GetSize() - packet.GetPos()) / 9));
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t method = packet.g1();
        const uint32_t key = packet.g4();
        const int32_t value = packet.g4s();
        if (!packet.Ok()) {
            LOG_ERROR("StyleSheet: style sheet %d is cut short after %u entries", int32_t(sheetID), i);
            return false;
        }
        if (method != 0) {
            LOG_ERROR("StyleSheet: Unknown decoding method for entry %u in style sheet %d.", key, int32_t(sheetID));
            return false;
        }
        // Inserting at the lower bound keeps the vector sorted. The first of two equal keys wins:
        // 30, 10, 30 is stored as 10, 30 with the value of the first 30.
        auto it = std::lower_bound(m_properties.begin(), m_properties.end(), key, KeyLess);
        if (it == m_properties.end() || it->first != key) m_properties.insert(it, {key, StyleSheetValue(value)});
    }
    return true;
}

// Walks the links made so far, not the parent ids. If sheets 1 and 2 name each other, 1 is linked
// first because 2 has no link yet; then the walk for 2 goes through 1 back to 2, and 2 stays
// without a parent.
bool StyleSheet::ResolveParent(const SheetMap& sheets) {
    if (m_parentID == -1) return true;
    auto found = sheets.find(m_parentID);
    if (found == sheets.end() || !found->second) return false;
    uint32_t chain = 1;
    for (const StyleSheet* p = found->second.get(); p != nullptr; ++chain) {
        if (p == this) {
            LOG_ERROR("StyleSheet: style sheet %d would be its own ancestor through %d; left without a parent",
                      int32_t(m_sheetID), m_parentID);
            return false;
        }
        // chain counts the ancestors from 1 at the direct parent, so 253 are accepted and the
        // 254th is refused.
        if (chain >= MAX_HIERARCHY_DEPTH) {
            LOG_ERROR("StyleSheet: parents of style sheet %d run deeper than %u; left without a parent",
                      int32_t(m_sheetID), uint32_t(MAX_HIERARCHY_DEPTH));
            return false;
        }
        const shared_ptr<StyleSheet> next = p->m_parent.lock();
        p = next.get();
    }
    m_parent = found->second;
    return true;
}

// A sheet without a live parent has depth 1, its child 2. The cap of 254 keeps the value clear of
// the 255 found in an empty result.
uint8_t StyleSheet::GetHierarchyDepth() const {
    const shared_ptr<StyleSheet> parent = m_parent.lock();
    if (!parent) return 1;
    return uint8_t(std::min<uint32_t>(uint32_t(parent->GetHierarchyDepth()) + 1, MAX_HIERARCHY_DEPTH));
}

// The nearest sheet wins, and the depth returned is that of the sheet holding the value. The
// result points into that sheet and does not keep it alive.
StyleSheet::PropertyFindResult StyleSheet::FindPropertyImpl(uint32_t key, bool searchParents) const {
    auto it = std::lower_bound(m_properties.begin(), m_properties.end(), key, KeyLess);
    if (it != m_properties.end() && it->first == key) return {this, &it->second, GetHierarchyDepth()};
    if (searchParents) {
        if (const shared_ptr<StyleSheet> parent = m_parent.lock()) return parent->FindPropertyImpl(key, true);
    }
    return {};
}

StyleSheet::PropertyFindResult StyleSheet::FindProperty(StyleEntryID id, bool searchParents) const {
    // The range test has to come before the mapping is indexed.
    if (uint32_t(id) >= STYLE_ENTRY_COUNT) {
        LOG_ERROR("StyleSheet: Attempted to find unknown property %d", int32_t(id));
        return {};
    }
    return FindPropertyImpl(STYLE_ENTRY_MAPPING()[uint32_t(id)], searchParents);
}

StyleSheet::PropertyFindResult StyleSheet::FindProperty(const char* name, bool searchParents) const {
    const PropertyFindResult result = FindPropertyImpl(StylePropertyKey(name), searchParents);
    // Warns only about names outside the table; a known property that is merely unset stays
    // silent.
    if (!result.IsValid() && !IsPropertyKnown(name))
        LOG_WARN("StyleSheet: Attempting to find unknown property '%s'", name != nullptr ? name : "");
    return result;
}

// Searches linearly, since the mapping is in id order and not sorted by key. Keys are compared,
// not the names.
bool StyleSheet::IsPropertyKnown(const char* name) {
    const uint32_t key = StylePropertyKey(name);
    const auto& keys = STYLE_ENTRY_MAPPING();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

StyleSheetRegistry& StyleSheetRegistry::Instance() {
    static StyleSheetRegistry registry;
    return registry;
}

// Expects Clear to have been called before static objects are destroyed.
StyleSheetRegistry::~StyleSheetRegistry() { TVK_ASSERT_MSG(m_styleSheets.empty(), "m_styleSheets.empty()"); }

StyleSheet* StyleSheetRegistry::Find(int32_t packID) const {
    auto it = m_styleSheets.find(packID);
    return it != m_styleSheets.end() ? it->second.get() : nullptr;
}

// Sheets that name no parent count as resolved too.
size_t StyleSheetRegistry::ResolveAll() {
    size_t resolved = 0;
    for (auto& [id, sheet] : m_styleSheets)
        if (sheet && sheet->ResolveParent(m_styleSheets)) ++resolved;
    return resolved;
}

}  // namespace tvk::ui
