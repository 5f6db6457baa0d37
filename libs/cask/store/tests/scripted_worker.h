#pragma once
// Test helper: a worker task for the resource provider that stands in for
// the network side, and the stored layout of a multi-file group.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "cachegen/group_encoder.h"
#include "cask/store/cask_worker_request_message.h"
#include "cask/store/cask_worker_thread.h"

namespace tvk::test {

// Stands in for the network side: records every message, answers master
// index and index requests from its script and the groups it is given, and
// leaves other group requests for the test to answer.
class ScriptedWorker final : public CaskWorkerThread {
public:
    std::vector<cachegen::Bytes> masterIndexes;  // answered in turn, the last one repeated
    std::vector<cachegen::Bytes> indexes;        // likewise for index requests
    std::vector<cachegen::Bytes> httpMasterIndexes;  // likewise over HTTP
    // Indexes of particular archives, answered before the script above.
    std::map<uint32_t, cachegen::Bytes> indexesByArchive;
    // Groups answered at once (archive << 24 | group): the unpacked form,
    // which is what memory keeps (one file: its bytes; more: the stored layout).
    std::map<uint32_t, cachegen::Bytes> groups;

    std::vector<Packet> Received() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_received;
    }
    size_t CountOf(uint8_t type) {
        size_t n = 0;
        for (const Packet& p : Received()) n += p.GetDataPtr()[0] == type;
        return n;
    }
    void Answer(const Packet& p) {
        auto copy = make_shared<Packet>(p.GetDataPtr(), p.GetPos());
        Response(copy);
    }

protected:
    void OnMessage(Packet& packet) override {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_received.emplace_back(packet.GetDataPtr(), packet.GetSize());
        }
        const uint8_t type = packet.GetDataPtr()[0];
        const bool http = type == WORKER_HTTP_MASTER_INDEX;
        const std::vector<cachegen::Bytes>& masters = http ? httpMasterIndexes : masterIndexes;
        if ((type == WORKER_MASTER_INDEX || http) && !masters.empty()) {
            size_t& turn = http ? m_httpMasters : m_masters;
            const cachegen::Bytes& m = masters[std::min(turn++, masters.size() - 1)];
            Packet out(3 + m.size());
            out.p1(type);
            out.p2(uint16_t(m.size()));
            out.pArrayBuffer(m.data(), 0, m.size());
            Answer(out);
        } else if (type == WORKER_INDEX && (!indexes.empty() || indexesByArchive.count(packet.GetDataPtr()[1]))) {
            const auto own = indexesByArchive.find(packet.GetDataPtr()[1]);
            const cachegen::Bytes& i = own != indexesByArchive.end()
                                           ? own->second
                                           : indexes[std::min(m_indexes++, indexes.size() - 1)];
            Packet out(7 + i.size());
            out.p1(WORKER_INDEX);
            out.p1(packet.GetDataPtr()[1]);
            out.p1(INDEX_SUCCESS);
            out.p4(uint32_t(i.size()));
            out.pArrayBuffer(i.data(), 0, i.size());
            Answer(out);
        } else if (type == WORKER_GROUP) {
            packet.SetPos(1);
            CaskWorkerRequestMessage request;
            if (!request.Deserialize(packet)) return;
            const auto found = groups.find(uint32_t(request.archive) << 24 | uint32_t(request.group));
            if (found == groups.end()) return;
            const cachegen::Bytes& g = found->second;
            Packet out(16 + 2 * g.size());
            out.p1(WORKER_GROUP);
            out.p1(uint8_t(request.archive));
            out.p4(uint32_t(request.group));
            out.p1(request.urgent ? 1 : 0);
            out.p1(GROUP_SUCCESS);
            out.p4(uint32_t(g.size()));
            out.pArrayBuffer(g.data(), 0, g.size());
            if (request.urgent) {
                out.p4(uint32_t(g.size()));
                out.pArrayBuffer(g.data(), 0, g.size());
            }
            Answer(out);
        }
    }

private:
    std::mutex m_lock;
    std::vector<Packet> m_received;
    size_t m_masters = 0;
    size_t m_httpMasters = 0;
    size_t m_indexes = 0;
};

// The stored layout of a group of two or more files.
inline cachegen::Bytes StoredGroup(const std::vector<cachegen::Bytes>& files) {
    cachegen::Bytes out{1};
    uint32_t offset = static_cast<uint32_t>(1 + 4 * (files.size() + 1));
    auto put = [&out](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
    };
    for (const auto& f : files) {
        put(offset);
        offset += static_cast<uint32_t>(f.size());
    }
    put(offset);
    for (const auto& f : files) out.insert(out.end(), f.begin(), f.end());
    return out;
}

}  // namespace tvk::test
