#include "quellmark/vd2lib/configdecoder/idk_type.h"

#include <gtest/gtest.h>

#include <memory>

#include "cachegen/config_record_encoder.h"
#include "cachegen/model_encoder.h"
#include "log_capture.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"

namespace tvk::quellmark::configdecoder {
namespace {

using cachegen::IdkRecord;
using graphics::test::NamedGroup;
using graphics::test::SpriteArchive;

constexpr int kConfigArchive = 2;
constexpr int kModelArchive = 7;

// A one-face model of colour 0x3C40 and texture 10, stored as layout OB3.
cachegen::Bytes FaceModel() {
    cachegen::ModelRecord m;
    m.vertices = {{0, 0, 0, 0, {}}, {100, 0, 0, 0, {}}, {0, 0, 100, 0, {}}};
    cachegen::ModelFace f;
    f.a = 0, f.b = 1, f.c = 2;
    f.colour = 0x3C40;
    f.texture = 10;
    f.texCoord = 0;
    m.faces = {f};
    m.mappings = {{0, 0, 1, 2}};
    m.textures = true;
    return cachegen::EncodeModel(m, cachegen::ModelLayout::OB3);
}

// Kits in config group 3 (groups 0 to 2 are spare) and models 0 to 2 in the
// model archive, each file 0 of its group.
struct KitStore {
    explicit KitStore(const std::vector<IdkRecord>& kits)
        : config(kConfigArchive, ConfigGroups(kits)),
          models(kModelArchive, {{"m0", {{"", FaceModel()}}}, {"m1", {{"", FaceModel()}}}, {"m2", {{"", FaceModel()}}}}) {
        IdkType::ResetCache();
        IdkType::Init(config.archive, models.archive);
    }
    ~KitStore() {
        IdkType::ResetCache();
        IdkType::Init(nullptr, nullptr);
    }
    static std::vector<NamedGroup> ConfigGroups(const std::vector<IdkRecord>& kits) {
        std::vector<NamedGroup> groups{{"g0", {{"", {0}}}}, {"g1", {{"", {0}}}}, {"g2", {{"", {0}}}}, {"idk", {}}};
        for (size_t i = 0; i < kits.size(); ++i)
            groups[3].files.push_back({"k" + std::to_string(i), cachegen::EncodeIdk(kits[i])});
        return groups;
    }
    SpriteArchive config;
    SpriteArchive models;
};

const dash3d::ModelUnlitImpl& Impl(const shared_ptr<dash3d::ModelUnlit>& m) {
    return static_cast<const dash3d::ModelUnlitImpl&>(*m);
}

TEST(IdkType, DecodesEveryField) {
    IdkRecord r;
    r.bodyPart = 9;
    r.models = std::vector<uint16_t>{2, 0xFFFF};
    r.disable = true;
    r.recolour = {{0x3C40, 0x8001}, {5, 6}};
    r.retexture = {{10, 12}};
    r.heads = {-1, 1, -1, -1, 300};
    KitStore store({r});
    ASSERT_TRUE(store.config.ok);
    EXPECT_EQ(IdkType::m_numDefinitions, 1);
    const shared_ptr<IdkType> kit = IdkType::List(0);
    EXPECT_EQ(kit->m_bodyPart, 9);
    ASSERT_EQ(kit->m_models.size(), 2u);
    EXPECT_EQ(kit->m_models[1], 65535);  // unsigned, widened
    EXPECT_TRUE(kit->m_disable);
    ASSERT_EQ(kit->m_recolourFrom.size(), 2u);
    EXPECT_EQ(kit->m_recolourTo[0], int16_t(0x8001));
    EXPECT_EQ(kit->m_recolourFrom[1], 5);
    EXPECT_EQ(kit->m_retextureTo[0], 12);
    EXPECT_EQ(kit->m_heads, (std::array<int32_t, 5>{-1, 1, -1, -1, 300}));
}

TEST(IdkType, MissingFileIsDefaultsCachedUntilReset) {
    KitStore store({});
    const shared_ptr<IdkType> kit = IdkType::List(5);
    EXPECT_EQ(kit->m_bodyPart, -1);
    EXPECT_FALSE(kit->m_disable);
    EXPECT_TRUE(kit->m_models.empty());
    EXPECT_TRUE(kit->m_recolourFrom.empty());
    EXPECT_EQ(kit->m_heads, (std::array<int32_t, 5>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(IdkType::List(5), kit);
    IdkType::ResetCache();
    EXPECT_NE(IdkType::List(5), kit);
    EXPECT_EQ(kit->m_bodyPart, -1);  // a held record outlives the reset
    // A kit without body models is ready and has no body model.
    EXPECT_TRUE(kit->CheckModel());
    EXPECT_FALSE(kit->GetModelNoCheck());
}

TEST(IdkType, OddOpcodesKeepTheStreamInStep) {
    struct Case {
        const char* what;
        std::vector<uint8_t> raw;
        int bodyPart;
        size_t logged;
    };
    const Case cases[] = {
        // 65 to 69 carry two bytes: 0x01 0x07 would read as body part 7.
        {"sixth head slot", {65, 0x01, 0x07, 69, 0x00, 0x00}, 4, 0},
        // An unknown opcode takes nothing: the next byte is the next opcode.
        {"unknown opcode", {7, 1, 33}, 33, 1},
        // Cut inside the value: the kit keeps what it had.
        {"cut short", {1}, 4, 0},
    };
    for (const Case& c : cases) {
        IdkRecord r;
        r.bodyPart = 4;
        r.raw = c.raw;
        std::vector<uint8_t> bytes = cachegen::EncodeIdk(r);
        if (std::string(c.what) == "cut short") bytes.pop_back();  // no value, no closing 0
        GamePacket packet(bytes);
        tvk::test::LogCapture log;
        IdkType kit;
        kit.Decode(packet);
        EXPECT_EQ(kit.m_bodyPart, c.bodyPart) << c.what;
        EXPECT_EQ(log.Count("Error unrecognised .idk config code: 7"), c.logged) << c.what;
    }
}

TEST(IdkType, OneBodyModelIsRecolouredInPlaceTwoAreCombined) {
    IdkRecord one;
    one.models = std::vector<uint16_t>{1};
    one.recolour = {{0x3C40, 0x1111}};
    one.retexture = {{10, 12}};
    IdkRecord two = one;
    two.models = std::vector<uint16_t>{0, 2};
    KitStore store({one, two});
    const shared_ptr<IdkType> kit = IdkType::List(0);
    ASSERT_TRUE(kit->CheckModel());
    const shared_ptr<dash3d::ModelUnlit> body = kit->GetModelNoCheck();
    ASSERT_TRUE(body);
    EXPECT_EQ(Impl(body).m_numFaces, 1);
    EXPECT_EQ((*Impl(body).m_faceColour)[0], 0x1111);
    EXPECT_EQ((*Impl(body).m_faceTexture)[0], 12);
    EXPECT_EQ(body->m_modelId, 1 << 16);  // the loaded model itself

    const shared_ptr<dash3d::ModelUnlit> combined = IdkType::List(1)->GetModelNoCheck();
    ASSERT_TRUE(combined);
    EXPECT_EQ(Impl(combined).m_numFaces, 2);
    EXPECT_EQ((*Impl(combined).m_faceColour)[0], 0x1111);
    EXPECT_EQ((*Impl(combined).m_faceColour)[1], 0x1111);
}

TEST(IdkType, HeadsPackIntoOneCombinedModel) {
    IdkRecord heads;
    heads.heads = {-1, 2, -1, 0, -1};
    heads.recolour = {{0x3C40, 0x2222}};
    IdkRecord none;
    none.bodyPart = 1;
    IdkRecord missing;
    missing.models = std::vector<uint16_t>{1, 40};
    missing.heads = {40, -1, -1, -1, -1};
    KitStore store({heads, none, missing});
    const shared_ptr<IdkType> kit = IdkType::List(0);
    EXPECT_TRUE(kit->CheckHead());
    const shared_ptr<dash3d::ModelUnlit> head = kit->GetHeadNoCheck();
    ASSERT_TRUE(head);
    EXPECT_EQ(Impl(head).m_numFaces, 2);
    EXPECT_EQ((*Impl(head).m_faceColour)[1], 0x2222);
    // All slots empty: ready, and still a combination (of nothing).
    const shared_ptr<IdkType> bare = IdkType::List(1);
    EXPECT_TRUE(bare->CheckHead());
    const shared_ptr<dash3d::ModelUnlit> empty = bare->GetHeadNoCheck();
    ASSERT_TRUE(empty);
    EXPECT_EQ(Impl(empty).m_numFaces, 0);
    // A model the archive does not have is not ready.
    EXPECT_FALSE(IdkType::List(2)->CheckModel());
    EXPECT_FALSE(IdkType::List(2)->CheckHead());
}

TEST(IdkType, SixtyFifthKitEvictsTheLeastRecentlyUsed) {
    KitStore store({});
    std::vector<shared_ptr<IdkType>> held;
    for (int id = 0; id < 64; ++id) held.push_back(IdkType::List(id));
    EXPECT_EQ(IdkType::List(0), held[0]);  // touch 0: now 1 is the oldest
    IdkType::List(64);
    EXPECT_EQ(IdkType::List(0), held[0]);
    EXPECT_EQ(IdkType::List(2), held[2]);
    EXPECT_NE(IdkType::List(1), held[1]);
    // Negative ids are keys of their own.
    EXPECT_NE(IdkType::List(-1), IdkType::List(63));
}

}  // namespace
}  // namespace tvk::quellmark::configdecoder
