#pragma once
// How the floor types load: every file of their config group at once, one
// record per file identifier, kept for the whole run. A file is decoded up
// to opcode 0 or to the end of its bytes, so one without a closing 0 is
// accepted; a missing file leaves its record at the defaults. Every record,
// decoded or not, then has its colours converted.
#include <cstdint>
#include <memory>
#include <vector>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"

namespace tvk::quellmark::configdecoder {

template <class T>
void DecodeFloorOpcodes(T& record, GamePacket& packet, int id) {
    while (packet.Ok() && packet.GetSpace() > 0) {
        const int opcode = packet.g1();
        if (opcode == 0) return;
        record.Decode(packet, opcode, id);
    }
}

template <class T>
void LoadFloorList(std::vector<std::unique_ptr<T>>& list, torvik3::Cask* config, int group) {
    list.clear();
    const int limit = config ? config->GetFileIdLimit(group) : 0;
    if (limit <= 0) return;
    list.resize(static_cast<size_t>(limit));
    for (int id = 0; id < limit; ++id) {
        list[id] = std::make_unique<T>();
        torvik3::CaskPacketPtr packet;
        config->GetFile(packet, group, id, nullptr);
        if (packet) list[id]->Decode(*packet, id);
        list[id]->PostDecode();
    }
}

// Null for an id outside the list.
template <class T>
T* FloorListEntry(const std::vector<std::unique_ptr<T>>& list, int id) {
    return id >= 0 && static_cast<size_t>(id) < list.size() ? list[id].get() : nullptr;
}

}  // namespace tvk::quellmark::configdecoder
