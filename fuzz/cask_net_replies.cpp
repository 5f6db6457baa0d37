// Replies of the newer asset server as the TCP queue reads them. The first
// byte is the harness's: the low four bits say how many requests are queued
// before the replies come (archive 1, groups 0 to n - 1, odd ones urgent),
// the high four bits how many bytes each read may take at most (0: all).
// Whatever the bytes, every reply handed out has its container header, its
// stated length and its footer, a reply in progress holds its stated size up
// to the queue's bound and not much more than what has arrived, and a
// protocol error ends the connection. The peer closes after its last byte:
// once the queue has lost the connection, no partial reply is held.
#include "fuzz_registry.h"
#include <algorithm>
#include <cstdint>
#include <memory>

#include "cask/store/cask_net_queue.h"
#include "fuzz_input.h"

namespace {

class MemoryConnection final : public tvk::CaskNetConnection {
public:
    MemoryConnection(const uint8_t* data, size_t size, size_t step) : m_data(data), m_size(size), m_step(step) {}
    bool IsOpen() override { return m_open && m_pos < m_size; }
    size_t Available() override { return m_open ? std::min(m_size - m_pos, m_step) : 0; }
    size_t Read(uint8_t* out, size_t n) override {
        n = std::min(n, Available());
        std::copy(m_data + m_pos, m_data + m_pos + n, out);
        m_pos += n;
        return n;
    }
    size_t Write(const uint8_t*, size_t n) override { return n; }
    void Flush() override {}
    void Close() override { m_open = false; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    size_t m_step;
    bool m_open = true;
};

}  // namespace

TVK_FUZZ_TARGET(cask_net_replies) {
    tvk::fuzz::FuzzInput input(data, size);
    const uint8_t harness = input.Byte();
    const uint32_t requests = harness & 0x0F;
    const size_t step = (harness >> 4) == 0 ? SIZE_MAX : size_t(harness >> 4) * 7;
    tvk::CaskNetQueue queue;
    size_t completed = 0;
    for (uint32_t g = 0; g < requests; ++g) {
        queue.RequestData(1, g, 2, (g & 1) != 0,
                          [&completed](uint32_t, uint32_t, tvk::Packet& reply, tvk::Packet&, bool) {
                              FUZZ_CHECK(reply.GetSize() >= 5 + 2);
                              const uint8_t* p = reply.GetDataPtr();
                              const uint32_t length = uint32_t(p[1]) << 24 | uint32_t(p[2]) << 16 |
                                                      uint32_t(p[3]) << 8 | p[4];
                              FUZZ_CHECK(reply.GetSize() == 5 + (p[0] != 0 ? 4 : 0) + uint64_t(length) + 2);
                              FUZZ_CHECK(p[reply.GetSize() - 1] == 0 && p[reply.GetSize() - 2] == 0);
                              ++completed;
                          });
    }
    const std::string_view rest = input.Rest();
    queue.ProvideConnection(
        std::make_unique<MemoryConnection>(reinterpret_cast<const uint8_t*>(rest.data()), rest.size(), step), false);
    for (int i = 0; i < 64 && queue.HasConnection(); ++i) {
        if (!queue.Service()) {
            FUZZ_CHECK(!queue.HasConnection());
            break;
        }
        for (uint32_t g = 0; g < requests; ++g) {
            const tvk::CaskNetQueueRequest* waiting = queue.Find(1, g, (g & 1) != 0);
            if (waiting == nullptr || !waiting->data) continue;
            const uint64_t held = waiting->data->GetSize(), arrived = waiting->data->GetPos();
            FUZZ_CHECK(arrived <= held && held <= waiting->size);
            const uint64_t first = std::min<uint64_t>(waiting->size, tvk::CaskNetQueue::FIRST_REPLY_CAPACITY);
            FUZZ_CHECK(held >= first);
            FUZZ_CHECK(held <= std::max<uint64_t>(first, 2 * arrived));
        }
    }
    FUZZ_CHECK(completed <= requests);
    if (!queue.HasConnection()) FUZZ_CHECK(queue.GetHeldReplyBytes() == 0);
    return 0;
}
