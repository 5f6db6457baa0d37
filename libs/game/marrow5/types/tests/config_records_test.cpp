/*
 * Decodes small records written as raw bytes and checks the fields that come out, one kind of
 * record after another. A record is a run of opcodes with their operands, numbers with the high
 * byte first, and a 0 where an opcode would stand ends it. Many tests first decode {0} to pin down
 * the defaults, then a fuller record, then one with an unknown opcode. Such an opcode stops the
 * decoding, marks the record as invalid and is logged, so log captures are part of the checks. The
 * light list test goes through a scripted store instead, to see how a decoded record is cached.
 */
#include <gtest/gtest.h>

#include "cachegen/engine_npc_encoder.h"
#include "game/marrow5/config/tests/decode_record.h"
#include "game/marrow5/config/tests/scripted_store.h"
#include "game/marrow5/types/bas_type.h"
#include "game/marrow5/types/cursor_type.h"
#include "game/marrow5/types/effect_anim_type.h"
#include "game/marrow5/types/enum_type.h"
#include "game/marrow5/types/floor_types.h"
#include "game/marrow5/types/headbar_type.h"
#include "game/marrow5/types/hitmark_type.h"
#include "game/marrow5/types/idk_type.h"
#include "game/marrow5/types/inv_type.h"
#include "game/marrow5/types/light_type.h"
#include "game/marrow5/types/msi_type.h"
#include "game/marrow5/types/param_type.h"
#include "game/marrow5/types/quest_type.h"
#include "game/marrow5/types/record_readers.h"
#include "game/marrow5/types/seq_group_type.h"
#include "game/marrow5/types/seq_type.h"
#include "game/marrow5/types/skybox_type.h"
#include "game/marrow5/types/struct_type.h"
#include "game/marrow5/types/water_type.h"
#include "game/marrow5/vars/var_domain_type.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

// The script variable types are shared static objects, set up before each test and destroyed after
// it, since parameters and enums refer to them.
class RecordTest : public ::testing::Test {
protected:
    void SetUp() override { ScriptVarType::Initialise(); }
    void TearDown() override { ScriptVarType::Destroy(); }

    // The id is 5 unless a test gives another, which is where the 5 in some expected log messages
    // comes from.
    template <class T>
    shared_ptr<T> Decode(std::vector<uint8_t> bytes, int32_t id = 5) {
        return DecodeRecord<T>(std::move(bytes), id);
    }
};

TEST_F(RecordTest, ParamTypes) {
    const shared_ptr<ParamType> empty = Decode<ParamType>({0});
    EXPECT_EQ(empty->GetType(), nullptr);
    EXPECT_EQ(empty->GetDefaultNumber(), 0);
    EXPECT_EQ(empty->GetDefaultString(), "");
    EXPECT_TRUE(empty->GetAutoDisable());

    // A type can be named in two ways, by a character code with opcode 1 or by a number with
    // opcode 101. Both lead to the same object, so comparing pointers is enough.
    EXPECT_EQ(Decode<ParamType>({1, 115, 0})->GetType(), ScriptVarType::STRING);
    EXPECT_EQ(Decode<ParamType>({101, 36, 0})->GetType(), ScriptVarType::STRING);
    // Opcode 2 reads four signed bytes, 0xFFFFFFFE = -2; opcode 4 has no operand and clears the
    // flag; opcode 5 reads text up to its 0. The last 0 ends the record.
    const shared_ptr<ParamType> full = Decode<ParamType>({2, 0xFF, 0xFF, 0xFF, 0xFE, 4, 5, 'a', 'b', 0, 0});
    EXPECT_EQ(full->GetDefaultNumber(), -2);
    EXPECT_FALSE(full->GetAutoDisable());
    EXPECT_EQ(full->GetDefaultString(), "ab");

    // Opcode 3 is not one: its operands' length is unknown, so decoding
    // stops there (the 4 after it is not taken as an opcode).
    test::LogCapture log;
    const shared_ptr<ParamType> odd = Decode<ParamType>({2, 0, 0, 0, 9, 3, 4, 0});
    EXPECT_TRUE(odd->GetAutoDisable());
    // What was read before the unknown opcode stays, unlike for lights further down.
    EXPECT_EQ(odd->GetDefaultNumber(), 9);
    EXPECT_FALSE(odd->IsValid());
    EXPECT_TRUE(full->IsValid());
    EXPECT_EQ(log.Count("Unrecognised .param config code"), 1u);
    EXPECT_TRUE(log.Contains("Unrecognised .param config code: 3"));
}

TEST_F(RecordTest, ParamRecordsComeFromTheirPool) {
    // The pool is shared by the whole process, so the test compares with the size it starts from
    // and does not expect 0.
    const size_t before = ParamType::Pool::GetPool().size();
    {
        // The inner scope drops the last reference, and the pool's size must then fall back.
        const shared_ptr<ParamType> record = Decode<ParamType>({0});
        EXPECT_EQ(ParamType::Pool::GetPool().size(), before + 1);
        EXPECT_EQ(record->GetMyID(), 5);
    }
    EXPECT_EQ(ParamType::Pool::GetPool().size(), before);
}

TEST_F(RecordTest, DenseEnums) {
    // Length 10, entries (2: 40) and (5: 70).
    shared_ptr<EnumType> e = Decode<EnumType>({8, 0, 10, 0, 2, 0, 2, 0, 0, 0, 40, 0, 5, 0, 0, 0, 70, 0});
    struct Case {
        int32_t key;
        bool found;
        int32_t value;
    };
    // Key 3 lies inside the length but has no entry, 10 is one past the last index, and -1 lies
    // before the first.
    const Case cases[] = {{2, true, 40}, {5, true, 70}, {3, false, 0}, {10, false, 0}, {-1, false, 0}};
    for (const Case& c : cases) {
        bool found = false;
        // The result is a reference even on a miss; it then names an undefined value, so the flag
        // has to be looked at first.
        const VarValue& v = e->GetOutputInner(found, c.key);
        EXPECT_EQ(found, c.found) << c.key;
        if (c.found) {
            EXPECT_EQ(v.GetInt(), c.value);
        } else {
            EXPECT_TRUE(v.IsUndefined());
        }
    }
    // The answer is a list of keys, since several keys may have the same value. On a miss the
    // pointer is set to null and not left at the earlier list.
    const std::vector<VarValue>* keys = nullptr;
    ASSERT_TRUE(e->GetReverseLookup(keys, VarValue(int32_t(70))));
    EXPECT_EQ(*keys, (std::vector<VarValue>{VarValue(int32_t(5))}));
    EXPECT_FALSE(e->GetReverseLookup(keys, VarValue(int32_t(71))));
    EXPECT_EQ(keys, nullptr);
}

TEST_F(RecordTest, SparseEnumsWithADefaultString) {
    // Opcode 3 gives the default text "no". Opcode 5 then reads a count of 3 and, for each entry,
    // a key of four bytes and a text: 100 is A, 7 is B and 8 is A, in no order of keys.
    shared_ptr<EnumType> e = Decode<EnumType>(
        {3, 'n', 'o', 0, 5, 0, 3, 0, 0, 0, 100, 'A', 0, 0, 0, 0, 7, 'B', 0, 0, 0, 0, 8, 'A', 0, 0});
    EXPECT_EQ(e->GetOutputString(100).GetString(), "A");
    EXPECT_EQ(e->GetOutputString(7).GetString(), "B");
    // A key without an entry gets the default text.
    EXPECT_EQ(e->GetOutputString(9).GetString(), "no");
    const std::vector<VarValue>* keys = nullptr;
    ASSERT_TRUE(e->GetReverseLookup(keys, VarValue(std::string("A"))));
    // Both 100 and 8 have the text A.
    ASSERT_EQ(keys->size(), 2u);
    EXPECT_EQ(e->GetEntryCount(), 3);
}

TEST_F(RecordTest, EnumsAnswerFromTheArrayWhenThereIsOne) {
    // Opcode 8 (length 4, entry 1: 11), then opcode 6 (entry 2: 22).
    shared_ptr<EnumType> e = Decode<EnumType>({8, 0, 4, 0, 1, 0, 1, 0, 0, 0, 11, 6, 0, 1, 0, 0, 0, 2, 0, 0, 0, 22, 0});
    // Starts as true, so that the check shows the call clearing it.
    bool found = true;
    e->GetOutputInner(found, 2);
    EXPECT_FALSE(found);
    EXPECT_EQ(e->GetOutputInner(found, 1).GetInt(), 11);
    const std::vector<VarValue>* keys = nullptr;
    // The reverse lookup is built from the array too, so the 22 that opcode 6 read cannot be
    // found.
    EXPECT_FALSE(e->GetReverseLookup(keys, VarValue(int32_t(22))));

    // A count of 0: nothing found, and nothing built.
    shared_ptr<EnumType> none = Decode<EnumType>({6, 0, 0, 0});
    test::LogCapture log;
    EXPECT_FALSE(none->GetReverseLookup(keys, VarValue(int32_t(0))));
    EXPECT_FALSE(log.Contains("Could not find"));
}

TEST_F(RecordTest, EnumOpcodesAndTheirFaults) {
    test::LogCapture log;
    // Opcode 1 names the input type by character code and 102 the output type by number. Both were
    // read before the unknown 9, so they are kept.
    const shared_ptr<EnumType> typed = Decode<EnumType>({1, 115, 102, 36, 9, 0}, 12);
    EXPECT_EQ(typed->GetInputType(), ScriptVarType::STRING);
    EXPECT_EQ(typed->GetOutputType(), ScriptVarType::STRING);
    EXPECT_TRUE(log.Contains("Unrecognised .enum config code: 9 in enum 12"));
    // An entry past the declared length is dropped, the rest kept.
    const shared_ptr<EnumType> over = Decode<EnumType>({8, 0, 2, 0, 2, 0, 7, 0, 0, 0, 1, 0, 1, 0, 0, 0, 2, 0});
    bool found = false;
    EXPECT_EQ(over->GetOutputInner(found, 1).GetInt(), 2);
    EXPECT_TRUE(log.Contains("EnumType: enum 5 sets entry 7 of 2; dropped"));
}

TEST_F(RecordTest, HeadBars) {
    const shared_ptr<HeadbarType> empty = Decode<HeadbarType>({0});
    EXPECT_EQ(empty->GetDisplayOrder(), 255);
    EXPECT_EQ(empty->GetStickTime(), 70);
    EXPECT_EQ(empty->GetValue17(), 2);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(empty->GetSpriteID(i), -1);
    // Opcodes 1 and 6 skip two bytes; sprites 1-4, 5-6 and 7-8 by opcode.
    test::LogCapture log;
    // Sprite ids have a short form of two bytes and a long one of four, marked by the top bit:
    // 0x80, 0, 0, 6 is 6. In the short form 0x7FFF stands for none, so sprite 7 is -1.
    const shared_ptr<HeadbarType> h = Decode<HeadbarType>(
        {1, 9, 9, 6, 9, 9, 2, 3, 5, 0, 40, 7, 0, 1, 10, 0, 4, 12, 0, 5, 13, 0x80, 0, 0, 6, 14, 0, 7, 15, 0x7F, 0xFF,
         16, 4, 249, 0});
    EXPECT_EQ(h->GetDisplayOrder(), 3);
    EXPECT_EQ(h->GetStickTime(), 40);
    EXPECT_EQ(h->GetSpriteID(0), 1);
    EXPECT_EQ(h->GetSpriteID(3), 4);
    EXPECT_EQ(h->GetSpriteID(4), 5);
    EXPECT_EQ(h->GetSpriteID(5), 6);
    EXPECT_EQ(h->GetSpriteID(6), 7);
    EXPECT_EQ(h->GetSpriteID(7), -1);
    EXPECT_TRUE(h->GetFlag16());
    EXPECT_EQ(h->GetValue4And11(), 0);
    // 249 reads a parameter map in structs and quests, but here it is an unknown opcode.
    EXPECT_TRUE(log.Contains("Unrecognised .headbar config code: 249"));
}

TEST_F(RecordTest, HitmarkTexts) {
    struct Case {
        std::vector<uint8_t> bytes;
        int32_t amount;
        const char* text;
    };
    // Each %1 is replaced by the amount, multiplied by opcode 19 and divided by opcode 20. The
    // division cuts towards zero: 95 / 10 is 9 and -95 / 10 is -9. With a multiplier of 3, 4
    // becomes 12.
    const Case cases[] = {
        {{8, 0, '%', '1', ' ', '(', '%', '1', ')', 0, 0}, 12, "12 (12)"},
        {{8, 0, '%', '1', 0, 20, 0, 10, 0}, 95, "9"},
        {{8, 0, '%', '1', 0, 20, 0, 10, 0}, -95, "-9"},
        {{8, 0, '%', '1', 0, 20, 0, 0, 0}, 95, "95"},  // no divisor: unscaled
        {{8, 0, 'h', 'i', 0, 0}, 5, "hi"},
        {{8, 0, '%', '1', 0, 19, 0, 3, 0}, 4, "12"},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode<HitmarkType>(c.bytes)->GetText(c.amount), c.text) << c.amount;
    // Opcode 2 takes three colour bytes, red first, which pack to 0x123456.
    const shared_ptr<HitmarkType> coloured = Decode<HitmarkType>({2, 0x12, 0x34, 0x56, 3, 0, 9, 5, 0, 8, 9, 0, 30, 0});
    EXPECT_TRUE(coloured->HasColour());
    EXPECT_EQ(coloured->GetColour(), 0x123456);
    EXPECT_EQ(coloured->GetIconSpriteID(), 9);
    EXPECT_EQ(coloured->GetBackgroundSpriteID(), 8);
    EXPECT_EQ(coloured->GetDuration(), 30);
}

TEST_F(RecordTest, MultiHitmarkFamilies) {
    // Opcode 17: no variable bit, variable 0xFFFF (none), two more ids.
    const shared_ptr<HitmarkType> family = Decode<HitmarkType>({17, 0xFF, 0xFF, 0, 4, 2, 0, 10, 0, 11, 0xFF, 0xFF, 0});
    // The count byte is one less than the number of ids: 2 is followed by 10, 11 and 0xFFFF, which
    // reads as -1. Opcode 17 has no default, so another -1 takes its place at the end.
    EXPECT_EQ(family->GetMultiHitmarks(), (std::vector<int32_t>{10, 11, -1, -1}));
    // Without variables the hitmark stands for itself.
    EXPECT_EQ(family->GetMultiHitmark(nullptr, nullptr), family);
    // Opcode 18 carries the default id.
    const shared_ptr<HitmarkType> withDefault = Decode<HitmarkType>({18, 0, 1, 0, 2, 0, 20, 0, 0, 7, 0});
    // The default, 20, comes before the count in the bytes but is stored last. A count of 0 still
    // has one id after it, 7.
    EXPECT_EQ(withDefault->GetMultiHitmarks(), (std::vector<int32_t>{7, 20}));
    // Without a list there is nothing to hand out.
    VarContainerSparse vars;
    EXPECT_FALSE(withDefault->GetMultiHitmark(&vars, nullptr));
}

TEST_F(RecordTest, FloorOverlays) {
    const shared_ptr<FloorOverlayType> empty = Decode<FloorOverlayType>({0});
    EXPECT_EQ(empty->GetTextureScale(), 1.0f);
    EXPECT_EQ(empty->GetMaterialID(), -1);
    EXPECT_TRUE(empty->GetBlendingEnabled());
    EXPECT_EQ(empty->GetPriority(), 8);
    // The colour 0xFF00FF stands for no colour and gives 0, alpha included. Other colours have an
    // alpha of 255 in the low byte, as the next check shows.
    EXPECT_EQ(Decode<FloorOverlayType>({1, 0xFF, 0x00, 0xFF, 0})->GetRGBA(), 0u);
    EXPECT_EQ(Decode<FloorOverlayType>({1, 0x40, 0x80, 0x20, 0})->GetRGBA() & 0xFF, 0xFFu);
    // Opcode 2 has a material id of one byte and opcode 3 one of two. In the wide form 0xFFFF is
    // none, and 0xFFFE is still an id, read without a sign.
    EXPECT_EQ(Decode<FloorOverlayType>({2, 200, 0})->GetMaterialID(), 200);
    EXPECT_EQ(Decode<FloorOverlayType>({3, 0xFF, 0xFF, 0})->GetMaterialID(), -1);
    EXPECT_EQ(Decode<FloorOverlayType>({3, 0xFF, 0xFE, 0})->GetMaterialID(), 65534);
    // The byte is stored times four: 10 gives 40.
    EXPECT_EQ(Decode<FloorOverlayType>({14, 10, 0})->GetValue14(), 40);
    EXPECT_TRUE(Decode<FloorOverlayType>({21, 2, 0})->GetFlag21());
    // The scale counts in steps of 1/128, so 64 is 0.5.
    EXPECT_EQ(Decode<FloorOverlayType>({9, 0, 64, 0})->GetTextureScale(), 0.5f);
    test::LogCapture log;
    const shared_ptr<FloorOverlayType> odd = Decode<FloorOverlayType>({4, 6, 15, 17, 12, 0});
    EXPECT_FALSE(odd->HasSmoothEdges());
    EXPECT_FALSE(odd->IsValid());
    EXPECT_TRUE(log.Contains("Unrecognised .flo config code: 4"));
    // Nothing is logged for 6 because decoding stopped at the 4 before it.
    EXPECT_FALSE(log.Contains("Unrecognised .flo config code: 6"));
    // Lightness 127 becomes 74: a white colour darkens.
    const uint32_t white = FloorOverlayType::ColourFudge(0xFFFFFF);
    // The shift drops the alpha byte, so that the colour alone is compared.
    EXPECT_LT(white >> 8, 0xFFFFFFu);
}

TEST_F(RecordTest, FloorUnderlays) {
    // The scale of an underlay has opcode 3 but the same unit as that of an overlay: 0x0100 / 128
    // = 2.0.
    const shared_ptr<FloorUnderlayType> u = Decode<FloorUnderlayType>({1, 1, 2, 3, 2, 0, 7, 3, 1, 0, 4, 5, 0});
    EXPECT_EQ(u->GetMaterialID(), 7);
    EXPECT_EQ(u->GetTextureScale(), 2.0f);
    EXPECT_FALSE(u->GetFlag4());
    EXPECT_TRUE(u->GetBlendingEnabled());
    EXPECT_EQ(Decode<FloorUnderlayType>({0})->GetMaterialID(), -1);
}

TEST_F(RecordTest, SkyBoxes) {
    // The model id takes the short form, where 0x7FFF is none. The material id takes the long
    // form: without its top bit, 0x80000102 is 0x102. Opcode 2 with a count of 0 leaves the list
    // empty.
    const shared_ptr<SkyBoxType> s1 = Decode<SkyBoxType>({5, 0x7F, 0xFF, 6, 0x80, 0, 0x01, 0x02, 2, 0, 0});
    EXPECT_EQ(s1->GetModelID(), -1);
    EXPECT_EQ(s1->GetCubeMapMaterialID(), 0x102);
    EXPECT_TRUE(s1->GetOpcode2List().empty());
    const shared_ptr<SkyBoxType> s2 = Decode<SkyBoxType>({1, 0xFF, 0xFE, 2, 2, 0, 1, 0, 2, 3, 7, 4, 8, 5, 0, 9, 0});
    // Opcode 1 is read without a sign, so 0xFFFE stays 65534 and does not become -2.
    EXPECT_EQ(s2->GetOpcode1Value(), 0xFFFE);
    EXPECT_EQ(s2->GetOpcode2List(), (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(s2->GetOpcode3Value(), 7);
    EXPECT_EQ(s2->GetOpcode4Value(), 8);
    EXPECT_EQ(s2->GetModelID(), 9);
}

TEST_F(RecordTest, MapSquareIcons) {
    const shared_ptr<MSIType> m = Decode<MSIType>({1, 0, 12, 2, 1, 2, 3, 3, 5, 0});
    EXPECT_EQ(m->GetSpriteID(), 12);
    EXPECT_EQ(m->GetTint(), 0x010203);
    EXPECT_TRUE(m->GetResize());
    EXPECT_TRUE(m->GetHideOnMinimap());
    // Opcode 4 takes back the sprite that opcode 1 set, so the order of the opcodes matters.
    EXPECT_EQ(Decode<MSIType>({1, 0, 12, 4, 0})->GetSpriteID(), -1);
}

TEST_F(RecordTest, LightsWithAnUnknownOpcodeKeepTheirDefaults) {
    const shared_ptr<LightType> plain = Decode<LightType>({0});
    EXPECT_EQ(plain->GetAmplitude(), 2048);
    EXPECT_EQ(plain->GetFrequency(), 2048);
    EXPECT_EQ(plain->GetJitterMovePower(), 1.0f);
    // The offset of opcode 4 is signed, 0xFFFE = -2. Opcodes 8 and 12 have the four bytes of a
    // float: 0x3F800000 is 1.0 and 0x40000000 is 2.0. The move time is a whole number, 0x0100 =
    // 256.
    const shared_ptr<LightType> l =
        Decode<LightType>({1, 2, 4, 0xFF, 0xFE, 8, 0x3F, 0x80, 0, 0, 9, 10, 0, 0, 1, 0, 12, 0x40, 0, 0, 0, 0});
    EXPECT_EQ(l->GetWaveType(), 2);
    EXPECT_EQ(l->GetOffset(), -2);
    EXPECT_EQ(l->GetJitterRadius(), 1.0f);
    EXPECT_TRUE(l->GetJitterRadiusRandom());
    EXPECT_EQ(l->GetJitterMoveTimeMS(), 256);
    EXPECT_EQ(l->GetJitterMovePower(), 2.0f);
    // What came before the unknown opcode is dropped too.
    test::LogCapture log;
    const shared_ptr<LightType> odd = Decode<LightType>({3, 0, 9, 14, 1, 0});
    EXPECT_FALSE(odd->IsValid());
    EXPECT_EQ(odd->GetAmplitude(), 2048);
    EXPECT_TRUE(log.Contains("Unrecognised .light config code: 14"));
}

// A light with an unknown opcode is cached like any record: looked up
// again, it is neither decoded nor reported a second time.
TEST(LightTypeListTest, AnUnknownOpcodeIsReportedOnce) {
    // The archives are set up before the store and the list. The inner scope ends both before the
    // archives are destroyed.
    CaskArchive::Initialise(nullptr);
    {
        test::ScriptedStore store;
        store.highestArchive = CaskConstants::NUM_FIXED_ARCHIVES - 1;
        const uint32_t config = CaskArchive::CASK_CONFIG->GetArchiveID();
        const uint32_t group = CaskConfigGroup::LIGHTTYPE->GetGroupID();
        store.layouts[config].groups = {test::IndexGroup(group, {0, 1})};
        // Both files set the frequency to 7 and differ in the unknown 14. The second must come out
        // with the default 2048, the first with 7.
        store.groups[config << 24 | group] = test::StoredGroup({{2, 0, 7, 0}, {2, 0, 7, 14, 0}});
        store.Start(*CaskArchive::CASK_ARCHIVESET);
        ASSERT_TRUE(store.WaitForIndex(*CaskArchive::CASK_CONFIG));
        LightTypeList list(configtype::NO_PRELOAD, &ModeGame::QUELLMARK, &Language::EN, *store.provider);
        test::LogCapture log;
        shared_ptr<LightType> odd;
        ASSERT_TRUE(test::WaitFor([&] {
            store.Frame();
            // The list gives null while the record loads, so the loop runs store frames until it
            // arrives. The invalid record must arrive as well: were it held back as null, this
            // wait would fail.
            odd = list.List(1);
            return odd != nullptr;
        }));
        EXPECT_FALSE(odd->IsValid());
        EXPECT_EQ(odd->GetFrequency(), 2048);
        for (int i = 0; i < 5; ++i) {
            store.Frame();
            // The same object has to come back; a second decoding would make a new one and log
            // again.
            EXPECT_EQ(list.List(1), odd);
        }
        EXPECT_EQ(log.Count("Unrecognised .light config code: 14"), 1);
        shared_ptr<LightType> good;
        ASSERT_TRUE(test::WaitFor([&] {
            store.Frame();
            good = list.List(0);
            return good != nullptr;
        }));
        EXPECT_TRUE(good->IsValid());
        EXPECT_EQ(good->GetFrequency(), 7);
    }
    CaskArchive::Destroy();
}

TEST_F(RecordTest, InventoryStock) {
    // Item 995 (0x03E3) is listed twice. The stock count keeps the 2 entries of the record, while
    // the map has one entry, in which the later 20 replaces the 10.
    const shared_ptr<InvType> inv = Decode<InvType>({2, 0, 28, 4, 2, 0x03, 0xE3, 0, 10, 0x03, 0xE3, 0, 20, 0});
    EXPECT_EQ(inv->GetSize(), 28);
    EXPECT_EQ(inv->GetStockCount(), 2);
    EXPECT_EQ(inv->GetStock(), (std::unordered_map<int32_t, int32_t>{{995, 20}}));
    test::LogCapture log;
    // The decoded record is not looked at; the message is what matters here.
    Decode<InvType>({1, 0});
    EXPECT_TRUE(log.Contains("Error unrecognised .inv config code: 1"));
}

TEST_F(RecordTest, EffectAnimations) {
    // Scales count in steps of 1/128: 0x0100 is 2.0 and 64 is 0.5. The rotation is given in
    // degrees and kept in radians, so 90 becomes half of pi. The ambient byte 0xF6 is -10 with its
    // sign, and 54 is 64 above that.
    const shared_ptr<EffectAnimType> e =
        Decode<EffectAnimType>({1, 0, 7, 4, 1, 0, 5, 0, 64, 6, 0, 90, 7, 0xF6, 8, 1, 44, 3, 3, 40, 1, 0, 5, 0, 6, 46, 0});
    EXPECT_EQ(e->GetModelID(), 7);
    EXPECT_EQ(e->GetHorizontalScale(), 2.0f);
    EXPECT_EQ(e->GetVerticalScale(), 0.5f);
    EXPECT_FLOAT_EQ(e->GetRotation(), float(M_PI / 2));
    EXPECT_EQ(e->GetAmbient(), 54);
    EXPECT_EQ(e->GetRecolourSources(), (std::vector<uint16_t>{5}));
    EXPECT_EQ(e->GetRecolourDestinations(), (std::vector<uint16_t>{6}));
    EXPECT_FALSE(e->CastsShadows());
    EXPECT_FALSE(e->ShouldHillRotate());
    struct Hill {
        std::vector<uint8_t> bytes;
        int32_t value;
    };
    // Three opcodes turn hill rotation on. 9 has no operand and brings the fixed value 8224, 15
    // reads two bytes and 16 four, so 0, 1, 0, 0 is 65536.
    for (const Hill& h : {Hill{{9, 0}, 8224}, Hill{{15, 0, 7, 0}, 7}, Hill{{16, 0, 1, 0, 0, 0}, 65536}}) {
        const shared_ptr<EffectAnimType> hill = Decode<EffectAnimType>(h.bytes);
        EXPECT_TRUE(hill->ShouldHillRotate());
        EXPECT_EQ(hill->GetHillValue(), h.value);
    }
    test::LogCapture log;
    const shared_ptr<EffectAnimType> odd = Decode<EffectAnimType>({3, 2, 0, 4, 0});
    EXPECT_TRUE(log.Contains("Error: unrecognised effect anim config code: 3"));
    // The bytes after the unknown 3 are not read, so the sequence id stays at its default.
    EXPECT_EQ(odd->GetSeqID(), -1);
    EXPECT_FALSE(odd->IsValid());
    EXPECT_EQ(Decode<EffectAnimType>({0})->GetModelID(), -1);
}

TEST_F(RecordTest, IdentityKits) {
    EXPECT_EQ(SlotMapFromMask(0), (std::vector<int32_t>{}));
    // The set bits are numbered from the lowest up and a clear bit gives -1. In 0b1011 the bits 0,
    // 1 and 3 get the slots 0, 1 and 2, and the list ends at the highest set bit.
    EXPECT_EQ(SlotMapFromMask(0b1011), (std::vector<int32_t>{0, 1, -1, 2}));
    // The mask 0b101 of opcode 44 becomes {0, -1, 1}. Head models are placed by opcode, 60 at
    // index 0 and 62 at index 2, and the places not named stay -1.
    const shared_ptr<IDKType> k =
        Decode<IDKType>({1, 3, 2, 2, 0, 5, 0x7F, 0xFF, 3, 40, 1, 0, 1, 0, 2, 44, 0, 0b101, 60, 0, 9, 62, 0, 8, 0});
    EXPECT_EQ(k->GetOpcode1Value(), 3);
    EXPECT_EQ(k->GetBodyModels(), (std::vector<int32_t>{5, -1}));
    EXPECT_TRUE(k->GetOpcode3Flag());
    EXPECT_EQ(k->GetRecolourSources(), (std::vector<uint16_t>{1}));
    EXPECT_EQ(k->GetRecolourSlots(), (std::vector<int32_t>{0, -1, 1}));
    EXPECT_EQ(k->GetHeadModels(), (std::array<int32_t, 5>{9, -1, 8, -1, -1}));
    test::LogCapture log;
    // The five head models take the opcodes 60 to 64, so 65 is the first one past them.
    Decode<IDKType>({65, 0});
    EXPECT_TRUE(log.Contains("Unrecognised .idk config code: 65"));
}

TEST_F(RecordTest, BaseAnimationSetsChooseReadyAnimationsByWeight) {
    // Ready animations 10, 20, 30 weighted 1, 0, 3; 30 is followed by 10 only.
    const shared_ptr<BASType> b = Decode<BASType>(
        {52, 3, 0, 10, 1, 0, 0, 20, 0, 0, 0, 30, 3, 1, 0, 26, 10, 20, 45, 0, 7, 27, 1, 9, 9, 56, 1, 2, 3, 4, 5, 6, 7, 0});
    // The weights add up to 1 + 0 + 3 = 4, so draws run from 0 to 3.
    EXPECT_EQ(b->GetTotalReadyWeight(), 4u);
    struct Draw {
        uint32_t draw;
        int32_t anim;
    };
    // Each animation owns as many draws as its weight: 10 has draw 0, 20 has none and 30 has draws
    // 1 to 3.
    for (const Draw& d : {Draw{0, 10}, Draw{1, 30}, Draw{2, 30}, Draw{3, 30}}) {
        EXPECT_EQ(b->ReadyAnimForDraw(d.draw), d.anim) << d.draw;
    }
    // The choice is random, so the test repeats it. With a weight of 0, 20 must not turn up, and
    // -1 says that no ready animation is playing.
    for (int i = 0; i < 50; ++i) EXPECT_NE(b->GetReadyAnim(-1), 20);
    EXPECT_EQ(b->GetReadyAnim(30), 10);  // a single successor, whatever its weight
    EXPECT_NE(b->GetReadyAnim(99), 20);  // not a ready animation: as with none
    EXPECT_TRUE(b->IsReadyRandom(20));
    // The record has the size in steps of four: 10 and 20 give 40 and 80.
    EXPECT_EQ(b->GetHillRotateWidth(), 40);
    EXPECT_EQ(b->GetHillRotateLength(), 80);
    EXPECT_EQ(b->GetOverlayHeight(), 7);

    const shared_ptr<BASType> fixed = Decode<BASType>({1, 0, 5, 0, 6, 52, 1, 0, 10, 1, 0, 6, 0, 77, 49, 0, 78, 0});
    // A fixed ready animation goes before the weighted list, even when the one playing, 10, is in
    // that list.
    EXPECT_EQ(fixed->GetReadyAnim(10), 5);
    EXPECT_EQ(fixed->GetWalkForward(), 6);
    EXPECT_TRUE(fixed->IsRunAnimation(77));
    EXPECT_TRUE(fixed->IsRunAnimation(78));
    EXPECT_FALSE(fixed->IsCrawlAnimation(77));
    EXPECT_EQ(Decode<BASType>({0})->GetReadyAnim(-1), -1);
    // A successor past the list is dropped, not followed.
    test::LogCapture log;
    const shared_ptr<BASType> bad = Decode<BASType>({52, 1, 0, 10, 1, 1, 4, 0});
    // The list has one entry, so index 4 leads nowhere. Without a successor the choice is by
    // weight again, and 10 is the sole candidate.
    EXPECT_EQ(bad->GetReadyAnim(10), 10);
    EXPECT_TRUE(log.Contains("names a ready animation it does not have"));
}

// The fixtures' encoder writes every move in its opcode, the long id too.
TEST_F(RecordTest, BaseAnimationSetsOfTheEncoderReadBack) {
    cachegen::EngineBasRecord r;
    r.ready = 5;
    r.walk = {6, 7, 8, 9, 10, 11};
    r.crawl = {20, 21, 22, 23, 24, 25};
    // 40000 does not fit in the 15 bits of a short id, so this move needs the long form.
    r.run = {40000, 31, 32, 33, 34, 35};
    r.hillRotateSize = {{10, 20}};
    r.readyTurnLeft = 12;
    r.readyTurnRight = 13;
    r.overlayHeight = 190;
    r.hillRotateLimits = {{3, 4}};
    const shared_ptr<BASType> b = Decode<BASType>(cachegen::EncodeEngineBas(r));
    EXPECT_EQ(b->GetReadyAnim(-1), 5);
    // The values rise by one from move to move, so an opcode that set the wrong move would show
    // up. The first run animation is the exception, with its long id.
    for (int m = BASType::FORWARD; m < BASType::MOVE_COUNT; ++m) {
        const BASType::Move move = BASType::Move(m);
        EXPECT_EQ(b->GetWalk(move), 6 + m) << m;
        EXPECT_EQ(b->GetCrawl(move), 20 + m) << m;
        EXPECT_EQ(b->GetRun(move), m == 0 ? 40000 : 30 + m) << m;
    }
    EXPECT_EQ(b->GetHillRotateWidth(), 40);
    EXPECT_EQ(b->GetHillRotateLength(), 80);
    // The limits are stored times four like the sizes: 3 and 4 become 12 and 16.
    EXPECT_EQ(b->GetHillRotateXLimit(), 12);
    EXPECT_EQ(b->GetHillRotateZLimit(), 16);
    EXPECT_EQ(b->GetReadyTurnLeft(), 12);
    EXPECT_EQ(b->GetReadyTurnRight(), 13);
    EXPECT_EQ(b->GetOverlayHeight(), 190);
    // Weighted ready animations in place of a fixed one.
    cachegen::EngineBasRecord weighted;
    weighted.readyAnims = {{.anim = 10, .weight = 0, .successors = {1}}, {.anim = 30, .weight = 3, .successors = {}}};
    const shared_ptr<BASType> w = Decode<BASType>(cachegen::EncodeEngineBas(weighted));
    EXPECT_EQ(w->GetTotalReadyWeight(), 3u);
    // Successors are indexes into the list: the 1 after animation 10 means 30. 10 itself has a
    // weight of 0, so the total is 3.
    EXPECT_EQ(w->GetReadyAnim(10), 30);
    EXPECT_EQ(w->GetWalkForward(), -1);
}

TEST_F(RecordTest, QuestFields) {
    test::LogCapture log;
    // The names start with a 0 byte before the text. The unknown 11 comes last, so the fields
    // before it must all be kept, the parameter map of 249 included.
    const shared_ptr<QuestType> q = Decode<QuestType>(
        {1, 0, 'A', 0, 2, 0, 'B', 0, 9, 3, 15, 0, 10, 14, 1, 5, 40, 10, 1, 0, 0, 0, 0, 12, 0xFF, 0xFF, 0xFF, 0xFF,
         249, 1, 0, 0, 0, 7, 0, 0, 0, 9, 11, 0},
        44);
    EXPECT_EQ(q->GetName(), "A");
    EXPECT_EQ(q->GetSecondName(), "B");
    EXPECT_EQ(q->GetQuestPoints(), 3);
    EXPECT_EQ(q->GetQuestPointsRequired(), 10);
    ASSERT_EQ(q->GetPreReqStats().size(), 1u);
    // Opcode 14 has a count and then pairs of a stat and its level, here 5 and 40.
    EXPECT_EQ(q->GetPreReqStats()[0].requirement, 40u);
    ASSERT_EQ(q->GetCoords().size(), 1u);
    EXPECT_EQ(q->GetCoord().level, -1);  // the packed -1 is the unset coordinate
    ASSERT_TRUE(q->GetParams());
    EXPECT_TRUE(log.Contains("Unrecognised .quest config code: 11 in quest 44"));
}

TEST_F(RecordTest, WaterDefaultsAndLayers) {
    const shared_ptr<WaterType> plain = Decode<WaterType>({0});
    EXPECT_EQ(plain->GetExtinctionOpaqueWaterColour(), 0x9D9D9DFFu);
    EXPECT_EQ(plain->GetBaseRGBA(), 0x5168CCDDu);
    EXPECT_EQ(plain->GetNormalMapParams(0).uvScale[0], -0.87f);
    EXPECT_EQ(plain->GetNormalMapMacroParams(2).sampleWeight, 0.33f);
    EXPECT_EQ(plain->GetNormalMapMaterialID(2), -1);
    EXPECT_EQ(plain->GetCausticsScale(), 5.0f);

    struct Target {
        unsigned opcode;
        int32_t field;
        WaterNormalParamsTarget::Group group;
        int32_t layer;
    };
    // Eight opcodes in a row serve one layer: from 33 the three normal layers, from 57 the three
    // macro ones. For 56, 56 - 33 = 23 is 2 * 8 + 7, so layer 2 and field 8, as fields count from
    // 1.
    for (const Target& t : {Target{33, 1, WaterNormalParamsTarget::NORMAL, 0}, Target{41, 1, WaterNormalParamsTarget::NORMAL, 1},
                            Target{56, 8, WaterNormalParamsTarget::NORMAL, 2}, Target{57, 1, WaterNormalParamsTarget::MACRO, 0},
                            Target{80, 8, WaterNormalParamsTarget::MACRO, 2}}) {
        const WaterNormalParamsTarget got = WaterType::GetNormalParamsTarget(t.opcode);
        EXPECT_EQ(got.field, t.field) << t.opcode;
        EXPECT_EQ(got.group, t.group) << t.opcode;
        EXPECT_EQ(got.layer, t.layer) << t.opcode;
    }
    // 32 lies just before the first block and belongs to no layer.
    EXPECT_FALSE(WaterType::GetNormalParamsTarget(32).IsValid());

    test::LogCapture log;
    // 85 with 2; 56 (flow rotation of normal layer 2) = 1.0; 57 clears macro
    // layer 0; 32 the third material scale; 84 and 26 read past; 86 0xFFFF.
    const shared_ptr<WaterType> w = Decode<WaterType>({85, 2, 56, 0x3F, 0x80, 0, 0, 57, 0, 32, 2, 0, 84, 1, 2, 3, 4,
                                                       26, 1, 2, 3, 4, 5, 6, 86, 0xFF, 0xFF, 109, 249, 0});
    EXPECT_TRUE(w->OverrideDefaultWaterType());
    EXPECT_EQ(w->GetNormalMapParams(2).flowRotationDegrees, 1.0f);
    EXPECT_FALSE(w->GetNormalMapMacroParams(0).enabled);
    // Here 256 stands for 1.0, so 0x0200 is 2.0; the floors divide by 128.
    EXPECT_EQ(w->GetNormalMapMaterialScale(2), 2.0f);
    // 0xFFFF is kept as a number here and not turned into -1, unlike the material of a floor
    // overlay.
    EXPECT_EQ(w->GetEmissiveMapMaterialID(), 65535);
    EXPECT_TRUE(log.Contains("Unrecognised .water config code: 109"));
    // 249 comes after the unknown 109 and is not reached, so nothing is logged for it.
    EXPECT_FALSE(log.Contains("Unrecognised .water config code: 249"));
    EXPECT_FALSE(w->IsValid());
    EXPECT_FALSE(Decode<WaterType>({85, 0, 0})->OverrideDefaultWaterType());
}

TEST_F(RecordTest, SequenceDefaultsAndFrames) {
    const shared_ptr<SeqType> empty = Decode<SeqType>({0});
    EXPECT_TRUE(empty->GetFrames().empty());
    EXPECT_FALSE(empty->IsKeyFramed());
    EXPECT_EQ(empty->GetLoops(), -1);
    EXPECT_EQ(empty->GetPriority(), 5);
    EXPECT_EQ(empty->GetMaxLoops(), 99);
    EXPECT_EQ(empty->GetPreanimMove(), 0);  // the markers resolve without a group
    EXPECT_EQ(empty->GetPostanimMove(), 0);
    EXPECT_TRUE(empty->IsBlockingMovement(1));
    EXPECT_EQ(empty->GetDuplicateBehaviour(), 2);
    EXPECT_FALSE(empty->HasSounds());
    EXPECT_EQ(empty->GetRandomRateForSound(0), 256);

    // Two frames of lengths 3 and 4 from frame set 5; range 10..20 before.
    const shared_ptr<SeqType> s = Decode<SeqType>({1, 0, 2, 0, 3, 0, 4, 0, 10, 0, 11, 0, 5, 0, 5, 26, 0, 10, 0, 20,
                                                  6, 0xFF, 0xFF, 14, 15, 9, 1, 25, 0, 7, 0});
    // After the count come the lengths, then the low halves of the frame ids, then the high
    // halves: 10 and 11 with 5 and 5.
    EXPECT_EQ(s->GetFrames(), (std::vector<uint32_t>{5u << 16 | 10, 5u << 16 | 11}));
    // The lengths are added to the end that was read: 20 + 3 + 4 = 27. Without a range in the
    // record, the end is the length alone, as the last check shows with 7.
    EXPECT_EQ(s->GetRangeEnd(), 27);
    // The held item is read without a sign, so 0xFFFF is 65535 while the default is -1.
    EXPECT_EQ(s->GetReplaceHeldLeft(), 65535);
    EXPECT_EQ(s->GetPreanimMove(), 1);
    EXPECT_TRUE(s->IsKeyFramed());
    EXPECT_EQ(Decode<SeqType>({1, 0, 1, 0, 7, 0, 1, 0, 0, 0})->GetRangeEnd(), 7);
}

TEST_F(RecordTest, SequenceSounds) {
    // Three frames: one entry, none, three entries; then a volume for frame
    // 2, rates 200..300 for frame 0, a volume for frame 9 (no such frame).
    test::LogCapture log;
    // The first entry of a frame takes three bytes and the further ones two, so the third frame
    // reads 4, 5, 6 as one value, then 7, 8 and 9, 10. The upper rate 1, 44 is 300.
    const shared_ptr<SeqType> s = Decode<SeqType>({13, 0, 3, 1, 1, 2, 3, 0, 3, 4, 5, 6, 7, 8, 9, 10, 19, 2, 40, 20, 0,
                                                  0, 200, 1, 44, 19, 9, 1, 22, 7, 0});
    ASSERT_TRUE(s->HasSounds());
    const SeqTypeSounds& sounds = s->GetSounds();
    ASSERT_EQ(sounds.frameSounds.size(), 3u);
    EXPECT_EQ(sounds.frameSounds[0], (std::vector<uint32_t>{0x010203}));
    EXPECT_TRUE(sounds.frameSounds[1].empty());
    EXPECT_EQ(sounds.frameSounds[2], (std::vector<uint32_t>{0x040506, 0x0708, 0x090A}));
    EXPECT_EQ(s->GetVolume(2), 40);
    EXPECT_EQ(s->GetVolume(1), 255);
    // Asking for a frame outside the table is allowed and gives 255, as for a frame without a
    // volume.
    EXPECT_EQ(s->GetVolume(7), 255);
    EXPECT_EQ(s->GetTertiaryVolumeFactor(), 7);
    // The rate is random, so it is drawn several times. The lower bound can come up, the upper one
    // cannot.
    for (int i = 0; i < 20; ++i) {
        const int32_t rate = s->GetRandomRateForSound(0);
        EXPECT_GE(rate, 200);
        EXPECT_LT(rate, 300);
    }
    EXPECT_EQ(s->GetRandomRateForSound(1), 256);  // no range for that frame
    EXPECT_TRUE(log.Contains("SeqType: sequence 5 sets a sound of frame 9 of 3; dropped"));
    test::LogCapture odd;
    EXPECT_FALSE(Decode<SeqType>({4, 17, 21, 0})->IsValid());
    // One message for three opcodes: decoding ends at 4, so 17 and 21 are not looked at.
    EXPECT_EQ(odd.Count("Unrecognised .seq config code"), 1u);
    EXPECT_TRUE(odd.Contains("Unrecognised .seq config code: 4"));
}

TEST_F(RecordTest, SequenceGroups) {
    const shared_ptr<SeqGroupType> none = Decode<SeqGroupType>({0});
    EXPECT_TRUE(none->GetTransformMask().empty());
    EXPECT_FALSE(none->IsWalkMerge());
    // An opcode 2 that names no joints still makes the mask, 800 entries with none set. Without
    // the opcode the mask stays empty. Neither counts as a walk merge.
    const shared_ptr<SeqGroupType> empty = Decode<SeqGroupType>({2, 0, 0});
    EXPECT_EQ(empty->GetTransformMask().size(), 800u);
    EXPECT_FALSE(empty->IsWalkMerge());
    // Opcode 4 gives a weight for all joints, 128, and then one exception, joint 3 with 255.
    // Weights are divided by 255, so these are about 0.5 and 1.0. Opcode 2 then sets joint 7 in
    // the mask, which makes this a walk merge.
    const shared_ptr<SeqGroupType> weights = Decode<SeqGroupType>({4, 128, 1, 3, 255, 2, 1, 7, 0});
    ASSERT_EQ(weights->GetJointWeights().size(), 256u);
    EXPECT_EQ(weights->GetJointWeights()[3], 1.0f);
    EXPECT_FLOAT_EQ(weights->GetJointWeights()[0], 128.0f / 255.0f);
    EXPECT_TRUE(weights->GetTransformMask()[7]);
    EXPECT_TRUE(weights->IsWalkMerge());
    EXPECT_FALSE(Decode<SeqGroupType>({3, 1, 2, 0, 0, 0, 0, 2, 0, 0})->IsWalkMerge());
}

TEST_F(RecordTest, StructsAndCursors) {
    test::LogCapture log;
    // The first map has one number: type 0, key 1 in three bytes and the value 5 in four.
    const shared_ptr<StructType> s =
        Decode<StructType>({249, 1, 0, 0, 0, 1, 0, 0, 0, 5, 1, 249, 1, 1, 0, 0, 2, 'a', 0, 0}, 7);
    ASSERT_TRUE(s->GetParams());
    EXPECT_EQ(s->GetParams()->size(), 1u);  // the unknown 1 ends the record before the second map
    EXPECT_EQ(s->GetParam(1, -1), 5);
    // A key that is not in the map gives the caller's default.
    EXPECT_EQ(s->GetParam(3, -1), -1);
    EXPECT_FALSE(s->IsValid());
    EXPECT_TRUE(log.Contains("Unrecognised .struct config code: 1 in struct 7"));
    // Without opcode 249 there is no map at all, and the pointer is null.
    EXPECT_FALSE(Decode<StructType>({0})->GetParams());

    const shared_ptr<CursorType> c = Decode<CursorType>({2, 3, 250, 1, 0x7F, 0xFF, 0});
    EXPECT_EQ(c->GetFirstValue(), 3);
    EXPECT_EQ(c->GetSecondValue(), 250);
    // 0x7FFF in the short form is none here too.
    EXPECT_EQ(c->GetCursorID(), -1);
}

}  // namespace
}  // namespace tvk::game
