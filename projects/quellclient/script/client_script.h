#pragma once
// A compiled client script: the byte code the interpreter runs, decoded from
// one file of the client-script archive. Scripts are found by number (hooks,
// gosub) or by trigger (a trigger type with a subject and a category, tried
// per subject, then per category, then once for all) and share one cache of
// the 128 most recently looked-up scripts. A lookup that finds nothing, or a
// file still downloading, gives g_nullScript and caches nothing, so a later
// lookup tries again.
//
// Stored file, big-endian: the zero-terminated name, the instruction stream
// (a 2-byte opcode, then a string for 3, one byte for 21, 38, 39 and every
// command of 100 and up, four bytes otherwise), then the header: instruction
// count (4), int and string local counts and argument counts (2 each), the
// switch tables (a count byte, then per table a 2-byte entry count and
// 4-byte key and offset pairs) and last the 2-byte length of that switch
// block. Logic thread only.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "quellclient/script/script_op.h"
#include "quellclient/script/script_trigger_helpers.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/vd2lib/constants/client_trigger_type.h"
#include "tvl/containers/array.h"
#include "tvl/containers/lru_hash_cache.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark {

namespace torvik3 {
class Cask;
}

class ClientScript {
public:
    static constexpr uint32_t CACHE_SIZE = 128;
    using Cache = LRUHashCache<ClientScript, CACHE_SIZE>;

    std::string m_name;
    uint64_t m_key = 0;
    Array<ScriptOp> m_instructions;
    Array<int32_t> m_intOperands;
    Array<std::string> m_stringOperands;
    int32_t m_intLocalCount = 0;
    int32_t m_stringLocalCount = 0;
    int32_t m_intArgumentCount = 0;
    int32_t m_stringArgumentCount = 0;
    int32_t m_triggerType = 0;
    std::vector<std::unordered_map<int32_t, int32_t>> m_switchTables;

    int32_t GetInstructionCount() const { return static_cast<int32_t>(m_instructions.size()); }

    // The archive the lookups read; none gives no scripts.
    static void SetArchive(torvik3::Cask* archive) { m_pClientScripts = archive; }
    static torvik3::Cask* GetArchive() { return m_pClientScripts; }

    static const shared_ptr<ClientScript>& Get(int32_t id);
    static const shared_ptr<ClientScript>& Get(vd2lib::ClientTriggerType::ID trigger, int32_t subject,
                                               int32_t category);
    static const shared_ptr<ClientScript>& FindTriggeredScript(int32_t hash, vd2lib::ClientTriggerType::ID trigger);

    // A new record from a file's bytes, or an empty pointer when the file
    // does not hold a whole script (nothing outside the file is read).
    static shared_ptr<ClientScript> DecodeScript(GamePacket& packet);

    // Drops every cached script (tests and a cache reset).
    static void ResetCache() { m_cache.Reset(); }
    static Cache m_cache;

private:
    static const shared_ptr<ClientScript>& Load(uint64_t key, int32_t group, int32_t triggerType);

    inline static torvik3::Cask* m_pClientScripts = nullptr;
};

extern const shared_ptr<ClientScript> g_nullScript;

}  // namespace tvk::quellmark
