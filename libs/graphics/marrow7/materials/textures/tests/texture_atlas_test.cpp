// Texture atlases and their manager. Placement, rollback and the material
// limit on scratch atlases; uploads and settings records on the device
// (Mesa under Xvfb), read back with glGetTexImage against the fixture's
// texels; sharing, creation and destruction of atlases by the manager.
#include "graphics/marrow7/materials/textures/texture_atlas.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "cachegen/engine_texture_encoder.h"
#include "cachegen/material_record_encoder.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/materials/tests/texture_store_fixture.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/shaders/tests/program_draw_fixture.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

using cachegen::Bytes;
using graphicutils::TextureAtlasQuality;
using graphicutils::TextureAtlasUsage;

// Only the first texture entry is set; the others keep whatever a fresh MaterialInfo gives them.
// With the defaults (texture -1, size 0) the material has no texture of its own, which is how the
// tests add records that take no new region.
MaterialInfo Info(int32_t id, uint32_t size0 = 0, int32_t texture0 = -1) {
    MaterialInfo info;
    info.m_materialID = id;
    info.m_textureIDs[0] = texture0;
    info.m_textureSizes[0] = size0;
    return info;
}

// 32 x 32 slots of 16 pixels, gutter 2: a 64-pixel texture takes 8 x 8 slots.
TextureAtlasQuality SmallQuality() {
    // The atlas is 32 * 16 = 512 pixels a side, so it has room for 4 x 4 = 16 regions of 64-pixel
    // textures. A 1024-pixel texture is wider than the whole atlas and can't be placed in it,
    // which the rollback tests rely on.
    TextureAtlasQuality quality;
    quality.m_slotsPerSide = 32;
    return quality;
}

// The dummies are ordinary entries with ids -1 to -4: they take up textures, materials and
// settings records, so every count in these tests starts at 4. InUse leaves them out and turns
// true with the first material added on top.
TEST(TextureAtlasScratchTest, ANewAtlasHoldsTheFourDummiesAndIsInUseFromTheFifthMaterial) {
    TextureAtlas atlas(SmallQuality(), &TextureAtlasUsage::UNCOMPRESSED, false);
    EXPECT_EQ(atlas.GetTextureCount(), 4u);
    EXPECT_EQ(atlas.GetMaterialCount(), 4u);
    EXPECT_EQ(atlas.GetUsedSettingsSlotCount(), 4u);
    EXPECT_FALSE(atlas.InUse());
    for (int32_t id : {-1, -2, -3, -4}) EXPECT_TRUE(atlas.CheckContainsMaterial(id)) << id;
    ASSERT_TRUE(atlas.AddMaterials({Info(7)}));
    EXPECT_TRUE(atlas.InUse());
    // Present but unreferenced does not count as contained.
    EXPECT_FALSE(atlas.CheckContainsMaterial(7));
    // AddMaterials places a material and AddReference counts its users. Both are needed before
    // CheckContainsMaterial answers true; the dummies pass above without a reference from the
    // test.
    atlas.AddReference(Info(7));
    EXPECT_TRUE(atlas.CheckContainsMaterial(7));
    // A material without textures points at the dummies.
    std::array<uint16_t, 3> sizes{};
    // The dummies are 64 pixels each, so all three entries read 64 even though Info(7) gave a size
    // of 0.
    ASSERT_TRUE(atlas.GetTexturePixelSizes(sizes, 7));
    EXPECT_EQ(sizes, (std::array<uint16_t, 3>{64, 64, 64}));
}

// A material the atlas does not hold has no slots and no sizes: both
// lookups give zeros and false.
TEST(TextureAtlasScratchTest, AMaterialNotHeldGivesZeroSlotsAndSizes) {
    TextureAtlas atlas(SmallQuality(), &TextureAtlasUsage::UNCOMPRESSED, false);
    // The arrays start with nonzero values, so the zeros expected below show that a failed lookup
    // clears its output instead of leaving it as it was.
    std::array<uint32_t, 3> ids{1, 2, 3};
    std::array<uint16_t, 3> sizes{4, 5, 6};
    EXPECT_FALSE(atlas.GetTextureSlotIDs(ids, 99));
    EXPECT_FALSE(atlas.GetTexturePixelSizes(sizes, 99));
    EXPECT_EQ(ids, (std::array<uint32_t, 3>{0, 0, 0}));
    EXPECT_EQ(sizes, (std::array<uint16_t, 3>{0, 0, 0}));
}

// A material's settings record is given as its column and row among the 42
// records of a settings-texture row (the shaders scale them by the record's
// 3 by 4 texels); an unknown material gives the first, dummy record.
TEST(TextureAtlasScratchTest, TheSettingsSlotIsTheRecordsColumnAndRow) {
    TextureAtlas atlas(SmallQuality(), &TextureAtlasUsage::UNCOMPRESSED, false);
    // Fifty materials are enough to run past the first row: with the four dummies they fill slots
    // 4 to 53, and a row ends at slot 41.
    for (int32_t id = 100; id < 150; ++id) {
        const uint32_t before = atlas.GetUsedSettingsSlotCount();
        ASSERT_TRUE(atlas.AddMaterials({Info(id)}));
        ASSERT_EQ(atlas.GetUsedSettingsSlotCount(), before + 1) << id;  // slot 4 + (id - 100)
    }
    // Slot = 4 + (id - 100), column = slot % 42, row = slot / 42. Id 137 has slot 41, the last of
    // row 0; 138 has slot 42 and starts row 1; 149 has slot 53, which is column 11 of row 1.
    const struct {
        int32_t id;
        uint16_t column, row;
    } cases[] = {{100, 4, 0}, {137, 41, 0}, {138, 0, 1}, {149, 11, 1}};
    for (const auto& c : cases) {
        std::array<uint16_t, 2> xy{9, 9};
        EXPECT_TRUE(atlas.GetMaterialSettingsSlotXY(xy, uint32_t(c.id))) << c.id;
        EXPECT_EQ(xy, (std::array<uint16_t, 2>{c.column, c.row})) << c.id;
    }
    test::LogCapture log;
    std::array<uint16_t, 2> xy{9, 9};
    // The miss is reported three ways: false, column and row 0, and a log line. A caller that
    // ignores the result therefore reads the first dummy's record, not one outside the table.
    EXPECT_FALSE(atlas.GetMaterialSettingsSlotXY(xy, 7));
    EXPECT_EQ(xy, (std::array<uint16_t, 2>{0, 0}));
    EXPECT_TRUE(log.Contains("TextureAtlas: Warning - requested lookup of material 7 was not found in atlas!"));
}

// AddMaterials is all or nothing. Materials 1 and 2 fit by themselves, but the 1024-pixel texture
// of material 3 doesn't, so their textures, records and regions have to be given back before the
// call returns false.
TEST(TextureAtlasScratchTest, AListWhoseThirdMaterialDoesNotFitLeavesNoTraceOfTheFirstTwo) {
    TextureAtlas atlas(SmallQuality(), &TextureAtlasUsage::UNCOMPRESSED, false);
    EXPECT_FALSE(atlas.AddMaterials({Info(1, 64, 100), Info(2, 64, 101), Info(3, 1024, 102)}));
    EXPECT_EQ(atlas.GetTextureCount(), 4u);
    EXPECT_EQ(atlas.GetMaterialCount(), 4u);
    EXPECT_EQ(atlas.GetUsedSettingsSlotCount(), 4u);
    EXPECT_FALSE(atlas.InUse());
    // The freed regions take the same two textures again.
    ASSERT_TRUE(atlas.AddMaterials({Info(1, 64, 100), Info(2, 64, 101)}));
    // Four dummies plus textures 100 and 101.
    EXPECT_EQ(atlas.GetTextureCount(), 6u);
    std::array<uint32_t, 3> first{};
    std::array<uint32_t, 3> second{};
    ASSERT_TRUE(atlas.GetTextureSlotIDs(first, 1));
    ASSERT_TRUE(atlas.GetTextureSlotIDs(second, 2));
    // The two textures must not share a region, which could happen if the rollback had returned
    // the same space twice.
    EXPECT_NE(first[0], second[0]);
}

// Unlike AddMaterials, a failed CheckMaterialsFit does not go back to the earlier state: it leaves
// the atlas empty. The dummies go too, so the atlas can't serve materials without textures
// afterwards.
TEST(TextureAtlasScratchTest, AFailedFitTestEmptiesAScratchAtlasDummiesIncluded) {
    TextureAtlas atlas(SmallQuality(), &TextureAtlasUsage::UNCOMPRESSED, false);
    EXPECT_FALSE(atlas.CheckMaterialsFit({Info(1, 64, 100), Info(3, 1024, 102)}));
    EXPECT_EQ(atlas.GetTextureCount(), 0u);
    EXPECT_EQ(atlas.GetMaterialCount(), 0u);
    EXPECT_EQ(atlas.GetUsedSettingsSlotCount(), 0u);
}

TEST(TextureAtlasScratchTest, The1345thMaterialDoesNotFitEvenWithSlotsLeft) {
    TextureAtlas atlas(SmallQuality(), &TextureAtlasUsage::UNCOMPRESSED, false);
    MaterialInfoList list;
    // 1339 materials and the four dummies make 1343 records, one short of the limit. None has a
    // texture of its own, so it is the records that run out here, not the slots.
    for (int32_t id = 0; id < 1339; ++id) list.push_back(Info(id));
    ASSERT_TRUE(atlas.AddMaterials(list));
    ASSERT_TRUE(atlas.AddMaterials({Info(5000)}));  // the 1344th record
    // The limit follows from the settings texture: 128 texels across hold 42 records of 3, and 128
    // down hold 32 rows of 4, so 42 * 32 = 1344.
    EXPECT_EQ(atlas.GetUsedSettingsSlotCount(), 1344u);
    EXPECT_FALSE(atlas.AddMaterials({Info(5001)}));
    // The worst-case check does not count what the atlas already holds. This one is full, yet a
    // list of 3 passes; a list of 1344 is refused.
    EXPECT_FALSE(atlas.CheckMaterialsFitWorstCase(MaterialInfoList(1344)));
    EXPECT_TRUE(atlas.CheckMaterialsFitWorstCase(MaterialInfoList(3)));
}

TEST(TextureAtlasScratchTest, ReferencesCountPerMaterialAndRemovalWaitsForTheLast) {
    TextureAtlas atlas(SmallQuality(), &TextureAtlasUsage::UNCOMPRESSED, false);
    ASSERT_TRUE(atlas.AddMaterials({Info(1, 64, 100)}));
    atlas.AddReference(Info(1, 64, 100));
    atlas.AddReference(Info(1, 64, 100));
    // Two references were added, so this removal leaves one and the material still counts as
    // contained. The next one takes the count to zero.
    atlas.RemoveReference(1);
    EXPECT_TRUE(atlas.CheckContainsMaterial(1));
    atlas.RemoveReference(1);
    EXPECT_FALSE(atlas.CheckContainsMaterial(1));
    // The capture starts after the two valid removals, so the message can come only from the
    // third, which finds no reference left to take away.
    test::LogCapture log;
    atlas.RemoveReference(1);
    EXPECT_TRUE(log.Contains("TextureAtlas: Attempting to remove unreferenced material from atlas"));
}

// Row 0 holds the four dummies' regions of 8 slots (-1 at x 0 to -4 at x
// 24); texture 100 takes the next free region, 8 slots down.
TEST(TextureAtlasScratchTest, TheDebugViewFindsTheTextureAndItsMaterialsUnderAPoint) {
    TextureAtlas atlas(SmallQuality(), &TextureAtlasUsage::UNCOMPRESSED, false);
    // Material 1 has texture 100 at index 0 and dummies -2 and -3 at indices 1 and 2. Material 2
    // has no texture and uses -1, -2 and -3. The expected uses below follow from this.
    ASSERT_TRUE(atlas.AddMaterials({Info(1, 64, 100), Info(2)}));
    // x and y are pixels in the full-size atlas, slotX and slotY the first slot of the region
    // found. Each pair in uses is a material id and the index at which that material uses the
    // texture; their order matters to the comparison.
    struct Case {
        int32_t x, y;
        bool found;
        uint32_t slotX, slotY;
        int32_t textureID;
        std::vector<std::pair<int32_t, uint32_t>> uses;
    };
    // A region of 8 slots is 128 pixels wide, so (127, 255) is the last pixel of the region that
    // starts at slot (0, 8). x = 32 * 16 = 512 is one pixel past the right edge. Dummy -2 lists
    // both materials because each has it at index 1; the dummy materials themselves are not listed
    // as users.
    const Case kCases[] = {
        {5, 8 * 16 + 5, true, 0, 8, 100, {{1, 0}}},
        {7 * 16 + 15, 8 * 16 + 127, true, 0, 8, 100, {{1, 0}}},  // the gutter belongs to the region
        {5, 5, true, 0, 0, -1, {{2, 0}}},
        {8 * 16, 0, true, 8, 0, -2, {{1, 1}, {2, 1}}},
        {8 * 16, 8 * 16, false, 0, 0, 0, {}},  // a free slot
        {-1, 0, false, 0, 0, 0, {}},
        {32 * 16, 0, false, 0, 0, 0, {}},
    };
    for (const Case& c : kCases) {
        uint32_t slotX = 0, slotY = 0, size = 0;
        int32_t textureID = 0;
        std::vector<TextureAtlasMaterialUse> uses;
        ASSERT_EQ(atlas.GetDetailsAtPosition(slotX, slotY, textureID, size, uses, c.x, c.y), c.found) << c.x << ',' << c.y;
        // For a point with no texture only the return value is checked, so the table's zeros for
        // those rows are placeholders.
        if (!c.found) continue;
        EXPECT_EQ(slotX, c.slotX) << c.x << ',' << c.y;
        EXPECT_EQ(slotY, c.slotY) << c.x << ',' << c.y;
        EXPECT_EQ(textureID, c.textureID) << c.x << ',' << c.y;
        // The size reported is the texture's own 64 pixels, without the gutter that makes its
        // region 128 wide.
        EXPECT_EQ(size, 64u);
        std::vector<std::pair<int32_t, uint32_t>> got;
        for (const TextureAtlasMaterialUse& use : uses) got.emplace_back(use.m_materialID, use.m_textureIndex);
        EXPECT_EQ(got, c.uses) << c.x << ',' << c.y;
    }
}

TEST(TextureAtlasScratchTest, TheUsageMapSplitsLoadedFromLoadingRegionsAndCodesEachMaterials) {
    TextureAtlas atlas(SmallQuality(), &TextureAtlasUsage::UNCOMPRESSED, false);
    ASSERT_TRUE(atlas.AddMaterials({Info(1, 64, 100)}));
    TextureAtlasUsageMap map;
    atlas.GetUsageMap(map);
    // Regions are given as fractions of the atlas side. The list runs from -4 up to -1, so entry 0
    // is -4 at slot 24, 24 / 32 = 0.75, and entry 3 is -1 at 0.
    ASSERT_EQ(map.m_loaded.size(), 4u);  // the dummies, -4 first
    EXPECT_FLOAT_EQ(map.m_loaded[3].x, 0.0f);
    EXPECT_FLOAT_EQ(map.m_loaded[0].x, 0.75f);
    ASSERT_EQ(map.m_loading.size(), 1u);  // texture 100: no device behind a scratch atlas
    // Texture 100 lies at slot (0, 8) and takes 8 x 8 slots, so its y, width and height are all 8
    // / 32 = 0.25.
    EXPECT_FLOAT_EQ(map.m_loading[0].x, 0.0f);
    EXPECT_FLOAT_EQ(map.m_loading[0].y, 0.25f);
    EXPECT_FLOAT_EQ(map.m_loading[0].width, 0.25f);
    EXPECT_FLOAT_EQ(map.m_loading[0].height, 0.25f);
    // The entry is searched for by id, so the test does not depend on the order in which the map
    // lists its materials.
    const auto material = std::find_if(map.m_materials.begin(), map.m_materials.end(),
                                       [](const auto& entry) { return entry.first == 1; });
    ASSERT_NE(material, map.m_materials.end());
    // Texture 100 is loading region 0; -2 and -3 are loaded regions 2 and 1.
    EXPECT_EQ(material->second, (std::vector<int32_t>{1, ~2, ~1}));
    // The four dummy materials have entries of their own beside material 1.
    EXPECT_EQ(map.m_materials.size(), 5u);
}

// Material ids in the fixture; texture 300 is 256 pixels plus a 32-pixel
// gutter on each side, four levels.
enum : uint32_t { PLAIN = 0, TEXTURED = 1, NON_SQUARE = 2 };
// Records of the settings table, from id 10 on.
enum : uint32_t { WRAPPED = 10, EMISSIVE = 11, REFRACTIVE = 12, SPECULAR = 13, OLDER_SPECULAR = 14 };
constexpr uint32_t kNonSquareTexture = 301;
// An id above 255, so that its bytes differ in the settings record: 1000 = 3 * 256 + 232.
constexpr uint32_t kFarID = 1000;
constexpr uint32_t kLargeMaterials = 2000;
constexpr uint32_t kLargeTextures = 6000;
constexpr uint32_t kTexture = 300;
// 256 + 2 * 32 pixels; the four stored levels are 320, 160, 80 and 40 a side.
constexpr uint32_t kTextureSide = 320;
constexpr uint32_t kMippedArchive = 52;
constexpr uint32_t kMaterialsArchive = 54;

// Gives each texel and channel a value that can be worked out again at read-back. The sum wraps at
// 256, and since 7 is odd, 256 consecutive texels all differ within a channel, so a read shifted
// by a texel or a row shows up. Texel 0 is 1, 51, 101, 151.
uint8_t Texel(uint32_t index, uint32_t channel) { return uint8_t(index * 7 + channel * 50 + 1); }

// Builds a small material and texture store for the tests to load through the real manager. The
// quality override and the target texture mode it sets are static, outliving a test, so TearDown
// has to put them back.
class TextureAtlasDeviceTest : public test::TextureStoreFixture {
protected:
    void SetUp() override {
        TextureStoreFixture::SetUp();
        // A skip inside the base SetUp returns from that function only. Without this check the
        // code below would go on with a store that was not set up.
        if (IsSkipped()) return;
        // "1K": 256 slots of 16 pixels with the top two levels dropped.
        m_previousOverride = graphicutils::TextureAtlasSettings::m_atlasQualityOverride;
        // Must be set before the first atlas is asked for, since the tests count on its size: 256
        // * 16 = 4096 pixels, and with two levels dropped 1024.
        graphicutils::TextureAtlasSettings::m_atlasQualityOverride = 0;
        uint32_t texels = 0;
        // 320^2 + 160^2 + 80^2 + 40^2 = 136000 texels. The levels lie one after the other in a
        // single run of texel indices, so a level's first index is the sum of the levels before
        // it.
        for (uint32_t side = kTextureSide, i = 0; i < 4; ++i, side /= 2) texels += side * side;
        Bytes pixels;
        for (uint32_t t = 0; t < texels; ++t)
            for (uint32_t c = 0; c < 4; ++c) pixels.push_back(Texel(t, c));
        cachegen::CaskFixtureArchive mipped;
        mipped.groups.resize(2);
        mipped.groups[0].id = kTexture;
        mipped.groups[0].files = {cachegen::EncodeRawMippedTexture(kTextureSide, kTextureSide, 4, pixels)};
        // 192 x 96: a whole chain of its own, but no square to go in.
        mipped.groups[1].id = kNonSquareTexture;
        mipped.groups[1].files = {cachegen::EncodeRawMippedTexture(192, 96, 1, Bytes(192 * 96 * 4, 0x77))};
        cachegen::NewerMaterialRecord textured;
        textured.flags = 1u << 5;  // has a diffuse/alpha map
        textured.maps[0] = {2, int32_t(kTexture)};
        cachegen::CaskFixtureArchive materials;
        materials.groups.resize(1);
        cachegen::NewerMaterialRecord nonSquare;
        nonSquare.flags = 1u << 5;
        nonSquare.maps[0] = {1, int32_t(kNonSquareTexture)};
        cachegen::NewerMaterialRecord wrapped;
        wrapped.wrap = 1;  // U REPEAT, V CLAMP
        cachegen::NewerMaterialRecord emissive;
        emissive.flags = 1u << 6;
        emissive.maps[1] = {2, int32_t(kTexture)};
        emissive.emissiveScale = 40.0f;
        cachegen::NewerMaterialRecord refractive;
        refractive.flags = 1u << 11;
        refractive.refraction = {2.0f, 1.0f, 0.0f};
        cachegen::NewerMaterialRecord specular;
        specular.flags = 1u << 12;
        specular.specularScale = 8192.0f;
        cachegen::OlderMaterialRecord olderSpecular;
        olderSpecular.flagsB = 1u << 4;
        olderSpecular.specularExponent = 40.0f;
        // fileIds and files run in parallel, and the file id is the id by which the tests ask for
        // the material. A new record needs an entry at the same place in both lists.
        materials.groups[0].fileIds = {PLAIN, TEXTURED, NON_SQUARE, WRAPPED, EMISSIVE, REFRACTIVE, SPECULAR,
                                       OLDER_SPECULAR, kFarID};
        materials.groups[0].files = {cachegen::EncodeNewerMaterialRecord(cachegen::NewerMaterialRecord()),
                                     cachegen::EncodeNewerMaterialRecord(textured),
                                     cachegen::EncodeNewerMaterialRecord(nonSquare),
                                     cachegen::EncodeNewerMaterialRecord(wrapped),
                                     cachegen::EncodeNewerMaterialRecord(emissive),
                                     cachegen::EncodeNewerMaterialRecord(refractive),
                                     cachegen::EncodeNewerMaterialRecord(specular),
                                     cachegen::EncodeOlderMaterialRecord(olderSpecular),
                                     cachegen::EncodeNewerMaterialRecord(cachegen::NewerMaterialRecord())};
        // Materials with one 1024-pixel texture each (never stored: they
        // only take room), for the tests that fill atlases.
        for (uint32_t i = 0; i < m_largeMaterials; ++i) {
            // m_largeMaterials is 0 unless a derived fixture raises it, so most tests add none of
            // these. Each material gets a texture id of its own, because two materials with the
            // same texture might not take up twice the room.
            cachegen::NewerMaterialRecord large;
            large.flags = 1u << 5;
            large.maps[0] = {4, int32_t(kLargeTextures + i)};
            materials.groups[0].fileIds.push_back(kLargeMaterials + i);
            materials.groups[0].files.push_back(cachegen::EncodeNewerMaterialRecord(large));
        }
        // Add can fail inside with a fatal assertion, which by itself leaves only Add; the wrapper
        // makes SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(m_packs->Add(50));
        ASSERT_NO_FATAL_FAILURE(m_packs->Add(51));
        ASSERT_NO_FATAL_FAILURE(m_packs->Add(kMippedArchive, &mipped));
        ASSERT_NO_FATAL_FAILURE(m_packs->Add(53));
        ASSERT_NO_FATAL_FAILURE(m_packs->Add(kMaterialsArchive, &materials));
        OpenStore(50, 51, kMippedArchive, 53, kMaterialsArchive);
        // Loading takes turns: MainLogic lets the material manager move on, and Service answers
        // what it asked of the store. The loop is bounded so that a broken store fails the
        // assertion below instead of hanging the run.
        for (int i = 0; i < 50 && !m_materials.MaterialsReady(); ++i) {
            m_materials.MainLogic();
            m_provider->Service();
        }
        ASSERT_TRUE(m_materials.MaterialsReady());
        StartTextures();
        TextureAtlasManager::SetTargetTextureMode(TextureMode::TEXTURE_MODE_UNCOMPRESSED);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            // The store goes while the override and texture mode it was built with are still in
            // force; they are reset afterwards. The override gets its saved value back, the mode a
            // fixed one.
            DestroyStore();
            graphicutils::TextureAtlasSettings::m_atlasQualityOverride = m_previousOverride;
            TextureAtlasManager::SetTargetTextureMode(TextureMode::TEXTURE_MODE_COMPRESSED);
        }
        TextureStoreFixture::TearDown();
    }
    TextureAtlasManager& Atlases() { return m_textures.GetTextureAtlasManager(); }
    // Goes through the manager, so texture ids and sizes come from the stored records and not from
    // the test. The materials must be loaded by then, which SetUp makes sure of.
    MaterialInfoList Infos(std::vector<int32_t> ids) {
        MaterialInfoList list;
        for (int32_t id : ids) Atlases().PopulateMaterialInfoFromMaterialID(list, id);
        return list;
    }
    // Frames until the reference's materials are in, serving the store between them.
    bool DrawUntilLoaded(TextureAtlasReference& reference, int frames = 500) {
        // Each frame sleeps 10 ms, so the default of 500 frames waits at least 5 seconds before
        // giving up. Service comes before MainDraw so that data delivered in this frame can be
        // used in the same frame.
        for (int frame = 0; frame < frames; ++frame) {
            // The uploads run on the worker contexts meanwhile.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            m_provider->Service();
            Atlases().MainDraw();
            if (reference.CheckTexturesLoaded()) return true;
        }
        return false;
    }
    // The byte offset of texel `texel` of the record at column and row `xy`
    // of the 128-texel-wide settings texture (records of 3 by 4 texels).
    static size_t SettingsTexelOffset(const std::array<uint16_t, 2>& xy, uint32_t texel) {
        // Texel 0 to 11 runs row by row through the record. For column 4, row 0, texel 11: x = 4 *
        // 3 + 2 = 14, y = 0 + 3 = 3, and the offset is (3 * 128 + 14) * 4 = 1592.
        const size_t x = size_t(xy[0]) * TextureAtlasMaterialSettings::SLOT_WIDTH + texel % 3;
        const size_t y = size_t(xy[1]) * TextureAtlasMaterialSettings::SLOT_HEIGHT + texel / 3;
        return (y * 128 + x) * 4;
    }
    // Texel `texel` of the material's record in its atlas's settings texture.
    std::array<uint8_t, 4> SettingsTexel(TextureAtlas& atlas, uint32_t materialID, uint32_t texel) {
        std::array<uint16_t, 2> xy{};
        // EXPECT and not ASSERT, because gtest's fatal assertions can't be used in a function that
        // returns a value. After a miss xy is 0, 0 and the dummy record is read, so the test has
        // already failed but stays in bounds.
        EXPECT_TRUE(atlas.GetMaterialSettingsSlotXY(xy, materialID));
        const std::vector<uint8_t> settings = Read(*atlas.GetSettingsTexture(), 0, 128);
        const size_t at = SettingsTexelOffset(xy, texel);
        return {settings[at], settings[at + 1], settings[at + 2], settings[at + 3]};
    }
    // side is the side of the requested level, not of level 0; the caller has to scale it down
    // when it asks for a smaller level.
    std::vector<uint8_t> Read(const render::Texture& texture, uint32_t level, uint32_t side) {
        return ReadLevel(texture, GL_TEXTURE_2D, level, size_t(side) * side);
    }

    // Read by SetUp, so a derived fixture has to set it in its constructor.
    uint32_t m_largeMaterials = 0;
    int32_t m_previousOverride = 0;
};

TEST_F(TextureAtlasDeviceTest, TopLevelMip2WritesA256PixelTextureFromItsThirdLevel) {
    TextureAtlasReference reference = Atlases().GetAtlasReference(&TextureAtlasUsage::UNCOMPRESSED, Infos({TEXTURED}));
    shared_ptr<TextureAtlas> atlas = reference.GetTextureAtlas();
    ASSERT_TRUE(atlas);
    ASSERT_TRUE(atlas->GetTexture());
    EXPECT_EQ(atlas->GetAtlasQuality().m_topLevelMip, 2);
    const uint32_t side = uint32_t(atlas->GetTexture()->GetDesc().m_Width);
    // 256 slots * 16 pixels = 4096, shifted right by the two dropped levels.
    ASSERT_EQ(side, 1024u);
    ASSERT_TRUE(DrawUntilLoaded(reference))
        << atlas->GetNumLoadingTextures() << ' ' << atlas->GetNumLoadingMaterials() << ' '
        << bool(m_textures.GetTextureData(&TextureType::TEXTURE, kTexture, atlas->GetFormats()));
    std::array<uint32_t, 3> ids{};
    ASSERT_TRUE(atlas->GetTextureSlotIDs(ids, TEXTURED));
    // A slot id counts row by row through 256 slots. The shift applies after the multiplication,
    // so a slot is 4 texels wide at this level: slot 32 starts at x = 128, y = 0, and slot 256 at
    // x = 0, y = 4.
    const uint32_t x = (ids[0] % 256) * 16 >> 2;
    const uint32_t y = (ids[0] / 256) * 16 >> 2;
    const std::vector<uint8_t> level0 = Read(*atlas->GetTexture(), 0, side);
    // Level 2 of the file: 80 x 80 after 320^2 + 160^2 texels.
    const uint32_t first = kTextureSide * kTextureSide + 160 * 160;
    // Every texel of the 80 x 80 block is compared, gutter included, and all mismatches are
    // counted.
    uint32_t mismatches = 0;
    for (uint32_t row = 0; row < 80; ++row)
        for (uint32_t col = 0; col < 80; ++col)
            for (uint32_t c = 0; c < 4; ++c) {
                const uint8_t got = level0[((size_t(y) + row) * side + x + col) * 4 + c];
                // The counter goes up only when the values differ, since && stops before it
                // otherwise. The first four mismatches are printed, so a wholly wrong region does
                // not flood the log with up to 25600 lines.
                if (got != Texel(first + row * 80 + col, c) && ++mismatches < 5)
                    ADD_FAILURE() << row << ' ' << col << ' ' << int(got) << ' ' << int(Texel(first + row * 80 + col, c)) << ' ' << x << ' ' << y;
            }
    EXPECT_EQ(mismatches, 0u);
    // The settings record holds what the material and its slots make.
    TextureAtlasMaterialSettings expected;
    // The expected record is made on the CPU in the same two steps as its meaning: the material's
    // own fields first, then the slots and sizes of its textures. Leaving out the second step
    // would compare against a record without its places in the atlas.
    ASSERT_TRUE(m_textures.GetMaterialSettings(expected, TEXTURED));
    std::array<uint8_t, 3> sizes{};
    std::array<uint16_t, 3> slotsX{};
    std::array<uint16_t, 3> slotsY{};
    // The 2 is the atlas's top level mip checked above, so the slot data matches the reduced
    // texture. The call fills ids anew.
    ASSERT_TRUE(atlas->GetTextureSlotData(ids, sizes, slotsX, slotsY, 2, TEXTURED));
    expected.SetTextureSlots(slotsX, slotsY, sizes);
    std::array<uint16_t, 2> xy{};
    ASSERT_TRUE(atlas->GetMaterialSettingsSlotXY(xy, TEXTURED));
    const std::vector<uint8_t> settings = Read(*atlas->GetSettingsTexture(), 0, 128);
    for (uint32_t texel = 0; texel < 12; ++texel) {
        const uint32_t word = expected.GetData()[texel];
        const size_t at = SettingsTexelOffset(xy, texel);
        // The lowest byte of each word is the red channel: a word of 0x04030201 reads back as 1,
        // 2, 3, 4.
        for (uint32_t c = 0; c < 4; ++c) EXPECT_EQ(settings[at + c], uint8_t(word >> (8 * c))) << texel;
    }
}

TEST_F(TextureAtlasDeviceTest, TheDummyRegionsHoldTheirFills) {
    TextureAtlasReference reference = Atlases().GetAtlasReference(&TextureAtlasUsage::UNCOMPRESSED, Infos({PLAIN}));
    ASSERT_TRUE(reference.GetTextureAtlas());
    // There is no wait for loading here: the dummies have to be in the texture by the time the
    // reference is handed out.
    const std::vector<uint8_t> level0 = Read(*reference.GetTextureAtlas()->GetTexture(), 0, 1024);
    // Regions of 8 slots (128 pixels, 32 at this level); their centres.
    const std::array<std::array<uint8_t, 4>, 4> fills = {
        {{0xFF, 0xFF, 0xFF, 0xFF}, {0x00, 0x80, 0xFF, 0x80}, {0x00, 0xFF, 0x00, 0x00}, {0xFF, 0xFF, 0xFF, 0x00}}};
    for (uint32_t i = 0; i < 4; ++i) {
        // Row 16, column i * 32 + 16. For the third dummy, i = 2, that is column 80 and offset (16
        // * 1024 + 80) * 4 = 65856.
        const size_t at = (size_t(16) * 1024 + i * 32 + 16) * 4;
        EXPECT_EQ((std::array<uint8_t, 4>{level0[at], level0[at + 1], level0[at + 2], level0[at + 3]}), fills[i])
            << i;
    }
}

TEST_F(TextureAtlasDeviceTest, OneListTwiceSharesAnAtlasAndAnUnreferencedAtlasGoesAtTheNextMainDraw) {
    const MaterialInfoList list = Infos({TEXTURED, PLAIN});
    // Held by pointer so that the test can choose the moment at which each reference is released.
    auto first = std::make_unique<TextureAtlasReference>(
        Atlases().GetAtlasReference(&TextureAtlasUsage::UNCOMPRESSED, list));
    ASSERT_TRUE(first->GetTextureAtlas());
    const size_t materials = first->GetTextureAtlas()->GetMaterialCount();
    auto second = std::make_unique<TextureAtlasReference>(
        Atlases().GetAtlasReference(&TextureAtlasUsage::UNCOMPRESSED, list));
    EXPECT_EQ(second->GetTextureAtlas(), first->GetTextureAtlas());
    // The second request finds both materials in place, so it adds references but no entries.
    EXPECT_EQ(second->GetTextureAtlas()->GetMaterialCount(), materials);
    {
        // Another usage never shares.
        TextureAtlasReference other = Atlases().GetAtlasReference(&TextureAtlasUsage::COMPRESSED, list);
        // Id 1 means a second atlas was made although the first holds the same list. This
        // reference ends with its block, which leaves atlas 1 without users before the count
        // below.
        EXPECT_EQ(other.GetAtlasID(), 1);
    }
    first.reset();
    second.reset();
    int count = 0;
    // The callback returns true to go on to the next atlas; the comma expression counts first and
    // then gives that value.
    Atlases().IterateAtlases([&](shared_ptr<TextureAtlas>&) { return ++count, true; });
    EXPECT_EQ(count, 2);  // not before the next frame
    // Atlases are destroyed in MainDraw, not when the last reference goes, so one released and
    // asked for again within a frame need not be rebuilt.
    Atlases().MainDraw();
    count = 0;
    Atlases().IterateAtlases([&](shared_ptr<TextureAtlas>&) { return ++count, true; });
    EXPECT_EQ(count, 0);
}

TEST_F(TextureAtlasDeviceTest, SharedReferencesComeFromOnePoolAndALostDeviceClearsEveryLoadedFlag) {
    shareduniquedebug::SharedPoolInfo info;
    TextureAtlasReferencePool::GetSharedPoolInfo(info);
    EXPECT_EQ(info.m_firstPoolCapacity, 8192u);
    // Compared as a difference, since the pool is shared by the whole process and may hold
    // references from elsewhere.
    const size_t before = TextureAtlasReferencePool::GetLiveCount();
    shared_ptr<TextureAtlasReference> textured =
        Atlases().GetSharedAtlasRefFromMaterialIDs(&TextureAtlasUsage::UNCOMPRESSED, {TEXTURED});
    shared_ptr<TextureAtlasReference> dummy = Atlases().GetDummySharedMaterialReference(&TextureAtlasUsage::UNCOMPRESSED);
    ASSERT_TRUE(textured && dummy);
    EXPECT_EQ(TextureAtlasReferencePool::GetLiveCount(), before + 2);
    // The shared pointer points at m_data inside the pool's block, behind the reference counter.
    // is_owner wants the start of the block, so the offset of m_data is taken off the address
    // first.
    EXPECT_TRUE(TextureAtlasReferencePool::GetPool().is_owner(reinterpret_cast<TextureAtlasReferencePool::RefCounterAndData*>(
        reinterpret_cast<unsigned char*>(textured.get()) - offsetof(TextureAtlasReferencePool::RefCounterAndData, m_data))));
    // No shared reference for nothing.
    EXPECT_FALSE(Atlases().GetSharedAtlasRefFromMaterialIDs(&TextureAtlasUsage::UNCOMPRESSED, {}));
    // A reference made by hand, outside the pool, keeps its own cache.
    TextureAtlasReference own = Atlases().GetAtlasReference(&TextureAtlasUsage::UNCOMPRESSED, Infos({TEXTURED}));
    ASSERT_TRUE(DrawUntilLoaded(*textured));
    // These calls also matter for what follows: a reference stores a positive answer, and the
    // checks after the device loss are about whether that stored answer was cleared.
    ASSERT_TRUE(dummy->CheckTexturesLoaded());
    ASSERT_TRUE(own.CheckTexturesLoaded());

    // The device goes and comes back: every pooled reference asks its atlas
    // again, which has its textures to upload anew. A reference made by hand,
    // outside the pool, is nobody's to clear and keeps its stale answer.
    Atlases().DestroyRenderingResources();
    Atlases().CreateRenderingResources();
    // textured and own use the same material in the same usage; they differ in who made them. The
    // pool can reach textured and clear its flag, while own still gives the answer it stored
    // before the loss.
    EXPECT_FALSE(textured->CheckTexturesLoaded());
    EXPECT_TRUE(own.CheckTexturesLoaded());
    EXPECT_TRUE(DrawUntilLoaded(*textured));
    EXPECT_TRUE(dummy->CheckTexturesLoaded());

    // Lost again while the uploads it starts are under way: the atlas waits
    // for them (they finish under its lock) instead of hanging.
    Atlases().DestroyRenderingResources();
    Atlases().CreateRenderingResources();
    // One service and one draw start uploads, and the resources are destroyed right after, without
    // a wait. This is the case in which worker contexts may still be writing to the atlas.
    m_provider->Service();
    Atlases().MainDraw();
    Atlases().DestroyRenderingResources();
    Atlases().CreateRenderingResources();
    EXPECT_FALSE(textured->CheckTexturesLoaded());
    EXPECT_TRUE(DrawUntilLoaded(*textured));
    textured.reset();
    dummy.reset();
    // own is still alive here but does not count, as it was not taken from the pool.
    EXPECT_EQ(TextureAtlasReferencePool::GetLiveCount(), before);
}

TEST_F(TextureAtlasDeviceTest, CombiningReferencesToTwoAtlasesLogsAndChangesNothing) {
    // The two usages differ, which forces the references into separate atlases.
    TextureAtlasReference a = Atlases().GetAtlasReference(&TextureAtlasUsage::UNCOMPRESSED, Infos({PLAIN}));
    TextureAtlasReference b = Atlases().GetAtlasReference(&TextureAtlasUsage::COMPRESSED, Infos({TEXTURED}));
    ASSERT_EQ(a.GetAtlasID(), 0);
    ASSERT_EQ(b.GetAtlasID(), 1);
    test::LogCapture log;
    a.Combine(b);
    // The ids in the message are the other reference's first and then its own. A reference can
    // name one atlas only, so b's material is not taken over.
    EXPECT_TRUE(log.Contains("TextureAtlasReference: Attempted to combine incompatible atlas references! 1 0"));
    EXPECT_EQ(a.GetMaterials().size(), 1u);
    TextureAtlasReference empty;
    a.Combine(empty);
    EXPECT_EQ(a.GetMaterials().size(), 1u);
    // A reference without an atlas takes on the atlas of the one it is combined with; the other
    // way round, above, nothing changes.
    empty.Combine(a);
    EXPECT_EQ(empty.GetAtlasID(), 0);
}

TEST_F(TextureAtlasDeviceTest, HighPriorityMaterialsRaiseTheBudgetUntilLoadedOrTenSeconds) {
    EXPECT_EQ(Atlases().GetMaxSimultaneousTextureUploadsPerAtlas(), 4u);
    // The negative id is dropped on registration, which is why the count below is 1 and not 2.
    Atlases().RegisterHighPriorityMaterials({-5, int32_t(TEXTURED)});
    EXPECT_EQ(Atlases().GetHighPriorityCount(), 1u);
    EXPECT_EQ(Atlases().GetMaxSimultaneousTextureUploadsPerAtlas(), 128u);
    TextureAtlasReference reference = Atlases().GetAtlasReference(&TextureAtlasUsage::UNCOMPRESSED, Infos({TEXTURED}));
    ASSERT_TRUE(DrawUntilLoaded(reference));
    // DrawUntilLoaded returns right after its own check, which comes after that frame's MainDraw.
    // One more draw gives the manager the chance to see that the material is in and lower the
    // budget.
    Atlases().MainDraw();
    EXPECT_EQ(Atlases().GetHighPriorityCount(), 0u);
    EXPECT_EQ(Atlases().GetMaxSimultaneousTextureUploadsPerAtlas(), 4u);
}

TEST_F(TextureAtlasDeviceTest, HighPriorityMaterialsThatNeverLoadAreDroppedAfterTenSeconds) {
    Atlases().RegisterHighPriorityMaterials({int32_t(TEXTURED)}, 100.0f);  // never asked for: never loads
    // Times are passed in, so the test needs no real wait. At 110.0 exactly ten seconds have gone
    // by and the entry stays; at 110.5 it is dropped, so the limit has to be exceeded, not just
    // reached.
    Atlases().MainDraw(110.0f);
    EXPECT_EQ(Atlases().GetHighPriorityCount(), 1u);
    EXPECT_EQ(Atlases().GetMaxSimultaneousTextureUploadsPerAtlas(), 128u);
    test::LogCapture log;
    Atlases().MainDraw(110.5f);
    EXPECT_TRUE(log.Contains("High priority material(s) registered but not loaded - removing"));
    EXPECT_EQ(Atlases().GetHighPriorityCount(), 0u);
    EXPECT_EQ(Atlases().GetMaxSimultaneousTextureUploadsPerAtlas(), 4u);
    // A later registration starts its own ten seconds.
    Atlases().RegisterHighPriorityMaterials({int32_t(TEXTURED)}, 200.0f);
    // Five seconds after the second registration. Were the time still counted from the first one
    // at 100, this draw would drop the entry.
    Atlases().MainDraw(205.0f);
    EXPECT_EQ(Atlases().GetHighPriorityCount(), 1u);
}

// The fields' encodings as the settings texture holds them, one record a
// material, read back with glGetTexImage.
TEST_F(TextureAtlasDeviceTest, SettingsRecordsReadBackFromTheSettingsTexture) {
    enum { R, G, B, A };
    // texel is 0 to 11 within the record and channel picks one byte of it, as named by the enum
    // above.
    struct Case {
        const char* what;
        uint32_t material;
        uint32_t texel, channel, value;
    };
    // Values of 16 bits lie high byte first. The exponent is clamped to 32 and scaled by 255: 32 *
    // 255 = 8160, stored as 31 and 224; unclamped, 40 * 255 = 10200 would give 39 and 216. Id 1000
    // gives 3 and 232, as 3 * 256 + 232 = 1000.
    const Case kCases[] = {
        {"U REPEAT with V CLAMP", WRAPPED, 2, A, 0b0110},
        {"emissive scale 40 saturates", EMISSIVE, 1, B, 0xFF},
        {"emissive scale 40 saturates", EMISSIVE, 1, A, 0xFF},
        {"refraction 2.0", REFRACTIVE, 6, R, 255},
        {"refraction 2.0", REFRACTIVE, 6, G, 127},
        {"refraction 2.0", REFRACTIVE, 6, B, 13107 >> 8},
        {"refraction 2.0", REFRACTIVE, 6, A, 13107 & 0xFF},
        {"version-7 specular 8192", SPECULAR, 4, R, 0xFF},
        {"version-7 specular 8192", SPECULAR, 4, G, 0xFF},
        {"older exponent 40 clamps to 32", OLDER_SPECULAR, 3, R, 8160 >> 8},
        {"older exponent 40 clamps to 32", OLDER_SPECULAR, 3, G, 8160 & 0xFF},
        {"material id 1000", kFarID, 11, R, 3},
        {"material id 1000", kFarID, 11, G, 232},
        {"material id 1000", kFarID, 11, B, 0},
    };
    TextureAtlasReference reference = Atlases().GetAtlasReference(
        &TextureAtlasUsage::UNCOMPRESSED, Infos({WRAPPED, EMISSIVE, REFRACTIVE, SPECULAR, OLDER_SPECULAR, kFarID}));
    ASSERT_TRUE(reference.GetTextureAtlas());
    ASSERT_TRUE(DrawUntilLoaded(reference));
    for (const Case& c : kCases) {
        // Each case reads the whole settings texture back again, which is slow but keeps the cases
        // independent of one another.
        const std::array<uint8_t, 4> texel = SettingsTexel(*reference.GetTextureAtlas(), c.material, c.texel);
        EXPECT_EQ(texel[c.channel], c.value) << c.what << " texel " << c.texel << " channel " << c.channel;
    }
}

TEST_F(TextureAtlasDeviceTest, ANonSquareTextureIsLoggedAndLeftLoadingWhileTheRestLoad) {
    // Has to be in place before the atlas is asked for, since the message appears while the frames
    // below are drawn.
    test::LogCapture log;
    TextureAtlasReference both =
        Atlases().GetAtlasReference(&TextureAtlasUsage::UNCOMPRESSED, Infos({TEXTURED, NON_SQUARE}));
    ASSERT_TRUE(both.GetTextureAtlas());
    // The wait is expected to fail, so it is cut to 60 frames, at least 0.6 seconds, instead of
    // the full 500.
    EXPECT_FALSE(DrawUntilLoaded(both, 60));
    EXPECT_TRUE(log.Contains("TextureAtlas: texture ID 301 is not square (192 x 96)"));
    // The one still loading is texture 301; texture 300 is through by then.
    EXPECT_EQ(both.GetTextureAtlas()->GetNumLoadingTextures(), 1u);
    // The atlas goes on: the square texture is in and its material loads.
    TextureAtlasReference square = Atlases().GetAtlasReference(&TextureAtlasUsage::UNCOMPRESSED, Infos({TEXTURED}));
    EXPECT_EQ(square.GetTextureAtlas(), both.GetTextureAtlas());
    // A reference looks at its own materials, not at the atlas as a whole, so this one is loaded
    // although the atlas still has a texture under way.
    EXPECT_TRUE(DrawUntilLoaded(square));
}

class TextureAtlasFullTest : public TextureAtlasDeviceTest {
protected:
    // 1024 pixels and the gutter make 1088, or 68 slots, so at most 3 x 3 fit in 256 slots. That
    // is at most 9 * 32 = 288 materials in 32 atlases, and 400 leave enough to overflow them.
    TextureAtlasFullTest() { m_largeMaterials = 400; }
};

TEST_F(TextureAtlasFullTest, WithThirtyTwoFullAtlasesANewListGetsAnEmptyReference) {
    // Keeps every reference alive; an atlas whose references were gone could be removed and would
    // make room again.
    std::vector<std::unique_ptr<TextureAtlasReference>> held;
    uint32_t next = 0;
    for (; next < m_largeMaterials; ++next) {
        auto reference = std::make_unique<TextureAtlasReference>(
            Atlases().GetAtlasReference(&TextureAtlasUsage::UNCOMPRESSED, Infos({int32_t(kLargeMaterials + next)})));
        // An empty reference marks the first refusal. next then stays at the refused material and
        // equals the number held.
        if (!reference->GetTextureAtlas()) break;
        held.push_back(std::move(reference));
    }
    // Fails if the loop ran out of materials before the manager ran out of atlases; the checks
    // below would prove nothing then.
    ASSERT_LT(next, m_largeMaterials) << "the atlases never filled";
    int atlases = 0;
    Atlases().IterateAtlases([&](shared_ptr<TextureAtlas>&) { return ++atlases, true; });
    EXPECT_EQ(atlases, TextureAtlasManager::MAX_ATLASES);
    EXPECT_EQ(held.back()->GetAtlasID(), TextureAtlasManager::MAX_ATLASES - 1);
    // Each atlas took as many as the first.
    const size_t perAtlas = held[0]->GetTextureAtlas()->GetMaterialCount() - TextureAtlas::DUMMY_COUNT;
    EXPECT_GT(perAtlas, 1u);
    EXPECT_EQ(held.size(), perAtlas * TextureAtlasManager::MAX_ATLASES);
    // Started after the loop, whose last request was also refused, so the message found below
    // belongs to the next request.
    test::LogCapture log;
    TextureAtlasReference refused =
        Atlases().GetAtlasReference(&TextureAtlasUsage::UNCOMPRESSED, Infos({int32_t(kLargeMaterials + next + 1)}));
    EXPECT_FALSE(refused.GetTextureAtlas());
    EXPECT_EQ(refused.GetAtlasID(), -1);
    EXPECT_TRUE(log.Contains("TextureAtlasManager: Couldn't fit requested material list in an empty atlas, textures "
                             "most likely too large"));
    // A material already placed still gets its atlas.
    TextureAtlasReference again =
        Atlases().GetAtlasReference(&TextureAtlasUsage::UNCOMPRESSED, Infos({int32_t(kLargeMaterials)}));
    // Material 2000 was the first one placed, in atlas 0. It needs no new room, so full atlases do
    // not stand in its way.
    EXPECT_EQ(again.GetAtlasID(), 0);
}

}  // namespace
}  // namespace tvk::graphics
