#pragma once
// Chat texts in packets: a length (one byte below 128, else two with the top
// bit set) and the Huffman code of the text in code page 1252. UTF-8 goes out
// as code page 1252 and comes back as UTF-8.
#include <memory>
#include <string>

#include "bytepacking/packet.h"
#include "game/shared/chat/huffman.h"

namespace tvk::game {

class WordPack {
public:
    // Builds the code table from the packet's remaining bytes.
    explicit WordPack(BucketPacket& table);

    bool Ready() const { return m_huffman && m_huffman->Ready(); }
    // Bytes written, length included; 0 (logged) when the code is not ready
    // or the packet has no room.
    int32_t PackUTF8AsCP1252(BucketPacket& packet, const std::string& text);
    // False (logged) when the code is not ready or the packet is cut short.
    bool UnpackCP1252AsUTF8(std::string& out, BucketPacket& packet);

private:
    std::unique_ptr<Huffman> m_huffman;
};

}  // namespace tvk::game
