/*
 * Values live in maps by id, and the definitions' flags decide which of them take part in loading
 * and saving. The constructor loads the file at once. After that the varc setters raise one shared
 * modified flag, while each vecc keeps its own dirty mark because callers change it through a
 * pointer. Service asks both whether a save is due, and SavePermVars writes the whole file anew
 * and clears both. A reset only empties memory, so a caller who wants the changes kept must save
 * first, and one who wants the file's values back must load afterwards.
 */
#include "quellclient/clientvars/client_var_values.h"

#include <memory>
#include <string_view>
#include <utility>

#include "bytepacking/packet.h"
#include "game/shared/time_tools.h"
#include "hal/file/error.h"
#include "hal/file/file.h"
#include "hal/file/filename.h"
#include "hal/file/replace_file.h"
#include "logger/logger.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

namespace tvk::quellmark {

namespace {

constexpr int32_t VALUE_TYPE_INT = 0;
constexpr int32_t VALUE_TYPE_STRING = 2;

// Must measure the text in the encoding it is written in: a character of two bytes in UTF-8 can
// take one byte in CP1252, so text.size() would give a different packet size.
uint64_t EncodedLength(const std::string& text) { return Packet::predictLengthPStringUTF8ToCP1252(text, false); }

}  // namespace

ClientVarValues::ClientVarValues(ClientVarDefinitions definitions, std::string contentModeName)
    : m_varcPersistent(std::move(definitions.varcPersistent)),
      m_legacyStrings(static_cast<size_t>(std::max(definitions.legacyStringCount, 0))),
      m_veccPersistent(std::move(definitions.veccPersistent)),
      m_contentModeName(std::move(contentModeName)) {
    // Runs in the body because loading asks the persistence flags about each id, and those must be
    // in place by then.
    LoadPermVars();
}

Filename ClientVarValues::GetPrefsFilename() {
    return VovoVodur3Cache::GetAccountDirectory() / VovoVodur3Cache::GetPrefFilePostfix(PREF_FILE_SUFFIX);
}

bool ClientVarValues::IsVarcPersistent(int32_t id) const {
    // The range test also filters ids read from a file: one that the definitions no longer reach
    // counts as not persistent and is skipped.
    return id >= 0 && id < GetVarcCount() && m_varcPersistent[static_cast<size_t>(id)];
}

bool ClientVarValues::IsVeccPersistent(int32_t id) const {
    return id >= 0 && id < GetVeccCount() && m_veccPersistent[static_cast<size_t>(id)];
}

bool ClientVarValues::CheckVarcId(int32_t id) const {
    // Ids come from scripts out of the asset store: a bad one is refused, not
    // trusted with the table.
    if (id >= 0 && id < GetVarcCount()) return true;
    LOG_WARN("Client variable %d is outside the %d defined", id, GetVarcCount());
    return false;
}

void ClientVarValues::SetVarValueInt(int32_t id, int32_t value) {
    if (!CheckVarcId(id)) return;
    // Replaces whatever the id held, a string included; the kind belongs to the value and not to
    // the id.
    m_values[id] = HookArg(value);
    if (IsVarcPersistent(id)) m_modified = true;
}

int32_t ClientVarValues::GetVarValueInt(int32_t id) const {
    const auto found = m_values.find(id);
    // A stored -1 reads the same as no value, so callers cannot tell the two apart.
    return found != m_values.end() && found->second.IsInt() ? found->second.IntValue() : -1;
}

void ClientVarValues::StoreString(int32_t id, HookArg&& value) {
    if (!CheckVarcId(id)) return;
    m_values[id] = std::move(value);
    // A changed persistent string must reach the file like an integer does,
    // or it is lost when the client stops without a logout.
    if (IsVarcPersistent(id)) m_modified = true;
}

void ClientVarValues::SetVarValueString(int32_t id, const std::string& text) { StoreString(id, HookArg(text)); }

void ClientVarValues::SetVarValueString(int32_t id, std::string&& text) { StoreString(id, HookArg(std::move(text))); }

const std::string& ClientVarValues::getVarValueString(int32_t id) const {
    // Static, so that the reference returned for a missing value outlives the call.
    static const std::string none;
    const auto found = m_values.find(id);
    return found != m_values.end() && found->second.IsString() ? found->second.StrValue() : none;
}

vd2lib::StringVector* ClientVarValues::GetVeccValue(int32_t id) {
    if (id < 0 || id >= GetVeccCount()) return nullptr;
    // The map keeps its nodes in place, so the pointer stays good while other ids are added;
    // ResetForNewLogin clears the map and ends it.
    return &m_veccValues[id];
}

const std::string& ClientVarValues::GetLegacyVarString(int32_t index) const {
    static const std::string none;
    if (index < 0 || static_cast<size_t>(index) >= m_legacyStrings.size()) return none;
    return m_legacyStrings[static_cast<size_t>(index)];
}

void ClientVarValues::SetLegacyVarString(int32_t index, const std::string& text) {
    if (index < 0 || static_cast<size_t>(index) >= m_legacyStrings.size()) {
        LOG_WARN("Legacy client string %d is outside the %zu defined", index, m_legacyStrings.size());
        return;
    }
    // The modified flag stays as it is: these strings are not part of the file.
    m_legacyStrings[static_cast<size_t>(index)] = text;
}

void ClientVarValues::ResetForNewLogin() {
    m_values.clear();
    m_veccValues.clear();
    for (std::string& text : m_legacyStrings) text.clear();
    m_modified = false;
    m_lastSaveTime = 0;
    // With 0 here the next Service pass need not wait out an interval begun by the previous
    // account.
    m_lastSaveTry = 0;
}

void ClientVarValues::ResetTempVars() {
    for (auto it = m_values.begin(); it != m_values.end();) {
        // erase hands back the following entry, so the iterator is advanced by hand only when an
        // entry stays.
        if (it->first < GetVarcCount() && !IsVarcPersistent(it->first))
            it = m_values.erase(it);
        else
            ++it;
    }
    for (std::string& text : m_legacyStrings) text.clear();
}

bool ClientVarValues::ArePermVarsModified() const {
    if (m_modified) return true;
    // A temporary vecc never reaches the file, so its changes must not keep
    // asking for saves.
    for (const auto& [id, strings] : m_veccValues)
        if (strings.IsDirty() && IsVeccPersistent(id)) return true;
    return false;
}

void ClientVarValues::Service() { Service(static_cast<int64_t>(game::TimeTools::ActualTimeInMillis())); }

void ClientVarValues::Service(int64_t nowMs) {
    // A failed save is tried again at the same interval, not on every pass:
    // a full disk is not written again at once.
    if (m_lastSaveTry < nowMs - SAVE_INTERVAL_MS && ArePermVarsModified()) SavePermVars(nowMs);
}

void ClientVarValues::LoadPermVars() {
    Error error;
    std::unique_ptr<File> file =
        VovoVodur3Cache::OpenPrefsForRead(GetPrefsFilename(), PREF_FILE_SUFFIX, m_contentModeName, error);
    if (!file) return;
    const int64_t length = file->length(&error);
    // Three bytes are the shortest header, a version and a two-byte count. The test also stops a
    // negative length before it is cast to an unsigned size.
    if (length < 3) return;
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (file->read(bytes, static_cast<size_t>(length)) < static_cast<size_t>(length)) return;
    file->close();
    LoadFromBytes(bytes);
}

// Records go into the maps as they are read, without clearing them first: values the file lacks
// stay, and a false return leaves the records before the bad one in place.
bool ClientVarValues::LoadFromBytes(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 3) return false;
    Packet packet(bytes);
    const int32_t version = packet.g1();
    if (version > FILE_VERSION) {
        LOG_WARN("Ignoring client variables file of version %d", version);
        return false;
    }
    // These versions have no type byte: integers come first as id and value, then a block of
    // strings that is read and dropped.
    if (version < 2) {
        const int32_t count = packet.g2();
        for (int32_t i = 0; i < count; ++i) {
            const int32_t id = packet.g2();
            const int32_t value = packet.g4s();
            // Checked before storing, so a record cut off by the end of the file does not leave a
            // made-up value behind.
            if (!packet.Ok()) return false;
            if (IsVarcPersistent(id)) m_values[id] = HookArg(value);
        }
        const int32_t strings = packet.g2();
        for (int32_t i = 0; i < strings && packet.Ok(); ++i) {
            packet.g2();
            packet.gStringCP1252ToUTF8(false);
        }
    } else {
        const int32_t count = packet.g2();
        for (int32_t i = 0; i < count; ++i) {
            const int32_t id = packet.g2();
            const int32_t type = packet.g1();
            HookArg value;
            if (type == VALUE_TYPE_INT) {
                value = HookArg(packet.g4s());
            } else if (type == VALUE_TYPE_STRING) {
                value = HookArg(packet.gStringCP1252ToUTF8(false));
            } else {
                LOG_WARN("Client variables file: value %d has unknown type %d", id, type);
                // The length of an unknown type is unknown too, so the start of the next record
                // cannot be found and the load ends here.
                return false;
            }
            if (!packet.Ok()) return false;
            if (IsVarcPersistent(id)) m_values[id] = std::move(value);
        }
        if (version == 3) {
            const int32_t veccCount = packet.g2();
            for (int32_t i = 0; i < veccCount; ++i) {
                const int32_t id = packet.g2();
                const int32_t size = packet.g2();
                vd2lib::StringVector strings;
                for (int32_t s = 0; s < size && packet.Ok(); ++s) strings.Append(packet.gStringCP1252ToUTF8(false));
                if (!packet.Ok()) return false;
                // Skipped only after its strings have been read, or the next record would start in
                // the middle of this one.
                if (!IsVeccPersistent(id)) continue;
                // Appending marks the vector dirty; without this a mere load would ask for a save.
                strings.MarkClean();
                m_veccValues[id] = std::move(strings);
            }
        }
    }
    if (!packet.Ok()) return false;
    m_modified = false;
    return true;
}

bool ClientVarValues::SavePermVars() { return SavePermVars(static_cast<int64_t>(game::TimeTools::ActualTimeInMillis())); }

// Works in two passes over the same maps: the first counts records and bytes, the second writes
// them. Both must skip the same entries, because the counts are written ahead of the records. It
// checks neither the interval nor whether anything changed; that is Service's part.
bool ClientVarValues::SavePermVars(int64_t nowMs) {
    const Filename name = GetPrefsFilename();
    name.GetParentPath().CreateDirectories();
    uint64_t size = 3;
    int32_t valueCount = 0;
    for (const auto& [id, value] : m_values) {
        if (!IsVarcPersistent(id)) continue;
        if (value.IsInt()) {
            // Two bytes of id, one of type and four of value. A file with one integer and no vecc
            // thus takes 3 + 7 + 2 = 12 bytes.
            size += 7;
            ++valueCount;
        } else if (value.IsString()) {
            size += 3 + EncodedLength(value.StrValue());
            ++valueCount;
        }
    }
    size += 2;
    int32_t veccCount = 0;
    for (const auto& [id, strings] : m_veccValues) {
        // GetVeccValue creates empty entries just by being asked, so those are left out. A vecc
        // that was emptied leaves the file the same way, as the file is written whole.
        if (strings.Empty() || !IsVeccPersistent(id)) continue;
        size += 4;
        for (const std::string& text : strings.GetStrings()) size += EncodedLength(text);
        ++veccCount;
    }

    Packet packet(size);
    packet.p1(FILE_VERSION);
    packet.p2(valueCount);
    for (const auto& [id, value] : m_values) {
        if (!IsVarcPersistent(id)) continue;
        if (value.IsInt()) {
            packet.p2(id);
            packet.p1(VALUE_TYPE_INT);
            packet.p4(value.IntValue());
        } else if (value.IsString()) {
            packet.p2(id);
            packet.p1(VALUE_TYPE_STRING);
            packet.pStringUTF8ToCP1252(value.StrValue(), false);
        }
    }
    packet.p2(veccCount);
    for (const auto& [id, strings] : m_veccValues) {
        if (strings.Empty() || !IsVeccPersistent(id)) continue;
        packet.p2(id);
        packet.p2(strings.Size());
        for (const std::string& text : strings.GetStrings()) packet.pStringUTF8ToCP1252(text, false);
    }

    // Replaced whole: a disk without room for the new file keeps the old.
    Error error;
    if (!ReplaceFile(name, std::string_view(reinterpret_cast<const char*>(packet.GetDataPtr()),
                                            static_cast<size_t>(packet.GetPos())),
                     &error)) {
        // Only the try is stamped. The modified flag and the dirty marks stay, which is what makes
        // Service come back after the interval.
        m_lastSaveTry = nowMs;
        if (m_saveFailure.FirstFailure())
            LOG_ERROR("Client variables: could not save %llu bytes to %s: %s",
                      static_cast<unsigned long long>(packet.GetPos()), name.c_str(), error.GetErrorString().c_str());
        return false;
    }
    m_saveFailure.Succeeded();
    m_modified = false;
    // What is in the file is clean now; without this one change would make
    // every later service pass write the file again.
    for (auto& [id, strings] : m_veccValues)
        if (IsVeccPersistent(id)) strings.MarkClean();
    m_lastSaveTime = nowMs;
    m_lastSaveTry = nowMs;
    return true;
}

}  // namespace tvk::quellmark
