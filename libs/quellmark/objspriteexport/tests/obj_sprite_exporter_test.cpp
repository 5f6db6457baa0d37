#include "quellmark/objspriteexport/obj_sprite_exporter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "file_test_folder.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/configdecoder/tests/model_archive.h"

namespace tvk::quellmark::debug {
namespace {

using configdecoder::ObjType;

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The PNG's width and height from its header, or (0, 0).
std::pair<int, int> PngSize(const std::vector<uint8_t>& png) {
    if (png.size() < 24) return {0, 0};
    const auto be = [&](size_t at) { return int(png[at]) << 24 | int(png[at + 1]) << 16 | int(png[at + 2]) << 8 | png[at + 3]; };
    return {be(16), be(20)};
}

// Objects: 0 "Sword", 1 its certificate (template 2), 2 the note template,
// 3 a name no file name may hold, 4 without a model.
class ObjSpriteExport : public ::testing::Test {
protected:
    void SetUp() override {
        m_models = std::make_unique<configdecoder::test::ModelArchive>(
            std::map<int, cachegen::Bytes>{{0, configdecoder::test::FacingSquareModel()}});
        dash3d::Pix3D::InitColourTable(0.8);
        std::vector<cachegen::ObjRecord> r(5);
        for (cachegen::ObjRecord& o : r) o.model = 0;
        r[0].name = "Sword";
        r[1].certLink = 0, r[1].certTemplate = 2;
        r[2].name = "Note";
        r[3].name = "a/b:c?";
        r[4].name = "Ghost";
        r[4].model = 9;
        m_config = std::make_unique<configdecoder::test::ConfigArchive>(
            std::map<int, std::vector<cachegen::Bytes>>{{ObjType::CONFIG_GROUP, configdecoder::test::EncodeAll(r, cachegen::EncodeObj)}});
        ObjType::ResetCache();
        ObjType::Init(m_config->archive, m_models->archive, true, nullptr);
        ASSERT_TRUE(m_folder.Ok());
    }
    void TearDown() override {
        ObjType::ResetCache();
        ObjType::Init(nullptr, nullptr, false, nullptr);
    }

    std::unique_ptr<configdecoder::test::ModelArchive> m_models;
    std::unique_ptr<configdecoder::test::ConfigArchive> m_config;
    test::TempFolder m_folder;
};

TEST_F(ObjSpriteExport, WritesOrdinaryObjectsUnderTheirSanitisedNames) {
    EXPECT_EQ(ObjSpriteExporter::ExportAllObjSprites(100, 90, Filename(m_folder.Path())), 3);
    EXPECT_EQ(PngSize(ReadFile(m_folder / "0_Sword.png")), (std::pair<int, int>{100, 90}));
    EXPECT_EQ(PngSize(ReadFile(m_folder / "2_Note.png")), (std::pair<int, int>{100, 90}));
    EXPECT_EQ(PngSize(ReadFile(m_folder / "3_a-b-c-.png")), (std::pair<int, int>{100, 90}));
    EXPECT_TRUE(ReadFile(m_folder / "1_Sword.png").empty());  // the noted form
    EXPECT_TRUE(ReadFile(m_folder / "4_Ghost.png").empty());  // no model after the retries
}

TEST_F(ObjSpriteExport, OutlinePassesGrowWithTheWidth) {
    // Three passes reach farther from the model than one.
    const shared_ptr<ObjType> obj = ObjType::List(0);
    const auto drawn = [](const configdecoder::ObjSprite& s) {
        int n = 0;
        for (int y = 0; y < s.m_height; ++y)
            for (int x = 0; x < s.m_width; ++x) n += s.GetPixel(x, y) != 0;
        return n;
    };
    const shared_ptr<configdecoder::ObjSprite> one = ObjType::GetBaseSprite(*obj, 100, 90, 1, 1, 1);
    const shared_ptr<configdecoder::ObjSprite> three = ObjType::GetBaseSprite(*obj, 100, 90, 1, 3, 1);
    ASSERT_TRUE(one && three);
    EXPECT_GT(drawn(*three), drawn(*one));
    EXPECT_TRUE(ObjSpriteExporter::ExportObjSprite(0, 36, 32, Filename(m_folder.Path())));
    EXPECT_EQ(PngSize(ReadFile(m_folder / "0_Sword.png")), (std::pair<int, int>{36, 32}));
}

}  // namespace
}  // namespace tvk::quellmark::debug
