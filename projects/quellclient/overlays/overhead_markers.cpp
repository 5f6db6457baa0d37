/*
 * Builds a column of markers upwards from an entity's head, with the anchor's y0 as a cursor that
 * moves up as room is taken. Chat text goes first and is only queued, but whether it was queued
 * decides how high the head bars start. The bars, then the name and icons, follow from a freshly
 * projected anchor, so the order of the steps is also the order on screen from bottom to top.
 * Relation states are looked up on demand and kept on the player, and NPC icons come through a
 * small cache.
 */
#include "quellclient/overlays/overhead_markers.h"

#include <string>
#include <vector>

#include "quellclient/chat/chat_helper.h"
#include "quellclient/overlays/overhead_chat.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/social/social_lists.h"
#include "quellmark/torvik3/graphics/canvas/pix2d.h"
#include "quellmark/torvik3/graphics/sprites/pixloader.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/vd2lib/configdecoder/headbar_queue.h"

namespace tvk::quellmark {

namespace {

constexpr uint32_t kBarFull = 0xff00ff00;
constexpr uint32_t kBarEmpty = 0xffff0000;
constexpr int32_t kPlainBarHeight = 5;

void Plot(graphics::Pix2D& canvas, const graphics::Pix32& sprite, int32_t x, int32_t y, int32_t alpha) {
    // HeadbarAt does not cap its alpha, so values above 255 arrive here and count as opaque.
    if (alpha >= 255)
        canvas.PlotSprite(sprite, x, y);
    else
        canvas.TransPlotSprite(sprite, x, y, alpha);
}

// An index of -1 or one past the set gives null. The pointer refers into the set, so it is good
// only while that set is not replaced.
const graphics::Pix32* SpriteAt(const Array<graphics::Pix32>& set, int32_t index) {
    return index >= 0 && size_t(index) < set.size() ? &set[size_t(index)] : nullptr;
}

bool IsOnlineFriend(const OverheadMarkers::Frame& frame, ClientPlayer& player) {
    // The state is recomputed only while unknown, and is read again afterwards because the call
    // works on the player itself. Without the social lists an unknown state counts as no.
    if (player.m_onlineFriendState == ClientPlayer::RELATION_UNKNOWN && frame.social != nullptr)
        player.RecalcIsOnlineFriend(frame.social->GetFriendSystem());
    return player.m_onlineFriendState == ClientPlayer::RELATION_YES;
}

bool IsFriendChat(const OverheadMarkers::Frame& frame, ClientPlayer& player) {
    if (player.m_friendChatState == ClientPlayer::RELATION_UNKNOWN && frame.social != nullptr)
        player.RecalcIsFriendChat(frame.social->GetFriendChatChannel());
    return player.m_friendChatState == ClientPlayer::RELATION_YES;
}

}  // namespace

bool OverheadMarkers::ShouldRenderPlayerName(const Frame& frame, ClientPlayer& player) {
    const uint32_t mask = frame.nameMask;
    if (mask == 0) return false;
    // The local player answers to bit 8 alone; bit 4, which shows everyone else, does not cover
    // them.
    if (player.m_index == frame.localPlayer) return (mask & 8u) != 0;
    if ((mask & 4u) != 0) return true;
    // Relations are asked for only when their bit is set, which spares needless recomputing. A
    // mask of 3 shows online friends and friend chat members.
    if ((mask & 1u) != 0 && IsOnlineFriend(frame, player)) return true;
    return (mask & 2u) != 0 && IsFriendChat(frame, player);
}

OverheadMarkers::BarState OverheadMarkers::HeadbarAt(const configdecoder::HeadbarQueue& queue, const Headbar& event,
                                                     int32_t fullWidth, int32_t cycle) {
    const configdecoder::HeadbarType& type = *queue.GetType();
    BarState bar;
    if (fullWidth > 0) {
        // The inset applies only if some bar remains between the two borders: an inset of 5 leaves
        // 2 of a 12 wide sprite, but is dropped for a 10 wide one.
        bar.border = 2 * type.m_spriteInset < fullWidth ? type.m_spriteInset : 0;
        bar.width = fullWidth - 2 * bar.border;
    } else {
        bar.width = type.m_width;
    }
    // Event values are on the scale of the type's width; a width of 0 in
    // the record has no scale, and its bars show empty.
    const int32_t scale = type.m_width;
    // Multiplies before dividing to keep precision. With a type width of 30 and a bar of 60, a
    // value of 15 becomes 30.
    const auto scaled = [&](int32_t value) { return scale != 0 ? value * bar.width / scale : 0; };
    const int32_t elapsed = cycle - event.m_startCycle;
    const int32_t target = scaled(event.m_endFill);
    int32_t fill = target;
    if (elapsed < event.m_duration) {
        // Bars with a step move in whole steps of that many cycles; a step
        // of 0 slides every cycle.
        const int32_t s = type.m_fillStep;
        // With a step of 10 and a duration of 40, 25 elapsed cycles count as 20, so a bar going
        // from 0 to 30 shows 0 + 20 * 30 / 40 = 15.
        const int32_t step = s != 0 ? elapsed / s * s : elapsed;
        const int32_t start = scaled(event.m_startFill);
        fill = start + step * (target - start) / event.m_duration;
    } else {
        const int32_t linger = type.m_displayTime;
        // Cycles left of the linger after the slide. With a linger of 60 and a fade start of 40,
        // 20 left give alpha 256, still opaque, and 10 left give 128.
        const int32_t left = event.m_duration - elapsed + linger;
        // A fade that would start at the end of the linger does not fade.
        if (type.m_fadeStart >= 0 && linger != type.m_fadeStart) bar.alpha = (left << 8) / (linger - type.m_fadeStart);
    }
    // A bar that is not empty shows at least one pixel.
    bar.fill = fill < 1 && event.m_endFill > 0 ? 1 : fill;
    return bar;
}

shared_ptr<graphics::Pix32> OverheadMarkers::HeadIcon(torvik3::Cask* archive, int32_t group, int32_t index) {
    // Group 2 with index 3 gives 2 * 256 + 3 = 515. Keys stay distinct as long as the index fits
    // in eight bits.
    const unsigned long long key = (unsigned long long)(uint32_t(group)) << 8 | uint32_t(index);
    if (const shared_ptr<graphics::Pix32>& hit = m_headIcons.Find(key)) return hit;
    // Tested after the cache, so an icon loaded earlier is still served without an archive.
    if (archive == nullptr) return {};
    const Array<graphics::Pix32> set = graphics::pixloader::Makepix32Array(*archive, group, 0);
    // Nothing is cached for an index outside the set, so the next call loads the group again.
    if (size_t(index) >= set.size()) return {};
    return m_headIcons.Put(set[size_t(index)].CopyUntrim(), 1, key);
}

void OverheadMarkers::QueueOverheadText(const Frame& frame, ClientEntity& entity, bool isPlayer, int32_t sx, int32_t y,
                                        int32_t& barOffset) {
    if (entity.m_chatText.empty()) return;
    ClientPlayer* player = isPlayer ? static_cast<ClientPlayer*>(&entity) : nullptr;
    if (player != nullptr) {
        if (player->m_chatFiltered) return;
        const int32_t mode = frame.publicChatMode;
        // Mode 4 shows all chat including automatic lines, 0 and 3 only typed lines, 1 typed lines
        // of online friends, and other modes none. NPC text skips this test.
        const bool shown = mode == 4 || (!player->m_autoChat && (mode == 0 || mode == 3)) ||
                           (!player->m_autoChat && mode == 1 && IsOnlineFriend(frame, *player));
        if (!shown) return;
    }
    // A full list returns before barOffset changes, so no room is kept for a line that will not be
    // drawn.
    if (sx < 0 || frame.chat == nullptr || frame.chat->GetEntries().size() >= OverheadChat::MAX_ENTRIES) return;
    OverheadChatEntry line;
    line.x = sx;
    line.y = y;
    line.text = entity.m_chatText;
    // Without a font the line is still queued, but with no extent to stack by.
    if (frame.overheadFont != nullptr) {
        line.halfWidth = frame.overheadFont->StringWid(line.text) / 2;
        line.height = frame.overheadFont->m_maxAscent + frame.overheadFont->m_maxDescent;
    }
    line.time = entity.m_chatTimer;
    // NPC lines keep colour 0, effect 0 and an empty pattern.
    if (player != nullptr) {
        line.colour = player->m_chatColour;
        line.effect = player->m_chatEffect;
        const std::vector<uint8_t> indices(player->m_chatPattern.begin(), player->m_chatPattern.end());
        for (const uint32_t c : ChatHelper::CreateColourArray(indices)) line.pattern.push_back(int(c));
    }
    frame.chat->Add(std::move(line));
    // Replaces the caller's 2, so the bars start 12 pixels higher and clear the text.
    barOffset = -10;
}

bool OverheadMarkers::DrawHeadbars(const Frame& frame, ClientEntity& entity, int32_t x0, int32_t& y0, int32_t vx,
                                   int32_t vy, bool onScreen) {
    graphics::Pix2D& canvas = *frame.canvas;
    bool drew = false;
    auto& queues = entity.GetHeadbars();
    // The index advances at the bottom only when the queue is kept; erasing one moves the next
    // into its place.
    for (size_t q = 0; q < queues.size();) {
        configdecoder::HeadbarQueue& queue = *queues[q];
        if (const shared_ptr<Headbar> event = queue.EventCurrent(frame.cycle)) {
            drew = true;
            const shared_ptr<graphics::Pix32> full = queue.GetType()->GetFullSprite();
            const shared_ptr<graphics::Pix32> empty = queue.GetType()->GetEmptySprite();
            // Both sprites are needed; with only one, the bar falls back to the two flat
            // rectangles and the type's own width.
            const bool sprites = full && empty;
            const BarState bar = HeadbarAt(queue, *event, sprites ? full->m_width : 0, frame.cycle);
            if (sprites) {
                // Read before y0 moves up, so it is the bottom edge of this bar and closes the
                // clip box below.
                const int32_t below = y0 + vy;
                y0 -= empty->m_height;
                const int32_t bx = vx + x0 - (bar.width / 2 + bar.border);
                const int32_t by = y0 + vy;
                Plot(canvas, *empty, bx, by, bar.alpha);
                graphics::ClipRecord saved;
                canvas.SaveClipping(saved);
                // The left border always shows, the right one only on a full bar. With a border of
                // 5 and a width of 30, a fill of 15 reveals 20 pixels of the full sprite, and a
                // fill of 30 all 40.
                const int32_t ends = bar.fill == bar.width ? 2 : 1;
                canvas.SetSubClipping(bx, by, bx + bar.fill + bar.border * ends, below);
                Plot(canvas, *full, bx, by, bar.alpha);
                canvas.RestoreClipping(saved);
            } else {
                // The room is taken even when the flat bar is not painted.
                y0 -= kPlainBarHeight;
                if (onScreen) {
                    const int32_t left = vx + x0 - bar.width / 2;
                    canvas.FillRect(left, vy + y0, bar.fill, kPlainBarHeight, kBarFull);
                    canvas.FillRect(left + bar.fill, vy + y0, bar.width - bar.fill, kPlainBarHeight, kBarEmpty);
                }
            }
            y0 -= 2;
        }
        if (queue.ListEmpty())
            queues.erase(queues.begin() + std::ptrdiff_t(q));
        else
            ++q;
    }
    return drew;
}

void OverheadMarkers::GdmEntityOverlayHardcodedOverhead(const Frame& frame, ClientEntity& entity, OverlayPos& pos,
                                                        bool isPlayer, int32_t slot, int32_t vx, int32_t vy, int32_t vw,
                                                        int32_t vh) {
    if (frame.canvas == nullptr) return;
    graphics::Pix2D& canvas = *frame.canvas;
    canvas.SetClipping(vx, vy, vx + vw, vy + vh);
    // Saved now because pos.x0 is overwritten by the projection below. Both the chat line and the
    // on-screen test rely on the incoming anchor.
    const int32_t sx = pos.x0;
    const bool onScreen = sx >= 0;
    pos.y0 += 2;
    int32_t barOffset = 2;
    QueueOverheadText(frame, entity, isPlayer, sx, pos.y0, barOffset);

    int32_t x = -1, y = -1;
    // Projects a point 15 above the entity's height. Without a projection both coordinates stay
    // -1.
    if (frame.project) frame.project(entity, entity.m_height + 15, x, y);
    pos.x0 = x;
    pos.y0 = y + barOffset;
    // Bars already moved y0 up; with none current, 7 pixels of room are left instead.
    if (!DrawHeadbars(frame, entity, pos.x0, pos.y0, vx, vy, onScreen)) pos.y0 -= 7;

    if (isPlayer) {
        ClientPlayer& player = static_cast<ClientPlayer&>(entity);
        // Names appear only for players whose last drawn cycle is this one. The room of 4 + 18
        // pixels is taken even without a name font.
        if (player.m_lastDrawnCycle == frame.cycle && ShouldRenderPlayerName(frame, player)) {
            pos.y0 -= 4;
            if (frame.nameFont != nullptr)
                frame.nameFont->CentreString(player.GetName(), vx + pos.x0, vy + pos.y0, int32_t(0xffffffffu), -1, canvas);
            pos.y0 -= 18;
        }
        // Stops only the icons and the hint arrow; text, bars and name are already handled.
        if (player.m_markerStop) return;
        if ((player.m_overheadIcon1 >= 0 || player.m_overheadIcon2 >= 0) && onScreen) {
            const graphics::Pix32* icons[2] = {SpriteAt(m_sprites.skulls, player.m_overheadIcon1),
                                               SpriteAt(m_sprites.prayers, player.m_overheadIcon2)};
            for (const graphics::Pix32* icon : icons) {
                if (icon == nullptr) continue;
                // The cursor moves up by the icon's height before plotting, so a prayer icon lands
                // above the skull. A missing icon takes no room.
                pos.y0 -= icon->m_height;
                canvas.PlotSprite(*icon, vx + pos.x0 - 12, vy + pos.y0);
            }
        }
        if (frame.hintKind == HINT_PLAYER && frame.hintPlayer == slot && onScreen) {
            if (const graphics::Pix32* arrow = SpriteAt(m_sprites.hintArrows, 1)) {
                pos.y0 -= arrow->m_height;
                canvas.PlotSprite(*arrow, vx + pos.x0 - 12, vy + pos.y0);
            }
        }
        return;
    }

    // Reached only by non-players, since the player branch returns above; the cast depends on
    // isPlayer matching the entity.
    ClientNpc& npc = static_cast<ClientNpc&>(entity);
    const std::vector<int32_t> groups = npc.GetHeadIconGraphics();
    const std::vector<int32_t> indices = npc.GetHeadIconIndices();
    if (!groups.empty() && !indices.empty()) {
        for (size_t i = 0; i < indices.size(); ++i) {
            // Groups and indices pair up by position. An index without a group gets -1 and is
            // skipped.
            const int32_t group = i < groups.size() ? groups[i] : -1;
            if (indices[i] < 0 || group < 0) continue;
            const shared_ptr<graphics::Pix32> icon = HeadIcon(frame.spriteArchive, group, indices[i]);
            // The icon is fetched before the on-screen test, so the cache can fill while the
            // entity is off screen, though no room is taken then.
            if (!icon || !onScreen) continue;
            pos.y0 -= icon->m_height;
            canvas.PlotSprite(*icon, vx + pos.x0 - icon->m_width / 2, vy + pos.y0);
            pos.y0 -= 2;
        }
    }
    if (frame.hintKind == HINT_NPC && frame.hintNpc == slot && onScreen) {
        // A fixed height instead of the sprite's, so y0 ends at the same place even if the arrow
        // sprite is missing.
        pos.y0 -= NPC_HINT_ROOM;
        const graphics::Pix32* arrow = SpriteAt(m_sprites.hintArrows, 0);
        // The arrow blinks, 10 cycles on and 10 off; its room stays.
        if (arrow != nullptr && frame.cycle % 20 <= 9) canvas.PlotSprite(*arrow, vx + pos.x0 - 12, vy + pos.y0);
    }
}

}  // namespace tvk::quellmark
