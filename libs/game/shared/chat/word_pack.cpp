/*
 * Writes chat text into packets as a length followed by Huffman-coded code page 1252, and reads it
 * back as UTF-8. Both directions share the Huffman object built in the constructor and work
 * directly on the packet's memory, so they move the packet position themselves after the coded
 * part.
 */
#include "game/shared/chat/word_pack.h"

#include "logger/logger.h"
#include "tvl/string/text_conversion.h"

namespace tvk::game {

WordPack::WordPack(BucketPacket& table) {
    // A position past the end is pulled back to it, so the subtraction below cannot wrap and the
    // table is simply empty.
    const uint64_t pos = table.GetPos() <= table.GetSize() ? table.GetPos() : table.GetSize();
    m_huffman = std::make_unique<Huffman>(table.GetDataPtr() + pos, static_cast<size_t>(table.GetSize() - pos));
}

int32_t WordPack::PackUTF8AsCP1252(BucketPacket& packet, const std::string& text) {
    if (!Ready()) {
        LOG_ERROR("WordPack.Pack - Huffman system is not yet ready. Always call WordPack.ready before using this function!");
        return 0;
    }
    // Converted first, because the length on the wire counts code page 1252 bytes: an e with an
    // acute accent is two bytes in UTF-8 and one here.
    const std::string converted = stringtools::UTF8ToCP1252(StringView(text.data(), text.size()));
    const auto* bytes = reinterpret_cast<const unsigned char*>(converted.data());
    // The length travels as a smart of 0 to 32767.
    const size_t length = converted.size() < 32768 ? converted.size() : 32767;
    const uint64_t start = packet.GetPos();
    // Must match what pSmart1or2 writes: 127 takes one byte, 128 takes two.
    const uint64_t lengthBytes = length < 128 ? 1 : 2;
    const uint64_t encoded = static_cast<uint64_t>(m_huffman->CalculateEncodedLength(bytes, 0, length));
    // The start is compared first, as the unsigned subtraction would wrap otherwise. Nothing has
    // been written yet, so a refused text leaves the packet as it was.
    if (start > packet.GetSize() || packet.GetSize() - start < lengthBytes + encoded) {
        LOG_ERROR("WordPack.Pack - %llu bytes of chat do not fit the packet", static_cast<unsigned long long>(length));
        return 0;
    }
    packet.pSmart1or2(static_cast<unsigned short>(length));
    const int32_t written =
        m_huffman->Encode(bytes, 0, length, packet.GetDataPtr(), static_cast<size_t>(packet.GetSize()),
                          static_cast<size_t>(packet.GetPos()));
    packet.SetPos(packet.GetPos() + static_cast<uint64_t>(written));
    return static_cast<int32_t>(packet.GetPos() - start);
}

bool WordPack::UnpackCP1252AsUTF8(std::string& out, BucketPacket& packet) {
    if (!Ready()) {
        LOG_ERROR("WordPack.Unpack - Huffman system is not yet ready. Always call WordPack.ready before using this function!");
        return false;
    }
    const uint16_t length = packet.gSmart1or2();
    // Leaves out untouched when the length itself cannot be read.
    if (!packet.Ok()) return false;
    std::string decoded;
    const int32_t consumed = m_huffman->Decode(packet.GetDataPtr(), static_cast<size_t>(packet.GetSize()),
                                               static_cast<size_t>(packet.GetPos()), decoded, 0, length);
    // Moves on by the bytes touched even if decoding stopped early.
    packet.SetPos(packet.GetPos() + static_cast<uint64_t>(consumed));
    out.clear();
    stringtools::AppendCP1252AsUTF8(out, decoded.data(), decoded.size());
    // A shorter result means failure, though out then holds the part that was decoded.
    return decoded.size() == length;
}

}  // namespace tvk::game
