/*
 * Decodes object records from literal bytes and checks the getters, the log line for an unknown
 * code, the stack variants and the derived forms. A record is a run of code bytes with their
 * payloads, closed by a 0, so {0} alone shows the defaults. A derived object is decoded first and
 * then filled in from a base and a link record.
 */
#include "game/marrow5/types/obj_type.h"

#include <gtest/gtest.h>

#include "game/marrow5/config/tests/decode_record.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

shared_ptr<ObjType> Decode(std::vector<uint8_t> bytes) {
    return DecodeRecord<ObjType>(std::move(bytes), 6);
}

TEST(ObjTypeTest, DefaultsAndFields) {
    const shared_ptr<ObjType> plain = Decode({0});
    EXPECT_TRUE(plain->IsTradeable());
    EXPECT_EQ(plain->GetCost(), 1);
    EXPECT_EQ(plain->GetZoom2D(), 2000);
    EXPECT_EQ(plain->GetCategory(), -1);
    EXPECT_EQ(plain->GetCertLink(), -1);
    // Values are big-endian: 0xFF 0xF6 after code 7 is the signed -10, and the eight bytes after
    // 181 hold 1 << 32, a cost too large for 32 bits.
    const shared_ptr<ObjType> o = Decode({7, 0xFF, 0xF6, 11, 181, 0, 0, 0, 1, 0, 0, 0, 0, 110, 1, 0, 96, 1, 94, 0, 4,
                                          125, 1, 0xFF, 2, 15, 0});
    EXPECT_EQ(o->GetOffset2D()[0], -10);
    EXPECT_EQ(o->GetStackable(), 1);
    EXPECT_EQ(o->GetCost(), int64_t(1) << 32);
    EXPECT_TRUE(o->IsResizeSet());
    EXPECT_EQ(o->GetResize().x, 2.0f);
    EXPECT_EQ(o->GetResize().y, 1.0f);
    EXPECT_FALSE(o->IsTradeable());
    EXPECT_EQ(o->GetCategory(), 4);
    EXPECT_EQ(o->GetManAppearance().offset.y, -1.0f);
    // The capture must exist before the decode, which logs while it reads.
    test::LogCapture log;
    Decode({2, 'a', 0, 55, 0});
    EXPECT_TRUE(log.Contains("Unrecognised .obj config code: 55 (Last type: 2)"));
}

TEST(ObjTypeTest, StackVariantsNeedAList) {
    // Variants 10 from 5, 11 from 100; without a list the record stands in.
    const shared_ptr<ObjType> o = Decode({100, 0, 10, 0, 5, 101, 0, 11, 0, 100, 0});
    // 1 and 4 lie below the first threshold of 5, and 500 lies above both.
    EXPECT_EQ(o->GetStackSizeAlt(1), o.get());
    EXPECT_EQ(o->GetStackSizeAlt(4), o.get());
    EXPECT_EQ(o->GetStackSizeAlt(500), o.get());
}

TEST(ObjTypeTest, DerivedForms) {
    const shared_ptr<ObjType> base = Decode({1, 0, 50, 4, 1, 0, 0});
    const shared_ptr<ObjType> link = Decode({2, 'A', 'x', 'e', 0, 12, 0, 0, 0, 90, 16, 163, 0, 3, 36, 'U', 0, 0});
    const shared_ptr<ObjType> shard = Decode({164, 'S', 'h', 'a', 'r', 'd', 0, 0});
    shard->SetupDerivedObject(DerivedObjType::SHARD, base, link, "Drop");
    EXPECT_EQ(shard->GetName(), "Shard");
    // The link's cost of 90 over the 3 stored under its code 163.
    EXPECT_EQ(shard->GetCost(), 30);
    EXPECT_EQ(shard->GetIOps()[0], "Combine");
    EXPECT_EQ(shard->GetIOps()[4], "Drop");
    EXPECT_TRUE(shard->IsMembers());
    const shared_ptr<ObjType> lent = Decode({0});
    lent->SetupDerivedObject(DerivedObjType::LENT, base, link, "Discard");
    EXPECT_EQ(lent->GetCost(), 0);
    EXPECT_FALSE(lent->IsTradeable());
    // Code 36 of the link fills slot 1, while model 50 below comes from the base.
    EXPECT_EQ(lent->GetIOps()[1], "U");
    EXPECT_EQ(lent->GetIOps()[4], "Discard");
    EXPECT_EQ(lent->GetModel(), 50);
}

}  // namespace
}  // namespace tvk::game
