/*
 * Looks up names and ids by walking a table front to back; the constructor borrows that table,
 * while SetEnumList installs one in an empty object and can leave the destructor to free it.
 */
#include "tvl/string/string_enum.h"

#include <cstring>

#include "tvl/string/string_tools.h"

namespace tvk {

StringEnum::StringEnum(const StringEnumEntry* entries, int count) : m_pEnumList(entries), m_NumEnums(count) {}

StringEnum::~StringEnum() {
    if (m_OwnsData) delete[] m_pEnumList;
}

void StringEnum::SetEnumList(const StringEnumEntry* entries, int count, bool ownsData) {
    TVK_ASSERT(m_pEnumList == nullptr);
    TVK_ASSERT(m_NumEnums == 0);
    m_pEnumList = entries;
    m_NumEnums = count;
    m_OwnsData = ownsData;
}

void StringEnum::SetEnumCount(int count) {
    // Only a borrowed table can have its count changed, and the caller must make sure that the
    // table holds count entries.
    if (!TVK_VERIFY(m_OwnsData == false)) return;
    if (!TVK_VERIFY(m_pEnumList)) return;
    m_NumEnums = count;
}

int StringEnum::GetIndex(const char* name, bool caseSensitive) const {
    if (!name) return -1;
    for (int i = 0; i < m_NumEnums; ++i) {
        const char* entry = m_pEnumList[i].name;
        // An entry without a name is skipped here but keeps its index and can still be found by
        // id.
        if (!entry) continue;
        int diff = caseSensitive ? std::strcmp(entry, name) : tvk::stricmp(entry, name);
        if (diff == 0) return i;
    }
    return -1;
}

int StringEnum::GetIndex(int id) const {
    for (int i = 0; i < m_NumEnums; ++i)
        if (m_pEnumList[i].id == id) return i;
    return -1;
}

const StringEnumEntry* StringEnum::GetEntry(int index) const {
    if (index < 0 || index >= m_NumEnums) return nullptr;
    return &m_pEnumList[index];
}

}  // namespace tvk
