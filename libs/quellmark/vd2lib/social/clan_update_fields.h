#pragma once
// Wire fields of the clan channel and clan settings updates: the optional
// user hash of the additions, the typed entry list and the user trace.
#include <cstdint>
#include <string>

#include "bytepacking/packet.h"
#include "logger/logger.h"
#include "tvl/containers/shared_ptr_list.h"

namespace tvk::quellmark::vd2lib::social {

// The trace of a user entry, for the party that makes records (the low 32
// bits of the hash are enough to tell entries apart in a log).
inline void TraceUserEntry(bool enabled, int64_t userHash, const std::string& name) {
    if (enabled) LOG_INFO("memberhash: %i membername: %s", static_cast<int32_t>(userHash), name.c_str());
}

// A first byte of 0xFF is an absent hash (-1) and the only byte; otherwise
// the eight bytes from that one are the hash. User hashes are positive, so a
// present hash never starts with 0xFF.
inline int64_t ReadOptionalUserHash(BucketPacket& packet) {
    const uint64_t start = packet.GetPos();
    if (packet.g1() == 0xFF) return -1;
    if (!packet.Ok()) return -1;
    packet.SetPos(start);
    return packet.g8s();
}

// The hash when it is stored, else the single byte 0xFF.
inline void WriteOptionalUserHash(BucketPacket& packet, bool store, int64_t userHash) {
    if (store)
        packet.p8(userHash);
    else
        packet.p1(0xFF);
}

// Typed entries up to the end marker 0. An entry cut short, or a type that
// make does not know (logged with the text), leaves the rest unreadable: the
// list is emptied and the answer is false. With traceTypes each entry's type
// is logged as it is read.
template <class Entry, class MakeFn>
bool DecodeDeltaEntries(BucketPacket& packet, SharedPtrList<Entry>& entries, MakeFn make, const char* unknownText,
                        bool traceTypes = false) {
    entries.clear();
    for (;;) {
        const int type = packet.g1();
        if (!packet.Ok()) break;
        if (type == 0) return true;
        if (traceTypes) LOG_INFO("t:%i", type);
        shared_ptr<Entry> entry = make(type);
        if (!entry) {
            LOG_DEBUG("%s", unknownText);
            break;
        }
        if (!entry->Decode(packet)) break;
        entries.push_back(entry);
    }
    entries.clear();
    return false;
}

// Each entry's type and body, then the end marker.
template <class Entry>
void EncodeDeltaEntries(BucketPacket& packet, const SharedPtrList<Entry>& entries, bool storeUserHashes,
                        bool storeDisplayNames) {
    for (const Entry* e = entries.front(); e; e = entries.next(*e)) {
        packet.p1(e->GetID());
        e->Encode(packet, storeUserHashes, storeDisplayNames);
    }
    packet.p1(0);
}

}  // namespace tvk::quellmark::vd2lib::social
