/*
 * Each group is a pair of maps, tag to ids and id to tags, that change together: AddTag fills
 * both, RemoveTagFromObj takes from both, and DeleteTag goes through it. The find methods copy
 * their matches into one of two result lists, one for tags and one for ids, which the GetNext
 * methods walk by cursor. Loading passes the parsed JSON through AddTag, so a file meets the same
 * rules as a direct call. Saving reads the tag side alone, which is enough to rebuild both.
 */
#include "quellclient/objtags/obj_tag_manager.h"

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

#include <json/reader.h>
#include <json/writer.h>

#include "hal/file/error.h"
#include "hal/file/file.h"
#include "hal/http/json_response.h"
#include "logger/logger.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

namespace tvk::quellmark::objtags {

namespace {

// Removes the first match and keeps the order of the rest; false when the value is not in the
// list.
template <class List, class Value>
bool Erase(List& list, const Value& value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

ObjTagManager::~ObjTagManager() {
    // Without a logged-in account there is no folder to write to.
    if (VovoVodur3Cache::HasLoggedInAccountId()) SaveTags();
}

void ObjTagManager::AddTag(uint32_t id, const std::string& tag, int32_t group) {
    if (!IsGroupValid(group) || tag.empty()) return;
    // This may create the id's list, but never leaves it empty: a new list cannot hold the tag
    // yet, so the push below follows.
    std::vector<std::string>& tags = m_idsByGroup[group][id];
    if (std::find(tags.begin(), tags.end(), tag) != tags.end()) return;
    tags.push_back(tag);
    // Needs no duplicate check of its own, since the id's list has just shown that the pair is
    // new.
    m_tagsByGroup[group][tag].push_back(id);
}

bool ObjTagManager::HasTag(uint32_t id, const std::string& tag, int32_t group) const {
    if (!IsGroupValid(group)) return false;
    auto it = m_idsByGroup[group].find(id);
    return it != m_idsByGroup[group].end() && std::find(it->second.begin(), it->second.end(), tag) != it->second.end();
}

bool ObjTagManager::RemoveTagFromObj(uint32_t id, const std::string& tag, int32_t group) {
    if (!IsGroupValid(group)) return false;
    auto byId = m_idsByGroup[group].find(id);
    if (byId == m_idsByGroup[group].end() || !Erase(byId->second, tag)) return false;
    // Emptied lists are erased on both sides, because AreTagsEmpty, FindIdsByGroup and
    // SerializeTags take an empty map to mean that no tags are held.
    if (byId->second.empty()) m_idsByGroup[group].erase(byId);
    auto byTag = m_tagsByGroup[group].find(tag);
    if (byTag != m_tagsByGroup[group].end()) {
        Erase(byTag->second, id);
        if (byTag->second.empty()) m_tagsByGroup[group].erase(byTag);
    }
    return true;
}

bool ObjTagManager::DeleteTag(const std::string& tag, int32_t group) {
    if (!IsGroupValid(group)) return false;
    auto it = m_tagsByGroup[group].find(tag);
    if (it == m_tagsByGroup[group].end()) return false;
    // Removing the last id removes the entry under our feet: work on a copy.
    const std::vector<uint32_t> ids = it->second;
    for (const uint32_t id : ids) RemoveTagFromObj(id, tag, group);
    return true;
}

void ObjTagManager::ClearGroup(int32_t group) {
    if (!IsGroupValid(group)) return;
    m_tagsByGroup[group].clear();
    m_idsByGroup[group].clear();
}

void ObjTagManager::ResetAll() {
    for (int32_t group = 0; group < GROUP_COUNT; ++group) ClearGroup(group);
}

bool ObjTagManager::AreTagsEmpty() const {
    // One direction is enough to look at, as both are filled and emptied together.
    return std::all_of(std::begin(m_tagsByGroup), std::end(m_tagsByGroup), [](const auto& map) { return map.empty(); });
}

bool ObjTagManager::FindTagsById(uint32_t id, int32_t group) {
    if (!IsGroupValid(group)) return false;
    m_foundTags.clear();
    auto it = m_idsByGroup[group].find(id);
    // An unknown id leaves an empty result list, so GetNextTag gives the empty text even though
    // the cursor was not restarted.
    if (it == m_idsByGroup[group].end()) return false;
    m_foundTags = it->second;
    m_tagCursor = 0;
    return true;
}

bool ObjTagManager::FindTagsByGroup(int32_t group) {
    if (!IsGroupValid(group)) return false;
    m_foundTags.clear();
    // The order is that of the hash map, so callers cannot rely on it.
    for (const auto& entry : m_tagsByGroup[group]) m_foundTags.push_back(entry.first);
    m_tagCursor = 0;
    return true;
}

bool ObjTagManager::FindIdsByTag(const std::string& tag, int32_t group) {
    if (!IsGroupValid(group)) return false;
    m_foundIds.clear();
    auto it = m_tagsByGroup[group].find(tag);
    if (it == m_tagsByGroup[group].end()) return false;
    // A copy, so tags may be added or removed during the walk without disturbing it.
    m_foundIds = it->second;
    m_idCursor = 0;
    return true;
}

bool ObjTagManager::FindIdsByGroup(int32_t group) {
    // Tested before the list is cleared; that order is what keeps the previous results readable
    // when the answer is false.
    if (!IsGroupValid(group) || m_idsByGroup[group].empty()) return false;
    m_foundIds.clear();
    for (const auto& entry : m_idsByGroup[group]) m_foundIds.push_back(entry.first);
    m_idCursor = 0;
    return true;
}

std::string ObjTagManager::GetNextTag() {
    // The empty text is a clear end mark, because AddTag refuses empty tags.
    if (m_tagCursor < 0 || m_tagCursor >= static_cast<int64_t>(m_foundTags.size())) return std::string();
    return m_foundTags[static_cast<size_t>(m_tagCursor++)];
}

uint32_t ObjTagManager::GetNextId() {
    if (m_idCursor < 0 || m_idCursor >= static_cast<int64_t>(m_foundIds.size())) return 0xFFFFFFFFu;
    return m_foundIds[static_cast<size_t>(m_idCursor++)];
}

Filename ObjTagManager::GetFilePath() { return VovoVodur3Cache::GetAccountDirectory() / FILE_NAME; }

void ObjTagManager::LoadTags() {
    const Filename path = GetFilePath();
    // An account without tags has no file, so this is not logged as an error.
    if (!path.Exists()) return;
    Error error;
    File file(path, O_RDONLY, &error);
    if (!file.isopen()) {
        LOG_ERROR("Error reading obj tag file %s: %s", path.c_str(), error.GetErrorString().c_str());
        return;
    }
    const int64_t length = file.length(&error);
    // An empty file is skipped here and so never reported as unparseable.
    if (length > 0) {
        std::string text(static_cast<size_t>(length), '\0');
        const size_t read = file.read(text.data(), text.size(), 0, &error);
        // Cuts the buffer to the bytes actually read, so that a short read does not hand trailing
        // zero bytes to the parser.
        text.resize(read);
        // Through the shared reader, which refuses a document nested past
        // its depth limit instead of letting the library throw.
        Json::Value root;
        std::string message;
        if (::tvk::http::ParseJSONText(text.data(), text.data() + text.size(), root, message))
            DeserializeTags(root);
        else
            LOG_ERROR("Could not parse ObjTag JSON! Error: %s", message.c_str());
    }
    file.close();
}

void ObjTagManager::DeserializeTags(const Json::Value& root) {
    // Any shape the file may have: only arrays of objects with integer
    // groups and arrays of ids are read, the rest is skipped.
    if (!root.isArray()) return;
    for (const Json::Value& element : root) {
        if (!element.isObject() || !element.isMember("Group")) continue;
        const Json::Value& groupValue = element["Group"];
        if (!groupValue.isInt()) continue;
        const int32_t group = groupValue.asInt();
        // A missing "Tags" reads as null, since the value is const and no member is created; the
        // loop below then adds nothing.
        const Json::Value& tags = element["Tags"];
        if (!tags.isObject()) continue;
        for (const std::string& tag : tags.getMemberNames()) {
            const Json::Value& ids = tags[tag];
            if (!ids.isArray()) continue;
            for (const Json::Value& id : ids)
                if (id.isUInt()) AddTag(id.asUInt(), tag, group);
        }
    }
}

Json::Value ObjTagManager::SerializeTags() const {
    Json::Value root(Json::arrayValue);
    for (int32_t group = 0; group < GROUP_COUNT; ++group) {
        // Groups without tags get no element, so the array's positions are not group numbers; each
        // element names its own.
        if (m_tagsByGroup[group].empty()) continue;
        Json::Value element(Json::objectValue);
        element["Group"] = group;
        Json::Value tags(Json::objectValue);
        for (const auto& [tag, ids] : m_tagsByGroup[group]) {
            Json::Value list(Json::arrayValue);
            for (const uint32_t id : ids) list.append(Json::UInt(id));
            // JsonCpp keeps object members sorted by key, so tags are written in name order
            // whatever the hash map's order.
            tags[tag] = list;
        }
        element["Tags"] = tags;
        root.append(element);
    }
    return root;
}

void ObjTagManager::SaveTags() {
    const Filename path = GetFilePath();
    Error error;
    if (AreTagsEmpty()) {
        if (path.Exists() && !path.RemoveFile(&error))
            LOG_ERROR("Error removing obj tag file %s: %s", path.c_str(), error.GetErrorString().c_str());
        return;
    }
    // Written beside the file and moved over it once whole, so that a save
    // that fails half-way leaves the previous file as it was.
    const Filename temp(std::string(path.c_str()) + ".tmp");
    // O_TRUNC discards whatever an earlier unfinished save left under this name.
    File file(temp, O_CREAT | O_TRUNC | O_RDWR, &error);
    if (!file.isopen()) {
        LOG_ERROR("Error creating Obj Tags file %s: %s", path.c_str(), error.GetErrorString().c_str());
        return;
    }
    Json::StreamWriterBuilder builder;
    // Without indentation the writer puts everything on one line with no padding.
    builder["indentation"] = "";
    const std::string text = Json::writeString(builder, SerializeTags());
    const bool written = file.write(text, &error) == text.size() && !error.IsError();
    // Closed before the rename, so that an error reported on closing still stops the old file from
    // being replaced.
    file.close(&error);
    // The rename is reached only when writing and closing both succeeded.
    if (!written || error.IsError() || std::rename(temp.c_str(), path.c_str()) != 0) {
        LOG_ERROR("Error creating Obj Tags file %s: %s", path.c_str(), error.GetErrorString().c_str());
        temp.RemoveFile();
    }
}

}  // namespace tvk::quellmark::objtags
