#pragma once
// The records of the client's own variables: integers and strings ("varc",
// config group 19) and string vectors ("vecc", group 37). A record says
// whether the variable is permanent, kept in the account's preferences from
// one run to the next. An id without a file is a temporary variable; a file
// not downloaded yet gives no record. Their caches ("Varc", "Vecc") live for
// the whole run.
#include <cstdint>

#include "logger/logger.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/vd2lib/configdecoder/classic_config_list.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::configdecoder {

// Looks a client-variable record up: decoded and cached when its file is
// ready, the default record cached when the file does not exist, an empty
// pointer (nothing cached) while it is still downloading.
template <class T>
const shared_ptr<T>& ListClientVarRecord(RecordCache<T>& cache, torvik3::Cask* config, int group, int id) {
    static const shared_ptr<T> kNone;
    const uint64_t key = static_cast<uint64_t>(static_cast<int64_t>(id));
    if (const shared_ptr<T>& hit = cache.Find(key)) return hit;
    if (!config) return kNone;
    torvik3::CaskPacketPtr packet;
    const torvik3::CaskStatus status = config->GetFile(packet, group, id, nullptr);
    if (status == torvik3::StatusNotLoaded()) return kNone;
    shared_ptr<T> record = make_shared<T>();
    if (status == torvik3::StatusReady() && packet) record->Decode(*packet);
    return cache.Put(record, 1, key);
}

// The two kinds differ only in their group, extension and cache name.
template <class Derived>
class ClientVarType {
public:
    static void Init(torvik3::Cask* config) { m_pConfigClient = config; }
    static const shared_ptr<Derived>& List(int id) {
        return ListClientVarRecord(m_recentUse, m_pConfigClient, Derived::CONFIG_GROUP, id);
    }

    void Decode(GamePacket& packet) { DecodeOpcodes(static_cast<Derived&>(*this), packet); }
    void Decode(GamePacket&, int opcode) {
        if (opcode == 2)
            m_perm = true;
        else
            LOG_DEBUG("Error unrecognised .%s config code: %d", Derived::EXTENSION, opcode);
    }

    bool m_perm = false;

    inline static torvik3::Cask* m_pConfigClient = nullptr;
    inline static RecordCache<Derived> m_recentUse{RECORD_CACHE_SIZE, Derived::CACHE_NAME};
};

class VarcType : public ClientVarType<VarcType> {
public:
    static constexpr int CONFIG_GROUP = 19;
    static constexpr const char* EXTENSION = "varc";
    static constexpr const char* CACHE_NAME = "Varc";
};

class VeccType : public ClientVarType<VeccType> {
public:
    static constexpr int CONFIG_GROUP = 37;
    static constexpr const char* EXTENSION = "vecc";
    static constexpr const char* CACHE_NAME = "Vecc";
};

}  // namespace tvk::quellmark::configdecoder
