// Drawing the open minimenu and the click feedback: the animated cross at
// the click point and the text box naming what was chosen.
#include <algorithm>

#include "hal/haptics/haptics.h"
#include "quellclient/client/client.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellmark/torvik3/graphics/canvas/pix2d.h"
#include "quellmark/torvik3/graphics/sprites/pixloader.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"

namespace tvk::quellmark::minimenu {

namespace {
// Indexed by the hovered flag in Draw, 0 or 1.
constexpr uint32_t kTextColours[2] = {0xffffff, 0xffff00};  // normal, hovered
// Even rows and the background, odd rows, the hovered row.
constexpr uint32_t kNormalPalette[3] = {0x5d5447, 0x6d6457, 0x8d8477};
// Used for rows whose entry is global, in the same order as the palette above.
constexpr uint32_t kGlobalPalette[3] = {0x656585, 0x575773, 0x81819e};
constexpr uint32_t kOutline = 0xff000000;
constexpr uint32_t kPopupFill = 0x666666;
// Lower bound for the length of the cross phase, in the units of m_feedbackTick.
constexpr int32_t kMinFeedbackDuration = 20;
}  // namespace

// Derives the row metrics that Draw uses. With an ascent of 12 and a descent of 4, a row is 24
// high in touch mode and 15 otherwise. They depend on m_touchMode at the time of the call. A null
// font leaves them at 0 instead of keeping the old font's values.
void Minimenu::SetFont(const jstring::PixfontGeneric* font) {
    m_font = font;
    m_lineHeight = 0;
    m_textInset = 0;
    if (font == nullptr) return;
    m_lineHeight = m_touchMode ? 2 * font->m_maxAscent : font->m_maxAscent + font->m_maxDescent - 1;
    m_textInset = font->m_maxDescent;
}

void Minimenu::Draw(graphics::Pix2D& pix) {
    Client* client = Client::Instance();
    ClientInputHandler::Position mouse;
    if (client != nullptr) mouse = client->GetInputHandler().GetCurrentPosition(0);
    pix.FillRect(m_menuX, m_menuY, m_menuWidth, m_menuHeight, kNormalPalette[0]);
    // The outline starts below the header lines, and its height is reduced by the same header
    // lines so that it encloses just the rows.
    pix.DrawRect(m_menuX + 1, m_menuY + m_topPadding + m_lineHeight * m_headerLines, m_menuWidth - 2,
                 m_menuHeight - (m_lineHeight * m_headerLines + m_bottomPadding), kOutline);
    // Shifts the baseline up from the bottom of a row. Touch rows are two ascents high, so the
    // text is lifted further to sit nearer the middle.
    const int32_t offset = m_touchMode && m_font != nullptr ? -(m_font->m_lowerCaseAscent + 1) : -1;
    // The header lines follow the game option "DrawMinimenuHeader".
    if (m_headerLines != 0) {
        pix.FillRect(m_menuX + 1, m_menuY + 1, m_menuWidth - 2, m_lineHeight + 1, 0);
        if (m_font != nullptr)
            m_font->DrawString(HEADER_TEXT, m_menuX + 3, m_menuY + offset + m_lineHeight, int(kNormalPalette[0]), -1, pix);
    }
    bool anyHovered = false;
    for (int32_t i = 0; i < m_entryCount; ++i) {
        const uint32_t* palette = m_entries[size_t(i)].IsGlobalEntry() ? kGlobalPalette : kNormalPalette;
        const int32_t rowTop = RowTop(i);
        int32_t shade = i & 1;
        int32_t hovered = 0;
        if (IsMouseOverEntry(mouse.x, mouse.y, rowTop)) {
            shade = 2;
            hovered = 1;
            anyHovered = true;
            // Vibrates only when the hovered row changes, not on every frame the pointer rests on
            // it.
            if (i != m_hoveredIndex) {
                m_hoveredIndex = i;
                Vibrate(client != nullptr && client->GetGameOptions().GetHapticOnMinimenuHover());
            }
        }
        // Outside touch mode rows are not filled, so the background shows through and hovering
        // changes just the text colour.
        if (m_touchMode) pix.FillRect(m_menuX + 2, rowTop, m_menuWidth - 4, m_lineHeight, palette[shade]);
        if (m_font != nullptr)
            m_font->DrawString(GetLine(i), m_menuX + m_textInset, rowTop + offset + m_lineHeight,
                               int(kTextColours[hovered]), 0, pix);
    }
    if (client != nullptr) client->GetScreenAreas().MarkBlit(m_menuX, m_menuY, m_menuWidth, m_menuHeight);
    // Forgetting the row once the pointer has left makes a return to the same row count as a
    // change.
    if (!anyHovered) m_hoveredIndex = -1;
}

void Minimenu::SetFeedbackSprites(std::shared_ptr<Array<graphics::Pix32>> sprites) {
    m_feedbackSprites = std::move(sprites);
    const int32_t frames = m_feedbackSprites ? int32_t(m_feedbackSprites->size()) : 0;
    // Eight frames give a duration of 20, and thirty give 30. The tick then starts at the end of
    // the cross phase, so installing sprites does not play the cross.
    m_feedbackDuration = std::max(frames, kMinFeedbackDuration);
    m_feedbackTick = m_feedbackDuration;
}

// Stores the request and tries it at once. A group that is not available stays pending and is
// retried by DrawFeedback.
void Minimenu::SetFeedbackSprite(int32_t group, bool fade) {
    m_feedbackPendingGroup = group;
    m_feedbackFade = fade;
    LoadPendingFeedback();
}

void Minimenu::LoadPendingFeedback() {
    if (m_feedbackPendingGroup < 0) return;
    Client* client = Client::Instance();
    torvik3::Cask* archive = client != nullptr ? client->GetAssetLoader().GetAssets().GetArchive(AssetLoader::SPRITE_ARCHIVE) : nullptr;
    if (archive == nullptr) return;
    Array<graphics::Pix32> sprites = graphics::pixloader::Makepix32Array(*archive, m_feedbackPendingGroup, 0);
    // Not downloaded yet: the old frames stay and the next draw asks again.
    if (sprites.size() == 0) return;
    // The frames are replaced only when the new ones are complete, and -1 then ends the retries.
    // The duration is left alone, because DrawFeedback scales any number of frames to it.
    m_feedbackSprites = std::make_shared<Array<graphics::Pix32>>(std::move(sprites));
    m_feedbackPendingGroup = -1;
}

void Minimenu::StartFeedback(int32_t x, int32_t y, bool red, const std::string& subject, const std::string& verb) {
    m_feedbackX = x;
    m_feedbackY = y;
    m_feedbackRed = red;
    // Setting the tick to 0 restarts both the cross and the text, cutting short any feedback still
    // running.
    m_feedbackTick = 0;
    m_feedbackSubject = subject;
    m_feedbackVerb = verb;
    Client* client = Client::Instance();
    Vibrate(red && client != nullptr && client->GetGameOptions().GetHapticOnOp());
}

void Minimenu::DrawFeedback(graphics::Pix2D& pix) {
    // The cross lasts for one duration and the text for two.
    if (m_feedbackTick >= 2 * m_feedbackDuration) return;
    if (m_feedbackTick < m_feedbackDuration) LoadPendingFeedback();
    const bool haveSprites = m_feedbackSprites && m_feedbackSprites->size() > 0;
    const int32_t w = haveSprites ? (*m_feedbackSprites)[0].m_fullWidth : 0;
    if (m_feedbackTick < m_feedbackDuration && haveSprites) {
        const int32_t half = int32_t(m_feedbackSprites->size()) / 2;
        // The first half of the sprites is the normal cross and the second half the red one. With
        // 8 sprites, a duration of 20 and tick 10, the frame is 4 * 10 / 20 = 2, or 6 when red.
        // Multiplying before dividing keeps the integer result from collapsing to 0.
        const int32_t frame = (m_feedbackRed ? half : 0) + half * m_feedbackTick / m_feedbackDuration;
        const int32_t shift = m_touchMode ? 8 - (3 * w) / 2 : -8;
        const graphics::Pix32& sprite = (*m_feedbackSprites)[size_t(frame)];
        // The fade falls linearly from 255; at tick 10 of 20 it is 255 - 127 = 128.
        if (m_feedbackFade)
            pix.TransPlotSprite(sprite, m_feedbackX + shift, m_feedbackY + shift,
                                255 - m_feedbackTick * 255 / m_feedbackDuration);
        else
            pix.PlotSprite(sprite, m_feedbackX + shift, m_feedbackY + shift);
    }
    // The width is passed even after the cross has ended, so the text does not jump sideways.
    DrawFeedbackText(pix, w);
}

void Minimenu::DrawFeedbackText(graphics::Pix2D& pix, int32_t crossWidth) {
    if (!m_feedbackShowPopupText || m_feedbackVerb.empty() || m_font == nullptr) return;
    std::string text = m_feedbackVerb;
    // The closing tag ends the colour that the subject's name may have opened.
    if (!m_feedbackSubject.empty()) text += " " + m_feedbackSubject + "</col>";
    const int32_t tw = m_font->StringWid(text);
    const int32_t fh = m_font->m_maxAscent + m_font->m_maxDescent;
    // The text goes on the side with more room. On a canvas 800 wide, with text 100 wide and a
    // cross of 16, a click at 500 starts it at 376 and a click at 300 starts it at 324.
    const int32_t x = pix.GetWidth() / 2 < m_feedbackX ? m_feedbackX - tw - crossWidth - 8 : m_feedbackX + crossWidth + 8;
    const int32_t y = m_feedbackY;
    if (!m_feedbackFade) {
        // The outline is one pixel larger than the fill on each side.
        pix.DrawRect(x - 5, y - 8, tw + 10, fh + 10, kOutline);
        pix.FillRect(x - 4, y - 7, tw + 8, fh + 8, kPopupFill);
        m_font->DrawString(text, x, y + fh / 2, 0xffffff, 0, pix);
        return;
    }
    // Opaque during the first duration, then fading over the second. With a duration of 20, tick
    // 30 gives 255 - 127 = 128 and tick 39 gives 13. DrawFeedback stops at tick 40, where alpha
    // would reach 0.
    const int32_t alpha = m_feedbackTick <= m_feedbackDuration
                              ? 255
                              : 255 - (m_feedbackTick - m_feedbackDuration) * 510 / (2 * m_feedbackDuration);
    pix.DrawRectTrans(x - 5, y - 8, tw + 10, fh + 10, 0, alpha);
    pix.FillRectTrans(x - 4, y - 7, tw + 8, fh + 8, kPopupFill, alpha);
    m_font->DrawStringTrans(text, x, y + fh / 2, 0xffffff, 0, alpha, pix);
}

}  // namespace tvk::quellmark::minimenu
