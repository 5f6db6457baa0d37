// The loading stages in-process against the test world serving the run
// command's fixture: from the configuration document to main state 10 with
// the fonts and title-screen assets in, the loading box drawn into a pixel
// canvas, and the stages that hold while a group is withheld.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include <unistd.h>

#include "cachegen/fixture_builder.h"
#include "file_test_folder.h"
#include "log_capture.h"
#include "framework/base_app.h"
#include "hal/thread/this_thread.h"
#include "quellclient/client/client.h"
#include "quellclient/script/client_script.h"
#include "quellclient/sound/bgsound.h"
#include "quellclient/quell_client.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellclient/worldmap/worldmap.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/graphics/sprites/pixloader.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/torvik3/midi2/midi_player_main_thread.h"
#include "quellmark/torvik3/midi2/miditask/midi_manager.h"
#include "quellmark/torvik3/sound/decimator.h"
#include "quellmark/torvik3/sound/pcm_player.h"
#include "quellmark/torvik3/dash3d/anim/anim_frame_set.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/texture/texture.h"
#include "quellmark/torvik3/dash3d/texture/texture_provider.h"
#include "math/colour/marrow_colour.h"
#include "quellclient/options/device_options.h"
#include "quellmark/vd2lib/configdecoder/headbar_type.h"
#include "quellmark/vd2lib/configdecoder/idk_type.h"
#include "quellmark/vd2lib/configdecoder/hitmark_type.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/param_type.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"
#include "quellmark/vd2lib/configdecoder/spot_type.h"
#include "quellmark/vd2lib/configdecoder/varp_type.h"
#include "quellclient/overlays/overhead_markers.h"
#include "run_fixture.h"
#include "test_world.h"

namespace tvk {
namespace {

using quellmark::Client;
using quellmark::TitleScreen;

const std::string& Served() { return test::RunFixtureServed(); }

class ClientLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        TitleScreen::m_loadString.clear();
        TitleScreen::m_loadPos = 10;
        m_app = std::make_unique<QuellClient>();
    }
    void TearDown() override {
        client().MainQuit();
        m_app.reset();
    }
    Client& client() { return m_app->GetClient(); }

    // From main state 0 until done says so or the bound runs out (not timed).
    template <class Done>
    bool Tick(Done done, int limit = 30000) {
        for (int i = 0; i < limit; ++i) {
            client().MainLoop();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    void Start(const test::TestWorld& world) { ASSERT_TRUE(test::StartLoadingFrom(client(), world)); }

    std::unique_ptr<QuellClient> m_app;
};

TEST_F(ClientLoadTest, LoadsToTheTitleScreenWithItsFontsAndSprites) {
    test::TestWorld world(Served());
    ASSERT_TRUE(world.IsRunning()) << world.Log();
    Start(world);
    std::vector<std::string> captions;
    std::vector<int> stages;
    bool sawTitleScreenLoading = false;
    ASSERT_TRUE(Tick([&] {
        if (captions.empty() || captions.back() != TitleScreen::m_loadString)
            captions.push_back(TitleScreen::m_loadString);
        if (stages.empty() || stages.back() != client().GetAssetLoader().GetAssets().GetLoadStage())
            stages.push_back(client().GetAssetLoader().GetAssets().GetLoadStage());
        sawTitleScreenLoading |= client().GetMainStates().GetMainState() == quellmark::STATE_TITLESCREEN_LOADING;
        return client().GetMainStates().GetMainState() == quellmark::STATE_TITLESCREEN;
    })) << "stage "
        << client().GetAssetLoader().GetAssets().GetLoadStage() << ": " << TitleScreen::m_loadString;
    EXPECT_TRUE(sawTitleScreenLoading);
    EXPECT_EQ(client().GetAssetLoader().GetAssets().GetLoadStage(), 15);
    // One stage a call at most: every stage was seen on its way.
    for (int stage = 0; stage <= 15; ++stage) {
        EXPECT_NE(std::find(stages.begin(), stages.end(), stage), stages.end()) << stage;
    }
    EXPECT_TRUE(std::is_sorted(stages.begin(), stages.end()));
    for (const char* text : {"Reading server config...", "Connecting to update server", "Loaded update list",
                             "Loaded fonts", "Loaded title screen", "Loaded sprites", "Loaded world map"}) {
        EXPECT_NE(std::find(captions.begin(), captions.end(), text), captions.end()) << text;
    }
    EXPECT_EQ(TitleScreen::m_loadPos, 100);

    // Fonts, graphics defaults, sprite sets and the script version are in.
    EXPECT_EQ(client().GetAssetLoader().GetAssets().GetFontMap().size(), 6u);
    ASSERT_TRUE(client().GetAssetLoader().GetAssets().GetFontB12());
    EXPECT_EQ(client().GetAssetLoader().GetAssets().GetGraphicsDefaults().GetGroup(1), 100);
    EXPECT_EQ(client().GetAssetLoader().GetAssets().GetGraphicsDefaults().GetGroup(11), 110);
    EXPECT_EQ(client().GetAssetLoader().GetAssets().GetSpriteSetsPresent(), 11);
    EXPECT_EQ(client().GetAssetLoader().GetAssets().GetScriptVersion(), 0x0102);
    // Sets B, C and D went to the overlays: two skulls, three prayers and
    // the two hint arrows, each 24 wide so "x - 12" centres it; sprite 0 of
    // the arrows is the coordinate hint's, its tip 28 rows down.
    const quellmark::OverheadMarkers::Sprites& overlays =
        client().GetSceneDraw().GetEntityOverlayDraw().GetMarkers().GetSprites();
    ASSERT_EQ(overlays.skulls.size(), 2u);
    ASSERT_EQ(overlays.prayers.size(), 3u);
    ASSERT_EQ(overlays.hintArrows.size(), 2u);
    for (const Array<quellmark::graphics::Pix32>* set : {&overlays.skulls, &overlays.prayers, &overlays.hintArrows})
        for (size_t i = 0; i < set->size(); ++i) EXPECT_EQ((*set)[i].m_fullWidth, 24) << i;
    EXPECT_EQ(overlays.hintArrows[0].m_fullHeight, 28);
    // The world map was made with its own copy of the map-scene sprites and
    // the three label fonts.
    const quellmark::worldmap::Worldmap* map = client().GetWorldmap();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->GetMapSceneSprites());
    EXPECT_GT(map->GetMapSceneSprites()->size(), 0u);
    ASSERT_EQ(map->GetLabelFonts().size(), 3u);
    EXPECT_EQ(map->GetLabelFonts().at(0), client().GetAssetLoader().GetAssets().GetFontMap().at(quellmark::Font::VERDANA_11));
    EXPECT_EQ(map->GetLabelFonts().at(2), client().GetAssetLoader().GetAssets().GetFontMap().at(quellmark::Font::VERDANA_15));
    // The word pack is built from the "huffman" group (every character an
    // 8-bit code in the fixture, a complete code).
    ASSERT_NE(client().GetAssetLoader().GetAssets().GetWordPack(), nullptr);
    EXPECT_TRUE(client().GetAssetLoader().GetAssets().GetWordPack()->Ready());
    ASSERT_NE(client().GetAssetLoader().GetAssets().GetArchive(8), nullptr);
    ASSERT_NE(client().GetAssetLoader().GetAssets().GetArchive(10), nullptr);
    EXPECT_EQ(TitleScreen::ReadyMax(*client().GetAssetLoader().GetAssets().GetArchive(8)),
              22);  // no "logo_speedrunning" in the fixture
    EXPECT_EQ(TitleScreen::Ready(*client().GetAssetLoader().GetAssets().GetArchive(10), *client().GetAssetLoader().GetAssets().GetArchive(8)),
              22);
    EXPECT_EQ(client().GetAssetLoader().GetAssets().GetArchive(16), nullptr);
    // The sound engine: the player runs the master mixer, which plays the
    // sound-effect mixer; the decimator keeps 22050 Hz.
    ASSERT_NE(client().GetSoundSystem().GetPcmPlayer(), nullptr);
    EXPECT_TRUE(client().GetSoundSystem().GetPcmPlayer()->IsRunning());
    EXPECT_EQ(quellmark::sound::PCMPlayer::m_frequency, 22050);
    EXPECT_TRUE(quellmark::sound::PCMPlayer::m_stereo);
    ASSERT_NE(client().GetSoundSystem().GetDecimator(), nullptr);
    EXPECT_TRUE(client().GetSoundSystem().GetDecimator()->IsIdentity());
    // Three MIDI players, none playing yet, handed to the music manager.
    for (const auto& player : client().GetSoundSystem().GetMidiPlayers()) {
        ASSERT_TRUE(player);
        EXPECT_FALSE(player->IsPlayingFile());
    }
    EXPECT_TRUE(quellmark::midi2::MidiManager::IsInitialised());

    // The config types read the config archive and their other archives.
    namespace cd = quellmark::configdecoder;
    EXPECT_EQ(cd::NpcType::m_pConfigClient, client().GetAssetLoader().GetAssets().GetArchive(2));
    EXPECT_EQ(cd::NpcType::m_pModels, client().GetAssetLoader().GetAssets().GetArchive(7));
    EXPECT_EQ(cd::SpotType::m_pModels, client().GetAssetLoader().GetAssets().GetArchive(7));
    EXPECT_EQ(cd::SeqType::m_pAnims, client().GetAssetLoader().GetAssets().GetArchive(0));
    EXPECT_EQ(cd::SeqType::m_pBases, client().GetAssetLoader().GetAssets().GetArchive(1));
    EXPECT_TRUE(cd::SeqType::IsInitComplete());
    EXPECT_EQ(cd::VarpType::m_pConfigClient, client().GetAssetLoader().GetAssets().GetArchive(2));
    EXPECT_EQ(cd::ParamType::m_pConfigClient, client().GetAssetLoader().GetAssets().GetArchive(2));
    EXPECT_EQ(cd::HeadbarType::m_pSprites, client().GetAssetLoader().GetAssets().GetArchive(8));
    EXPECT_EQ(cd::LocType::m_pConfigClient, client().GetAssetLoader().GetAssets().GetArchive(2));
    EXPECT_EQ(cd::LocType::m_pModels, client().GetAssetLoader().GetAssets().GetArchive(7));
    EXPECT_EQ(cd::LocType::m_lowMem, client().GetSettings().GetLowMem());
    EXPECT_EQ(cd::ObjType::m_pModels, client().GetAssetLoader().GetAssets().GetArchive(7));
    EXPECT_EQ(cd::ObjType::m_memServer, client().GetSettings().IsMembersWorld());
    // Client scripts read the script archive.
    ASSERT_NE(client().GetAssetLoader().GetClientScripts(), nullptr);
    EXPECT_EQ(quellmark::ClientScript::GetArchive(), client().GetAssetLoader().GetClientScripts());

    // A font by group id: built once from the metrics, then the same object.
    const int group = client().GetAssetLoader().GetAssets().GetArchive(13)->GetGroupId("b12_full");
    ASSERT_GE(group, 0);
    quellmark::jstring::PixfontGeneric& first = client().GetAssetLoader().GetFontFromGroupId(group);
    EXPECT_EQ(&client().GetAssetLoader().GetFontFromGroupId(group), &first);
    EXPECT_GT(first.CharWid(u'A'), 0);
    // A group that is not there gives the "p12_full" font of the map.
    EXPECT_EQ(&client().GetAssetLoader().GetFontFromGroupId(9999),
              client().GetAssetLoader().GetAssets().GetFontMap().at(quellmark::Font::P12_FULL).get());
}

// The run fixture's people through the client's own decoders: the identity
// kits with their models of primitive shapes, the wanderer's NPC type, its
// stand and walk sequences and their frames over one base, and its model's
// corners labelled for them.
TEST_F(ClientLoadTest, TheRunFixturesKitsNpcTypeAndSequencesDecode) {
    using namespace tvk::quellmark::configdecoder;
    namespace dash3d = tvk::quellmark::dash3d;
    namespace torvik3 = tvk::quellmark::torvik3;
    test::TestWorld world(Served());
    ASSERT_TRUE(world.IsRunning()) << world.Log();
    Start(world);
    ASSERT_TRUE(Tick([&] { return client().GetMainStates().GetMainState() == quellmark::STATE_TITLESCREEN; }));
    const std::pair<int, int> kits[] = {{0, 20}, {2, 22}, {3, 23}, {4, 24}, {5, 25}, {6, 26}};
    for (const auto& [kit, model] : kits) {
        const shared_ptr<IdkType> type = IdkType::List(kit);
        ASSERT_TRUE(type) << kit;
        EXPECT_EQ(type->m_bodyPart, kit);
        ASSERT_EQ(type->m_models.size(), 1u);
        EXPECT_EQ(type->m_models[0], model);
        ASSERT_TRUE(Tick([&] { return type->CheckModel(); }, 5000)) << kit;
        const shared_ptr<dash3d::ModelUnlit> piece = type->GetModelNoCheck();
        ASSERT_TRUE(piece) << kit;
        EXPECT_GT(static_cast<dash3d::ModelUnlitImpl&>(*piece).m_numFaces, 0) << kit;
    }
    const shared_ptr<NpcType> wanderer = NpcType::List(3);
    ASSERT_TRUE(wanderer);
    EXPECT_EQ(wanderer->m_name, "Wanderer");
    EXPECT_EQ(wanderer->m_readyAnim, 0);
    EXPECT_EQ(wanderer->m_walkForwardAnim, 1);
    const shared_ptr<SeqType> stand = SeqType::List(0), walk = SeqType::List(1);
    ASSERT_TRUE(stand && walk);
    ASSERT_EQ(walk->GetNumFrames(), 2);
    EXPECT_EQ(walk->GetFrameDelay(0), 8);
    EXPECT_EQ(stand->GetFrameDelay(1), 20);
    EXPECT_EQ(walk->m_frames[0], 10 << 16 | 2);
    EXPECT_EQ(walk->m_frames[1], 10 << 16 | 3);
    shared_ptr<dash3d::AnimFrameSet> frames;
    ASSERT_TRUE(Tick([&] { return (frames = SeqType::Get(10)) != nullptr; }, 5000));
    ASSERT_EQ(frames->GetNumFrames(), 4);
    for (int f = 0; f < 4; ++f) {
        ASSERT_NE(frames->GetFrame(f), nullptr) << f;
        EXPECT_EQ(frames->GetFrame(f)->GetBase()->GetId(), 300) << f;
    }
    EXPECT_GT(frames->GetFrame(2)->GetCount(), frames->GetFrame(0)->GetCount()) << "the walk moves, the rest pose not";
    // The robe moves with labels 1 and 2, the head and hat with label 2.
    torvik3::Cask* const models = client().GetAssetLoader().GetAssets().GetArchive(7);
    ASSERT_NE(models, nullptr);
    torvik3::CaskPacketPtr file;
    ASSERT_TRUE(Tick([&] {
        models->RequestDownload(30, 0);
        return models->GetFile(file, 30, 0) == torvik3::StatusReady() && file;
    }, 5000));
    const auto model = make_shared<dash3d::ModelUnlitImpl>(file->GetDataPtr(), file->GetSize(), 30);
    ASSERT_TRUE(model->m_vertexLabels);
    std::set<int32_t> labels((*model->m_vertexLabels).begin(), (*model->m_vertexLabels).end());
    EXPECT_EQ(labels, (std::set<int32_t> {1, 2}));
}

// Once the texture archive is in, the texture cache over it and the sprite
// archive is the 3-D rasterisers' provider: the run fixture's one texture
// builds from its sprite at 128 texels a side, in the device options' gamma.
TEST_F(ClientLoadTest, TheTextureStageInstallsTheTextureCache) {
    namespace dash3d = tvk::quellmark::dash3d;
    dash3d::Pix3D::SetTextures(nullptr);
    test::TestWorld world(Served());
    ASSERT_TRUE(world.IsRunning()) << world.Log();
    Start(world);
    ASSERT_TRUE(Tick([&] { return client().GetAssetLoader().GetAssets().GetLoadStage() >= 10; }));
    const shared_ptr<dash3d::TextureProvider> textures = dash3d::Pix3D::GetTextures();
    ASSERT_TRUE(textures);
    EXPECT_EQ(textures->GetTextureCount(), 1);
    EXPECT_FALSE(textures->GetTextureSmall(0));
    const shared_ptr<dash3d::Texture> texture = textures->GetTexture(0);
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->m_spriteIds.size(), 1u);
    EXPECT_EQ(texture->m_spriteIds[0], 130);
    EXPECT_EQ(texture->m_averageColour, 4516);
    shared_ptr<dash3d::TexturePixels> pixels;
    ASSERT_TRUE(Tick([&] {
        ErrorCapture errors(true);
        pixels = textures->GetTextureData(0, errors);
        EXPECT_TRUE(errors.Messages().empty());
        return pixels && !pixels->empty();
    }, 5000));
    ASSERT_EQ(pixels->size(), 128u * 128u);
    const quellmark::option::DeviceOptions* options = client().GetComputerSettings().GetDeviceOptions();
    const double gamma = options != nullptr ? double(options->GetGamma()) : 1.0;
    const uint32_t expected = math::MarrowColour::GammaCorrectQMRK(0xFF000000u | 0x6B4226u, gamma);
    EXPECT_EQ((*pixels)[0], expected);
    EXPECT_EQ((*pixels)[128u * 128u - 1], expected);
    // The archives go with the client, and the cache that reads them too.
    client().MainQuit();
    EXPECT_FALSE(dash3d::Pix3D::GetTextures());
}

// Once the sprite sets are in, the minimenu's click crosses are set E (the
// fixture's group 107: two 4 x 4 frames) and its header follows the game
// option.
TEST_F(ClientLoadTest, TheSpriteStageGivesTheMinimenuItsCrosses) {
    test::TestWorld world(Served());
    ASSERT_TRUE(world.IsRunning()) << world.Log();
    Start(world);
    ASSERT_TRUE(Tick([&] { return client().GetAssetLoader().GetAssets().GetLoadStage() >= 9; }));
    const quellmark::minimenu::Minimenu& menu = client().GetMinimenu();
    const std::shared_ptr<Array<quellmark::graphics::Pix32>>& crosses = menu.GetFeedbackSprites();
    ASSERT_TRUE(crosses);
    ASSERT_EQ(crosses->size(), 2u);
    EXPECT_EQ((*crosses)[0].m_width, 4);
    EXPECT_EQ(menu.GetFeedbackDuration(), 20);
    EXPECT_EQ(menu.GetTopPadding(), client().GetGameOptions().GetDrawMinimenuHeader() ? 3 : 1);
}

// The sprite stage installs set G (the fixture's group 110: two frames) as
// the images text draws inline, and shades the map scenes a little off their
// own colours through the first one's palette, which the set shares: each
// channel by one draw of light + channel - 30, light up to 40, channel up
// to 20.
TEST_F(ClientLoadTest, TheSpriteStageInstallsInlineImagesAndShadesTheMapScenes) {
    namespace jstring = quellmark::jstring;
    jstring::PixfontGeneric::m_inlineImages = nullptr;
    test::TestWorld world(Served());
    ASSERT_TRUE(world.IsRunning()) << world.Log();
    Start(world);
    ASSERT_TRUE(Tick([&] { return client().GetAssetLoader().GetAssets().GetLoadStage() >= 9; }));
    ASSERT_TRUE(jstring::PixfontGeneric::m_inlineImages);
    ASSERT_EQ(jstring::PixfontGeneric::m_inlineImages->size(), 2u);
    EXPECT_EQ((*jstring::PixfontGeneric::m_inlineImages)[0].m_width, 4);

    const quellmark::LoadedAssets& assets = client().GetAssetLoader().GetAssets();
    ASSERT_FALSE(assets.GetMapSceneSprites().empty());
    const Array<quellmark::graphics::Pix8> fresh = quellmark::graphics::pixloader::Makepix8Array(
        *assets.GetArchive(8), assets.GetGraphicsDefaults().GetGroup(3), 0);
    ASSERT_FALSE(fresh.empty());
    const quellmark::graphics::Pix8& shaded = assets.GetMapSceneSprites()[0];
    ASSERT_EQ(shaded.m_palette.size(), fresh[0].m_palette.size());
    const auto channel = [](uint32_t colour, int shift) { return int((colour >> shift) & 0xFF); };
    int delta[3] = {};
    for (int c = 0; c < 3; ++c)
        delta[c] = channel(shaded.m_palette[1], 16 - 8 * c) - channel(fresh[0].m_palette[1], 16 - 8 * c);
    for (int c = 0; c < 3; ++c) {
        EXPECT_GE(delta[c], -30);
        EXPECT_LE(delta[c], 30);
        for (int o = 0; o < 3; ++o) EXPECT_LE(std::abs(delta[c] - delta[o]), 20);
    }
    // The set's sprites share one palette: all of them take the shade.
    if (fresh.size() > 1) {
        EXPECT_EQ(assets.GetMapSceneSprites()[1].m_palette[1], shaded.m_palette[1]);
    }
}

TEST_F(ClientLoadTest, TheLoadingBoxShowsTheBarAndCaption) {
    test::TestWorld world(Served());
    ASSERT_TRUE(world.IsRunning());
    Start(world);
    ASSERT_TRUE(Tick([&] { return client().GetAssetLoader().GetAssets().GetLoadStage() >= 6; }));
    ASSERT_TRUE(client().GetAssetLoader().GetAssets().GetFontB12());

    constexpr int W = 765, H = 503;
    SharedArray<uint32_t> pixels(uint64_t(W) * H);
    for (uint64_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF203040;
    quellmark::graphics::VYRPix2D canvas;
    canvas.SetPixels(pixels, W, H);
    TitleScreen::m_loadPos = 40;
    TitleScreen::m_loadString = "Loaded fonts";
    TitleScreen::DrawLoading(canvas, *client().GetAssetLoader().GetAssets().GetFontB12(), 0);

    const int x = 202, y = TitleScreen::SY;
    auto rgb = [&](int px, int py) { return canvas.GetPixel(px, py) & 0xFFFFFF; };
    EXPECT_EQ(rgb(x + 28, y + 62), 0x8C1111u);   // outline corner
    EXPECT_EQ(rgb(x + 331, y + 95), 0x8C1111u);  // far corner of the outline
    EXPECT_EQ(rgb(x + 29, y + 63), 0u);          // inner black frame
    EXPECT_EQ(rgb(x + 30, y + 70), 0x8C1111u);   // the bar: 40 % is 120 pixels
    EXPECT_EQ(rgb(x + 149, y + 70), 0x8C1111u);
    EXPECT_EQ(rgb(x + 150, y + 70), 0u);         // then black to the end
    EXPECT_EQ(rgb(x + 329, y + 70), 0u);
    EXPECT_EQ(rgb(10, 10), 0x203040u);           // outside the box untouched
    // White ink of the title line above the box and of the caption on the bar.
    auto white = [&](int top, int bottom) {
        int n = 0;
        for (int py = top; py < bottom; ++py)
            for (int px = x; px < x + 360; ++px) n += rgb(px, py) == 0xFFFFFF;
        return n;
    };
    EXPECT_GT(white(y + 40, y + 58), 100);
    EXPECT_GT(white(y + 72, y + 90), 20);
    EXPECT_EQ(white(0, y + 30), 0);
}

TEST_F(ClientLoadTest, AWithheldGroupHoldsItsStageAndCaption) {
    // Group ids of the run command's fixture: 0 is "logo_qmrk" in the sprites
    // archive, 130 the sprite of its one texture, 50 "p11_full" in the fonts
    // archive.
    struct Case {
        const char* withheld;
        int stage;
        const char* caption;
        quellmark::MainState state;
    };
    const Case cases[] = {
        {"13/50", 5, "Loading fonts - 83%", quellmark::STATE_LOADING},
        {"8/0", 6, "Loading title screen - 95%", quellmark::STATE_LOADING},
        {"8/130", 10, "Loading textures - 0%", quellmark::STATE_TITLESCREEN_LOADING},
        {"19/0", 13, "Loading world map - 0%", quellmark::STATE_TITLESCREEN_LOADING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withheld);
        m_app.reset();
        m_app = std::make_unique<QuellClient>();
        test::TestWorld world(Served(), {"--withhold", c.withheld});
        ASSERT_TRUE(world.IsRunning());
        Start(world);
        ASSERT_TRUE(Tick([&] {
            return client().GetAssetLoader().GetAssets().GetLoadStage() == c.stage && TitleScreen::m_loadString == c.caption;
        })) << client().GetAssetLoader().GetAssets().GetLoadStage()
            << ": " << TitleScreen::m_loadString;
        // Held: many more ticks change nothing.
        for (int i = 0; i < 300; ++i) {
            client().MainLoop();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(client().GetAssetLoader().GetAssets().GetLoadStage(), c.stage);
        EXPECT_EQ(TitleScreen::m_loadString, c.caption);
        EXPECT_EQ(client().GetMainStates().GetMainState(), c.state);
        client().MainQuit();
        // The next case starts with an empty disk cache, so its withheld
        // group was not kept by this one.
        std::error_code ignored;
        std::filesystem::remove_all(quellmark::VovoVodur3Cache::GetDataDirectory().c_str(), ignored);
    }
}

// The config types hold the archives class-wide: once the client lets go of
// them (quitting, or destroyed without quitting) no type may still point at
// one, or the next lookup, or the next client's, reads freed memory.
TEST_F(ClientLoadTest, TheConfigTypesLetGoOfTheArchivesWithTheClient) {
    namespace cd = quellmark::configdecoder;
    for (const bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "MainQuit" : "destroyed");
        m_app.reset();
        m_app = std::make_unique<QuellClient>();
        test::TestWorld world(Served());
        ASSERT_TRUE(world.IsRunning());
        Start(world);
        ASSERT_TRUE(Tick([&] { return client().GetMainStates().GetMainState() == quellmark::STATE_TITLESCREEN; }));
        ASSERT_NE(cd::HitmarkType::m_pConfigClient, nullptr);
        if (quit) {
            client().MainQuit();
        } else {
            m_app.reset();
        }
        EXPECT_EQ(cd::NpcType::m_pConfigClient, nullptr);
        EXPECT_EQ(cd::NpcType::m_pModels, nullptr);
        EXPECT_EQ(cd::SeqType::m_pAnims, nullptr);
        EXPECT_EQ(cd::LocType::m_pConfigClient, nullptr);
        EXPECT_EQ(cd::ObjType::m_pModels, nullptr);
        EXPECT_EQ(cd::VarpType::m_pConfigClient, nullptr);
        EXPECT_EQ(cd::HitmarkType::m_pConfigClient, nullptr);
        EXPECT_EQ(cd::HeadbarType::m_pSprites, nullptr);
        // A lookup now decodes nothing rather than reading a freed archive.
        ASSERT_TRUE(cd::HitmarkType::List(0));
        ASSERT_TRUE(cd::NpcType::List(0));
        if (!m_app) m_app = std::make_unique<QuellClient>();
    }
}

TEST_F(ClientLoadTest, AReloadLoadsEverythingAgainFromStageZero) {
    test::TestWorld world(Served());
    ASSERT_TRUE(world.IsRunning());
    Start(world);
    ASSERT_TRUE(Tick([&] { return client().GetMainStates().GetMainState() == quellmark::STATE_TITLESCREEN; }));
    ASSERT_NE(client().GetAssetLoader().GetClassicStore().GetClanVarTypeList(), nullptr);
    ASSERT_NE(client().GetAssetLoader().GetClassicStore().GetClanSettingVarTypeList(), nullptr);
    ASSERT_NE(client().GetAssetLoader().GetClassicStore().GetDBTableIndexCache(), nullptr);
    EXPECT_EQ(client().GetAssetLoader().GetClassicStore().GetClanVarTypeList()->GetConfigGroup(), game::CaskConfigGroup::VARCLANTYPE);
    ASSERT_NE(client().GetAssetLoader().GetClassicStore().GetResourceProvider(), nullptr);
    ASSERT_NE(client().GetAccountData().GetClientVarValues(), nullptr);
    ASSERT_NE(client().GetAssetLoader().GetAssets().GetWordPack(), nullptr);
    const quellmark::vd2lib::CoordGrid tile(0, 5, 5);  // inside the build area
    client().GetEntityOverlays().CreateStaticOverlay(1, tile, quellmark::StaticEntityOverlayType::WALL);
    ASSERT_TRUE(client().GetEntityOverlays().AnyOverlaysOnTile(tile));
    quellmark::bgsound::m_soundlist.emplace_back();

    client().GetAssetLoader().ReloadConfigs();
    EXPECT_TRUE(quellmark::bgsound::m_soundlist.empty());
    EXPECT_EQ(client().GetAccountData().GetClientVarValues(), nullptr);
    EXPECT_EQ(client().GetMainStates().GetMainState(), quellmark::STATE_LOADING);
    EXPECT_EQ(client().GetAssetLoader().GetAssets().GetLoadStage(), 0);
    for (int id = 0; id < quellmark::LoadedAssets::ARCHIVE_COUNT; ++id)
        EXPECT_EQ(client().GetAssetLoader().GetAssets().GetArchive(id), nullptr) << id;
    EXPECT_EQ(quellmark::ClientScript::GetArchive(), nullptr);
    EXPECT_EQ(client().GetAssetLoader().GetClassicStore().GetClanVarTypeList(), nullptr);
    EXPECT_EQ(client().GetAssetLoader().GetClassicStore().GetDBTableIndexCache(), nullptr);
    EXPECT_EQ(quellmark::ScriptVarType::LOOKUP_MAP.size(), 0u);
    EXPECT_EQ(client().GetSoundSystem().GetPcmPlayer(), nullptr);
    EXPECT_FALSE(client().GetAssetLoader().GetAssets().GetFontB12());
    EXPECT_EQ(client().GetAssetLoader().GetAssets().GetFontMap().size(), 6u);  // kept until stage 5 loads it again
    EXPECT_EQ(client().GetAssetLoader().GetAssets().GetSpriteSetsPresent(), 0);
    EXPECT_EQ(client().GetAssetLoader().GetAssets().GetWordPack(), nullptr);
    EXPECT_FALSE(client().GetEntityOverlays().AnyOverlaysOnTile(tile));
    ASSERT_NE(client().GetAssetLoader().GetClassicStore().GetCaskLoader(), nullptr);
    ASSERT_NE(client().GetAssetLoader().GetClassicStore().GetResourceProvider(), nullptr);

    client().MainLoop();
    EXPECT_EQ(TitleScreen::m_loadString, "Starting game engine...");
    std::vector<int> stages;
    ASSERT_TRUE(Tick([&] {
        if (stages.empty() || stages.back() != client().GetAssetLoader().GetAssets().GetLoadStage())
            stages.push_back(client().GetAssetLoader().GetAssets().GetLoadStage());
        return client().GetMainStates().GetMainState() == quellmark::STATE_TITLESCREEN;
    })) << "stage "
        << client().GetAssetLoader().GetAssets().GetLoadStage() << ": " << TitleScreen::m_loadString;
    // Stage 1 passed with the first tick above; the title-screen wait (6) too.
    for (int stage = 2; stage <= 15; ++stage) {
        EXPECT_NE(std::find(stages.begin(), stages.end(), stage), stages.end()) << stage;
    }
    EXPECT_EQ(client().GetAssetLoader().GetAssets().GetSpriteSetsPresent(), 11);
    EXPECT_NE(client().GetAssetLoader().GetAssets().GetWordPack(), nullptr);
    EXPECT_TRUE(client().GetAssetLoader().GetAssets().GetFontB12());
    EXPECT_NE(client().GetAssetLoader().GetClassicStore().GetClanVarTypeList(), nullptr);
    EXPECT_NE(client().GetAccountData().GetClientVarValues(), nullptr);
    EXPECT_NE(quellmark::ScriptVarType::GetByID(36), nullptr);
    EXPECT_NE(client().GetAssetLoader().GetClassicStore().GetDBTableIndexCache(), nullptr);
}

// A cache folder that cannot be used, at the start and at a reload, ends the
// client through the application's orderly stop: one ERROR line that
// names the folder and gives the system's reason, the stop asked for with
// exit code -1, and no tick after it begins anything (no loading stage runs
// without a loader). A file stands where the folder should be.
class CacheFolderBlocked : public ClientLoadTest {
protected:
    void SetUp() override {
        ClientLoadTest::SetUp();
        // The stop is asked for on the thread that owns the application,
        // where it takes effect at once.
        this_thread::SetMainThread(true);
        BaseApp::SetAppInstance(m_app.get());
        m_app->SetAppRunning(true);
    }
    void TearDown() override {
        BaseApp::SetAppInstance(nullptr);
        ClientLoadTest::TearDown();
    }
    static void Block(const std::string& folder) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ignored);
        std::ofstream(folder) << "x";
    }
    void ExpectAnOrderlyEnd(const test::LogCapture& log, const std::string& folder) {
        EXPECT_FALSE(m_app->GetAppRunning());
        EXPECT_EQ(m_app->GetExitCode(), -1);
        EXPECT_TRUE(client().GetMainStates().IsEnding());
        EXPECT_EQ(log.Count("[ERROR]["), 1u);
        EXPECT_EQ(log.Count("Couldn't set up CaskLocalloader. Quitting... (Error initializing remote loader: the cache "
                            "folder " + folder + " cannot be used: Not a directory)"),
                  1u);
        // Later ticks begin nothing and say nothing more.
        const quellmark::MainState state = client().GetMainStates().GetMainState();
        for (int i = 0; i < 50; ++i) client().MainLoop();
        EXPECT_EQ(client().GetMainStates().GetMainState(), state);
        EXPECT_EQ(client().GetAssetLoader().GetAssets().GetLoadStage(), 0);
        EXPECT_EQ(log.Count("[ERROR]["), 1u);
    }
};

TEST_F(CacheFolderBlocked, AtTheStartTheClientEndsInOrder) {
    test::TestWorld world(Served());
    ASSERT_TRUE(world.IsRunning());
    Start(world);
    // Made by the client's start, before the configuration is fetched.
    const std::string folder = quellmark::VovoVodur3Cache::GetDataDirectory().c_str();
    Block(folder);
    test::LogCapture log;
    ASSERT_TRUE(Tick([&] { return client().GetMainStates().IsEnding(); }));
    EXPECT_EQ(client().GetMainStates().GetMainState(), quellmark::STATE_FETCH_CONFIG);
    EXPECT_EQ(client().GetAssetLoader().GetClassicStore().GetCaskLoader(), nullptr);
    ExpectAnOrderlyEnd(log, folder);
    std::error_code ignored;
    std::filesystem::remove(folder, ignored);
}

TEST_F(CacheFolderBlocked, AtAReloadTheClientEndsInOrder) {
    test::TestWorld world(Served());
    ASSERT_TRUE(world.IsRunning());
    Start(world);
    ASSERT_TRUE(Tick([&] { return client().GetMainStates().GetMainState() == quellmark::STATE_TITLESCREEN; }));
    // The new world's cache folder cannot be made: a file stands in its place.
    const std::string folder = std::string(quellmark::VovoVodur3Cache::GetDataDirectory().c_str()) + "-blocked";
    Block(folder);
    client().GetConfigDocument().SetCacheDirSuffix("blocked");
    test::LogCapture log;
    client().GetAssetLoader().ReloadConfigs();
    EXPECT_EQ(client().GetMainStates().GetMainState(), quellmark::STATE_LOADING);
    ExpectAnOrderlyEnd(log, folder);
    std::error_code ignored;
    std::filesystem::remove(folder, ignored);
}

}  // namespace
}  // namespace tvk
