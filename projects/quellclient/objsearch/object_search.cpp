/*
 * A search scans ids from 0 upwards, filters each record by market flag, certificate mark and
 * lowered name, then sorts the survivors by stored name. Afterwards the object keeps only their
 * ids, with a count and a cursor for the walk. A new search therefore replaces the list that an
 * earlier walk was still reading.
 */
#include "quellclient/objsearch/object_search.h"

#include <algorithm>

namespace tvk::quellmark {

namespace {
std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}
}  // namespace

void ObjectSearch::FindObjects(const ObjTypeSearchSource& source, const std::string& query, bool tradeableOnly) {
    const std::string lowerQuery = LowerAscii(query);
    std::vector<FoundObject> hits;
    const int32_t count = source.GetNumDefinitions();
    for (int32_t id = 0; id < count; ++id) {
        std::shared_ptr<const ObjTypeSearchFields> type = source.List(id);
        if (!type) continue;
        if (tradeableOnly && !type->market) continue;
        if (type->certTemplate != -1) continue;
        if (LowerAscii(type->name).find(lowerQuery) == std::string::npos) continue;
        // Tested before the push, so exactly 250 hits are kept and the 251st match ends the scan.
        if (static_cast<int32_t>(hits.size()) >= MAX_RESULTS) {
            // No partial list: too many hits is no answer.
            m_foundObjectCount = -1;
            m_foundObjects.clear();
            return;
        }
        hits.push_back({std::move(type), static_cast<uint16_t>(id)});
    }
    // Hits with equal names come out in no fixed order.
    std::sort(hits.begin(), hits.end());
    m_foundObjects.clear();
    for (const FoundObject& hit : hits) m_foundObjects.push_back(hit.id);
    m_foundObjectCursor = 0;
    m_foundObjectCount = static_cast<int32_t>(hits.size());
}

int32_t ObjectSearch::NextFoundObject() {
    if (m_foundObjects.empty() || m_foundObjectCursor >= m_foundObjectCount) return -1;
    return m_foundObjects[static_cast<size_t>(m_foundObjectCursor++)];
}

}  // namespace tvk::quellmark
