#pragma once
// The line an entity says over its head for a while: a text, a colour code
// (six plain colours, three flashing and three glowing over the line's
// life) and an effect (plain, two waves, a shake, a scroll, a slide), with
// its expiry time. Drawing can first turn emoji names into sprite tags.
// Text a player wrote is drawn as markup too, so its "<" is escaped when
// the line is set: a player cannot slip tags (colours, sprites, images) in.
// Main logic thread.
#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/fonts/emoji_registry.h"

namespace tvk::graphics {
class Font;
class FontHelpers;
}  // namespace tvk::graphics

namespace tvk {

class EntityChatLine {
public:
    enum ChatColour : int32_t {
        YELLOW = 0,
        RED = 1,
        GREEN = 2,
        CYAN = 3,
        MAGENTA = 4,
        WHITE = 5,
        FLASH_RED_YELLOW = 6,
        FLASH_BLUE_CYAN = 7,
        FLASH_GREEN = 8,
        GLOW_RED_YELLOW_GREEN = 9,
        GLOW_RED_MAGENTA_BLUE = 10,
        GLOW_WHITE_GREEN_WHITE = 11,
    };
    enum ChatEffect : int32_t { PLAIN = 0, WAVE = 1, WAVE2 = 2, SHAKE = 3, SCROLL = 4, SLIDE = 5 };
    // Where the text comes from: a player's text has its markup escaped.
    enum TextSource : uint8_t { PLAYER_TEXT = 0, GAME_TEXT = 1 };

    // The plain colours as 0xRRGGBBAA.
    static const uint32_t chatRGBA[6];
    static constexpr uint32_t DEFAULT_COLOUR = 0xFFFF00FFu;

    // What drawing needs of the engine core: a clipping rectangle set for
    // the scroll and the slide and put back after them.
    class Clipping {
    public:
        virtual ~Clipping() = default;
        virtual void PushClip(int x, int y, int width, int height) = 0;
        virtual void PopClip() = 0;
    };

    EntityChatLine() = default;
    EntityChatLine(std::string_view text, ChatColour colour, ChatEffect effect, uint64_t expiryTime,
                   TextSource source = PLAYER_TEXT) {
        Init(text, colour, effect, expiryTime, source);
    }

    // The start time, step and counter are left as they are.
    void Init(std::string_view text, ChatColour colour, ChatEffect effect, uint64_t expiryTime,
              TextSource source = PLAYER_TEXT);
    void Destroy();
    bool IsInit() const { return m_expiryTime != 0 || m_startTime != 0; }
    uint64_t GetTimeOut() const { return m_expiryTime; }

    // "<" as the "<lt>" tag, so markup shows as the characters typed.
    static std::string EscapePlayerText(std::string_view text);
    // The text to draw: substituted into buffer when the registry's
    // automatic substitution is on, else the stored text.
    std::string_view GetText(EmojiText& buffer, const EmojiRegistry* registry) const;
    // The colour (0xRRGGBBAA) for the current step, and for the glowing codes
    // the share of the line's life passed at `now` (milliseconds).
    uint32_t GetColour(uint64_t now) const { return GetColourAt(m_colour, m_step, LifeFraction(now)); }
    // The same for any code, step and share of the life passed (0 at the
    // start, 1 at the expiry).
    static uint32_t GetColourAt(int32_t code, int32_t step, float lifeFraction);

    // x is the centre of the line, y its top. The first draw fixes the start
    // time; the step advances once per new draw counter value.
    void MainDraw(Clipping& clipping, graphics::FontHelpers& fontHelpers, const EmojiRegistry* registry, int x, int y,
                  int width, graphics::Font& font, bool effects, unsigned drawCounter);

    const std::string& GetStoredText() const { return m_text; }
    ChatColour GetChatColour() const { return m_colour; }
    ChatEffect GetChatEffect() const { return m_effect; }
    uint64_t GetStartTime() const { return m_startTime; }
    int32_t GetStep() const { return m_step; }

private:
    // The share of the line's life passed at `now`; a line without a
    // lifetime counts as at its end.
    float LifeFraction(uint64_t now) const;
    // fraction x 150 cut to a whole number, kept within int range.
    static int LifeStep(float fraction);

    std::string m_text;
    ChatColour m_colour = YELLOW;
    ChatEffect m_effect = PLAIN;
    uint64_t m_expiryTime = 0;
    uint64_t m_startTime = 0;
    int32_t m_step = 0;
    uint32_t m_lastDrawCounter = 0;
};

}  // namespace tvk
