// The texture manager over the asset store's local pack files, made by our
// own encoders, on the device (Mesa under Xvfb): raw mipped, volume, cube,
// DDS and KTX textures read back with glGetTexImage (compressed ones
// decoded as RGBA) against the fixture's texels; data still loading caches
// nothing; keys per format, type and volume flag; the 30-second keep-alive.
#include "graphics/marrow7/materials/textures/texture_manager.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "assert_capture.h"
#include "cachegen/engine_texture_encoder.h"
#include "cachegen/material_record_encoder.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/materials/tests/texture_store_fixture.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/shaders/tests/program_draw_fixture.h"
#include "graphics/marrow7/materials/textures/texture_atlas_material_settings.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

using cachegen::Bytes;
using render::TextureFormatBitSet;
using render::TextureFormatType;

// The same ids go to m_packs->Add and, in a fixed order, to OpenStore, so a pack added under one
// id is found again as the archive of that kind.
constexpr uint32_t kDXTArchive = 40;
constexpr uint32_t kETCArchive = 41;
constexpr uint32_t kMippedArchive = 42;
constexpr uint32_t kSpriteArchive = 43;
constexpr uint32_t kMaterialsArchive = 44;

// Materials: 0 an older one with a cube map of texture CUBE_2X2, 1 a
// version-7 one, 2 an older one without a cube map.
enum : uint32_t { CUBE_MATERIAL = 0, MW7_MATERIAL = 1, PLAIN_MATERIAL = 2 };

// Texture ids in the fixture archives.
enum : uint32_t { RAW_4X4 = 1, VOLUME_8 = 2, CUBE_2X2 = 3, DXT1_8X8 = 4, DXT5_8X4 = 5, DXT3_4X4 = 6, ETC_8X8 = 7 };

// Gives neighbouring texels and channels different bytes, cut to eight bits: texel 16, channel 0
// is 113. The run repeats after 256 texels.
uint8_t Texel(uint32_t index, uint32_t channel) { return uint8_t(index * 7 + channel * 50 + 1); }

// Texels are numbered through the whole stored chain, so the second argument names where a level
// or face begins: RGBA(4, 16) is the 2x2 level that follows the 16 texels of a 4x4 one.
Bytes RGBA(uint32_t texels, uint32_t first = 0) {
    Bytes out;
    for (uint32_t t = first; t < first + texels; ++t)
        for (uint32_t c = 0; c < 4; ++c) out.push_back(Texel(t, c));
    return out;
}

// For images of one colour: an 8x8 image takes four copies of a block, an 8x4 image two.
template <size_t N>
Bytes Repeat(const std::array<uint8_t, N>& block, uint32_t count) {
    Bytes out;
    for (uint32_t i = 0; i < count; ++i) out.insert(out.end(), block.begin(), block.end());
    return out;
}

// Puts every file in a group of its own under its id, so a texture id is looked up as a group id.
cachegen::CaskFixtureArchive Archive(std::vector<std::pair<uint32_t, Bytes>> files) {
    cachegen::CaskFixtureArchive archive;
    for (auto& [id, bytes] : files) {
        cachegen::CaskFixtureGroup group;
        group.id = id;
        group.files = {bytes};
        archive.groups.push_back(group);
    }
    return archive;
}

class TextureManagerTest : public test::TextureStoreFixture {
protected:
    void SetUp() override {
        TextureStoreFixture::SetUp();
        // A skip raised in the base SetUp returns only from that function, so this one has to stop
        // by itself before it touches the packs.
        if (IsSkipped()) return;

        const Bytes raw = cachegen::EncodeRawMippedTexture(4, 4, 3, RGBA(16 + 4 + 1));
        // Stored as a flat 64x8 image: eight 8x8 slices side by side, which the volume test asks
        // for as 3-D and again as 2-D.
        const Bytes volume = cachegen::EncodeRawMippedTexture(64, 8, 1, RGBA(64 * 8));
        // The header gives the shape of one 2x2 face; the data holds six of them, 24 texels in a
        // row.
        const Bytes cube = cachegen::EncodeRawMippedTexture(2, 2, 1, RGBA(6 * 4));
        const Bytes dxt1 = cachegen::EncodeDDSTexture("DXT1", 8, 8, 1, Repeat(cachegen::SolidBC1Block(31, 0, 0), 4));
        const Bytes dxt5 =
            cachegen::EncodeDDSTexture("DXT5", 8, 4, 1, Repeat(cachegen::SolidBC3Block(0, 63, 0, 0x80), 2));
        // BC2 blocks are 16 bytes like BC3 ones, so a BC3 block fills the file; the test is about
        // the DXT3 code in the header.
        const Bytes dxt3 = cachegen::EncodeDDSTexture("DXT3", 4, 4, 1, Repeat(cachegen::SolidBC3Block(0, 0, 0, 0), 1));
        cachegen::KTXFace face;
        face.width = face.height = 8;
        face.levels = {Repeat(cachegen::SolidETC2Block(15, 0, 8, 0x40), 4)};
        face.keyValueData.assign(8, 0x20);
        const Bytes etc = cachegen::EncodeKTXTexture({face});
        cachegen::OlderMaterialRecord cubeMaterial;
        cubeMaterial.flagsA = 0x10;
        cubeMaterial.diffuseMapID = CUBE_2X2;
        cachegen::CaskFixtureArchive materials;
        materials.groups.resize(1);
        // Materials share group 0 and are told apart by file id, unlike the textures with a group
        // each.
        materials.groups[0].fileIds = {CUBE_MATERIAL, MW7_MATERIAL, PLAIN_MATERIAL};
        materials.groups[0].files = {cachegen::EncodeOlderMaterialRecord(cubeMaterial),
                                     cachegen::EncodeNewerMaterialRecord(cachegen::NewerMaterialRecord()),
                                     cachegen::EncodeOlderMaterialRecord(cachegen::OlderMaterialRecord())};

        const cachegen::CaskFixtureArchive mipped = Archive({{RAW_4X4, raw}, {VOLUME_8, volume}, {CUBE_2X2, cube}});
        const cachegen::CaskFixtureArchive dxt = Archive({{DXT1_8X8, dxt1}, {DXT5_8X4, dxt5}, {DXT3_4X4, dxt3}});
        const cachegen::CaskFixtureArchive ktx = Archive({{ETC_8X8, etc}});
        ASSERT_NO_FATAL_FAILURE(m_packs->Add(kDXTArchive, &dxt));
        ASSERT_NO_FATAL_FAILURE(m_packs->Add(kETCArchive, &ktx));
        ASSERT_NO_FATAL_FAILURE(m_packs->Add(kMippedArchive, &mipped));
        ASSERT_NO_FATAL_FAILURE(m_packs->Add(kMaterialsArchive, &materials));
        m_packs->Add(kSpriteArchive);
        // The packs are added before the store opens over them, and the textures start last, on
        // the opened store.
        OpenStore(kDXTArchive, kETCArchive, kMippedArchive, kSpriteArchive, kMaterialsArchive);
        StartTextures();
    }

    // Asked again while the store loads the group, as a caller does each frame.
    shared_ptr<render::Texture> Load(const TextureType* type, uint32_t id, TextureFormatBitSet formats,
                                     bool as3D = false, bool hasMipLevels = false) {
        // A bounded number of tries, so a texture that is refused ends in a null result instead of
        // a loop without end. Servicing the provider between tries lets the store go on with its
        // reads.
        for (int attempt = 0; attempt < 50; ++attempt) {
            // GetHALTexture takes the mip flag before the volume flag, the reverse of this
            // helper's own parameters.
            if (shared_ptr<render::Texture> texture = m_textures.GetHALTexture(type, id, formats, hasMipLevels, as3D)) {
                return texture;
            }
            m_provider->Service();
        }
        return TextureManager::NullTexture;
    }
    static std::vector<uint8_t> Solid(size_t texels, std::array<uint8_t, 4> rgba) {
        std::vector<uint8_t> out;
        for (size_t i = 0; i < texels; ++i) out.insert(out.end(), rgba.begin(), rgba.end());
        return out;
    }
};

TEST_F(TextureManagerTest, RawMippedLevelsReadBackAsStored) {
    shared_ptr<render::Texture> texture =
        Load(&TextureType::TEXTURE, RAW_4X4, TextureFormatType::RGBA8, false, true);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetFaceMipLevels(), 3u);
    EXPECT_EQ(texture->GetType(), render::TEXTURE_TYPE_2D);
    EXPECT_STREQ(texture->GetName(), "TextureManager GetHALTexture 2D");
    EXPECT_EQ(ReadLevel(*texture, GL_TEXTURE_2D, 0, 16), RGBA(16));
    // The stored chain is 16 + 4 + 1 texels, so level 1 starts at texel 16 and level 2 at texel
    // 20.
    EXPECT_EQ(ReadLevel(*texture, GL_TEXTURE_2D, 1, 4), RGBA(4, 16));
    EXPECT_EQ(ReadLevel(*texture, GL_TEXTURE_2D, 2, 1), RGBA(1, 20));
}

TEST_F(TextureManagerTest, A64By8ImageReadsBackAsAn8By8By8Volume) {
    shared_ptr<render::Texture> texture = Load(&TextureType::TEXTURE, VOLUME_8, TextureFormatType::RGBA8, true);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetType(), render::TEXTURE_TYPE_3D);
    EXPECT_EQ(texture->GetDesc().m_Width, 8u);
    EXPECT_EQ(texture->GetDesc().m_Height, 8u);
    EXPECT_EQ(texture->GetDesc().m_ArraySize, 8u);
    const std::vector<uint8_t> volume = ReadLevel(*texture, GL_TEXTURE_3D, 0, 512);
    const Bytes image = RGBA(64 * 8);
    // Slice z lies z * 8 columns to the right in the flat image. Voxel (1, 2, 3) is texel (3 * 8 +
    // 2) * 8 + 1 = 209 of the volume and 2 * 64 + 3 * 8 + 1 = 153 of the image.
    for (uint32_t z = 0; z < 8; ++z)
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x)
                for (uint32_t c = 0; c < 4; ++c)
                    ASSERT_EQ(volume[((z * 8 + y) * 8 + x) * 4 + c], image[(y * 64 + z * 8 + x) * 4 + c])
                        << x << "," << y << "," << z;
    // The cached data keeps the stored order for 2-D users of the same id.
    shared_ptr<render::Texture> flat = Load(&TextureType::TEXTURE, VOLUME_8, TextureFormatType::RGBA8);
    ASSERT_TRUE(flat);
    EXPECT_EQ(ReadLevel(*flat, GL_TEXTURE_2D, 0, 512), image);
}

TEST_F(TextureManagerTest, AMaterialsCubeMapTakesSixFacesOneAfterAnother) {
    // Materials still loading: nothing, and nothing said.
    EXPECT_FALSE(m_textures.GetHALTextureCube(CUBE_MATERIAL, TextureFormatType::RGBA8, false));
    shared_ptr<render::TextureCube> cube;
    // The cube needs two loads in turn, the material and then the texture it names, so both the
    // material manager and the provider are driven until it appears.
    for (int attempt = 0; attempt < 50 && !cube; ++attempt) {
        m_materials.MainLogic();
        cube = m_textures.GetHALTextureCube(CUBE_MATERIAL, TextureFormatType::RGBA8, false);
        if (!cube) m_provider->Service();
    }
    ASSERT_TRUE(cube);
    EXPECT_STREQ(cube->GetName(), "TextureManager GetHALTexture Cube");
    // The GL face targets follow one another, and face f starts at texel 4f: the last face is
    // texels 20 to 23.
    for (uint32_t face = 0; face < 6; ++face) {
        EXPECT_EQ(ReadLevel(*cube, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, 4), RGBA(4, face * 4)) << face;
    }
    EXPECT_EQ(m_textures.GetCachedCubeCount(), 1u);
    // The same object has to come back, which shows that the second request is met from the cache.
    EXPECT_EQ(m_textures.GetHALTextureCube(CUBE_MATERIAL, TextureFormatType::RGBA8, false).get(), cube.get());

    struct Case {
        uint32_t material;
        const char* log;
    };
    const Case kRefused[] = {
        {MW7_MATERIAL, "TextureManager.getCubeMap: Material with ID 1 must be an MW5 material but is not"},
        {PLAIN_MATERIAL, "TextureManager.getCubeMap: Material with ID 2 does not have a cubemap defined"},
        // An id without a material is served the default material, which has none.
        {9, "TextureManager.getCubeMap: Material with ID 9 does not have a cubemap defined"},
    };
    for (const Case& c : kRefused) {
        test::LogCapture log;
        EXPECT_FALSE(m_textures.GetHALTextureCube(c.material, TextureFormatType::RGBA8, false));
        EXPECT_TRUE(log.Contains(c.log)) << c.material;
    }
    // The three refusals add nothing to the cube cache.
    EXPECT_EQ(m_textures.GetCachedCubeCount(), 1u);
}

TEST_F(TextureManagerTest, MaterialSettingsWaitForTheMaterials) {
    TextureAtlasMaterialSettings settings;
    EXPECT_FALSE(m_textures.GetMaterialSettings(settings, MW7_MATERIAL));
    for (int attempt = 0; attempt < 50 && !m_materials.MaterialsReady(); ++attempt) {
        m_materials.MainLogic();
        m_provider->Service();
    }
    ASSERT_TRUE(m_textures.GetMaterialSettings(settings, MW7_MATERIAL));
    EXPECT_TRUE(settings.IsMW7());
    const auto& data = settings.GetData();
    // Byte 45 of the record carries the material id; the default material has 0xFF there, which
    // tells it apart from a record made for an id that exists.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(data.data())[11 * 4 + 1], MW7_MATERIAL);
    // An id without a material gets the default material's record.
    ASSERT_TRUE(m_textures.GetMaterialSettings(settings, 9));
    EXPECT_FALSE(settings.IsMW7());
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(data.data())[11 * 4 + 1], 0xFF);
}

TEST_F(TextureManagerTest, CompressedFilesDecodeToTheirBlocksColours) {
    if (!render::RenderDevice::Instance().GetDeviceCaps().m_CompressedTexturesDXT) GTEST_SKIP() << "no S3TC";
    shared_ptr<render::Texture> bc1 = Load(&TextureType::TEXTURE, DXT1_8X8, TextureFormatType::DXT1);
    ASSERT_TRUE(bc1);
    EXPECT_EQ(bc1->GetDesc().m_Format, render::FORMAT_BC1_UNORM);
    // The fullest 5-bit red, 31, widens to 255.
    EXPECT_EQ(ReadLevel(*bc1, GL_TEXTURE_2D, 0, 64), Solid(64, {255, 0, 0, 255}));
    shared_ptr<render::Texture> bc3 = Load(&TextureType::TEXTURE, DXT5_8X4, TextureFormatType::DXT5);
    ASSERT_TRUE(bc3);
    EXPECT_EQ(bc3->GetDesc().m_Format, render::FORMAT_BC3_UNORM);
    EXPECT_EQ(ReadLevel(*bc3, GL_TEXTURE_2D, 0, 32), Solid(32, {0, 255, 0, 0x80}));
}

TEST_F(TextureManagerTest, KTXFileDecodesToItsBlocksColours) {
    shared_ptr<render::Texture> etc = Load(&TextureType::TEXTURE, ETC_8X8, TextureFormatType::ETC2);
    ASSERT_TRUE(etc);
    EXPECT_EQ(etc->GetDesc().m_Format, render::FORMAT_ETC2_UNORM);
    // ETC2 widens a 4-bit channel by 17, giving 255, 0 and 136, then adds the block's modifier of
    // 2; red is held at 255. Alpha comes through unchanged.
    EXPECT_EQ(ReadLevel(*etc, GL_TEXTURE_2D, 0, 64), Solid(64, {255, 2, 8 * 17 + 2, 0x40}));
}

TEST_F(TextureManagerTest, ADXT3FileIsLoggedWithItsCodeAndNothingIsCached) {
    test::LogCapture log;
    EXPECT_FALSE(Load(&TextureType::TEXTURE, DXT3_4X4, TextureFormatType::DXT5));
    EXPECT_TRUE(log.Contains("Unexpected DXT format found: DXT3"));
    // Fifty tries at the same file must still leave both caches empty.
    EXPECT_EQ(m_textures.GetCachedDataCount(), 0u);
    EXPECT_EQ(m_textures.GetCachedTextureCount(), 0u);
}

TEST_F(TextureManagerTest, DataShorterThanTheAskedFormatNeedsIsRefused) {
    // A DXT1 file asked for as DXT5 holds half the bytes the device would read.
    test::LogCapture log;
    EXPECT_FALSE(Load(&TextureType::TEXTURE, DXT1_8X8, TextureFormatType::DXT5));
    // An 8x8 image is four blocks: 32 bytes as DXT1, while DXT5 would need 64.
    EXPECT_TRUE(log.Contains("TextureManager: texture 4 holds 32 bytes"));
    EXPECT_EQ(m_textures.GetCachedTextureCount(), 0u);
    // A volume must be n slices of n x n.
    EXPECT_FALSE(Load(&TextureType::TEXTURE, RAW_4X4, TextureFormatType::RGBA8, true));
    // A volume's width has to be its height squared, as 64 is for 8; a 4x4 image would need a
    // width of 16.
    EXPECT_TRUE(log.Contains("is not a volume"));
}

TEST_F(TextureManagerTest, DataStillLoadingCachesNothingAndIsAskedForAgain) {
    // The store has not read the group yet: nothing is made or kept.
    EXPECT_FALSE(m_textures.GetTextureData(&TextureType::TEXTURE, RAW_4X4, TextureFormatType::RGBA8));
    EXPECT_EQ(m_textures.GetCachedDataCount(), 0u);
    shared_ptr<TextureData> data;
    for (int attempt = 0; attempt < 50 && !data; ++attempt) {
        m_provider->Service();
        data = m_textures.GetTextureData(&TextureType::TEXTURE, RAW_4X4, TextureFormatType::RGBA8);
    }
    ASSERT_TRUE(data);
    EXPECT_EQ(data->m_width, 4u);
    EXPECT_EQ(data->m_mipCount, 3u);
    // Three levels, 16 + 4 + 1 = 21 texels of four bytes: 84.
    EXPECT_EQ(data->m_size, 4u * 21);
    EXPECT_EQ(m_textures.GetCachedDataCount(), 1u);
    EXPECT_EQ(m_textures.GetTextureData(&TextureType::TEXTURE, RAW_4X4, TextureFormatType::RGBA8).get(), data.get());
}

TEST_F(TextureManagerTest, FormatTypeAndVolumeFlagEachMakeAnotherTexture) {
    const TextureFormatBitSet rgba(TextureFormatType::RGBA8);
    const TextureFormatBitSet srgb(TextureFormatType::RGBA8, TextureFormatType::SRGB);
    EXPECT_NE(TextureManager::GetCacheKey(5, &TextureType::TEXTURE, rgba, false),
              TextureManager::GetCacheKey(5, &TextureType::TEXTURE, srgb, false));
    EXPECT_NE(TextureManager::GetCacheKey(5, &TextureType::TEXTURE, rgba, false),
              TextureManager::GetCacheKey(5, &TextureType::SPRITE, rgba, false));
    // The key holds the id in its low 32 bits, the volume flag at bit 32, the type id (2 for
    // sprites) from bit 33 and the format bits from bit 42.
    EXPECT_EQ(TextureManager::GetCacheKey(5, &TextureType::SPRITE, srgb, true),
              5ull | 1ull << 32 | 2ull << 33 | uint64_t((1u << 5) | (1u << 7)) << 42);

    shared_ptr<render::Texture> a = Load(&TextureType::TEXTURE, VOLUME_8, rgba);
    shared_ptr<render::Texture> b = Load(&TextureType::TEXTURE, VOLUME_8, srgb);
    shared_ptr<render::Texture> c = Load(&TextureType::TEXTURE, VOLUME_8, rgba, true);
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(a.get(), c.get());
    EXPECT_EQ(Load(&TextureType::TEXTURE, VOLUME_8, rgba).get(), a.get());
    // The fourth load repeats the first request and finds its texture, so three are cached, not
    // four.
    EXPECT_EQ(m_textures.GetCachedTextureCount(), 3u);
}

TEST_F(TextureManagerTest, ADroppedTextureLivesThirtySecondsFromTheSweepThatFoundItAlone) {
    // The returned shared pointer dies with this statement, which leaves the caches as the only
    // owners. The raw pointer is kept for comparing addresses and is not read through.
    const render::Texture* first = Load(&TextureType::TEXTURE, RAW_4X4, TextureFormatType::RGBA8).get();
    ASSERT_NE(first, nullptr);
    m_textures.UpdateCaches(100.0f);  // held only by the caches now: stamped
    // This is 29 seconds after the stamp, still inside the limit.
    m_textures.UpdateCaches(129.0f);
    // Found within 30 s: the same texture, and its stamp is gone.
    EXPECT_EQ(m_textures.GetHALTexture(&TextureType::TEXTURE, RAW_4X4, TextureFormatType::RGBA8, false, false).get(),
              first);
    m_textures.UpdateCaches(131.0f);  // stamped again
    // Stamped at 131, the texture is kept at exactly 30 seconds and dropped at 30.5, so the limit
    // itself still counts as alive.
    m_textures.UpdateCaches(161.0f);
    EXPECT_EQ(m_textures.GetCachedTextureCount(), 1u);
    m_textures.UpdateCaches(161.5f);
    EXPECT_EQ(m_textures.GetCachedTextureCount(), 0u);
    m_textures.DestroyRenderingResources();
    EXPECT_EQ(m_textures.GetCachedDataCount(), 0u);
}

TEST(TextureTypeTest, MembersAndAnIdOutsideTheRangeAsserts) {
    EXPECT_EQ(TextureType::GetByID(1), &TextureType::CUBEMAP);
    EXPECT_STREQ(TextureType::GetByID(2)->GetName(), "sprite");
    test::AssertCapture asserts;
    // An id past the last type asserts and falls back to TEXTURE, so the caller still gets a
    // usable type.
    EXPECT_EQ(TextureType::GetByID(3), &TextureType::TEXTURE);
    EXPECT_EQ(asserts.LastMessage(), "TextureType: Invalid TextureType ID requested");
}

}  // namespace
}  // namespace tvk::graphics
