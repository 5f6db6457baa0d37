// The chat-text code on an asset's length table and a server's packed text.
// The input is a table (a length byte, then up to 255 code lengths) and a
// packed chat text. Neither decoding nor packing goes outside its packet.
#include "fuzz_registry.h"
#include <cstdint>
#include <string>

#include "bytepacking/packet.h"
#include "fuzz_input.h"
#include "game/shared/chat/word_pack.h"

TVK_FUZZ_TARGET(chat_text) {
    tvk::fuzz::FuzzInput input(data, size);
    const std::string_view table = input.Block(255);
    const std::string_view message = input.Rest();

    tvk::BucketPacket tablePacket(reinterpret_cast<const unsigned char*>(table.data()), table.size());
    tvk::game::WordPack pack(tablePacket);
    tvk::BucketPacket packet(reinterpret_cast<const unsigned char*>(message.data()), message.size());
    std::string out;
    pack.UnpackCP1252AsUTF8(out, packet);
    FUZZ_CHECK(packet.GetPos() <= packet.GetSize());

    tvk::BucketPacket outPacket(static_cast<uint64_t>(64));
    pack.PackUTF8AsCP1252(outPacket, std::string(message.substr(0, message.size() < 40 ? message.size() : 40)));
    FUZZ_CHECK(outPacket.GetPos() <= outPacket.GetSize());
    return 0;
}
