/*
 * Decodes object records and checks their fields, the variants derived from other records and the
 * models built from them. Decoded handles one record by itself, while the ObjTypeList fixture
 * writes records into an archive and reads them by id through ObjType::List, where links between
 * records are followed and the members rule is applied. Lookups share static caches, so the
 * fixture resets them whenever it installs new records and again at teardown. A test that needs
 * models must call UseModels before Use, because Use is what passes both archives to ObjType.
 */
#include "quellmark/vd2lib/configdecoder/obj_type.h"

#include <gtest/gtest.h>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/config_record_encoder.h"
#include "log_capture.h"
#include "quellmark/vd2lib/configdecoder/obj_type_customisation.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/configdecoder/tests/model_archive.h"

namespace tvk::quellmark::configdecoder {
namespace {

using cachegen::ObjRecord;
using test::ConfigArchive;
using test::ModelArchive;

// PostDecode is called by hand because the record does not pass through ObjType::List here.
ObjType Decoded(const std::vector<uint8_t>& bytes) {
    ObjType obj = test::DecodedRecord<ObjType>(bytes);
    obj.PostDecode();
    return obj;
}

// Object records listed from a config archive, models from a model archive.
class ObjTypeList : public ::testing::Test {
protected:
    // The position of a record in the list is its object id. A test may call this again:
    // ResetCache then drops the objects decoded from the previous archive. Without an earlier
    // UseModels, Init gets a null model archive.
    void Use(const std::vector<ObjRecord>& records, bool memServer = true) {
        m_config = std::make_unique<ConfigArchive>(std::map<int, std::vector<cachegen::Bytes>>{
            {ObjType::CONFIG_GROUP, test::EncodeAll(records, cachegen::EncodeObj)}});
        ASSERT_TRUE(m_config->ok);
        ObjType::ResetCache();
        ObjType::Init(m_config->archive, m_models ? m_models->archive : nullptr, memServer, nullptr);
    }
    // Only stores the archive; ObjType sees it at the next Use.
    void UseModels(const std::map<int, cachegen::Bytes>& models) {
        m_models = std::make_unique<ModelArchive>(models);
        ASSERT_TRUE(m_models->ok);
    }
    // The static state is cleared before the fixture's archives are destroyed.
    void TearDown() override {
        ObjType::ResetCache();
        ObjType::Init(nullptr, nullptr, false, nullptr);
    }

    std::unique_ptr<ModelArchive> m_models;
    std::unique_ptr<ConfigArchive> m_config;
};

TEST(ObjType, FieldsOfTheirOpcodes) {
    ObjRecord r;
    r.model = 0xFFFF;  // no 65535-to-minus-one rule
    // The single stored byte 0xE9 comes out as the two UTF-8 bytes 0xC3 0xA9.
    r.name = "Caf\xE9";
    r.spriteZoom = 1500;
    r.cost = -7;
    r.manWear = std::make_pair(uint16_t(11), uint8_t(6));
    r.womanWear = std::make_pair(uint16_t(12), uint8_t(7));
    // On a ground option this word means no option, so the entry decodes to an empty string.
    r.ops[2] = "HIDDEN";
    r.iops[0] = "Hidden";  // no rule for inventory options
    r.weight = -300;
    r.resize = std::array<uint16_t, 3>{64, 128, 256};
    // The decoder multiplies the stored contrast by 5: -2 becomes -10.
    r.contrast = -2;
    r.team = 9;
    r.stockMarket = true;
    // Two opcodes written as plain bytes, each with a big-endian 16-bit value: 95 with 0, 200 sets
    // m_spriteAngleZ to 200, and 94 with 0, 4 sets m_category to 4.
    r.raw = {95, 0, 200, 94, 0, 4};
    const ObjType obj = Decoded(cachegen::EncodeObj(r));
    EXPECT_EQ(obj.m_model, 65535);
    EXPECT_EQ(obj.m_name, "Caf\xC3\xA9");
    EXPECT_EQ(obj.m_spriteZoom, 1500);
    EXPECT_EQ(obj.m_cost, -7);
    EXPECT_EQ(obj.m_manWear, 11);
    EXPECT_EQ(obj.m_manWearOffsetY, 6);
    EXPECT_EQ(obj.m_womanWear, 12);
    EXPECT_EQ(obj.m_womanWearOffsetY, 7);
    EXPECT_EQ(obj.m_ops[2], "");
    EXPECT_EQ(obj.m_iops[0], "Hidden");
    EXPECT_EQ(obj.m_weight, -300);
    EXPECT_EQ(obj.m_resizeZ, 256);
    EXPECT_EQ(obj.m_contrast, -10);
    EXPECT_EQ(obj.m_team, 9);
    EXPECT_TRUE(obj.m_stockMarket);
    // m_stockMarket is the stored flag, m_stockMarketHere whether it holds on this world; the two
    // differ for a members object on a free world.
    EXPECT_TRUE(obj.m_stockMarketHere);
    EXPECT_EQ(obj.m_spriteAngleZ, 200);
    EXPECT_EQ(obj.m_category, 4);
}

TEST(ObjType, SpriteOffsetsAreSigned) {
    // The 16 stored bits are read as two's complement: 0x7FFF is the largest positive value, and
    // 0x8000 is 32768 - 65536 = -32768.
    const std::pair<uint16_t, int32_t> cases[] = {{0xFFFF, -1}, {0x7FFF, 32767}, {0x8000, -32768}, {5, 5}};
    for (const auto& [stored, offset] : cases) {
        ObjRecord r;
        r.spriteOffsetX = stored;
        EXPECT_EQ(Decoded(cachegen::EncodeObj(r)).m_spriteOffsetX, offset) << stored;
    }
}

TEST(ObjType, StackableObjectsWeighNothing) {
    ObjRecord r;
    r.weight = 40;
    EXPECT_EQ(Decoded(cachegen::EncodeObj(r)).m_weight, 40);
    // Only this flag changes between the two decodes and the stored weight is still 40, so the
    // zero comes from the flag.
    r.stackable = true;
    EXPECT_EQ(Decoded(cachegen::EncodeObj(r)).m_weight, 0);
}

TEST(ObjType, UnrecognisedOpcodesAndCutRecords) {
    tvk::test::LogCapture log;
    // An unknown opcode is logged and decoding goes on with the very next byte. Here that is 2,
    // the name opcode, which reads "Bob" up to its zero.
    const ObjType obj = Decoded(cachegen::ConfigRecordWriter().Raw({200, 2, 'B', 'o', 'b', 0}).Finish());
    EXPECT_EQ(log.Count("Error unrecognised .obj config code: 200"), 1u);
    EXPECT_EQ(obj.m_name, "Bob");
    // A count entry cut off is not taken; nor is a cut wear pair.
    EXPECT_TRUE(Decoded(cachegen::ConfigRecordWriter().Op(100).P2(5).Finish(false)).m_countObj.empty());
    // Opcode 23 needs a model id and an offset byte. With only the id 5 present, m_manWear keeps
    // its default of -1 instead of a half-read pair.
    EXPECT_EQ(Decoded(cachegen::ConfigRecordWriter().Op(23).P2(5).Finish(false)).m_manWear, -1);
}

// GetShiftClickIOp gives the index of an inventory option, or -1 for none. A stored index counts
// only from 0 to 4 and only if that option has text. The default rule gives 4 when the fifth
// option is "drop" in either spelling shown, otherwise -1. An empty iops list still has the
// default fifth option "Drop", so it yields 4 under the default rule but -1 for a stored 2.
TEST(ObjType, ShiftClickOption) {
    struct Case {
        const char* what;
        std::optional<int8_t> stored;
        std::array<std::optional<std::string>, 5> iops;
        int32_t expected;
    };
    const Case cases[] = {
        {"default, \"drop\"", std::nullopt, {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "drop"}, 4},
        {"default, the default Drop", std::nullopt, {}, 4},
        {"default, another fifth", std::nullopt, {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "Destroy"}, -1},
        {"2, third empty", int8_t(2), {}, -1},
        {"2, third set", int8_t(2), {std::nullopt, std::nullopt, "Eat"}, 2},
        {"none", int8_t(-1), {}, -1},
        {"5 names no option", int8_t(5), {}, -1},
        {"127 names no option", int8_t(127), {}, -1},
        {"-100 is the default rule", int8_t(-100), {}, 4},
    };
    for (const Case& c : cases) {
        ObjRecord r;
        r.shiftClickIop = c.stored;
        r.iops = c.iops;
        EXPECT_EQ(Decoded(cachegen::EncodeObj(r)).GetShiftClickIOp(), c.expected) << c.what;
    }
}

TEST_F(ObjTypeList, MissingRecordHasNoIdAndIsCached) {
    Use({ObjRecord{}, ObjRecord{}});
    EXPECT_EQ(ObjType::m_numDefinitions, 2);
    EXPECT_EQ(ObjType::List(0)->m_id, 0);
    // A lookup past the two records gives a shared object of defaults and not null, so a caller
    // tells a miss by the id of -1.
    const shared_ptr<ObjType> missing = ObjType::List(500);
    EXPECT_EQ(missing->m_id, -1);
    EXPECT_EQ(missing->m_iops[4], "Drop");
    EXPECT_EQ(ObjType::List(500), missing);
}

TEST_F(ObjTypeList, CountVariantsByStackSize) {
    ObjRecord coins;
    // Each pair is the object to show and the smallest count that shows it.
    coins.counts = {{1, 10}, {2, 100}};
    Use({coins, ObjRecord{}, ObjRecord{}});
    const shared_ptr<ObjType> obj = ObjType::List(0);
    // The highest threshold reached wins: 99 passes 10 but not 100 and shows object 1. Below the
    // first threshold the object stands for itself, also at count 0.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {9, 0}, {10, 1}, {99, 1}, {100, 2}, {100000, 2}};
    for (const auto& [count, shown] : cases) EXPECT_EQ(ObjType::GetStackSizeAlt(obj, count)->m_id, shown) << count;
    // An object without entries is itself at every count.
    EXPECT_EQ(ObjType::GetStackSizeAlt(ObjType::List(1), 1000), ObjType::List(1));
}

TEST_F(ObjTypeList, MembersRuleOnAFreeWorld) {
    ObjRecord sword;
    sword.name = "Sword";
    sword.members = true;
    sword.ops = {std::string("Look"), std::nullopt, std::nullopt, std::string("Light"), std::nullopt};
    sword.iops = {std::string("Wield"), std::string("Rub"), std::nullopt, std::string("Check"), std::string("Drop")};
    sword.stockMarket = true;
    sword.team = 3;
    sword.shiftClickIop = 1;
    sword.cost = 50;
    sword.certLink = 2;
    ObjRecord note;
    note.name = "Note";
    note.model = 44;
    note.spriteZoom = 900;
    ObjRecord cert;
    cert.certLink = 0;
    cert.certTemplate = 1;
    // The same records are listed on a free and then a members' world. Use resets the caches in
    // between, otherwise the second pass would get the objects of the first.
    for (const bool memServer : {false, true}) {
        Use({sword, note, cert}, memServer);
        const shared_ptr<ObjType> s = ObjType::List(0);
        const shared_ptr<ObjType> c = ObjType::List(2);
        if (!memServer) {
            EXPECT_EQ(s->m_name, "Sword (Members)");
            const std::array<std::string, 5> noOps = {"", "", "", "", ""};
            // The free-world rule clears the inventory options and leaves "Drop" as the fifth.
            const std::array<std::string, 5> onlyDrop = {"", "", "", "", "Drop"};
            EXPECT_EQ(s->m_ops, noOps);
            EXPECT_EQ(s->m_iops, onlyDrop);
            EXPECT_FALSE(s->m_stockMarketHere);
            EXPECT_TRUE(s->m_stockMarket);
            EXPECT_EQ(s->m_team, 0);
            // Back to the default rule, because the stored option 1, "Rub", has been cleared.
            EXPECT_EQ(s->m_shiftClickIop, -2);
            // The certificate takes the suffixed name and adds none.
            EXPECT_EQ(c->m_name, "Sword (Members)");
            EXPECT_EQ(c->m_ops, noOps);
        } else {
            EXPECT_EQ(s->m_name, "Sword");
            EXPECT_EQ(s->m_ops[0], "Look");
            EXPECT_EQ(s->m_iops[1], "Rub");
            EXPECT_TRUE(s->m_stockMarketHere);
            EXPECT_EQ(c->m_name, "Sword");
        }
        // Look of the template, name, cost and members flag of the link.
        EXPECT_EQ(c->m_model, 44);
        EXPECT_EQ(c->m_spriteZoom, 900);
        EXPECT_EQ(c->m_cost, 50);
        EXPECT_TRUE(c->m_members);
        // Neither the sword nor the note is stackable; being a certificate makes it so.
        EXPECT_EQ(c->m_stackable, 1);
        EXPECT_EQ(c->m_id, 2);
    }
}

TEST_F(ObjTypeList, SwitchingMembershipListsAgain) {
    ObjRecord members;
    members.name = "Axe";
    members.members = true;
    Use({members}, true);
    const shared_ptr<ObjType> before = ObjType::List(0);
    EXPECT_EQ(before->m_name, "Axe");
    // Setting the value already in force keeps the cache, as the unchanged pointer shows.
    ObjType::SwitchMembers(true);
    EXPECT_EQ(ObjType::List(0), before);
    // A real change drops the cached objects, so the next List decodes the record again and
    // applies the free-world rule to the new object.
    ObjType::SwitchMembers(false);
    EXPECT_EQ(ObjType::List(0)->m_name, "Axe (Members)");
    EXPECT_EQ(before->m_name, "Axe");  // a holder keeps its record
}

TEST_F(ObjTypeList, BoughtAndPlaceholderForms) {
    ObjRecord item;
    item.name = "Pie";
    item.members = true;
    item.stackable = true;
    item.manWear = std::make_pair(uint16_t(5), uint8_t(2));
    item.ops[0] = "Smell";
    item.iops = {std::string("Eat"), std::nullopt, std::nullopt, std::string("Share"), std::string("Drop")};
    // The first number is the colour replaced and the second the one put in its place. The
    // template uses different numbers, so the checks on m_recolDest tell whose colours a variant
    // took.
    item.recolour = {{1, 2}};
    item.cost = 30;
    item.stockMarket = true;
    ObjRecord templ;
    templ.model = 70;
    templ.spriteZoom = 1234;
    templ.recolour = {{8, 9}};
    // The link names the object the variant stands for and the template the one that lends its
    // look; object 3 below uses the same pair as a placeholder.
    ObjRecord bought;
    bought.boughtLink = 0;
    bought.boughtTemplate = 1;
    bought.stockMarket = true;
    ObjRecord placeholder;
    placeholder.placeholderLink = 0;
    placeholder.placeholderTemplate = 1;
    placeholder.stockMarket = true;
    Use({item, templ, bought, placeholder});

    const shared_ptr<ObjType> b = ObjType::List(2);
    EXPECT_EQ(b->m_model, 70);
    EXPECT_EQ(b->m_spriteZoom, 1234);
    EXPECT_EQ(b->m_name, "Pie");
    EXPECT_EQ(b->m_manWear, 5);
    EXPECT_EQ(b->m_manWearOffsetY, 0);  // kept as the bought record decoded it
    EXPECT_EQ(b->m_stackable, 1);
    EXPECT_EQ(b->m_ops[0], "Smell");
    // The link's options are copied, except that the fifth becomes "Discard" whatever the link has
    // there.
    const std::array<std::string, 5> boughtIops = {"Eat", "", "", "Share", "Discard"};
    EXPECT_EQ(b->m_iops, boughtIops);
    ASSERT_EQ(b->m_recolDest.size(), 1u);
    EXPECT_EQ(b->m_recolDest[0], 2);  // the link's colours
    EXPECT_EQ(b->m_cost, 0);
    EXPECT_TRUE(b->m_stockMarketHere);

    const shared_ptr<ObjType> p = ObjType::List(3);
    EXPECT_EQ(p->m_model, 70);
    EXPECT_EQ(p->m_name, "Pie");
    ASSERT_EQ(p->m_recolDest.size(), 1u);
    EXPECT_EQ(p->m_recolDest[0], 9);  // the template's colours
    // The pie is stackable and for members, but its placeholder takes neither property.
    EXPECT_EQ(p->m_stackable, 0);
    EXPECT_EQ(p->m_cost, 0);
    EXPECT_FALSE(p->m_members);
    // The placeholder's own record sets this flag, so building the variant has to clear it and not
    // merely refrain from copying it.
    EXPECT_FALSE(p->m_stockMarket);
    EXPECT_FALSE(p->m_stockMarketHere);
}

// Object 0 is a certificate of 1 with itself as template, and object 1 a certificate of 0.
// Building one asks for the other, which asks for the first again, so List has to break the circle
// to return at all.
TEST_F(ObjTypeList, VariantsNamingThemselvesEnd) {
    ObjRecord self;
    self.name = "Loop";
    self.certLink = 1;
    self.certTemplate = 0;
    ObjRecord other;
    other.certLink = 0;
    other.certTemplate = 0;
    Use({self, other});
    tvk::test::LogCapture log;
    const shared_ptr<ObjType> a = ObjType::List(0);
    const shared_ptr<ObjType> b = ObjType::List(1);
    // The certificate rule still applies to both objects although their links cannot be followed
    // to an end.
    EXPECT_EQ(a->m_stackable, 1);
    EXPECT_EQ(b->m_stackable, 1);
    EXPECT_GE(log.Count("name each other in a circle"), 1u);
}

TEST_F(ObjTypeList, LitModelsAreCachedAndFollowTheStack) {
    // The triangles differ in the x of their second point; 40 marks model 1 in the check on the
    // unlit points below.
    UseModels({{0, test::TriangleModel()}, {1, test::TriangleModel(40, 0x2222)}});
    ObjRecord stack;
    stack.model = 0;
    stack.counts = {{1, 5}};
    ObjRecord big;
    big.model = 1;
    ObjRecord absent;
    absent.model = 9;
    Use({stack, big, absent});
    const shared_ptr<ObjType> obj = ObjType::List(0);
    const shared_ptr<dash3d::ModelLit> one = obj->GetModelLit(1);
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->m_isObjModel);
    EXPECT_EQ(obj->GetModelLit(1), one);
    // At count 5 the request passes to object 1, so the model is the very one that object 1 caches
    // for itself.
    EXPECT_EQ(obj->GetModelLit(5), ObjType::List(1)->GetModelLit(1));
    EXPECT_NE(obj->GetModelLit(5), one);
    ASSERT_TRUE(obj->GetModelUnlit(5));
    EXPECT_EQ(test::Points(*obj->GetModelUnlit(5))[1][0], 40);
    // Both results live until the comparison is done, so different addresses prove two separate
    // models.
    EXPECT_NE(obj->GetModelUnlit(1), obj->GetModelUnlit(1));  // not cached
    // Model 9 is not in the archive; both calls answer null.
    EXPECT_FALSE(ObjType::List(2)->GetModelLit(1));
    EXPECT_FALSE(ObjType::List(2)->GetModelUnlit(1));
}

TEST_F(ObjTypeList, WornModels) {
    // Each triangle has three points, so the point counts below show how many models were joined.
    UseModels({{0, test::TriangleModel()}, {1, test::TriangleModel(50, 0x1111, 300)}, {2, test::TriangleModel(20, 0x3333, 600)}});
    ObjRecord thirdOnly;
    thirdOnly.manWear = std::make_pair(uint16_t(0), uint8_t(0));
    thirdOnly.manWear3 = 2;  // without a second model: ignored
    ObjRecord all;
    all.manWear = std::make_pair(uint16_t(0), uint8_t(6));
    all.manWear2 = 1;
    all.manWear3 = 2;
    all.recolour = {{0x3C40, 0x0101}};
    ObjRecord heads;
    heads.manHead = 1;
    heads.manHead2 = 2;
    ObjRecord missing;
    missing.manWear = std::make_pair(uint16_t(9), uint8_t(0));
    Use({thirdOnly, all, heads, missing});

    const shared_ptr<dash3d::ModelUnlit> first = ObjType::List(0)->GetWearModelNoCheck(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(test::Points(*first).size(), 3u);

    const shared_ptr<ObjType> a = ObjType::List(1);
    const shared_ptr<dash3d::ModelUnlit> man = a->GetWearModelNoCheck(0);
    ASSERT_TRUE(man);
    const std::vector<std::array<int, 3>> points = test::Points(*man);
    // Three models of three points each, 3 × 3 = 9.
    EXPECT_EQ(points.size(), 9u);
    EXPECT_EQ(points[0][1], 6);  // moved by the man's y offset
    // The face colours are read from the implementation class, so this cast relies on wear models
    // being built as ModelUnlitImpl.
    const auto& impl = static_cast<const dash3d::ModelUnlitImpl&>(*man);
    // Face 0 comes from the first model; its colour 0x3C40 is the one the recolour entry replaces.
    EXPECT_EQ(uint16_t((*impl.m_faceColour)[0]), 0x0101);
    // No woman's model; body type 2 is the man's without the offset.
    EXPECT_FALSE(a->GetWearModelNoCheck(1));
    // Having no model for a body type counts as ready, so a true check does not promise that
    // GetWearModelNoCheck returns a model.
    EXPECT_TRUE(a->CheckWearModel(1));
    const shared_ptr<dash3d::ModelUnlit> other = a->GetWearModelNoCheck(2);
    ASSERT_TRUE(other);
    EXPECT_EQ(test::Points(*other)[0][1], 0);

    const shared_ptr<dash3d::ModelUnlit> head = ObjType::List(2)->GetHeadModelNoCheck(0);
    ASSERT_TRUE(head);
    // Two head models of three points each.
    EXPECT_EQ(test::Points(*head).size(), 6u);
    EXPECT_FALSE(ObjType::List(2)->GetHeadModelNoCheck(1));

    // Here a model is named but absent from the archive, so the check is false, unlike for a body
    // type without any model.
    EXPECT_FALSE(ObjType::List(3)->CheckWearModel(0));
    EXPECT_FALSE(ObjType::List(3)->GetWearModelNoCheck(0));
}

TEST_F(ObjTypeList, CustomisationSlots) {
    ObjRecord two;
    two.recolour = {{1, 100}, {2, 200}};
    two.retexture = {{3, 300}, {4, 400}};
    ObjRecord three;
    three.recolour = {{1, 100}, {2, 200}, {3, 300}};
    Use({two, three});
    struct Case {
        const char* what;
        int obj;
        // The first byte has bit 1 for colours and bit 2 for textures. Each kind present then has
        // a slot byte and big-endian 16-bit values. The low half of the slot byte names the entry
        // for the first value and the high half the entry for the next; 15 means no entry and no
        // value. So 0x10 with 5 and 6 puts 5 in entry 0 and 6 in entry 1.
        std::vector<uint8_t> bytes;
        std::vector<int16_t> recol;
        std::vector<int16_t> retex;
        // Values that change nothing must still be consumed, or whatever follows in the packet
        // would be read out of step. For the 0xE2 case that is 1 + 1 + 4 for the colours and 1 + 2
        // for the textures, 9 bytes.
        size_t read;
    };
    const Case cases[] = {
        {"0x1F writes entry 1", 0, {1, 0x1F, 0x00, 0x07}, {100, 7}, {300, 400}, 4},
        {"both slots", 0, {1, 0x10, 0x00, 0x05, 0x00, 0x06}, {5, 6}, {300, 400}, 6},
        {"no slot", 0, {1, 0xFF}, {100, 200}, {300, 400}, 2},
        {"textures", 0, {2, 0xF0, 0x00, 0x09}, {100, 200}, {9, 400}, 4},
        {"slots 2 and 14 are read and dropped", 0, {3, 0xE2, 0, 1, 0, 2, 0x1F, 0, 3}, {100, 200}, {300, 3}, 9},
        {"three destinations take nothing", 1, {1, 0x10, 0x00, 0x05, 0x00, 0x06}, {100, 200, 300}, {}, 6},
    };
    for (const Case& c : cases) {
        GamePacket packet(c.bytes);
        const shared_ptr<ObjTypeCustomisation> custom = ObjTypeCustomisation::Unpack(c.obj, packet);
        EXPECT_EQ(std::vector<int16_t>(custom->m_recolDest.begin(), custom->m_recolDest.end()), c.recol) << c.what;
        EXPECT_EQ(std::vector<int16_t>(custom->m_retexDest.begin(), custom->m_retexDest.end()), c.retex) << c.what;
        EXPECT_EQ(packet.GetPos(), c.read) << c.what;
    }
    // The object's own colours are copies, never changed by a customisation.
    EXPECT_EQ(ObjType::List(0)->m_recolDest[1], 200);
}

}  // namespace
}  // namespace tvk::quellmark::configdecoder
