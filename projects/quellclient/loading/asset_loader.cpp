// The loading stages: one stage's work per call, never waiting on an asset.
// A stage whose assets are not in yet updates the loading caption and bar
// and returns; the next tick asks again.
#include "quellclient/loading/asset_loader.h"

#include <cstdlib>
#include <string>

#include "core/assert.h"
#include "logger/logger.h"
#include "math/random/random.h"
#include "quellclient/client/client.h"
#include "quellclient/clientvars/client_var_values.h"
#include "quellclient/fonts/font_loader.h"
#include "quellclient/loading/defaults_group.h"
#include "quellclient/options/device_options.h"
#include "quellclient/script/client_script.h"
#include "quellclient/titlescreen/game_world.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellclient/worldmap/worldmap.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/torvik3/cask/cask_loader.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/texture/texture_cache.h"
#include "quellmark/torvik3/graphics/sprites/pixloader.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/torvik3/midi2/midi_player.h"
#include "quellmark/torvik3/midi2/miditask/midi_manager.h"
#include "quellmark/torvik3/sound/decimator.h"
#include "quellmark/torvik3/sound/mixer.h"
#include "quellmark/torvik3/sound/pcm_player.h"
#include "quellmark/torvik3/sound/sound_threads.h"
#include "quellmark/vd2lib/configdecoder/db_types.h"
#include "quellmark/vd2lib/configdecoder/enum_type.h"
#include "quellmark/vd2lib/configdecoder/flo_type.h"
#include "quellmark/vd2lib/configdecoder/flu_type.h"
#include "quellmark/vd2lib/configdecoder/headbar_type.h"
#include "quellmark/vd2lib/configdecoder/hitmark_type.h"
#include "quellmark/vd2lib/configdecoder/idk_type.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/inv_type.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/map_element_type.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/param_type.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"
#include "quellmark/vd2lib/configdecoder/spot_type.h"
#include "quellmark/vd2lib/configdecoder/struct_type.h"
#include "quellmark/vd2lib/configdecoder/var_bit_type.h"
#include "quellmark/vd2lib/configdecoder/varc_type.h"
#include "quellmark/vd2lib/configdecoder/varp_type.h"

namespace tvk::quellmark {

using torvik3::Cask;
using torvik3::CaskArchiveId;

namespace {

void Show(const std::string& text, int position) {
    TitleScreen::m_loadString = text;
    TitleScreen::m_loadPos = position;
}

void ShowPercent(const char* text, int percent, int position) {
    Show(std::string(text) + std::to_string(percent) + "%", position);
}

struct ArchiveToOpen {
    int32_t id;
    bool discardPacked;
    bool discardUnpacked;
    bool optional;
};

// Archives 0 to 15, then 17 to 21 (16 is not used); 21 may be absent.
constexpr ArchiveToOpen ARCHIVES[] = {{0, false, true, false},  {1, false, true, false},  {2, true, false, false},
                                      {3, false, true, false},  {4, false, true, false},  {5, true, true, false},
                                      {6, true, true, false},   {7, false, true, false},  {8, false, true, false},
                                      {9, false, true, false},  {10, false, true, false}, {11, false, true, false},
                                      {12, false, true, false}, {13, true, false, false}, {14, false, true, false},
                                      {15, false, true, false}, {17, true, true, false},  {18, false, true, false},
                                      {19, false, true, false}, {20, false, true, false}, {21, false, true, true}};

const char* const PRECACHE_LABELS[][2] = {
    {"0", "Animations"},       {"1", "Skeletons"},      {"4", "Sound FX"},   {"5", "Maps"},
    {"6", "Music Tracks"},     {"7", "Models"},         {"8", "Sprites"},    {"11", "Music Jingles"},
    {"14", "Music Samples"},   {"15", "Music Patches"}, {"18", "World Map"}, {"19", "World Map Geography"},
    {"20", "World Map Ground"}};

bool IsComplete(Cask* archive) {
    return archive != nullptr && archive->RequestFullDownload() == torvik3::StatusReady();
}

}  // namespace

void AssetLoader::AddPrecacheCASK(Cask*, const std::string&) {}

jstring::PixfontGeneric& AssetLoader::GetFontFromGroupId(int groupId) {
    jstring::PixfontGeneric* font = FindFontFromGroupId(groupId);
    TVK_ASSERT_MSG(font != nullptr, "fonts are loaded before text is measured");
    return *font;
}

jstring::PixfontGeneric* AssetLoader::FindFontFromGroupId(int groupId) {
    const auto found = m_assets.m_groupIdFonts.find(int64_t(groupId));
    if (found != m_assets.m_groupIdFonts.end()) return &found->second;
    torvik3::CaskPacketPtr file;
    if (m_assets.m_archives[13] != nullptr &&
        m_assets.m_archives[13]->GetFile(file, groupId, 0) == torvik3::StatusReady() && file) {
        // The metrics alone: a font for measuring text, not for drawing it.
        const uint8_t* begin = file->GetDataPtr() + file->GetPos();
        const uint8_t* end = file->GetDataPtr() + file->GetSize();
        jstring::PixfontGeneric font(Array<uint8_t>(begin, end), Array<int32_t>(), Array<int32_t>(), Array<int32_t>(),
                                     Array<int32_t>(), SharedArray<uint32_t>(), jstring::PixfontGeneric::Glyphs());
        return &m_assets.m_groupIdFonts.emplace(int64_t(groupId), std::move(font)).first->second;
    }
    return m_assets.m_fontMap[Font::P12_FULL].get();
}

Cask* AssetLoader::OpenCask(CaskArchiveId id, bool discardPacked, bool discardUnpacked, bool prefetchAll,
                            bool optional) {
    if (!m_classicStore.m_caskLoader) return nullptr;
    Error error;
    shared_ptr<Cask>& archive =
        m_classicStore.m_caskLoader->OpenCask(id, discardPacked, discardUnpacked, prefetchAll, optional, &error);
    if (error.IsError())
        LOG_INFO("Failed to open archive %u, error %s", unsigned(int32_t(id)), error.GetErrorString().c_str());
    return archive.get();
}

int AssetLoader::GetIndexProgress() {
    auto percent = [this](int id) {
        const Cask* archive = m_assets.m_archives[size_t(id)];
        // An optional archive that is absent holds nothing to wait for.
        if (archive == nullptr) return id == 21 ? 100 : 0;
        return archive->GetIndexPercentage();
    };
    int sum = percent(0) / 25 + percent(1) / 25 + percent(5) / 25;
    for (int id : {2, 3, 6, 8, 9, 10, 11, 12, 13, 14, 15}) sum += percent(id) / 50;
    sum += percent(4) * 6 / 100 + percent(7) * 55 / 100;
    for (int id : {18, 19, 20, 21}) sum += percent(id) / 100;
    // Every group of the defaults archive downloaded (asked for when not).
    Cask* defaults = m_assets.m_archives[17];
    if (defaults != nullptr && defaults->GetIndexIsReady() && IsComplete(defaults)) sum += 1;
    return sum;
}

bool AssetLoader::LoadSpriteSets() {
    Cask* sprites = m_assets.m_archives[8];
    if (sprites == nullptr) return false;
    using namespace graphics::pixloader;
    const defaults::GraphicsDefaults& d = m_assets.m_graphicsDefaults;
    int present = 0;
    // A set counts once it was in before this call; one loaded now counts
    // from the next call on, so the percentage never runs ahead.
    auto set8 = [&](Array<graphics::Pix8>& set, int value) {
        if (!set.empty()) {
            ++present;
        } else if (d.GetGroup(value) >= 0) {
            set = Makepix8Array(*sprites, d.GetGroup(value), 0);
        }
    };
    auto set32 = [&](Array<graphics::Pix32>& set, int value) {
        if (!set.empty()) {
            ++present;
        } else if (d.GetGroup(value) >= 0) {
            set = Makepix32Array(*sprites, d.GetGroup(value), 0);
        }
    };
    // A set held shared with its user; `make` loads it from a group.
    auto sharedSet = [&](auto& set, int value, auto make) {
        if (set && !set->empty()) {
            ++present;
        } else if (d.GetGroup(value) >= 0) {
            set = make(d.GetGroup(value));
        }
    };
    auto single32 = [&](shared_ptr<graphics::Pix32>& sprite, int value) {
        if (sprite) {
            ++present;
        } else if (d.GetGroup(value) >= 0) {
            sprite = Makepix32(*sprites, d.GetGroup(value), 0);
        }
    };
    set8(m_assets.m_spriteSetA, 3);
    set32(m_assets.m_spriteSetB, 4);
    set32(m_assets.m_spriteSetC, 5);
    set32(m_assets.m_spriteSetD, 6);
    sharedSet(m_assets.m_spriteSetE, 8, [&](int group) {
        return std::make_shared<Array<graphics::Pix32>>(Makepix32Array(*sprites, group, 0));
    });
    set8(m_assets.m_spriteSetF, 10);
    sharedSet(m_assets.m_spriteSetG, 11,
              [&](int group) { return make_shared<Array<graphics::Pix8>>(Makepix8Array(*sprites, group, 0)); });
    // The minimap's own four, held here for it.
    single32(m_assets.m_minimapSprite1, 1);
    single32(m_assets.m_minimapSprite2, 2);
    set32(m_assets.m_minimapSprites7, 7);
    set32(m_assets.m_minimapSprites9, 9);
    m_assets.m_spriteSetsPresent = present;
    return present > 10;
}

void AssetLoader::GiveMinimapItsSprites() {
    minimap::Minimap& minimap = m_client.GetMinimap();
    minimap.SetMapSceneSprites(&m_assets.m_spriteSetA);
    minimap.SetCompass(m_assets.m_minimapSprite1);
    // The edge arrow turns about its full box.
    minimap.SetMapEdgeArrow(m_assets.m_minimapSprite2 ? m_assets.m_minimapSprite2->CopyUntrim() : nullptr);
    const auto shared = [](const Array<graphics::Pix32>& set) {
        std::vector<shared_ptr<graphics::Pix32>> sprites;
        for (size_t i = 0; i < set.size(); ++i) sprites.push_back(set[i].Copy());
        return sprites;
    };
    minimap.SetMapMarkerSprites(shared(m_assets.m_minimapSprites7));
    minimap.SetMapDotSprites(shared(m_assets.m_minimapSprites9));
    minimap.SetDotFont(m_assets.m_fontP11);
    minimap.SetDotStyles();
}

// Each load shades the map scenes anew, a little off their own colours,
// through the first one's palette, which the whole set shares.
void AssetLoader::TintMapScenes() {
    if (m_assets.m_spriteSetA.empty()) return;
    const int red = math::g_Rand.Rand(21);
    const int green = math::g_Rand.Rand(21);
    const int blue = math::g_Rand.Rand(21);
    const int light = math::g_Rand.Rand(41);
    m_assets.m_spriteSetA[0].RgbAdjust(light + red - 30, light + green - 30, light + blue - 30);
}

// Sets B, C and D are the skulls, the prayers and the hint arrows drawn
// over players and NPCs; the overlays get copies of their own, so a reload
// that drops the sets leaves the last frame's markers intact.
void AssetLoader::GiveOverlaysTheirSprites() {
    const auto copy = [](const Array<graphics::Pix32>& set) {
        Array<graphics::Pix32> out(set.size());
        for (size_t i = 0; i < set.size(); ++i) out[i] = std::move(*set[i].Copy());
        return out;
    };
    m_client.GetSceneDraw().GetEntityOverlayDraw().GetMarkers().SetSprites(
        {copy(m_assets.m_spriteSetB), copy(m_assets.m_spriteSetC), copy(m_assets.m_spriteSetD)});
}

// The click crosses of the minimenu are sprite set E, the yellow frames
// first and then the red; the header follows its game option.
void AssetLoader::GiveMinimenuItsSprites() {
    minimenu::Minimenu& menu = m_client.GetMinimenu();
    menu.SetFeedbackSprites(m_assets.m_spriteSetE);
    menu.SetDrawHeader(m_client.GetGameOptions().GetDrawMinimenuHeader());
}

// The classic config types learn their archives in the order the loading
// stage has always used (later types join the order where they belong);
// records are read only when first listed.
void AssetLoader::InitConfigTypes() {
    using namespace configdecoder;
    Cask* const config = m_assets.GetArchive(2);
    Cask* const models = m_assets.GetArchive(7);
    FloType::Init(config);
    FluType::Init(config);
    IdkType::Init(config, models);
    LocType::Init(config, models, m_client.GetSettings().GetLowMem());
    NpcType::Init(config, models);
    StructType::Init(config);
    // The stack-count font is not loaded yet at this stage.
    ObjType::Init(config, models, m_client.GetSettings().IsMembersWorld(), nullptr);
    SeqType::Init(config, m_assets.GetArchive(0), m_assets.GetArchive(1));
    SpotType::Init(config, models);
    VarBitType::Init(config);
    VarpType::Init(config);
    vd2lib::IfType::Init(m_assets.GetArchive(3), models, m_assets.GetArchive(8), m_assets.GetArchive(13));
    InvType::Init(config);
    EnumType::Init(config);
    VarcType::Init(config);
    VeccType::Init(config);
    ParamType::Init(config);
    DBRowType::Init(config);
    DBTableType::Init(config);
}

// The sprite-backed types, after the variable stores.
void AssetLoader::InitLateConfigTypes() {
    using namespace configdecoder;
    HitmarkType::Init(m_assets.GetArchive(2), m_assets.GetArchive(8), m_assets.GetArchive(13));
    HeadbarType::Init(m_assets.GetArchive(2), m_assets.GetArchive(8));
    MapElementType::Init(m_assets.GetArchive(2), m_assets.GetArchive(8));
}

// The config types keep the archives class-wide, past this client: with the
// archives gone they learn that there are none, so that no later lookup (nor
// a later client's) reads an archive that no longer exists.
void AssetLoader::DropArchives() {
    // The open interfaces' components go while what they were made from is
    // still there; left open, they would outlive this client and be
    // destroyed by whoever opens or closes their group next.
    for (int32_t g = 0; g < vd2lib::IfType::GetGroupCount(); ++g) vd2lib::IfType::CloseInterface(g);
    // The texture cache builds its pixels from the sprite archive.
    dash3d::Pix3D::SetTextures(nullptr);
    m_assets.m_textureCache = nullptr;
    m_assets.m_archives.fill(nullptr);
    InitConfigTypes();
    InitLateConfigTypes();
}

void AssetLoader::MainLoad() {
    switch (m_assets.m_loadStage) {
        case 0:
            Show("Starting game engine...", 5);
            m_assets.m_loadStage = 1;
            break;
        case 1:
            Show("Prepared visibility map", 10);
            m_assets.m_loadStage = 2;
            break;
        case 2:
            for (const ArchiveToOpen& a : ARCHIVES) {
                // Every group is queued once the index is in: the data
                // download prompt is always taken as accepted here.
                m_assets.m_archives[size_t(a.id)] =
                    OpenCask(CaskArchiveId(a.id), a.discardPacked, a.discardUnpacked, true, a.optional);
            }
            ClientScript::SetArchive(GetClientScripts());
            Show("Connecting to update server", 20);
            m_assets.m_loadStage = 3;
            break;
        case 3: {
            const int sum = GetIndexProgress();
            if (sum == 0) break;
            if (sum < 100) {
                ShowPercent("Checking for updates - ", sum, 30);
                break;
            }
            for (const auto& label : PRECACHE_LABELS)
                AddPrecacheCASK(m_assets.m_archives[size_t(std::atoi(label[0]))], label[1]);
            torvik3::CaskPacketPtr file;
            if (m_assets.m_archives[17] != nullptr &&
                m_assets.m_archives[17]->GetFile(file, int32_t(defaults::DefaultsGroup::GRAPHICS), 0) ==
                    torvik3::StatusReady() &&
                file) {
                m_assets.m_graphicsDefaults.Decode(file->GetDataPtr() + file->GetPos(),
                                                   size_t(file->GetSize() - file->GetPos()));
            }
            Show("Loaded update list", 30);
            m_assets.m_loadStage = 4;
            break;
        }
        case 4:
            m_client.GetSoundSystem().Init(m_client.GetSettings().m_lowMem);
            Show("Prepared sound engine", 35);
            m_assets.m_fontLoader = std::make_unique<FontLoader>(m_assets.m_archives[8], m_assets.m_archives[13]);
            m_assets.m_loadStage = 5;
            break;
        case 5:
            m_assets.m_fontMap = m_assets.m_fontLoader->LoadFonts(AllFonts);
            if (m_assets.m_fontMap.size() < AllFonts.size()) {
                ShowPercent("Loading fonts - ", int(m_assets.m_fontMap.size() * 100 / AllFonts.size()), 40);
                break;
            }
            m_assets.m_fontP11 = m_assets.m_fontMap[Font::P11_FULL];
            m_assets.m_fontP12 = m_assets.m_fontMap[Font::P12_FULL];
            m_assets.m_fontB12 = m_assets.m_fontMap[Font::B12_FULL];
            m_assets.m_fontVerdana11 = m_assets.m_fontMap[Font::VERDANA_11];
            m_client.GetMinimenu().SetFont(m_assets.m_fontB12.get());
            Show("Loaded fonts", 40);
            m_assets.m_loadStage = 6;
            break;
        case 6: {
            if (m_assets.m_archives[10] == nullptr || m_assets.m_archives[8] == nullptr) break;
            const int ready = TitleScreen::Ready(*m_assets.m_archives[10], *m_assets.m_archives[8]);
            const int max = TitleScreen::ReadyMax(*m_assets.m_archives[8]);
            if (ready < max) {
                ShowPercent("Loading title screen - ", ready * 100 / max, 50);
                break;
            }
            Show("Loaded title screen", 50);
            m_client.GetMainStates().SetMainState(STATE_TITLESCREEN_LOADING);
            m_assets.m_loadStage = 7;
            break;
        }
        case 7:
            if (!IsComplete(m_assets.m_archives[2])) {
                ShowPercent("Loading config - ",
                            m_assets.m_archives[2] ? m_assets.m_archives[2]->GetDataPercent() / 5 : 0, 60);
                break;
            }
            if (m_assets.m_archives[21] != nullptr) (void)m_assets.m_archives[21]->RequestFullDownload();
            InitConfigTypes();
            game::BaseVarType::Initialise();
            ScriptVarType::Initialise();
            m_classicStore.m_dbTableIndexCache = std::make_unique<DBTableIndexCache>(m_assets.m_archives[21]);
            if (m_classicStore.m_resourceProvider) {
                m_classicStore.m_clanSettingVarTypeList = std::make_unique<configdecoder::QuellmarkVarTypeList>(
                    m_client.GetConfigDocument().m_modeGame, game::CaskConfigGroup::VARCLANSETTINGTYPE,
                    m_client.GetSettings().m_language, *m_classicStore.m_resourceProvider, m_assets.m_archives[2]);
                m_classicStore.m_clanVarTypeList = std::make_unique<configdecoder::QuellmarkVarTypeList>(
                    m_client.GetConfigDocument().m_modeGame, game::CaskConfigGroup::VARCLANTYPE,
                    m_client.GetSettings().m_language, *m_classicStore.m_resourceProvider, m_assets.m_archives[2]);
            }
            if (m_assets.m_archives[2] != nullptr) {
                m_client.GetAccountData().m_clientVarValues = std::make_unique<ClientVarValues>(
                    ClientVarDefinitions::FromConfigArchive(*m_assets.m_archives[2]),
                    constants::ContentModeInternalName(m_client.GetSettings().m_contentMode));
            }
            InitLateConfigTypes();
            Show("Loaded config", 60);
            m_assets.m_loadStage = 8;
            break;
        case 8:
            if (!LoadSpriteSets()) {
                ShowPercent("Loading sprites - ", m_assets.m_spriteSetsPresent * 100 / 11, 70);
                break;
            }
            GiveMinimapItsSprites();
            // Set G holds the images that text draws inline.
            jstring::PixfontGeneric::m_inlineImages = m_assets.m_spriteSetG;
            TintMapScenes();
            GiveMinimenuItsSprites();
            GiveOverlaysTheirSprites();
            Show("Loaded sprites", 70);
            m_assets.m_loadStage = 9;
            break;
        case 9:
            if (!IsComplete(m_assets.m_archives[9])) {
                Show("Loading textures - 0%", 90);
                break;
            }
            if (m_assets.m_archives[SPRITE_ARCHIVE] != nullptr) {
                const option::DeviceOptions* options = m_client.GetComputerSettings().GetDeviceOptions();
                // Without device options the textures keep their own shades.
                const double gamma = options != nullptr ? double(options->GetGamma()) : 1.0;
                const int size = m_client.GetSettings().GetLowMem() ? 64 : 128;
                m_assets.m_textureCache = make_shared<dash3d::TextureCache>(
                    *m_assets.m_archives[9], *m_assets.m_archives[SPRITE_ARCHIVE], TEXTURE_CACHE_CAPACITY, gamma, size);
                dash3d::Pix3D::SetTextures(m_assets.m_textureCache);
                dash3d::Pix3D::InitColourTable(gamma);
            }
            m_assets.m_loadStage = 10;
            break;
        case 10: {
            // The textures' sprites arrive with the sprite archive's groups;
            // textures that name no sprite at all leave nothing to wait for.
            const shared_ptr<dash3d::TextureCache>& textures = m_assets.m_textureCache;
            if (textures && textures->GetTextureImageCount() > 0) {
                const int percent = textures->RequestTextureImageDownloadPercent();
                if (percent <= 99) {
                    ShowPercent("Loading textures - ", percent, 90);
                    break;
                }
            }
            // The version-7 engine's materials are made from the same
            // definitions, on the logic thread that owns the material source
            // (a loader driven from elsewhere, as in some tests, leaves them).
            QuellRenderCore_Impl* core = QuellRenderCore_Impl::GetCore();
            if (core != nullptr && core->IsLogicThread() && m_assets.m_archives[9] != nullptr) {
                QuellRenderCore_LogicThread_Heptar& heptar = *core;
                heptar.SetMaterials(*m_assets.m_archives[9]);
            }
            Show("Loaded textures", 90);
            m_assets.m_loadStage = 11;
            break;
        }
        case 11: {
            if (m_assets.m_archives[10] == nullptr || !m_assets.m_archives[10]->RequestDownload("huffman", "")) {
                Show("Loading wordpack - 0%", 94);
                break;
            }
            torvik3::CaskPacketPtr file;
            if (m_assets.m_archives[10]->GetFile(file, "huffman", "") == torvik3::StatusReady() && file) {
                // The code table from the file's bytes; a table that does
                // not decode leaves a word pack that reports not ready.
                const uint64_t size = file->GetSize() - file->GetPos();
                BucketPacket table(file->GetDataPtr() + file->GetPos(), size);
                m_assets.m_wordPack = std::make_unique<game::WordPack>(table);
            }
            Show("Loaded wordpack", 94);
            m_assets.m_loadStage = 12;
            break;
        }
        case 12: {
            if (!IsComplete(m_assets.m_archives[3])) {
                ShowPercent("Loading interfaces - ",
                            m_assets.m_archives[3] ? m_assets.m_archives[3]->GetDataPercent() * 4 / 5 : 0, 96);
                break;
            }
            if (!IsComplete(m_assets.m_archives[12])) {
                ShowPercent("Loading interfaces - ",
                            80 + (m_assets.m_archives[12] ? m_assets.m_archives[12]->GetDataPercent() / 6 : 0), 96);
                break;
            }
            if (!IsComplete(m_assets.m_archives[13])) {
                ShowPercent("Loading interfaces - ",
                            96 + (m_assets.m_archives[13] ? m_assets.m_archives[13]->GetDataPercent() / 50 : 0), 96);
                break;
            }
            torvik3::CaskPacketPtr version;
            if (m_assets.m_archives[12]->GetDoesFileExist("version.dat", "") &&
                m_assets.m_archives[12]->GetFile(version, "version.dat", "") == torvik3::StatusReady() && version) {
                const int value = version->g2();
                if (version->Ok()) m_assets.m_scriptVersion = value;
            }
            Show("Loaded interfaces", 98);
            m_assets.m_loadStage = 13;
            break;
        }
        case 13:
            TitleScreen::m_loadPos = 100;
            if (m_assets.m_archives[19] == nullptr || !m_assets.m_archives[19]->RequestGroupDownload("details")) {
                ShowPercent(
                    "Loading world map - ",
                    m_assets.m_archives[19] ? m_assets.m_archives[19]->GetGroupLoadPercentage("details") / 10 : 0, 100);
                break;
            }
            if (m_client.GetWorldmap() == nullptr) {
                auto map = std::make_unique<worldmap::Worldmap>(m_client);
                // Every area's renderer is made with these, the first at Init.
                auto mapScenes = tvk::make_shared<Array<graphics::Pix8>>(m_assets.m_spriteSetA.size());
                for (size_t i = 0; i < m_assets.m_spriteSetA.size(); ++i)
                    (*mapScenes)[i] = std::move(*m_assets.m_spriteSetA[i].Copy());
                map->SetRendererResources(std::move(mapScenes), worldmap::Worldmap::LabelFonts(m_assets.m_fontMap));
                map->Init(m_assets.m_archives[19], m_assets.m_archives[18], m_assets.m_archives[20]);
                map->SetDefaultFont(m_assets.m_fontB12);
                m_client.SetWorldmap(std::move(map));
            }
            Show("Loaded world map", 100);
            m_assets.m_loadStage = 14;
            break;
        case 14: {
            // A player who has logged in before comes back to the world they
            // chose as default, or else to the one they were last on. Only the
            // live environment has a world list to look them up in.
            const option::DeviceOptions* options = m_client.GetComputerSettings().GetDeviceOptions();
            if (m_client.GetSettings().m_modeWhere == int32_t(ModeWhere::LIVE.id) && options != nullptr &&
                options->GetLastWorldId() != 0) {
                if (!GameWorld::ListFetch()) break;
                const GameWorld* world = GameWorld::GetByID(options->GetDefaultWorldId());
                if (world == nullptr) world = GameWorld::GetByID(options->GetLastWorldId());
                if (world != nullptr) TitleScreen::SwitchToWorld(*world);
            }
            m_assets.m_loadStage = 15;
            break;
        }
        default:
            break;
    }
    if (m_assets.m_loadStage == 15) m_client.GetMainStates().SetMainState(STATE_TITLESCREEN);
}

}  // namespace tvk::quellmark
