#pragma once
// A style sheet: visual properties keyed by the hash of their dotted names,
// applied by a component over its decoded defaults. A property a sheet
// lacks is searched in its parent sheet and up the chain. Values are 32-bit
// integers read as the caller's type (floats in thousandths). Sheets come
// from outside: a record of an unknown entry method, cut short, or whose
// parent chain loops or runs deeper than 254 sheets is refused or left
// without that parent, and logged.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "bytepacking/packet.h"
#include "core/assert.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/memory/shared_ptr.h"
#include "ui/stylesheets/style_entries.h"

namespace tvk::ui {

struct StyleSheetValueHelper {
    enum class Type : uint32_t { INT = 0 };

    template <class T>
    static T Get(int32_t v, Type type) {
        TVK_ASSERT_MSG(type == Type::INT, "type == Type::INT");
        if constexpr (std::is_same_v<T, bool>) {
            return v == 1;
        } else if constexpr (std::is_same_v<T, float>) {
            return float(v) * 0.001f;
        } else if constexpr (std::is_enum_v<T>) {
            return T(int8_t(uint8_t(v & 0xFF)));
        } else {
            return T(v);  // the low bits for the narrower types
        }
    }
};

struct StyleSheetValue {
    StyleSheetValue() = default;
    explicit StyleSheetValue(int32_t v) : m_value(v) {}
    template <class T>
    T Get() const {
        return StyleSheetValueHelper::Get<T>(m_value, m_type);
    }
    StyleSheetValueHelper::Type m_type = StyleSheetValueHelper::Type::INT;
    int32_t m_value = 0;
};

class StyleSheet {
public:
    using Pool = MakeSharedPool<StyleSheet, 64>;
    static constexpr uint8_t MAX_HIERARCHY_DEPTH = 254;
    using SheetMap = std::map<int32_t, shared_ptr<StyleSheet>>;

    struct PropertyFindResult {
        const StyleSheet* m_sheet = nullptr;
        const StyleSheetValue* m_value = nullptr;
        uint8_t m_depth = 255;
        bool IsValid() const { return m_sheet != nullptr && m_value != nullptr; }
    };

    // Keys of the known properties by StyleEntryID.
    static const std::array<uint32_t, STYLE_ENTRY_COUNT>& STYLE_ENTRY_MAPPING();

    bool LoadFromPacket(uint32_t sheetID, Packet& packet);
    // Links the parent among the given sheets; false when it is missing or
    // would close a loop or pass the depth limit (the sheet then has none).
    bool ResolveParent(const SheetMap& sheets);

    uint32_t GetSheetID() const { return m_sheetID; }
    int32_t GetParentID() const { return m_parentID; }
    bool HasParent() const { return m_parentID != -1; }
    shared_ptr<StyleSheet> GetParent() const { return m_parent.lock(); }
    uint8_t GetHierarchyDepth() const;
    size_t GetPropertyCount() const { return m_properties.size(); }

    PropertyFindResult FindProperty(const char* name, bool searchParents) const;
    PropertyFindResult FindProperty(StyleEntryID id, bool searchParents) const;
    PropertyFindResult FindPropertyImpl(uint32_t key, bool searchParents) const;
    static bool IsPropertyKnown(const char* name);

    template <class T>
    bool LoadPropertyValueIfSet(T& out, StyleEntryID id, bool searchParents) const {
        const PropertyFindResult found = FindProperty(id, searchParents);
        if (!found.IsValid()) return false;
        out = found.m_value->Get<T>();
        return true;
    }
    // A byte read into a bool: any non-zero low byte is true.
    bool LoadPropertyValueIfSetU8AsBool(bool& out, StyleEntryID id, bool searchParents) const {
        uint8_t v = 0;
        if (!LoadPropertyValueIfSet(v, id, searchParents)) return false;
        out = v != 0;
        return true;
    }
    template <class T>
    std::optional<T> GetPropertyValue(StyleEntryID id, bool searchParents) const {
        const PropertyFindResult found = FindProperty(id, searchParents);
        if (!found.IsValid()) return std::nullopt;
        return found.m_value->Get<T>();
    }

private:
    uint32_t m_sheetID = 0;
    int32_t m_parentID = -1;
    std::vector<std::pair<uint32_t, StyleSheetValue>> m_properties;  // sorted by key
    weak_ptr<StyleSheet> m_parent;
};

// The process-wide sheets by pack id. The loader registers the sheets it
// read and then resolves their parents, so parents may come in any order.
class StyleSheetRegistry {
public:
    static StyleSheetRegistry& Instance();
    ~StyleSheetRegistry();

    StyleSheet* Find(int32_t packID) const;
    void Register(int32_t packID, shared_ptr<StyleSheet> sheet) { m_styleSheets[packID] = std::move(sheet); }
    // ResolveParent on every sheet; the number that found their parent.
    size_t ResolveAll();
    void Clear() { m_styleSheets.clear(); }
    const StyleSheet::SheetMap& GetSheets() const { return m_styleSheets; }

private:
    StyleSheetRegistry() = default;
    StyleSheet::SheetMap m_styleSheets;
};

}  // namespace tvk::ui
