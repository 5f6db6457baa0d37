#pragma once
// Test support: stands where the game connection will be installed and keeps
// every message the client sends, with its type read back through a second
// cipher of the same seed (so the masking is checked too).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "encryption/isaac.h"
#include "quellclient/client/client_message_sink.h"

namespace tvk::quellmark::test {

class RecordingMessageSink : public ClientMessageSink {
public:
    struct Sent {
        int32_t type;
        std::vector<uint8_t> payload;  // the bytes after the masked type
    };

    RecordingMessageSink() : m_cipher(SEED), m_reference(SEED) {}
    Isaac& GetOutgoingEncryption() override { return m_cipher; }
    void SendClientMessage(shared::ClientMessage&& message) override {
        const unsigned char* bytes = message.p.GetDataPtr();
        const uint8_t expectedHeader = static_cast<uint8_t>(message.GetType() + m_reference.TakeNextValue());
        EXPECT_EQ(bytes[0], expectedHeader);
        m_sent.push_back({message.GetType(), std::vector<uint8_t>(bytes + 1, bytes + message.p.GetPos())});
    }
    const std::vector<Sent>& GetSent() const { return m_sent; }
    void Clear() { m_sent.clear(); }

private:
    static constexpr std::array<int, 4> SEED {1, 2, 3, 4};
    Isaac m_cipher;
    Isaac m_reference;
    std::vector<Sent> m_sent;
};

}  // namespace tvk::quellmark::test
