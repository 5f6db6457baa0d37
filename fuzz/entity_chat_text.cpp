// An entity's chat line over the emoji substitution. The input is a count
// of emoji names (0 to 4), each a length-prefixed name, a flags byte (bit 0
// the registry's automatic substitution, bit 1 the line is game text, not a
// player's) and the chat text. A player's line never yields markup of its
// own: every tag in what is drawn is an escaped "<" or an emoji's sprite.
#include "fuzz_registry.h"
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "game/marrow5/scene/entities/entity_chat_line.h"
#include "graphics/fonts/emoji_registry.h"

namespace {

// Every "<" opens "<lt>" or a "<sprite=" tag that closes.
bool OnlyOwnTags(std::string_view text) {
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        const std::string_view rest = text.substr(at);
        if (rest.substr(0, 4) == "<lt>") continue;
        if (rest.substr(0, 8) != "<sprite=" || rest.find('>') == std::string_view::npos) return false;
    }
    return true;
}

}  // namespace

TVK_FUZZ_TARGET(entity_chat_text) {
    tvk::fuzz::FuzzInput input(data, size);
    tvk::EmojiRegistry registry;
    const uint32_t names = input.Choice(5);
    for (uint32_t i = 0; i < names; ++i) registry.Add(std::string(input.Block(12)), int32_t(i + 1), int32_t(i));
    const uint8_t flags = input.Byte();
    registry.SetAutoChatLine((flags & 1) != 0);
    const bool gameText = (flags & 2) != 0;
    const std::string_view text = input.Rest();

    tvk::EntityChatLine line(text, tvk::EntityChatLine::YELLOW, tvk::EntityChatLine::PLAIN, 1000,
                             gameText ? tvk::EntityChatLine::GAME_TEXT : tvk::EntityChatLine::PLAYER_TEXT);
    tvk::EmojiText buffer;
    const std::string_view drawn = line.GetText(buffer, &registry);
    if (!gameText) FUZZ_CHECK(OnlyOwnTags(drawn));
    if (registry.GetEmojis().empty() || !registry.GetAutoChatLine()) FUZZ_CHECK(drawn == line.GetStoredText());
    if (gameText && (registry.GetEmojis().empty() || !registry.GetAutoChatLine())) FUZZ_CHECK(drawn == text);
    return 0;
}
