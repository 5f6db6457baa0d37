/*
 * Stores one chat line with its colour, effect and expiry time, and draws it centred with an
 * animation. Two clocks drive the animation: the share of the lifetime used up, counted from the
 * first draw, sets glows, scrolls and slides, while a step that advances with the draw counter
 * sets flashes and waves; the shake uses both. Init fills the line, MainDraw then draws it as
 * often as needed, and Destroy clears the text and both clocks.
 */
#include "game/marrow5/scene/entities/entity_chat_line.h"

#include <algorithm>
#include <cmath>

#include "graphics/fonts/font.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/text_properties.h"
#include "hal/time/frame_time.h"

namespace tvk {

const uint32_t EntityChatLine::chatRGBA[6] = {0xFFFF00FFu, 0xFF0000FFu, 0x00FF00FFu,
                                              0x00FFFFFFu, 0xFF00FFFFu, 0xFFFFFFFFu};

void EntityChatLine::Init(std::string_view text, ChatColour colour, ChatEffect effect, uint64_t expiryTime,
                          TextSource source) {
    m_colour = colour;
    m_effect = effect;
    m_expiryTime = expiryTime;
    if (source == PLAYER_TEXT) {
        m_text = EscapePlayerText(text);
    } else {
        m_text.assign(text);
    }
}

void EntityChatLine::Destroy() {
    m_expiryTime = 0;
    m_text.clear();
    // The zero start time is what makes the next MainDraw begin a new life.
    m_startTime = 0;
    m_step = 0;
    m_lastDrawCounter = 0;
}

std::string EntityChatLine::EscapePlayerText(std::string_view text) {
    std::string out;
    // Reserves the unescaped length only; each bracket adds three characters, so 10 characters
    // with two brackets come out as 16.
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '<') {
            out += "<lt>";
        } else {
            out += c;
        }
    }
    return out;
}

std::string_view EntityChatLine::GetText(EmojiText& buffer, const EmojiRegistry* registry) const {
    // The view points into m_text or comes from the caller's buffer, so both must outlive its use.
    if (registry == nullptr || !registry->GetAutoChatLine()) return m_text;
    registry->Substitute(buffer, m_text);
    return buffer.view();
}

float EntityChatLine::LifeFraction(uint64_t now) const {
    // Each time is converted before subtracting, so a time before the start gives a negative share
    // instead of an unsigned wrap. With start 1000, expiry 4000 and now 2500 the share is 0.5.
    const float elapsed = float(now) - float(m_startTime);
    const float lifetime = float(m_expiryTime) - float(m_startTime);
    return lifetime != 0.0f ? elapsed / lifetime : 1.0f;
}

int EntityChatLine::LifeStep(float fraction) {
    // Far past the end (or before a backwards lifetime) the share leaves the
    // range of an int; the colours and offsets are the same there as at
    // these bounds.
    return int(std::clamp(fraction * 150.0f, -1.0e6f, 1.0e6f));
}

uint32_t EntityChatLine::GetColourAt(int32_t code, int32_t step, float lifeFraction) {
    if (code >= 0 && code <= 5) return chatRGBA[code];
    const bool firstHalf = step % 20 < 10;
    switch (code) {
        case FLASH_RED_YELLOW: return firstHalf ? 0xFF0000FFu : 0xFFFF00FFu;
        case FLASH_BLUE_CYAN: return firstHalf ? 0x0000FFFFu : 0x00FFFFFFu;
        case FLASH_GREEN: return firstHalf ? 0x00B000FFu : 0x80FF80FFu;
        default: break;
    }
    if (code < GLOW_RED_YELLOW_GREEN || code > GLOW_WHITE_GREEN_WHITE) return DEFAULT_COLOUR;
    const int p = LifeStep(lifeFraction);
    // Past this check p is at least 1, so c is at most 49 x 5 = 245 and fits one colour byte.
    if (p <= 0) return DEFAULT_COLOUR;
    // Unsigned, so that the steps past the end wrap as the packed words do.
    const uint32_t a = uint32_t(150 - p) * 5u, b = uint32_t(100 - p) * 5u, c = uint32_t(50 - p) * 5u;
    // Small p comes first in time, so the bands play as 2, 1, 0. For the first glow p = 25 gives
    // 0x00FF7DFF, p = 75 gives 0x82FF00FF and p = 125 gives 0xFF7D00FF.
    const int band = p >= 101 ? 0 : p >= 51 ? 1 : 2;
    switch (code) {
        case GLOW_RED_YELLOW_GREEN:
            return band == 0 ? 0xFF0000FFu + (a << 16) : band == 1 ? 0xFFFF00FFu - (b << 24) : 0x00FF00FFu + (c << 8);
        case GLOW_RED_MAGENTA_BLUE:
            return band == 0   ? 0xFF0000FFu + (a << 8)
                   : band == 1 ? 0xFF00FFFFu - (b << 24)
                               : 0x0000FFFFu + (c << 24) - (c << 8);
        default:
            return band == 0   ? 0xFFFFFFFFu - uint32_t(150 - p) * 0x05000500u
                   : band == 1 ? 0x00FF00FFu + uint32_t(100 - p) * 0x05000500u
                               : 0xFFFFFFFFu - (c << 24);
    }
}

void EntityChatLine::MainDraw(Clipping& clipping, graphics::FontHelpers& fontHelpers, const EmojiRegistry* registry,
                              int x, int y, int width, graphics::Font& font, bool effects, unsigned drawCounter) {
    const uint64_t now = FrameTime::GetCurrentTimeMS();
    if (m_startTime == 0) m_startTime = now;
    EmojiText buffer;
    const std::string_view text = GetText(buffer, registry);

    graphics::TextProperties properties(font);
    properties.SetAlignment(graphics::FontAlign::CENTRE);
    // This exit also skips the step counter, so flashes and waves stand still while effects are
    // off.
    if (!effects) {
        properties.SetColours(DEFAULT_COLOUR, 255u);
        fontHelpers.DrawString(text, x, y, unsigned(width), properties);
        return;
    }
    properties.SetColours(GetColour(now), 255u);

    const float s = float(m_step);
    const auto drawWithOffsets = [&](auto offsetOf) {
        graphics::FontHelpers::Offsets offsets;
        int i = 0;
        for (const char c : text) {
            // UTF-8 continuation bytes have 10 as their top bits; a three-byte character thus gets
            // one offset.
            if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;  // one pair a code point
            offsets.push_back(offsetOf(float(i++)));
        }
        fontHelpers.DrawStringCustomOffsets(text, x, y, width, offsets, properties);
    };
    const graphics::FontMetrics& metrics = font.GetFontMetrics();
    const int ascent = metrics.GetMaxAscent(), descent = metrics.GetMaxDescent();
    switch (m_effect) {
        case WAVE:
            drawWithOffsets([&](float i) { return std::pair<int32_t, int32_t>(0, int(std::sin(s * 0.2f + i * 0.5f) * 5.0f)); });
            break;
        case WAVE2:
            drawWithOffsets([&](float i) {
                return std::pair<int32_t, int32_t>(int(std::sin((s + i) * 0.2f) * 5.0f),
                                                   int(std::sin(s * 0.2f + i / 3.0f) * 5.0f));
            });
            break;
        case SHAKE: {
            // Dies down within the first half of the line's life.
            const float amplitude = std::max(0.0f, LifeFraction(now) * -15.0f + 7.0f);
            // The amplitude falls from 7 to 0 at 7/15 of the life; without the floor it would turn
            // negative and the shake would grow again.
            drawWithOffsets([&](float i) {
                return std::pair<int32_t, int32_t>(0, int(std::sin(s + i * 2.0f / 3.0f) * amplitude));
            });
            break;
        }
        case SCROLL: {
            // Enters a 100-unit window from its right and leaves on its left.
            clipping.PushClip(x - 50, y - descent, 100, ascent + descent);
            const float travelled = std::clamp(2.0f * LifeFraction(now) * float(width + 50), -1.0e6f, 1.0e6f);
            // With a width of 200 the text starts at x + 250, passes x at half its life and ends
            // at x - 250.
            fontHelpers.DrawString(text, x + width + 50 - int(travelled), y, unsigned(width), properties);
            clipping.PopClip();
            break;
        }
        case SLIDE: {
            // Slides up into view, rests, and slides up out of view.
            const int h = ascent + descent;
            const int q = LifeStep(LifeFraction(now));
            // The factor 0.04 is 1/25, so each slide covers one full height in 25 steps: with a
            // height of 20 the offset is 20 at step 0, 12 at step 10 and -20 at step 150.
            const int offset = q <= 24 ? int(float(h) * float(25 - q) * 0.04f)
                               : q <= 125 ? 0
                                          : int(float(h) * float(q - 125) * -0.04f);
            clipping.PushClip(x - width / 2, y, width, h);
            fontHelpers.DrawString(text, x, y + offset, unsigned(width), properties);
            clipping.PopClip();
            break;
        }
        default: fontHelpers.DrawString(text, x, y, unsigned(width), properties); break;
    }
    // Drawing again with the same counter value leaves the step alone, so repeated draws do not
    // speed the animation up.
    if (drawCounter != m_lastDrawCounter) {
        m_lastDrawCounter = drawCounter;
        ++m_step;
    }
}

}  // namespace tvk
