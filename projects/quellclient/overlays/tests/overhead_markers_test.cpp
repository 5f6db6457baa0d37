// The markers over players and NPCs: head bar fills, slides and fades, how
// the markers stack up from the top anchor (overhead text room, bars, name,
// icons, hint arrows), the overhead-text queue's limit, the player-name
// switches and the head-icon cache. Head bar types and sprites come from
// archives of our own records; what is drawn is compared with goldens.
#include "quellclient/overlays/overhead_markers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cachegen/entity_overlay_record_encoder.h"
#include "cachegen/sprite_encoder.h"
#include "golden_image.h"
#include "quellclient/overlays/overhead_chat.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/scene/client_player.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/jstring/tests/test_font.h"
#include "quellmark/vd2lib/configdecoder/headbar_queue.h"
#include "quellmark/vd2lib/configdecoder/headbar_type.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"

namespace tvk::quellmark {
namespace {

using configdecoder::HeadbarQueue;
using configdecoder::HeadbarType;
using graphics::test::NamedGroup;
using graphics::test::SpriteArchive;

// Opaque and unlike the colours drawn by the markers here, so a pixel that still holds it was not
// painted.
constexpr uint32_t kBackground = 0xff102030;
constexpr int kW = 160, kH = 100;
// Events are stamped relative to this cycle, e.g. kCycle - 10 for one that began ten cycles ago,
// so it has to stay well above the largest offset used, 200.
constexpr int32_t kCycle = 1000;
// The projected top of every entity at its height + 15.
constexpr int32_t kTopX = 80, kTopY = 80;

// Sprite groups: 0 a full bar and 1 an empty bar (30 x 5), 2 to 10 head
// icon groups of two icons in an 8 x 8 frame (the second trimmed to 6 x 6 at
// (1, 2)).
constexpr uint32_t kFull = 0xff00e000, kEmpty = 0xffe00000, kIconA = 0xffffff00, kIconB = 0xff00ffff;

cachegen::Bytes SolidFile(int w, int h, uint32_t colour) {
    return cachegen::EncodeSpriteFile(cachegen::SpriteFileFromPixels(std::vector<uint32_t>(size_t(w * h), colour), w, h));
}

// The pixel bytes count palette entries from 1: the 64 ones of the first icon take kIconA, the 36
// twos of the second take kIconB. The palette holds plain RGB, hence the masks that take the alpha
// off.
cachegen::Bytes TwoIconFile() {
    cachegen::SpriteFile file;
    file.fullWidth = 8;
    file.fullHeight = 8;
    file.palette = {kIconA & 0xffffff, kIconB & 0xffffff};
    file.sprites.push_back({8, 8, 0, 0, 0, std::vector<uint8_t>(64, 1)});
    // The 6 x 6 pixels sit at (1, 2) of the 8 x 8 frame. Drawn at the right place the icon's first
    // coloured row is 2 below the frame's top and its first column 1 to the right, which the
    // stacking test looks for.
    file.sprites.push_back({6, 6, 1, 2, 0, std::vector<uint8_t>(36, 2)});
    return cachegen::EncodeSpriteFile(file);
}

// A group's place in this list is the id it is asked for by, so the order must stay: 0 and 1 are
// named by the bar records, 2 to 10 by the icon tests. The nine icon groups are one more than the
// icon cache holds, which the eviction test needs.
std::vector<NamedGroup> SpriteGroups() {
    std::vector<NamedGroup> groups = {{"full", {{"", SolidFile(30, 5, kFull)}}}, {"empty", {{"", SolidFile(30, 5, kEmpty)}}}};
    for (int g = 2; g <= 10; ++g) groups.push_back({"icons" + std::to_string(g), {{"", TwoIconFile()}}});
    return groups;
}

// Head bar types: 0 the two sprites, width 30; 1 the sprites at width 255;
// 2 plain, width 30; 3 plain, lingering 100 and fading from 50; 4 plain,
// lingering 50 and fading from 50; 5 plain at width 0; 6 the sprites with a
// border of 3.
enum Bar { SPRITES, SPRITES_255, PLAIN, FADING, FADE_AT_LINGER, NO_WIDTH, BORDER };

// A record's index is its type id and must equal the Bar enumerator; a new enumerator needs the
// vector made longer too. PLAIN is left at the encoder's defaults, which the tests count on: width
// 30 and a linger of 70.
std::vector<cachegen::Bytes> HeadbarRecords() {
    std::vector<cachegen::HeadbarRecord> r(7);
    for (const int b : {SPRITES, SPRITES_255, BORDER}) {
        r[size_t(b)].fullSprite = 0;
        r[size_t(b)].emptySprite = 1;
    }
    r[SPRITES_255].width = 255;
    r[FADING].displayTime = 100;
    r[FADING].fadeStart = 50;
    // The fade starts at the full linger, the boundary where the bar stays opaque. With FADING, 50
    // of 100, the second half of the linger fades.
    r[FADE_AT_LINGER].displayTime = 50;
    r[FADE_AT_LINGER].fadeStart = 50;
    r[NO_WIDTH].width = 0;
    r[BORDER].spriteInset = 3;
    std::vector<cachegen::Bytes> out;
    for (const auto& t : r) out.push_back(cachegen::EncodeHeadbar(t));
    return out;
}

// Fixture that draws the markers of one entity into a small canvas. The bar types live in static
// state, so the constructor points that state at this fixture's archives and the destructor takes
// it away again. The tests change `frame` freely, since a new fixture is built for each test.
class OverheadMarkersTest : public ::testing::Test {
protected:
    OverheadMarkersTest() : config({{HeadbarType::CONFIG_GROUP, HeadbarRecords()}}), sprites(8, SpriteGroups()) {
        // Types decoded from an earlier fixture's archive would otherwise still be handed out. The
        // two archives are members initialised before this body runs, so they are ready for Init.
        HeadbarType::ResetCache();
        HeadbarType::Init(config.archive, sprites.archive);
        font = jstring::test::MakeTestFont();
        Clear();
        // Points at the member, whose address does not change: Clear swaps the pixels beneath it
        // and the frame needs no update.
        frame.canvas = &canvas;
        frame.cycle = kCycle;
        frame.chat = &chat;
        frame.overheadFont = font.get();
        frame.nameFont = font.get();
        frame.spriteArchive = sprites.archive;
        // Stands in for the scene's projection: the entity and the height are ignored and the
        // point is reported as visible. The expected rows in the tests can therefore be counted
        // from kTopY alone.
        frame.project = [](const ClientEntity&, int32_t, int32_t& x, int32_t& y) {
            x = kTopX;
            y = kTopY;
            return true;
        };
        // The heights differ on purpose of the arithmetic: skull 7, prayer 9, arrows 12 and 10. A
        // marker skipped or drawn in the wrong order moves the rows above it by an amount the
        // tests notice.
        Array<graphics::Pix32> skulls(1), hints(2);
        skulls[0].Create(10, 7);
        hints[0].Create(24, 12);
        hints[1].Create(24, 10);
        for (auto* s : {&skulls[0], &hints[0], &hints[1]})
            for (size_t i = 0; i < size_t(s->m_width * s->m_height); ++i) s->m_pixels[i] = s == &skulls[0] ? 0xffffffff : 0xffff8000;
        Array<graphics::Pix32> prayers(1);
        prayers[0].Create(12, 9);
        for (size_t i = 0; i < 12 * 9; ++i) prayers[0].m_pixels[i] = 0xff8080ff;
        markers.SetSprites({std::move(skulls), std::move(prayers), std::move(hints)});
    }
    // The static type state outlives this fixture, while its archives are destroyed with it, so
    // both the decoded types and the archive pointers are dropped here.
    ~OverheadMarkersTest() override {
        HeadbarType::ResetCache();
        HeadbarType::Init(nullptr, nullptr);
    }
    // Makes a fresh buffer and hands it to the canvas; without SetPixels the canvas would go on
    // drawing into the old one while Golden reads the new. Tests that draw twice call it in
    // between, so that a marker of the first drawing is not found after the second.
    void Clear() {
        pixels = SharedArray<uint32_t>(uint64_t(kW) * kH);
        for (uint64_t i = 0; i < pixels.size(); ++i) pixels[i] = kBackground;
        canvas.SetPixels(pixels, kW, kH);
    }
    // The comparison gives an empty string on a match, so the tests expect "" and a failure prints
    // the returned text.
    std::string Golden(const std::string& name) const {
        return tvk::test::CompareWithGolden(pixels.data(), kW, kH, std::string(TVK_OVERLAYS_GOLDEN_DIR) + "/" + name + ".png");
    }
    // The bar of a type with one event, at elapsed cycles into it.
    OverheadMarkers::BarState BarAt(Bar type, int32_t from, int32_t to, int32_t duration, int32_t elapsed) {
        // The queue serves only to carry the type. The event is passed beside it and not added, so
        // HeadbarAt is tested for exactly this event, without any choosing among events.
        HeadbarQueue queue(HeadbarType::List(type));
        Headbar event {kCycle - elapsed, from, to, duration};
        // Plain types have no full sprite; the 0 passed for them leaves the width to the type.
        // With a sprite its own width counts, which is why SPRITES_255 gives a bar of 30 pixels
        // and not 255.
        const shared_ptr<graphics::Pix32> full = queue.GetType()->GetFullSprite();
        return OverheadMarkers::HeadbarAt(queue, event, full ? full->m_width : 0, kCycle);
    }
    OverlayPos Draw(ClientEntity& entity, bool isPlayer, int32_t slot, int32_t vx = 0, int32_t vy = 0) {
        // The three anchors get different heights, 40, 60 and 95, so a result tells which one was
        // used. The overlay call updates the position, and the returned y0 is the top of what was
        // stacked.
        OverlayPos pos {kTopX, kTopY - 40, kTopX, kTopY - 20, kTopX, kTopY + 15, true};
        // The view shrinks by its offset, so its right and bottom edges stay on the canvas's
        // edges.
        markers.GdmEntityOverlayHardcodedOverhead(frame, entity, pos, isPlayer, slot, vx, vy, kW - vx, kH - vy);
        return pos;
    }
    // The top row holding a colour in a column, -1 none.
    int TopRow(int x, uint32_t colour) const {
        // Looks for the exact colour from the top down, so the column given must cross the marker,
        // and the highest match wins if two markers share a colour.
        for (int y = 0; y < kH; ++y)
            if (canvas.GetPixel(x, y) == colour) return y;
        return -1;
    }
    // Each pair is a sprite group and an icon index within it; its position in the list becomes
    // the head icon slot, so the first pair is drawn lowest.
    std::shared_ptr<ClientNpc> NpcWithIcons(std::vector<std::pair<int32_t, int32_t>> icons) {
        auto npc = std::make_shared<ClientNpc>();
        npc->m_type = make_shared<configdecoder::NpcType>();
        for (size_t i = 0; i < icons.size(); ++i) npc->SetHeadIcon(int32_t(i), icons[i].first, icons[i].second);
        return npc;
    }

    configdecoder::test::ConfigArchive config;
    SpriteArchive sprites;
    shared_ptr<jstring::PixfontGeneric> font;
    // Shared with the canvas through Clear, so Golden sees what was drawn without a copy.
    SharedArray<uint32_t> pixels;
    graphics::VYRPix2D canvas;
    OverheadChat chat;
    OverheadMarkers markers;
    OverheadMarkers::Frame frame;
};

// Calls the bar arithmetic without drawing. A level is scaled by the type's width: 15 of 30 on a
// 30-pixel bar fills 15, while 1 of 255 gives 30 / 255 = 0 and is raised to 1. A level of 0 stays
// 0, so an empty bar differs from a nearly empty one.
TEST_F(OverheadMarkersTest, HeadbarFillsSlidesAndFades) {
    struct Case {
        const char* what;
        Bar type;
        int32_t from, to, duration, elapsed, step;
        int32_t width, fill, alpha;
    };
    // The border is taken from both sides: 30 - 2 * 3 = 24. With steps of 5 the 7 elapsed cycles
    // count as 5, and 5 * 30 / 20 is cut to 7, leaving 23. The fade is time left * 256 / 50, so 50
    // left gives 256 and 49 left gives 250; bars outside a fade report 255.
    const Case cases[] = {
        {"half of a 30-pixel sprite bar", SPRITES, 0, 15, 10, 10, 1, 30, 15, 255},
        {"an empty bar has no full part", SPRITES, 30, 0, 10, 10, 1, 30, 0, 255},
        {"1 of 255 rounds to 0 but shows 1", SPRITES_255, 0, 1, 10, 10, 1, 30, 1, 255},
        {"the border narrows the bar", BORDER, 0, 30, 10, 10, 1, 24, 24, 255},
        {"steps of 5: 30 - 5 * 30 / 20", PLAIN, 30, 0, 20, 7, 5, 30, 23, 255},
        {"steps of 1 slide every cycle", PLAIN, 30, 0, 20, 7, 1, 30, 30 - 7 * 30 / 20, 255},
        {"50 left of the linger: opaque", FADING, 0, 30, 10, 10 + 50, 1, 30, 30, 256},
        {"49 left: fading", FADING, 0, 30, 10, 10 + 51, 1, 30, 30, 49 * 256 / 50},
        {"a fade starting with the linger never fades", FADE_AT_LINGER, 0, 30, 10, 10 + 40, 1, 30, 30, 255},
        {"a width of 0 has no scale: the least bar", NO_WIDTH, 0, 30, 10, 5, 1, 0, 1, 255},
    };
    for (const Case& c : cases) {
        // List hands out the cached type, so the step set here is the one BarAt's queue sees. It
        // is put back after the checks, which are EXPECTs so that a failure does not skip that
        // line.
        HeadbarType::List(c.type)->m_fillStep = c.step;
        const OverheadMarkers::BarState bar = BarAt(c.type, c.from, c.to, c.duration, c.elapsed);
        EXPECT_EQ(bar.width, c.width) << c.what;
        EXPECT_EQ(bar.fill, c.fill) << c.what;
        EXPECT_EQ(bar.alpha, c.alpha) << c.what;
        HeadbarType::List(c.type)->m_fillStep = 1;
    }
}

TEST_F(OverheadMarkersTest, SpriteBarsShowTheFullSpriteUpToTheFill) {
    auto npc = NpcWithIcons({});
    npc->AddHeadbar(SPRITES, kCycle - 10, 0, 0, 0, 15);
    const OverlayPos pos = Draw(*npc, false, 0);
    // The bar's bottom is 2 below the top point (no overhead text).
    const int barY = kTopY + 2 - 5;
    // The bar is 30 wide and centred on column 80, so it covers columns 65 to 94. A fill of 15
    // puts the edge between 79 and 80, and both sides of it are checked along with the two ends.
    EXPECT_EQ(canvas.GetPixel(kTopX - 15, barY), kFull);
    EXPECT_EQ(canvas.GetPixel(kTopX - 1, barY + 4), kFull);
    EXPECT_EQ(canvas.GetPixel(kTopX, barY), kEmpty);
    EXPECT_EQ(canvas.GetPixel(kTopX + 14, barY), kEmpty);
    EXPECT_EQ(pos.y0, barY - 2);
    EXPECT_EQ(Golden("headbar_sprites_half"), "");
}

TEST_F(OverheadMarkersTest, NpcMarkersStackUpFromTheTop) {
    auto npc = NpcWithIcons({{2, 0}, {3, 1}});
    npc->AddHeadbar(PLAIN, kCycle - 10, 0, 0, 20, 10);
    frame.hintKind = OverheadMarkers::HINT_NPC;
    // The arrow is shown for the NPC whose slot equals this, hence the 7 given to Draw as well.
    frame.hintNpc = 7;
    const OverlayPos pos = Draw(*npc, false, 7);
    // `y` repeats the stacking from the bottom up: 82, then 77 for the bar, 67 for the first icon,
    // 57 for the second one's frame, whose pixels begin at 59. A marker's height and its gap of 2
    // come off before the next is placed.
    int y = kTopY + 2;  // no overhead text
    y -= 5;              // the plain bar
    EXPECT_EQ(canvas.GetPixel(kTopX - 15, y), 0xff00ff00u) << "the plain bar's full part";
    EXPECT_EQ(canvas.GetPixel(kTopX - 15 + 10, y), 0xffff0000u) << "its empty part";
    y -= 2;
    y -= 8;  // icon 0 of group 2
    EXPECT_EQ(TopRow(kTopX - 4, kIconA), y);
    y -= 2 + 8;  // icon 1 of group 3, untrimmed to its frame
    EXPECT_EQ(TopRow(kTopX - 3, kIconB), y + 2);
    y -= 2 + OverheadMarkers::NPC_HINT_ROOM;
    EXPECT_EQ(TopRow(kTopX - 12, 0xffff8000), y) << "hint arrow 0 at cycle 1000 (1000 % 20 = 0)";
    EXPECT_EQ(pos.y0, y);
    EXPECT_EQ(Golden("npc_markers"), "");

    // In the arrow's dark cycles its room is kept.
    Clear();
    // 1010 % 20 is 10, the start of the half in which the arrow is not drawn. The unchanged y0
    // shows that markers above it would not jump as it blinks.
    frame.cycle = kCycle + 10;
    npc->AddHeadbar(PLAIN, kCycle, 0, 0, 20, 10);
    EXPECT_EQ(Draw(*npc, false, 7).y0, y);
    EXPECT_EQ(TopRow(kTopX - 12, 0xffff8000), -1);
}

TEST_F(OverheadMarkersTest, WithoutBarsTheMarkersStartSevenHigher) {
    auto npc = NpcWithIcons({{2, 0}});
    const OverlayPos pos = Draw(*npc, false, 0);
    // 82 - 7 - 8 - 2 = 65. The 7 kept without a bar equals a 5-high bar and its gap of 2, so icons
    // do not move when such a bar appears or goes.
    EXPECT_EQ(pos.y0, kTopY + 2 - 7 - 8 - 2);
    // Off screen (the top's x negative) no icon is drawn, but the bars' room is.
    Clear();
    // Passed straight to the overlay call because Draw builds a visible position. The y0 of 75
    // that comes back has the bars' 7 taken off but not the icon's 8 + 2.
    OverlayPos off {-1, -1, -1, -1, -1, -1, false};
    markers.GdmEntityOverlayHardcodedOverhead(frame, *npc, off, false, 0, 0, 0, kW, kH);
    EXPECT_EQ(off.y0, kTopY + 2 - 7);
    EXPECT_EQ(TopRow(kTopX - 4, kIconA), -1);
}

TEST_F(OverheadMarkersTest, TheFiftyFirstOverheadTextIsNotQueued) {
    auto npc = NpcWithIcons({});
    npc->m_chatText = "Ha";
    npc->AddHeadbar(PLAIN, kCycle - 10, 0, 0, 0, 30);
    // Adds one line fewer than the limit, leaving a single place for the NPC's text.
    for (size_t i = 0; i + 1 < OverheadChat::MAX_ENTRIES; ++i) chat.Add({});
    // The fiftieth: queued, and the bars make room for it above the top.
    EXPECT_EQ(Draw(*npc, false, 0).y0, kTopY - 10 - 5 - 2);
    // Has to stop the test on failure, as the checks below read the last entry as the NPC's line.
    ASSERT_EQ(chat.GetEntries().size(), OverheadChat::MAX_ENTRIES);
    const OverheadChatEntry& line = chat.GetEntries().back();
    EXPECT_EQ(line.text, "Ha");
    EXPECT_EQ(line.x, kTopX);
    EXPECT_EQ(line.y, kTopY - 40 + 2) << "the top anchor as it came, 2 lower";
    EXPECT_EQ(line.halfWidth, font->StringWid("Ha") / 2);
    // The fifty-first: not queued, the bars start 2 below the top point.
    npc->AddHeadbar(PLAIN, kCycle - 10, 0, 0, 0, 30);
    EXPECT_EQ(Draw(*npc, false, 0).y0, kTopY + 2 - 5 - 2);
    EXPECT_EQ(chat.GetEntries().size(), OverheadChat::MAX_ENTRIES);
}

// In these cases mode 0 queues typed text and holds back automatic text, 3 queues typed text, 4
// lets automatic text through but not filtered text, 1 queues only a friend's typed text, and 2
// queues nothing even from a friend.
TEST_F(OverheadMarkersTest, PlayersTextFollowsThePublicChatMode) {
    struct Case {
        int32_t mode;
        bool automatic, filtered;
        int32_t friendState;
        bool queued;
    };
    const Case cases[] = {
        {0, false, false, ClientPlayer::RELATION_NO, true},   {0, true, false, ClientPlayer::RELATION_NO, false},
        {3, false, false, ClientPlayer::RELATION_NO, true},   {4, true, false, ClientPlayer::RELATION_NO, true},
        {4, false, true, ClientPlayer::RELATION_NO, false},   {1, false, false, ClientPlayer::RELATION_YES, true},
        {1, false, false, ClientPlayer::RELATION_NO, false},  {1, true, false, ClientPlayer::RELATION_YES, false},
        {2, false, false, ClientPlayer::RELATION_YES, false},
    };
    for (const Case& c : cases) {
        ClientPlayer player;
        player.m_chatText = "hi";
        player.m_autoChat = c.automatic;
        player.m_chatFiltered = c.filtered;
        player.m_onlineFriendState = c.friendState;
        frame.publicChatMode = c.mode;
        // The queue is shared by the cases and Draw only adds to it, so without this the count
        // would carry over from the case before.
        chat.Clear();
        Draw(player, true, 1);
        EXPECT_EQ(chat.GetEntries().size(), c.queued ? 1u : 0u)
            << "mode " << c.mode << " automatic " << c.automatic << " filtered " << c.filtered;
    }
}

TEST_F(OverheadMarkersTest, PlayerNameIconsAndHintArrow) {
    ClientPlayer player;
    player.m_index = 5;
    player.m_displayName = std::make_shared<vd2lib::social::DisplayName>("Aha", 0);
    // The name is drawn only if the player was last drawn in the frame's own cycle.
    player.m_lastDrawnCycle = kCycle;
    player.m_overheadIcon1 = 0;
    player.m_overheadIcon2 = 0;
    // Bit 4 is the switch for the names of other players; this one is neither a friend nor the
    // local player.
    frame.nameMask = 4;
    frame.hintKind = OverheadMarkers::HINT_PLAYER;
    frame.hintPlayer = 5;
    const OverlayPos pos = Draw(player, true, 5);
    // The rows go 71 after the gap, 53 above the name, 46 for the skull, 37 for the prayer and 27
    // for the arrow.
    int y = kTopY + 2 - 7 - 4;  // no bars, then the name's gap
    y -= 18;
    y -= 7;
    // Column 68 is checked for all three sprites although they are 10, 12 and 24 wide: their left
    // edge is 12 left of the top point whatever the width.
    EXPECT_EQ(TopRow(kTopX - 12, 0xffffffff), y) << "the skull";
    y -= 9;
    EXPECT_EQ(TopRow(kTopX - 12, 0xff8080ff), y) << "the prayer";
    y -= 10;
    EXPECT_EQ(TopRow(kTopX - 12, 0xffff8000), y) << "hint arrow 1";
    EXPECT_EQ(pos.y0, y);
    EXPECT_EQ(Golden("player_markers"), "");

    // A player not in this frame's scene shows no name; the marker stop
    // keeps the icons and the arrow away.
    Clear();
    player.m_lastDrawnCycle = kCycle - 1;
    player.m_markerStop = true;
    // Neither the name's 18 nor its gap of 4 is taken, so the result is the 75 of an entity
    // without markers.
    EXPECT_EQ(Draw(player, true, 5).y0, kTopY + 2 - 7);
    EXPECT_EQ(TopRow(kTopX - 12, 0xffffffff), -1);
}

// The projected point stays (80, 80), since it is relative to the view; the offset of (10, 5) is
// added on drawing. The bar's top left is therefore at (75, 82) and the icon's top row at 72.
TEST_F(OverheadMarkersTest, MarkersFollowTheViewOffset) {
    auto npc = NpcWithIcons({{2, 0}});
    npc->AddHeadbar(PLAIN, kCycle - 10, 0, 0, 0, 30);
    Draw(*npc, false, 0, 10, 5);
    EXPECT_EQ(canvas.GetPixel(10 + kTopX - 15, 5 + kTopY + 2 - 5), 0xff00ff00u);
    EXPECT_EQ(TopRow(10 + kTopX - 4, kIconA), 5 + kTopY + 2 - 5 - 2 - 8);
}

// Bit 8 alone governs the local player: mask 7 with both relations set still hides the name, and 8
// does nothing for another player. For others, bit 1 asks for a friend, bit 2 for a chat friend,
// and bit 4 shows even a stranger.
TEST_F(OverheadMarkersTest, PlayerNameSwitches) {
    struct Case {
        uint32_t mask;
        bool local;
        int32_t friendState, chatState;
        bool shown;
    };
    const int Y = ClientPlayer::RELATION_YES, N = ClientPlayer::RELATION_NO;
    const Case cases[] = {
        {0, true, Y, Y, false}, {8, true, N, N, true},  {7, true, Y, Y, false}, {4, false, N, N, true},
        {1, false, Y, N, true}, {1, false, N, Y, false}, {2, false, N, Y, true}, {8, false, Y, Y, false},
        {3, false, N, N, false},
    };
    for (const Case& c : cases) {
        ClientPlayer player;
        // The player counts as local when its index equals frame.localPlayer, 3 here.
        player.m_index = c.local ? 3 : 4;
        player.m_onlineFriendState = c.friendState;
        player.m_friendChatState = c.chatState;
        frame.localPlayer = 3;
        frame.nameMask = c.mask;
        EXPECT_EQ(OverheadMarkers::ShouldRenderPlayerName(frame, player), c.shown) << c.mask << " local " << c.local;
    }
}

TEST_F(OverheadMarkersTest, HeadIconsAreLoadedOnceIntoAnEightEntryCache) {
    // Keeps the icons alive after they leave the cache. A reloaded icon thus cannot land at an
    // evicted one's address, which the pointer comparisons below rely on.
    std::vector<shared_ptr<graphics::Pix32>> first;
    for (int32_t g = 2; g <= 10; ++g) {
        first.push_back(markers.HeadIcon(sprites.archive, g, 0));
        ASSERT_TRUE(first.back()) << g;
    }
    EXPECT_EQ(markers.GetHeadIconCacheCount(), 8u);
    // The failed lookup must not cost a place: group 3 is the next to be evicted at this point and
    // is still expected as a hit below.
    EXPECT_FALSE(markers.HeadIcon(sprites.archive, 2, 5)) << "outside the group";
    // A hit hands out the cached copy; the least recently used one (group
    // 2) was evicted and is loaded again.
    EXPECT_EQ(markers.HeadIcon(sprites.archive, 10, 0).get(), first.back().get());
    // Besides checking the hit, this makes group 3 the most recently used, so loading group 2 on
    // the next line pushes out group 4 instead.
    EXPECT_EQ(markers.HeadIcon(sprites.archive, 3, 0).get(), first[1].get());
    EXPECT_NE(markers.HeadIcon(sprites.archive, 2, 0).get(), first[0].get());
    // Group 3 was used just now, so group 4 made room for group 2.
    EXPECT_EQ(markers.HeadIcon(sprites.archive, 3, 0).get(), first[1].get());
    EXPECT_NE(markers.HeadIcon(sprites.archive, 4, 0).get(), first[2].get());
    // The second icon of a group already cached is an entry of its own. Its 6 x 6 pixels come back
    // in the full 8 x 8 frame with the offset worked into them, so icons can be stacked by one
    // height.
    const shared_ptr<graphics::Pix32> icon = markers.HeadIcon(sprites.archive, 3, 1);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->m_width, 8) << "untrimmed";
    EXPECT_EQ(icon->m_height, 8);
    EXPECT_EQ(icon->m_offsetX, 0);
}

TEST_F(OverheadMarkersTest, AQueueWithNoEventsLeftIsRemoved) {
    auto npc = NpcWithIcons({});
    // Began at cycle 800, ended at 810 and lingered until 880, while the frame is at 1000. Adding
    // does not look at the age, so HasHeadbar is still true beforehand; drawing finds no event
    // left and removes the queue.
    npc->AddHeadbar(PLAIN, kCycle - 200, 0, 0, 10, 30);  // ended 190 ago, linger 70
    ASSERT_TRUE(npc->HasHeadbar());
    Draw(*npc, false, 0);
    EXPECT_FALSE(npc->HasHeadbar());
}

}  // namespace
}  // namespace tvk::quellmark
