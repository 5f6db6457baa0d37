// The world map over a world-map archive made by the area encoder: areas
// found (and a bad one left out), the loading steps, zoom, glide and drag,
// and the walk and staff teleport its clicks send, as the game connection
// would send them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cachegen/group_encoder.h"
#include "cachegen/index_encoder.h"
#include "cachegen/db_record_encoder.h"
#include "cachegen/fixture_source.h"
#include "cachegen/worldmap_area_encoder.h"
#include "cachegen/worldmap_fixture_files.h"
#include "in_game_recording_client.h"
#include "log_capture.h"
#include "quellclient/worldmap/worldmap.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/cask/tests/memory_loader.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/client_entity.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/vd2lib/configdecoder/map_element_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"

namespace tvk::quellmark::worldmap {
namespace {

using Bytes = std::vector<uint8_t>;
using shared::ClientProt;

// One file of a group: the name that is hashed into the index and the raw contents that go into
// the container.
struct NamedFile {
    std::string name;
    Bytes bytes;
};

// A world-map archive (the details archive 19 unless another id is given)
// whose named groups the loader hands over when delivered (all at once by
// default).
struct WorldmapArchive {
    // The loader must live as long as the cask pointer is used, since the pointer is the address
    // of what Open returned. MakeArchive returns a temporary that is built in place in the
    // caller's variable, so the pointer survives that return.
    torvik3::test::MemoryLoader loader;
    torvik3::Cask* cask = nullptr;
    // The encoded groups by group id, kept here so that a test can hand over the same group as
    // often as it likes. The index is loaded by the constructor, the groups reach the cask later
    // through Deliver.
    std::map<int32_t, cachegen::Bytes> containers;
    int32_t id = 19;

    explicit WorldmapArchive(const std::vector<std::pair<std::string, std::vector<NamedFile>>>& groups,
                             int32_t archiveId = 19)
        : id(archiveId) {
        auto& archive = loader.Open(archiveId);
        cask = &archive;
        cachegen::IndexLayout layout;
        layout.names = true;
        // This local hides the member of the same name: here it is the group id, counted up from 0
        // in list order, while the member holds the archive id. Tests deliver groups by these
        // positions, so reordering the list changes which group a number means.
        int32_t id = 0;
        for (const auto& [name, files] : groups) {
            std::vector<cachegen::Bytes> contents;
            for (const NamedFile& f : files) contents.push_back(f.bytes);
            const cachegen::Bytes container =
                cachegen::EncodeContainer(cachegen::Compression::NONE, cachegen::ChunkGroupFiles(contents, 1));
            cachegen::IndexGroup group = cachegen::GroupOfFiles(id, container, files.size());
            // Names enter the index as hashes, for the group here and for its files below;
            // layout.names is set above so that they are part of the index.
            group.nameHash = cachegen::NameHash(name);
            for (size_t i = 0; i < files.size(); ++i) group.files[i].nameHash = cachegen::NameHash(files[i].name);
            layout.groups.push_back(group);
            containers[id] = container;
            ++id;
        }
        EXPECT_TRUE(archive.LoadIndex(
            GamePacket(cachegen::EncodeContainer(cachegen::Compression::NONE, cachegen::EncodeIndex(layout)))));
    }
    // The id here is the member, the archive's. The map's operator[] adds an empty container for a
    // group that is not in the list, so pass a known group id.
    void Deliver(int32_t group) { loader.Deliver({id, group}, containers[group]); }
    // The loop's own id is a group id that hides the member. Deliver looks up a key that is
    // already in the map, so nothing is inserted while the loop walks it.
    void DeliverAll() {
        for (const auto& [id, container] : containers) Deliver(id);
    }
};

// Encodes one details file for an area whose display name equals its name. The default origin 3200
// is 50 * 64, the first tile of square 50 on both axes. The encoder must accept the input, which
// also holds for the deliberately bad "broken" area, as its fault is meant to show on reading.
Bytes Area(const std::string& name, bool isDefault, int zoom, std::vector<cachegen::WorldmapSubareaSource> subareas,
           int originX = 3200, int originZ = 3200) {
    cachegen::WorldmapAreaSource area;
    area.name = name;
    area.niceName = name;
    area.originX = originX;
    area.originZ = originZ;
    area.background = 0x203040;
    area.isDefault = isDefault;
    area.zoom = zoom;
    area.subareas = std::move(subareas);
    Bytes out;
    std::string error;
    EXPECT_TRUE(cachegen::EncodeWorldmapArea(area, out, error)) << error;
    return out;
}

// "main": squares 48..51 x 48..51 onto 0..3 x 0..3 (so relative tiles equal
// absolute ones); "dungeon": square (150, 150) onto (10, 10).
WorldmapArchive MakeArchive() {
    // The groups get the ids 0 (details), 1 (compositemap), 2 (compositetexture), 3 (main) and 4
    // (dungeon). The dungeon has no composite texture, and "broken" carries sub-area type 9, which
    // the reader rejects. The dungeon's origin 9632 is 150 * 64 + 32, the middle of its square.
    return WorldmapArchive({
        {"details",
         {{"main", Area("main", true, 100, {{0, 0, 4, {48, 48, 51, 51, 0, 0, 3, 3}}})},
          {"dungeon", Area("dungeon", false, 50, {{1, 0, 1, {150, 150, 10, 10}}}, 9632, 9632)},
          {"broken", Area("broken", false, 100, {{9, 0, 1, {}}})}}},
        {"compositemap", {{"main", {0}}, {"dungeon", {0}}}},
        {"compositetexture", {{"main", {0}}}},
        {"main", {{"labels", {0}}}},
        {"dungeon", {{"labels", {0}}}},
    });
}

// Runs the map against a recording client, so that tests can count the messages a click sends.
// Members are destroyed in reverse order, so the map goes before the archive it reads from; keep
// m_archive declared above m_owned.
class WorldmapTest : public ::tvk::test::InGameRecordingClientTest {
protected:
    // Initialised over a fully delivered archive with the view drawn once
    // at 400 x 300 so clicks have a view.
    void SetUp() override {
        InGameRecordingClientTest::SetUp();
        m_archive.DeliverAll();
        m_owned = std::make_unique<Worldmap>(client());
        // The geography and ground archives are null: these tests need positions, clicks and
        // flashes but no ground pictures, and loading is expected to reach 100 without them.
        Map().Init(m_archive.cask, nullptr, nullptr);
        ASSERT_EQ(Map().Load(), 100);
        Draw();
        // Setting up may itself have sent messages; emptying the sink last lets a test count from
        // zero.
        m_sink.Clear();
    }
    void Draw() {
        SharedArray<uint32_t> pixels(400 * 300);
        m_canvas.SetPixels(pixels, 400, 300);
        Map().RenderWorldmap(0, 0, 400, 300, m_canvas);
    }
    std::vector<quellmark::test::RecordingMessageSink::Sent> SentOf(int32_t type) const {
        std::vector<quellmark::test::RecordingMessageSink::Sent> out;
        for (const auto& s : m_sink.GetSent())
            if (s.type == type) out.push_back(s);
        return out;
    }

    WorldmapArchive m_archive = MakeArchive();
    std::unique_ptr<Worldmap> m_owned;
    Worldmap& Map() { return *m_owned; }
    graphics::VYRPix2D m_canvas;
};

// Of the three areas in the details group one fails to decode. It must be dropped by itself,
// leaving two, with the default area current.
TEST(WorldmapInitTest, ABadAreaIsLoggedAndTheOthersLoad) {
    WorldmapArchive archive = MakeArchive();
    archive.DeliverAll();
    // The capture has to exist before Init, because the message is logged while Init reads the
    // areas.
    tvk::test::LogCapture log;
    QuellClient app;
    Worldmap map(app.GetClient());
    map.Init(archive.cask, nullptr, nullptr);
    EXPECT_TRUE(log.Contains("Failed to unpack worldmap area metadata: WorldmapAreaMetadata.unpackSubarea - packet "
                             "contains invalid subarea type enum value: 9"));
    EXPECT_EQ(map.GetAreaCount(), 2u);
    ASSERT_TRUE(map.GetCurrentMaparea());
    EXPECT_EQ(map.GetCurrentMaparea()->GetDebugName(), "main");
    EXPECT_EQ(map.GetCurrentMapareaId(), 0);
    // Centred on the area's origin at its advised zoom.
    EXPECT_EQ(map.GetAbsoluteTileX(), 3200 - 48 * 64);
    // The area puts square 48 at map square 0, so source tile 3200 is map tile 3200 - 3072 = 128;
    // going back through the sub-area must give 3200 again.
    EXPECT_EQ(map.GetSourcePosition(), CoordGrid(0, 3200, 3200));
    EXPECT_EQ(map.GetZoomPercent(), 100);
}

TEST(WorldmapInitTest, LoadingWaitsForEachGroup) {
    WorldmapArchive archive = MakeArchive();
    // The details group has to be in before Init, which reads the area list from it. The other
    // groups may follow while Load is being polled.
    archive.Deliver(0);
    QuellClient app;
    Worldmap map(app.GetClient());
    map.Init(archive.cask, nullptr, nullptr);
    EXPECT_EQ(map.Load(), 0);
    archive.Deliver(1);
    // Three groups are waited for after the details, and the percentage is cut to a whole number:
    // 1/3 gives 33, 2/3 gives 66. Group 4, the dungeon's labels, is not delivered, so loading the
    // current area must not depend on another area's groups.
    EXPECT_EQ(map.Load(), 33);
    archive.Deliver(2);
    EXPECT_EQ(map.Load(), 66);
    EXPECT_FALSE(map.IsLoaded());
    archive.Deliver(3);
    EXPECT_EQ(map.Load(), 100);
    EXPECT_TRUE(map.IsLoaded());
}

TEST(WorldmapInitTest, AnAreaWithoutACompositeTextureOrLabelsStillFinishes) {
    // The archive holds the details group alone, so the composite map is absent too. A group that
    // the index does not list must count as done, or Load would wait for it for good.
    WorldmapArchive archive({{"details", {{"", Area("bare", true, 100, {{1, 0, 1, {50, 50, 0, 0}}})}}}});
    archive.DeliverAll();
    QuellClient app;
    Worldmap map(app.GetClient());
    map.Init(archive.cask, nullptr, nullptr);
    EXPECT_EQ(map.Load(), 100);
}

// The run command's world-map archive, from its description: both areas
// read, the player's start lies on the default one, and the dungeon's three
// kinds of sub-area map its tiles.
TEST(WorldmapInitTest, TheRunFixtureAreasLoad) {
    std::string json, error;
    cachegen::Bytes text;
    ASSERT_TRUE(cachegen::ReadFileBytes(TVK_RUN_FIXTURE_DESCRIPTION, text));
    json.assign(text.begin(), text.end());
    cachegen::FixtureSource source;
    const std::string description = TVK_RUN_FIXTURE_DESCRIPTION;
    // The world-map file kinds have to be known before the description is read, so this comes
    // ahead of ReadFixtureSource. The directory passed there is the description's path up to its
    // last slash.
    cachegen::AddWorldmapFixtureFileKinds();
    ASSERT_TRUE(cachegen::ReadFixtureSource(json, description.substr(0, description.rfind('/')), source, error)) << error;
    // The three world-map archives: details, geography, ground pictures.
    std::map<int32_t, std::vector<std::pair<std::string, std::vector<NamedFile>>>> groups;
    for (const cachegen::SourceArchive& archive : source.archives) {
        if (archive.id < 18 || archive.id > 20) continue;
        for (const cachegen::SourceGroup& g : archive.groups) {
            // WorldmapArchive numbers groups by their place in the list, so the source's ids must
            // run 0, 1, 2 without a gap. Otherwise the ids after a gap would shift and the map
            // would be given the wrong groups.
            ASSERT_EQ(g.id, int32_t(groups[archive.id].size()));
            std::vector<NamedFile> files;
            for (const cachegen::SourceFile& f : g.files) files.push_back({f.name.value_or(""), f.data});
            groups[archive.id].push_back({g.name.value_or(""), files});
        }
    }
    WorldmapArchive archive(groups[19]);
    WorldmapArchive geography(groups[18], 18);
    WorldmapArchive ground(groups[20], 20);
    for (WorldmapArchive* a : {&archive, &geography, &ground}) a->DeliverAll();
    tvk::test::LogCapture log;
    QuellClient app;
    Worldmap map(app.GetClient());
    map.Init(archive.cask, geography.cask, ground.cask);
    EXPECT_FALSE(log.Contains("Failed to unpack worldmap area metadata"));
    EXPECT_EQ(map.GetAreaCount(), 2u);
    EXPECT_EQ(map.Load(), 100);
    ASSERT_TRUE(map.FindMapareaForSourceTile(0, 3200, 3200));
    EXPECT_EQ(map.FindMapareaForSourceTile(0, 3200, 3200), map.GetDefaultMaparea());
    const AreaPtr dungeon = map.GetMapareaByName("dungeon");
    ASSERT_TRUE(dungeon);
    EXPECT_TRUE(dungeon->ContainsSourceTile(0, 150 * 64, 150 * 64));
    // The level is part of the match: this tile belongs to the dungeon on level 1, and the same x
    // and z on level 0 do not.
    EXPECT_TRUE(dungeon->ContainsSourceTile(1, 151 * 64 + 16, 150 * 64 + 24));
    EXPECT_FALSE(dungeon->ContainsSourceTile(0, 151 * 64 + 16, 150 * 64 + 24));
    EXPECT_TRUE(dungeon->ContainsSourceTile(0, 152 * 64 + 31, 150 * 64 + 8));

    // The default area opens on its origin, the corner of the four squares
    // around (3200, 3200): each quarter of the view shows its square's ground
    // picture (4 pixels a tile), none the area's background.
    SharedArray<uint32_t> pixels(128 * 128);
    graphics::VYRPix2D canvas;
    canvas.SetPixels(pixels, 128, 128);
    // One frame is not enough, as drawing first asks for the ground pictures and paints them in a
    // later frame.
    for (int frame = 0; frame < 3; ++frame) map.RenderWorldmap(0, 0, 128, 128, canvas);
    ASSERT_TRUE(map.GetRenderer() && map.GetRenderer()->IsValid());
    EXPECT_FALSE(log.Contains("left out"));
    // The mask drops the alpha byte. The view's middle, pixel (64, 64), is the corner of the four
    // squares, and screen y runs against z. Pixel (8, 2) is 56 / 4 = 14 tiles west and about 15
    // north of it, hence square (49, 50); (96, 96) is 8 east and 8 south, hence (50, 49).
    EXPECT_EQ(canvas.GetPixel(8, 2) & 0xFFFFFF, 4235546u);     // (49, 50): grass north of the pond's sand
    EXPECT_EQ(canvas.GetPixel(100, 28) & 0xFFFFFF, 4235546u);  // (50, 50): grass
    EXPECT_EQ(canvas.GetPixel(32, 96) & 0xFFFFFF, 12623184u);  // (49, 49): sand round the rocks
    EXPECT_EQ(canvas.GetPixel(96, 96) & 0xFFFFFF, 9075264u);   // (50, 49): the house's earth floor
}

TEST(WorldmapInitTest, LabelsTakeTheVerdanaFontsBySize) {
    // The fonts are all built from the same empty data, so the comparisons below tell them apart
    // by object and not by content.
    const auto font = [] {
        return tvk::make_shared<jstring::PixfontGeneric>(Array<uint8_t>(), Array<int32_t>(), Array<int32_t>(),
                                                         Array<int32_t>(), Array<int32_t>(), SharedArray<uint32_t>(),
                                                         jstring::PixfontGeneric::Glyphs());
    };
    // B12_FULL is not a label font and must be ignored, which is why the result has three entries
    // and not four.
    FontMap fonts = {{Font::B12_FULL, font()}, {Font::VERDANA_11, font()}, {Font::VERDANA_13, font()},
                     {Font::VERDANA_15, font()}};
    const Worldmap::MapFontMap labels = Worldmap::LabelFonts(fonts);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels.at(vd2lib::worldmap::MapLabelSize::SMALL.GetSize()), fonts[Font::VERDANA_11]);
    EXPECT_EQ(labels.at(vd2lib::worldmap::MapLabelSize::MEDIUM.GetSize()), fonts[Font::VERDANA_13]);
    EXPECT_EQ(labels.at(vd2lib::worldmap::MapLabelSize::LARGE.GetSize()), fonts[Font::VERDANA_15]);
    // A font still missing leaves its size out rather than holding nothing.
    fonts.erase(Font::VERDANA_13);
    EXPECT_EQ(Worldmap::LabelFonts(fonts).count(vd2lib::worldmap::MapLabelSize::MEDIUM.GetSize()), 0u);
}

TEST_F(WorldmapTest, ZoomPercentsAndTheZoomGlide) {
    EXPECT_EQ(Map().GetZoom(), 4.0f);
    // 60 is not one of the zoom steps and falls back to 200 percent, scale 8. The percentage
    // reported is the target's at once, while the zoom itself still has to glide there.
    Map().SetZoomPercent(60, 1000);
    EXPECT_EQ(Map().GetTargetZoom(), 8.0f);
    EXPECT_EQ(Map().GetZoomPercent(), 200);
    // After 256 the zoom is halfway, 4 + (8 - 4) / 2 = 6. At 513 the glide is over and the zoom
    // must be exactly 8, with no rounding left, hence the exact comparison.
    Map().LogicLoop(1000 + 256);
    EXPECT_FLOAT_EQ(Map().GetZoom(), 6.0f);
    Map().LogicLoop(1000 + 513);
    EXPECT_EQ(Map().GetZoom(), 8.0f);
    const std::vector<std::pair<int, float>> table = {{25, 1.0f}, {37, 1.5f}, {50, 2.0f}, {75, 3.0f}, {100, 4.0f},
                                                      {200, 8.0f}, {0, 8.0f}};
    for (const auto& [percent, scale] : table) {
        EXPECT_EQ(Worldmap::ZoomPercentToScale(percent), scale) << percent;
        Map().SetZoomPercent(percent, 0);
        // No logic step runs between the two calls, so this reads the target. The 0 in the table
        // is another unlisted value that ends up at 200.
        EXPECT_EQ(Map().GetZoomPercent(), percent == 0 ? 200 : percent);
    }
}

TEST_F(WorldmapTest, AGlideMovesAnEighthOfTheRestAndEndsOnTheTarget) {
    const int32_t startX = Map().GetCentreX();
    Map().JumpToTargetTile(startX + 20, Map().GetCentreZ());
    ASSERT_TRUE(Map().Moving());
    std::vector<int32_t> steps;
    int32_t last = startX;
    // The bound of 30 keeps a glide that fails to end from hanging the test.
    for (int i = 0; i < 30 && Map().Moving(); ++i) {
        Map().LogicLoop(0);
        steps.push_back(Map().GetCentreX() - last);
        last = Map().GetCentreX();
    }
    // Fewer than four steps would make begin() + 4 below run past the end, so this has to stop the
    // test.
    ASSERT_GE(steps.size(), 4u);
    // Each step is the remaining distance over 8, rounded down: 20 gives 2, 18 gives 2, 16 gives
    // 2, 14 gives 1. From 7 tiles on that quotient is 0, so the glide needs a smallest step or a
    // jump to finish; the next check proves that it does arrive.
    EXPECT_EQ(std::vector<int32_t>(steps.begin(), steps.begin() + 4), (std::vector<int32_t> {2, 2, 2, 1}));
    EXPECT_EQ(Map().GetCentreX(), startX + 20);
    EXPECT_FALSE(Map().Moving());
    // A tile outside the area is no glide target.
    Map().JumpToTargetTile(9000, 9000);
    EXPECT_FALSE(Map().Moving());
}

TEST_F(WorldmapTest, ADragMovesTheCentreAgainstThePointer) {
    const int32_t x = Map().GetCentreX(), z = Map().GetCentreZ();
    // The third argument stays true for the length of the drag and the fourth is true on the press
    // alone. The press position is repeated in later calls while the current position moves on.
    Map().HandleMouse(200, 150, true, true, 0, 200, 150, 200, 150, false, {});
    EXPECT_TRUE(Map().IsDragging());
    Map().HandleMouse(240, 130, true, false, 20, 200, 150, 240, 130, false, {});
    // The pointer went 40 pixels right and 20 up. At 4 pixels a tile the centre moves 10 tiles
    // west, and 5 south because screen y runs against z.
    EXPECT_EQ(Map().GetCentreX(), x - 10);
    EXPECT_EQ(Map().GetCentreZ(), z - 5);
    // Released: the anchor goes.
    Map().HandleMouse(240, 130, false, false, 40, 200, 150, 240, 130, false, {});
    EXPECT_FALSE(Map().IsDragging());
}

TEST_F(WorldmapTest, ASecondPressNearAndSoonWalks) {
    struct Case {
        int64_t afterMs;
        int32_t dx;
        bool walks;
    };
    // The limits are inclusive: 500 ms and 25 pixels still walk, 26 pixels do not, on either side.
    // The -25 case also checks rounding: 6.25 tiles left must become 7, tile 3193, where plain
    // integer division would give 6; 20 pixels right is 5 tiles, 3205.
    const std::vector<Case> cases = {{400, 20, true}, {600, 20, false}, {400, 30, false}, {500, -25, true},
                                     {100, 26, false}};
    int64_t t = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.afterMs << " ms, " << c.dx << " px");
        m_sink.Clear();
        // The large gap keeps a case's first press from pairing with the last press of the case
        // before.
        t += 100000;
        Map().HandleMouse(200, 150, false, true, t, 200, 150, 200, 150, false, {});
        Map().HandleMouse(200 + c.dx, 150, false, true, t + c.afterMs, 200 + c.dx, 150, 200 + c.dx, 150, false, {});
        const auto walks = SentOf(ClientProt::TILE_DOUBLECLICK);
        ASSERT_EQ(walks.size(), c.walks ? 1u : 0u);
        if (!c.walks) continue;
        // The hovered tile of the second press, packed.
        const CoordGrid tile = Map().GetHoveredTile();
        ASSERT_TRUE(tile.IsSet());
        const uint32_t packed = uint32_t(tile.ToBitPacked());
        // The payload is the packed tile in four bytes, highest byte first.
        EXPECT_EQ(walks[0].payload, (Bytes {uint8_t(packed >> 24), uint8_t(packed >> 16), uint8_t(packed >> 8),
                                           uint8_t(packed)}));
        // Four pixels a tile from the view centre's tile (rounding down).
        EXPECT_EQ(tile.GetX(), 3200 + (c.dx >= 0 ? c.dx / 4 : -((-c.dx + 3) / 4)));
        EXPECT_EQ(tile.GetZ(), 3200);
        // A third press does not make a second double click with the first.
        m_sink.Clear();
        // The sink has just been emptied, so the one walk counted next is this press's own: a
        // finished double click does not stop a further quick press at the same spot from walking.
        Map().HandleMouse(200 + c.dx, 150, false, true, t + c.afterMs + 50, 200, 150, 200, 150, false, {});
        EXPECT_EQ(SentOf(ClientProt::TILE_DOUBLECLICK).size(), 1u);
        Map().HandleMouse(0, 0, false, true, t + 5000, 0, 0, 0, 0, false, {});
    }
}

TEST_F(WorldmapTest, StaffWithBothKeysTeleportInstead) {
    const Worldmap::ClickModifiers staff {true, true};
    // Both flags must be set for a teleport. The press is 4 pixels right of and 4 above the view's
    // centre (200, 150), one tile east and one north of 3200, so the target is (3201, 3201).
    Map().HandleMouse(204, 146, false, true, 1000, 204, 146, 204, 146, false, staff);
    EXPECT_TRUE(SentOf(ClientProt::TILE_DOUBLECLICK).empty());
    // The teleport goes out on the game connection.
    std::vector<Bytes> teleports;
    // The connection carries other messages too, hence the filter. The copy leaves out the first
    // byte of the message and ends at the write position.
    for (const shared::ClientMessage& m : connection().TakeOutgoingMessages())
        if (m.GetType() == ClientProt::TELEPORT)
            teleports.push_back(Bytes(m.p.GetDataPtr() + 1, m.p.GetDataPtr() + m.p.GetPos()));
    ASSERT_EQ(teleports.size(), 1u);
    // Level (negated), z, the free-camera key (none), then x.
    const int32_t x = 3201, z = 3201;
    // z goes high byte first, x low byte first with 128 added to it. For 3201, which is 12 * 256 +
    // 129, z is 12, 129 and x is 1, 12, as 129 + 128 wraps round to 1 in a byte.
    EXPECT_EQ(teleports[0],
              (Bytes {0, uint8_t(z >> 8), uint8_t(z), 0, 0, 0, 0, uint8_t(x + 128), uint8_t(x >> 8)}));
    // Without staff, or with only the keys, a single press sends nothing.
    m_sink.Clear();
    // The presses are 10 seconds or more apart, so no two of them can count as a double click and
    // send a walk.
    Map().HandleMouse(0, 0, false, true, 9000, 0, 0, 0, 0, false, {});
    Map().HandleMouse(204, 146, false, true, 20000, 204, 146, 204, 146, false, {false, true});
    Map().HandleMouse(204, 146, false, true, 30000, 204, 146, 204, 146, false, {true, false});
    EXPECT_TRUE(m_sink.GetSent().empty());
    for (const shared::ClientMessage& m : connection().TakeOutgoingMessages())
        EXPECT_NE(m.GetType(), ClientProt::TELEPORT);
}

TEST_F(WorldmapTest, WalkingIntoAnotherAreaSwitchesTheMap) {
    // The area is already the current one, yet this first update centres the view on the position
    // given. The later one a tile further on must not, or it would undo a view the user has moved.
    Map().UpdateMaparea(0, 3210, 3220, false);
    EXPECT_EQ(Map().GetCurrentMaparea()->GetDebugName(), "main");
    EXPECT_EQ(Map().GetSourcePosition(), CoordGrid(0, 3210, 3220));
    // Moving inside the area leaves the view alone.
    Map().JumpToTargetTileInstant(100, 100);
    Map().UpdateMaparea(0, 3211, 3220, false);
    EXPECT_EQ(Map().GetAbsoluteTileX(), 100);
    Map().UpdateMaparea(0, 9630, 9640, false);
    EXPECT_EQ(Map().GetCurrentMaparea()->GetDebugName(), "dungeon");
    EXPECT_EQ(Map().GetSourcePosition(), CoordGrid(0, 9630, 9640));
    // Switching areas also takes over the new area's advised zoom, 50 for the dungeon.
    EXPECT_EQ(Map().GetZoomPercent(), 50);
    // Nowhere: nothing without force, the default area with it.
    Map().UpdateMaparea(0, 100, 100, false);
    EXPECT_EQ(Map().GetCurrentMaparea()->GetDebugName(), "dungeon");
    // With force the view goes to the default area's own origin, not to the unmapped tile that was
    // passed.
    Map().UpdateMaparea(0, 100, 100, true);
    EXPECT_EQ(Map().GetCurrentMaparea()->GetDebugName(), "main");
    EXPECT_EQ(Map().GetSourcePosition(), CoordGrid(0, 3200, 3200));
}

TEST_F(WorldmapTest, AFlashLastsItsCyclesUnlessPerpetual) {
    Map().FlashElement(4);
    int frames = 0;
    // A flash is counted in drawn frames and not in time, so Draw is what moves it on. The limit
    // of 1000 ends the loop if the flash does not.
    while (!Map().GetFlashingElements().empty() && frames < 1000) {
        Draw();
        ++frames;
    }
    EXPECT_EQ(frames, 150);  // three cycles of 50 drawn frames
    Map().SetFlashCount(0);  // ignored
    // One cycle of 2 frames: the element is still flashing after the first draw and gone after the
    // second.
    Map().SetFlashTics(2);
    Map().SetFlashCount(1);
    Map().FlashElement(4);
    Draw();
    EXPECT_FALSE(Map().GetFlashingElements().empty());
    Draw();
    EXPECT_TRUE(Map().GetFlashingElements().empty());
    Map().SetPerpetualFlash(true);
    Map().FlashElement(4);
    // 300 frames are far beyond the 2 set above, so only the perpetual flag can keep the element
    // in the set.
    for (int i = 0; i < 300; ++i) Draw();
    EXPECT_EQ(Map().GetFlashingElements().size(), 1u);
    Map().StopCurrentFlashes();
    EXPECT_TRUE(Map().GetFlashingElements().empty());
}

// Element types 0 and 2 of category 6, type 1 of none.
TEST_F(WorldmapTest, HidingACategoryKeepsItsElementsHidden) {
    cachegen::MapElementRecord plain;
    cachegen::MapElementRecord six;
    six.category = 6;
    configdecoder::test::ConfigArchive config({{configdecoder::MapElementType::CONFIG_GROUP,
                                                {cachegen::EncodeMapElement(six), cachegen::EncodeMapElement(plain),
                                                 cachegen::EncodeMapElement(six)}}});
    ASSERT_TRUE(config.ok);
    // The element types are shared by the whole process, so the test sets them back to null at its
    // end, before config goes out of scope. An element's type id is its place in the list above.
    configdecoder::MapElementType::Init(config.archive, nullptr);
    Map().SetMapElementCategoryVisibility(6, false);
    EXPECT_FALSE(Map().IsMapElementCategoryVisible(6));
    EXPECT_EQ(Map().GetExcludedMapElements(), (std::unordered_set<int32_t> {0, 2}));
    // Shown one by one, an element of the hidden category stays out.
    Map().SetMapElementVisibility(0, true);
    // An element's own setting and its category's are kept apart: the first now says visible,
    // while the excluded set joins both and still holds 0.
    EXPECT_TRUE(Map().IsMapElementVisible(0));
    EXPECT_EQ(Map().GetExcludedMapElements(), (std::unordered_set<int32_t> {0, 2}));
    Map().SetMapElementVisibility(1, false);
    EXPECT_EQ(Map().GetExcludedMapElements(), (std::unordered_set<int32_t> {0, 1, 2}));
    Map().SetMapElementCategoryVisibility(6, true);
    // Showing the category again frees 0 and 2, but 1 was hidden by itself and stays out.
    EXPECT_EQ(Map().GetExcludedMapElements(), (std::unordered_set<int32_t> {1}));
    Map().FlashElementCategory(6);
    EXPECT_EQ(Map().GetFlashingElements(), (std::unordered_set<int32_t> {0, 2}));
    Map().SetAllMapElementsVisibility(false);
    EXPECT_FALSE(Map().GetAllMapElementsVisibility());
    configdecoder::MapElementType::Init(nullptr, nullptr);
}

TEST_F(WorldmapTest, TheTickStepFollowsTheLocalPlayer) {
    client().GetPlayerTable().SetLocalPlayerIndex(3);
    client().GetPlayerTable().CreatePlayer(3);
    ClientEntity* local = client().GetPlayerTable().GetPlayerEntity(3);
    ASSERT_NE(local, nullptr);
    const BuildArea& area = client().GetBuildArea();
    // Entity positions are in 128ths of a tile counted from the build area's origin; the added 64
    // puts the player in the middle of the tile. Adding the origin back must give 9640, which lies
    // in the dungeon's square (9600 to 9663).
    local->m_x = (9640 - area.GetOriginX()) * 128 + 64;
    local->m_z = (9630 - area.GetOriginZ()) * 128 + 64;
    // The first area's renderer dropped the archive's groups once it had
    // read them; the store hands them over again.
    m_archive.DeliverAll();
    // This single step has to notice the player's new area, switch to it and finish loading it,
    // though the dungeon has no composite texture group.
    GlWorldMap(client(), Map());
    ASSERT_TRUE(Map().GetCurrentMaparea());
    EXPECT_EQ(Map().GetCurrentMaparea()->GetDebugName(), "dungeon");
    EXPECT_EQ(Map().GetSourcePosition(), CoordGrid(0, 9640, 9630));
    EXPECT_TRUE(Map().IsLoaded());
}

}  // namespace
}  // namespace tvk::quellmark::worldmap
