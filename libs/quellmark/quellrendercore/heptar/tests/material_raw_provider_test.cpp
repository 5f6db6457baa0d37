// The engine's materials made from classic texture definitions: records of
// cachegen's texture encoder served by the test world's asset server to the
// classic remote loader, converted as they arrive and decoded by the
// engine's own material record reader; the encoded layout byte by byte.
#include <gtest/gtest.h>

#include "assert_capture.h"
#include "bytepacking/packet_view.h"
#include "cachegen/fixture_builder.h"
#include "cachegen/texture_encoder.h"
#include "file_test_folder.h"
#include "quellmark/quellrendercore/heptar/quell_render_core_material_raw_provider.h"
#include "quellmark/torvik3/cask/cask_remote_loader.h"
#include "testworld/assets/asset_server.h"
#include "wait_for.h"

namespace tvk::quellmark::heptar {
namespace {

using cachegen::TextureRecord;
using graphics::AlphaMode;
using graphics::MaterialRaw;

std::vector<uint8_t> Encoded(const TextureRecord& record) {
    const std::vector<uint8_t> definition = cachegen::EncodeTextureRecord(record);
    Packet out;
    EXPECT_TRUE(QuellRenderCore_MaterialRawProvider::EncodeMaterial(out, PacketView(definition.data(), definition.size())));
    return std::vector<uint8_t>(out.GetDataPtr(), out.GetDataPtr() + out.GetSize());
}

TextureRecord Texture(uint16_t image, bool opaque, uint8_t direction = 0, uint8_t speed = 0) {
    TextureRecord r;
    r.solid = opaque ? 1 : 0;
    r.spriteIds = {image};
    r.layerColours = {0};
    r.animDirection = direction;
    r.animSpeed = speed;
    return r;
}

TEST(QuellMaterialRecord, OpaqueAndTestedDefinitionsAndThoseWithoutImage) {
    const std::vector<uint8_t> opaque = Encoded(Texture(300, true));
    EXPECT_EQ(opaque, (std::vector<uint8_t>{0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0x2C, 9, 0, 0, 0, 12, 0, 1, 0, 0, 0, 0, 0}));
    const std::vector<uint8_t> tested = Encoded(Texture(300, false));
    ASSERT_EQ(tested.size(), 24u);
    EXPECT_EQ(tested[18], 1);    // alpha tested
    EXPECT_EQ(tested[19], 129);  // with its threshold
    const std::vector<uint8_t> none = Encoded(Texture(0xFFFF, true));
    ASSERT_EQ(none.size(), 19u);
    EXPECT_EQ(none[6], 0);  // no diffuse map, no id

    PacketView view(tested.data(), tested.size());
    MaterialRaw raw;
    ASSERT_TRUE(raw.Decode(4, view));
    EXPECT_TRUE(raw.m_hasDiffuseMap);
    EXPECT_EQ(raw.m_diffuseMapID, 300);
    EXPECT_EQ(raw.m_size, 128u);
    EXPECT_EQ(raw.m_alphaMode, &AlphaMode::ALPHA_TESTED);
    EXPECT_EQ(raw.m_alphaTestThreshold, 129u);
    EXPECT_EQ(raw.m_wrapU, &graphicutils::TextureWrapMode::REPEAT);
    EXPECT_EQ(raw.m_wrapV, &graphicutils::TextureWrapMode::REPEAT);
    EXPECT_TRUE(raw.m_shadowCaster && raw.m_shadowReceiver);
    EXPECT_FALSE(raw.m_legacy);
    // Without scrolling the reader takes no speed: the zero speed written
    // anyway is read as "no legacy block", and the last byte is left.
    EXPECT_EQ(view.GetPos() + 2, view.GetSize());
}

TEST(QuellMaterialRecord, ScrollDirectionsAndSpeedsPack) {
    struct Case {
        uint8_t direction, speed;
        uint8_t flags;
        int16_t packed;
    } const cases[] = {
        {3, 1, 2, 6450}, {3, 5, 2, 32250}, {3, 6, 2, 32767}, {1, 1, 2, -6450},
        {2, 1, 1, -6450}, {4, 2, 1, 12900}, {0, 9, 0, 0}, {7, 9, 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = Encoded(Texture(1, true, c.direction, c.speed));
        EXPECT_EQ(bytes[19], c.flags) << int(c.direction) << " " << int(c.speed);
        EXPECT_EQ(int16_t(bytes[20] << 8 | bytes[21]), c.packed) << int(c.direction) << " " << int(c.speed);
    }
    // Cut short: no record.
    std::vector<uint8_t> cut = cachegen::EncodeTextureRecord(Texture(1, true));
    cut.resize(cut.size() - 1);
    Packet out;
    EXPECT_FALSE(QuellRenderCore_MaterialRawProvider::EncodeMaterial(out, PacketView(cut.data(), cut.size())));
}

TEST(QuellMaterialProvider, DefinitionsBecomeMaterialsOnceEveryFileHasArrived) {
    constexpr int kTextures = 9;
    cachegen::FixtureSource source;
    cachegen::SourceArchive archive;
    archive.id = kTextures;
    cachegen::SourceGroup group;
    group.id = 0;
    group.compression = cachegen::Compression::GZIP;
    for (int id : {0, 1, 3}) {
        cachegen::SourceFile file;
        file.id = id;
        file.data = cachegen::EncodeTextureRecord(Texture(uint16_t(100 + id), id != 1, 3, 1));
        group.files.push_back(file);
    }
    archive.groups = {group};
    source.archives = {archive};
    const cachegen::Fixture fixture = cachegen::BuildFixture(source);
    testworld::AssetServer server;
    server.ServeStored(fixture.stored);
    test::TempFolder cache;
    torvik3::CaskRemoteLoader loader;
    const std::string address = server.Address();
    const torvik3::CaskRemoteServerInfo servers[] = {{address.c_str()}, {nullptr}};
    ASSERT_FALSE(loader.Initialize(Filename(cache.Path()), servers).IsError());
    Error error;
    torvik3::Cask& textures = *loader.OpenCask(kTextures, false, false, false, false, &error);

    QuellRenderCore_MaterialRawProvider provider;
    provider.LoadMaterials(textures);  // the index is not in yet: nothing
    EXPECT_FALSE(provider.IsReady());
    EXPECT_EQ(provider.GetMaximumMaterialRawId(), 0);
    ASSERT_TRUE(test::WaitFor([&] {
        loader.MainLogic();
        provider.LoadMaterials(textures);
        return provider.IsReady();
    }));
    // One entry per file id up to the highest, and one past it.
    EXPECT_EQ(provider.GetMaximumMaterialRawId(), 5);

    graphics::MaterialRawLoader materials;
    materials.Initialise(&provider);
    ASSERT_TRUE(materials.MainLogic());
    EXPECT_EQ(materials.GetDecodedCount(), 3u);
    const std::vector<MaterialRaw>& records = materials.GetRecords();
    ASSERT_EQ(records.size(), 6u);  // a source of five gives six, the last default
    EXPECT_EQ(records[3].m_diffuseMapID, 103);
    EXPECT_EQ(records[1].m_alphaMode, &AlphaMode::ALPHA_TESTED);
    EXPECT_EQ(records[0].m_alphaMode, &AlphaMode::ALPHA_OPAQUE);
    EXPECT_FALSE(records[2].m_loaded);  // no definition
    EXPECT_NEAR(records[0].m_textureAnimationV, 0.390625f, 1e-3f);

    test::AssertCapture asserts;
    MaterialRaw raw;
    EXPECT_FALSE(provider.GetMaterialRaw(raw, 5));
    EXPECT_EQ(asserts.LastMessage(), "Invalid material id 5");
    EXPECT_EQ(provider.GetMaterialsArchiveSettings(), nullptr);
    EXPECT_EQ(asserts.LastMessage(), "m_materialsArchiveSettings != nullptr");
}

}  // namespace
}  // namespace tvk::quellmark::heptar
