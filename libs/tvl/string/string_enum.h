#pragma once
// A table of (id, name) pairs looked up by name or by id. The enumeration may
// own its table (allocated with new[]) and then deletes it.
#include "core/assert.h"

namespace tvk {

struct StringEnumEntry {
    int id;
    const char* name;
};

class StringEnum {
public:
    StringEnum() = default;
    // Does not take ownership of entries.
    StringEnum(const StringEnumEntry* entries, int count);
    ~StringEnum();
    StringEnum(const StringEnum&) = delete;
    StringEnum& operator=(const StringEnum&) = delete;

    void SetEnumList(const StringEnumEntry* entries, int count, bool ownsData);
    void SetEnumCount(int count);

    // Index of the first entry with that name (case-insensitive with stricmp
    // unless caseSensitive), or -1.
    int GetIndex(const char* name, bool caseSensitive) const;
    // Index of the first entry with that id, or -1.
    int GetIndex(int id) const;

    int GetNumEnums() const { return m_NumEnums; }
    // The entry at index, or null outside the table.
    const StringEnumEntry* GetEntry(int index) const;

private:
    const StringEnumEntry* m_pEnumList = nullptr;
    int m_NumEnums = 0;
    bool m_OwnsData = false;
};

}  // namespace tvk
