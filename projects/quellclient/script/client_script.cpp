/*
 * Finds client scripts by number or by trigger, decodes them from the archive and keeps them in a
 * shared cache. Both kinds of lookup build a 64-bit key, try the cache, and on a miss let Load
 * fetch the file, decode it, stamp it with key and trigger type and store it. DecodeScript works
 * from the end of the file backwards, since only the last two bytes tell where the header starts.
 * SetArchive has to be called before anything can be loaded.
 */
#include "quellclient/script/client_script.h"

#include "logger/logger.h"
#include "quellmark/torvik3/cask/cask.h"

namespace tvk::quellmark {

// Lookups return references, so a miss needs an empty pointer that outlives the call.
const shared_ptr<ClientScript> g_nullScript;
ClientScript::Cache ClientScript::m_cache {ClientScript::CACHE_SIZE, "LRUHashCache"};

namespace {

// The fixed part of the header before the switch block: instruction count
// and the four local and argument counts.
constexpr uint64_t HEADER_FIXED = 12;
// The switch block's own length field at the end of the file.
constexpr uint64_t LENGTH_FIELD = 2;

}  // namespace

shared_ptr<ClientScript> ClientScript::DecodeScript(GamePacket& packet) {
    const uint64_t size = packet.GetSize();
    // The least possible file is 12 + 1 + 2 = 15 bytes. Checking it first keeps the unsigned
    // subtraction for the length field from wrapping.
    if (size < HEADER_FIXED + 1 + LENGTH_FIELD) return {};
    packet.SetPos(size - LENGTH_FIELD);
    const uint64_t switchLength = packet.g2();
    // The switch block runs from the table-count byte up to the length field.
    if (switchLength < 1 || switchLength + HEADER_FIXED + LENGTH_FIELD > size) return {};
    // With 40 bytes and a switch block of 1, the header starts at 40 - 1 - 12 - 2 = 25, the switch
    // block at 37 and the length field at 38. The check above keeps this from going below zero.
    const uint64_t header = size - switchLength - HEADER_FIXED - LENGTH_FIELD;

    shared_ptr<ClientScript> script = make_shared<ClientScript>();
    packet.SetPos(header);
    const int32_t count = packet.g4s();
    script->m_intLocalCount = packet.g2();
    script->m_stringLocalCount = packet.g2();
    script->m_intArgumentCount = packet.g2();
    script->m_stringArgumentCount = packet.g2();
    const int32_t tables = packet.g1();
    if (tables != 0) script->m_switchTables.resize(static_cast<size_t>(tables));
    for (auto& table : script->m_switchTables) {
        const int32_t entries = packet.g2();
        for (int32_t e = 0; e < entries && packet.Ok(); ++e) {
            // Key and offset are read in two statements on purpose: in a single assignment the
            // right side would be evaluated first and the two would swap. A repeated key keeps its
            // last offset.
            const int32_t key = packet.g4s();
            table[key] = packet.g4s();
        }
    }
    // Switch data must stay inside its own block.
    if (!packet.Ok() || packet.GetPos() > size - LENGTH_FIELD) return {};
    // Every instruction takes at least three bytes, so a count beyond the
    // stream's length cannot be meant and would only size huge arrays.
    if (count < 0 || static_cast<uint64_t>(count) > header) return {};

    packet.SetPos(0);
    script->m_name = packet.gStringCP1252ToUTF8(false);
    // The name must end at or before the header. The position it leaves behind is where the
    // instructions start.
    if (!packet.Ok() || packet.GetPos() > header) return {};

    const auto n = static_cast<uint64_t>(count);
    // The three arrays run in parallel: index i is one instruction and its operand, which goes
    // into either the int or the string array.
    script->m_instructions.set_max_size(n, 0);
    script->m_intOperands.set_max_size(n, 0);
    script->m_stringOperands.set_max_size(n, 0);
    uint64_t i = 0;
    while (packet.GetPos() < header) {
        // Tested before the write, so a stream with more instructions than the header counts is
        // refused and does not run past the arrays.
        if (i >= n) return {};
        const int32_t op = packet.g2();
        script->m_instructions[i] = static_cast<ScriptOp>(op);
        if (op == PUSH_CONSTANT_STRING)
            script->m_stringOperands[i] = packet.gStringCP1252ToUTF8(false);
        else if (ScriptOpHasByteOperand(op))
            script->m_intOperands[i] = packet.g1();
        else
            script->m_intOperands[i] = packet.g4s();
        // An operand may end exactly at the header but not reach into it.
        if (!packet.Ok() || packet.GetPos() > header) return {};
        ++i;
    }
    return script;
}

const shared_ptr<ClientScript>& ClientScript::Load(uint64_t key, int32_t group, int32_t triggerType) {
    torvik3::CaskPacketPtr file;
    if (m_pClientScripts->GetFile(file, group, 0) != torvik3::StatusReady() || !file) return g_nullScript;
    // The store hands out its own packet; decode a copy positioned at 0.
    GamePacket bytes(file->GetDataRef());
    shared_ptr<ClientScript> script = DecodeScript(bytes);
    if (!script) {
        LOG_WARN("Client script group %d does not hold a whole script", group);
        return g_nullScript;
    }
    // The file itself holds neither value; they depend on how the script was looked up.
    script->m_key = key;
    script->m_triggerType = triggerType;
    // The cache drops old entries as new ones come in, so a caller that keeps a script across
    // further lookups should copy the shared pointer.
    return m_cache.Put(script, 1, key);
}

const shared_ptr<ClientScript>& ClientScript::Get(int32_t id) {
    // Widened with its sign, so -1 becomes a key with all bits set. Negative ids are refused only
    // after the cache has been tried.
    const auto key = static_cast<uint64_t>(static_cast<int64_t>(id));
    const shared_ptr<ClientScript>& cached = m_cache.Find(key);
    if (cached) return cached;
    if (m_pClientScripts == nullptr || id < 0) return g_nullScript;
    return Load(key, id, 0);
}

const shared_ptr<ClientScript>& ClientScript::FindTriggeredScript(int32_t hash, vd2lib::ClientTriggerType::ID trigger) {
    // The hash sits above 16 zero bits: hash 5 gives key 327680.
    const uint64_t key = static_cast<uint64_t>(static_cast<int64_t>(hash)) << 16;
    const shared_ptr<ClientScript>& cached = m_cache.Find(key);
    if (cached) return cached;
    if (m_pClientScripts == nullptr) return g_nullScript;
    // Triggered scripts are found by group name, made from the hash, whereas numbered ones use
    // their id as the group directly.
    const int32_t group = m_pClientScripts->GetGroupId(ScriptTriggerHelpers::HashToCaskGroupString(hash).c_str());
    if (group == -1) return g_nullScript;
    return Load(key, group, trigger);
}

// The narrowest match wins. An empty result moves on to the next step whether the group does not
// exist or its file could not be loaded, and the last step's result is returned even when empty.
const shared_ptr<ClientScript>& ClientScript::Get(vd2lib::ClientTriggerType::ID trigger, int32_t subject,
                                                  int32_t category) {
    const shared_ptr<ClientScript>& bySubject =
        FindTriggeredScript(ScriptTriggerHelpers::GetScriptHash(subject, trigger), trigger);
    if (bySubject) return bySubject;
    const shared_ptr<ClientScript>& byCategory =
        FindTriggeredScript(ScriptTriggerHelpers::GetCategoryScriptHash(category, trigger), trigger);
    if (byCategory) return byCategory;
    return FindTriggeredScript(ScriptTriggerHelpers::GetGlobalScriptHash(trigger), trigger);
}

}  // namespace tvk::quellmark
