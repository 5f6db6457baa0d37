#pragma once
// The reader pattern every cached classic config type shares: a record is
// file `id` of the type's config group, decoded from one-byte opcodes up to 0
// (or the end of the bytes), and kept in the type's least-recently-used
// cache at cost 1. A file not there yet gives a record of defaults, cached
// like any other until it is evicted or the cache is reset.
#include <cstdint>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "tvl/containers/lru_hash_cache.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::configdecoder {

inline constexpr uint32_t RECORD_CACHE_SIZE = 64;

template <class T>
using RecordCache = LRUHashCache<T, RECORD_CACHE_SIZE>;

// Opcodes until 0; a record cut short keeps what it had read.
template <class T>
void DecodeOpcodes(T& record, GamePacket& packet) {
    for (;;) {
        const int opcode = packet.g1();
        if (!packet.Ok() || opcode == 0) return;
        record.Decode(packet, opcode);
        if (!packet.Ok()) return;
    }
}

// Stores a value just read unless the read ran past the end of the bytes:
// a field cut off keeps what it had.
template <class Field, class Value>
void SetIfRead(const GamePacket& packet, Field& field, Value value) {
    if (packet.Ok()) field = static_cast<Field>(value);
}

template <class T>
shared_ptr<T> ListRecord(RecordCache<T>& cache, torvik3::Cask* config, int group, int id) {
    // Negative ids are sign-extended into keys of their own.
    const uint64_t key = static_cast<uint64_t>(static_cast<int64_t>(id));
    if (const shared_ptr<T>& hit = cache.Find(key)) return hit;
    shared_ptr<T> record = make_shared<T>();
    // Types that know their id get it before decoding, also without a file.
    if constexpr (requires { T::LIST_STORES_ID; }) record->m_id = id;
    torvik3::CaskPacketPtr packet;
    if (config) config->GetFile(packet, group, id, nullptr);
    if (packet) record->Decode(*packet);
    cache.Put(record, 1, key);
    return record;
}

// As ListRecord for a type with keys of its own: the record under key, else
// file `file` decoded into the record that make() gives (its defaults and
// whatever it must know before decoding).
template <class T, class Make>
shared_ptr<T> ListRecordMadeBy(RecordCache<T>& cache, torvik3::Cask* config, int group, uint64_t key, int file,
                               Make make) {
    if (const shared_ptr<T>& hit = cache.Find(key)) return hit;
    shared_ptr<T> record = make();
    torvik3::CaskPacketPtr packet;
    if (config) config->GetFile(packet, group, file, nullptr);
    if (packet) record->Decode(*packet);
    cache.Put(record, 1, key);
    return record;
}

// The static side of a cached classic config type: the config archive it
// reads, its record cache and the lookup through both. Derived names
// CONFIG_GROUP and decodes one opcode with Decode(packet, opcode), which
// hides the whole-record Decode here: it brings that back with a using
// declaration. A type that reads more archives or keeps more caches declares
// its own Init or ResetCache, calling these.
template <class Derived>
class CachedConfigType {
public:
    static void Init(torvik3::Cask* config) { m_pConfigClient = config; }
    static shared_ptr<Derived> List(int id) { return ListRecord(m_recentUse, m_pConfigClient, Derived::CONFIG_GROUP, id); }
    static void ResetCache() { m_recentUse.Reset(); }

    void Decode(GamePacket& packet) { DecodeOpcodes(static_cast<Derived&>(*this), packet); }

    inline static torvik3::Cask* m_pConfigClient = nullptr;
    inline static RecordCache<Derived> m_recentUse{RECORD_CACHE_SIZE, "LRUHashCache"};
};

}  // namespace tvk::quellmark::configdecoder
