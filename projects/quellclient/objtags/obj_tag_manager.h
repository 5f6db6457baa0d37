#pragma once
// The player's own labels on item types: short texts attached to object ids,
// in 16 independent groups, kept in both directions so that either side can
// be listed. Client scripts add, remove and search them; the whole set is the
// account's "ObjTags.dat", a compact JSON array read at login and written at
// logout. The file is outside data: whatever it holds that breaks the rules
// (bad groups, empty tags, repeated ids) is dropped, a file that does not
// parse is logged and leaves the manager empty. Logic thread only.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <json/value.h>

#include "hal/file/filename.h"

namespace tvk::quellmark::objtags {

class ObjTagManager {
public:
    static constexpr int32_t GROUP_COUNT = 16;
    static constexpr const char* FILE_NAME = "ObjTags.dat";

    ObjTagManager() = default;
    // Saves first, as a logout would.
    ~ObjTagManager();
    ObjTagManager(const ObjTagManager&) = delete;
    ObjTagManager& operator=(const ObjTagManager&) = delete;

    static bool IsGroupValid(int32_t group) { return group >= 0 && group < GROUP_COUNT; }

    // Every operation on an invalid group does nothing and answers false or
    // the empty result.
    void AddTag(uint32_t id, const std::string& tag, int32_t group);
    bool HasTag(uint32_t id, const std::string& tag, int32_t group) const;
    bool RemoveTagFromObj(uint32_t id, const std::string& tag, int32_t group);
    bool DeleteTag(const std::string& tag, int32_t group);
    void ClearGroup(int32_t group);
    // The result lists and cursors stay.
    void ResetAll();
    bool AreTagsEmpty() const;

    // Searches: each fills one result list and restarts its cursor.
    bool FindTagsById(uint32_t id, int32_t group);
    bool FindTagsByGroup(int32_t group);
    bool FindIdsByTag(const std::string& tag, int32_t group);
    // False, with the previous results kept, for a group without tags.
    bool FindIdsByGroup(int32_t group);
    // The empty text once the found tags are used up.
    std::string GetNextTag();
    void RestartFindTags() { m_tagCursor = 0; }
    // All bits set once the found ids are used up.
    uint32_t GetNextId();
    void RestartFindIds() { m_idCursor = 0; }

    // The account's file; nothing when there is none. Adds to what is held.
    void LoadTags();
    // Deletes the file when no tag is held.
    void SaveTags();
    Json::Value SerializeTags() const;
    void DeserializeTags(const Json::Value& root);

    // The file in the logged-in account's folder.
    static Filename GetFilePath();

private:
    // Both directions per group: tag to ids in tagging order, id to tags in
    // the order they were added.
    std::unordered_map<std::string, std::vector<uint32_t>> m_tagsByGroup[GROUP_COUNT];
    std::unordered_map<uint32_t, std::vector<std::string>> m_idsByGroup[GROUP_COUNT];
    int64_t m_tagCursor = 0;
    int64_t m_idCursor = 0;
    std::vector<std::string> m_foundTags;
    std::vector<uint32_t> m_foundIds;
};

}  // namespace tvk::quellmark::objtags
