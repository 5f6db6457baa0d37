#pragma once
// Turns a typed chat line into the chat message for the server: an optional
// colour prefix ("red:", or "pattern" with up to eight colour indices), then an
// optional effect prefix ("wave:" ...), both cut from the text and sent as
// numbers, and the rest Huffman packed.
#include <cstdint>
#include <string>
#include <vector>

#include "encryption/isaac.h"
#include "game/shared/chat/word_pack.h"
#include "quellmark/torvik3/shared/client_message.h"
#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::quellmark {

class ChatHelper {
public:
    static constexpr int32_t CHAT_MESSAGE = shared::ClientProt::MESSAGE_PUBLIC;
    static constexpr int32_t PATTERN_COL_TAB_SIZE = 37;
    static constexpr int32_t MAX_PATTERN_INDICES = 8;
    static const uint32_t PATTERN_COL_TAB[PATTERN_COL_TAB_SIZE];

    // Until the game connection exists its parts are passed in: the outgoing
    // cipher, the chat-text code and the server's major version. The text is
    // consumed. Mode 3 carries extra as a last byte (-1 as 255).
    static shared::ClientMessage BuildChatClientMessage(int32_t mode, std::string&& text, int32_t extra,
                                                        Isaac& outgoing, game::WordPack& wordPack,
                                                        int32_t serverMajorVersion);
    // lowerText starts with "pattern"; true when 1 to 8 index characters
    // and ":" follow.
    static bool GetPatternAsColTabIndices(std::vector<uint8_t>& indices, const std::string& lowerText);
    // One colour per index; empty unless 1 to 8 indices, all at most 36.
    static std::vector<uint32_t> CreateColourArray(const std::vector<uint8_t>& indices);
};

}  // namespace tvk::quellmark
