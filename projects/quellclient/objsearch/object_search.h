#pragma once
// Finds object types whose names contain a text, for scripts that search
// items by name: at most 250 hits sorted by name (byte order of the names as
// stored), or none at all with count -1 when more match. Scripts then walk
// the ids one at a time. Logic thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tvk::quellmark {

// What the search reads of an object type.
struct ObjTypeSearchFields {
    std::string name;
    bool market = false;          // tradeable on the market
    int32_t certTemplate = -1;    // not -1 for a certificate variant
};

// The object types to search, as the config records give them.
class ObjTypeSearchSource {
public:
    virtual ~ObjTypeSearchSource() = default;
    virtual int32_t GetNumDefinitions() const = 0;
    // Null for an id without a record.
    virtual std::shared_ptr<const ObjTypeSearchFields> List(int32_t id) const = 0;
};

// One hit: the record and its id, ordered by the record's name.
struct FoundObject {
    std::shared_ptr<const ObjTypeSearchFields> type;
    uint16_t id = 0;
    bool operator<(const FoundObject& other) const { return type->name < other.type->name; }
};

class ObjectSearch {
public:
    static constexpr int32_t MAX_RESULTS = 250;

    // Case-blind for ASCII letters; certificate variants never match, and
    // with tradeableOnly neither do objects off the market.
    void FindObjects(const ObjTypeSearchSource& source, const std::string& query, bool tradeableOnly);
    // The object types the search command reads; none installed finds nothing.
    void SetSource(const ObjTypeSearchSource* source) { m_source = source; }
    // The search command's search over the installed source; returns the
    // count it pushes (-1: more than 250).
    int32_t FindObjects(const std::string& query, bool tradeableOnly) {
        if (m_source != nullptr) FindObjects(*m_source, query, tradeableOnly);
        return m_foundObjectCount;
    }
    // The next id, or -1 when the walk is done or the last search failed.
    int32_t NextFoundObject();
    void ResetCursor() { m_foundObjectCursor = 0; }
    int32_t GetFoundObjectCount() const { return m_foundObjectCount; }
    const std::vector<uint16_t>& GetFoundObjects() const { return m_foundObjects; }

private:
    const ObjTypeSearchSource* m_source = nullptr;
    std::vector<uint16_t> m_foundObjects;
    int32_t m_foundObjectCursor = 0;
    int32_t m_foundObjectCount = 0;
};

}  // namespace tvk::quellmark
