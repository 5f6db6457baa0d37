/*
 * Checks what variable types return when a record is absent, and that the types without fields log
 * the opcodes they meet. VarpType gives nothing for a group not yet downloaded and nothing for a
 * file that does not exist. VarcType and VeccType also give nothing during a download, but a
 * missing file yields a cached default record. Archives are bound per type through Init, so a test
 * can swap one while the cache stays as it is.
 */
#include <gtest/gtest.h>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/config_record_encoder.h"
#include "log_capture.h"
#include "quellmark/vd2lib/configdecoder/shell_config_type.h"
#include "quellmark/vd2lib/configdecoder/varc_type.h"
#include "quellmark/vd2lib/configdecoder/varp_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"

namespace tvk::quellmark::configdecoder {
namespace {

using test::ConfigArchive;

TEST(VarpType, ARecordNotDownloadedIsAskedForAgain) {
    ConfigArchive config({{VarpType::CONFIG_GROUP, {cachegen::EncodeVarp(uint16_t(17)), cachegen::EncodeVarp({})}}});
    ASSERT_TRUE(config.ok);
    VarpType::ResetCache();
    VarpType::Init(config.archive);
    // Init takes the count from the group's files, two here; binding to null sets it back to 0.
    EXPECT_EQ(VarpType::m_numDefinitions, 2);
    // The group goes after Init, so the type stays bound to an archive that no longer holds the
    // data.
    config.Forget(2, VarpType::CONFIG_GROUP);
    EXPECT_FALSE(VarpType::List(0));  // not downloaded: nothing, nothing cached
    EXPECT_FALSE(VarpType::List(1));
    ConfigArchive again({{VarpType::CONFIG_GROUP, {cachegen::EncodeVarp(uint16_t(17)), cachegen::EncodeVarp({})}}});
    // The cache is deliberately not reset here: if the failed look-ups above had stored anything,
    // it would be returned now in place of the real records.
    VarpType::Init(again.archive);
    const shared_ptr<VarpType> varp = VarpType::List(0);
    ASSERT_TRUE(varp);
    EXPECT_EQ(varp->m_clientEffect, 17);
    EXPECT_EQ(VarpType::List(0), varp);
    EXPECT_EQ(VarpType::List(1)->m_clientEffect, 0);
    // A file the group does not have is no record either.
    EXPECT_FALSE(VarpType::List(5));
    VarpType::ResetCache();
    VarpType::Init(nullptr);
    EXPECT_EQ(VarpType::m_numDefinitions, 0);
}

TEST(VarcType, MissingFilesAreTemporaryVariables) {
    // The varc and vecc caches live for the whole run: ids here are used by
    // no other test.
    ConfigArchive config({{VarcType::CONFIG_GROUP, {cachegen::EncodeClientVar(false), cachegen::EncodeClientVar(true)}},
                        {VeccType::CONFIG_GROUP, {cachegen::EncodeClientVar(true), cachegen::EncodeClientVar(true)}}});
    ASSERT_TRUE(config.ok);
    VarcType::Init(config.archive);
    VeccType::Init(config.archive);
    config.Forget(2, VeccType::CONFIG_GROUP);
    EXPECT_FALSE(VeccType::List(1));  // still downloading: nothing cached
    // Id 1 is permanent in the first archive and not in this one, so the value read below shows
    // which archive it came from.
    ConfigArchive vecc({{VeccType::CONFIG_GROUP, {cachegen::EncodeClientVar(true), cachegen::EncodeClientVar(false)}}});
    VeccType::Init(vecc.archive);
    EXPECT_FALSE(VeccType::List(1)->m_perm);
    EXPECT_FALSE(VarcType::List(0)->m_perm);
    EXPECT_TRUE(VarcType::List(1)->m_perm);
    // The group has files 0 and 1 only. It is present, so 900 is known to be missing rather than
    // still on its way, and a default record can be cached for it.
    const shared_ptr<VarcType> missing = VarcType::List(900);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->m_perm);
    EXPECT_EQ(VarcType::List(900), missing);
    EXPECT_TRUE(VeccType::List(0)->m_perm);

    tvk::test::LogCapture log;
    // Opcode 3 is logged and skipped, and opcode 2 after it still makes the variable permanent.
    GamePacket packet(cachegen::ConfigRecordWriter().Op(3).Op(2).Finish());
    VarcType varc;
    varc.Decode(packet);
    EXPECT_TRUE(varc.m_perm);
    EXPECT_EQ(log.Count("Error unrecognised .varc config code: 3"), 1u);
    VarcType::Init(nullptr);
    VeccType::Init(nullptr);
}

TEST(VarTypes, TypesWithoutFieldsReportEveryOpcode) {
    struct Case {
        // The cases share no type here; a lambda without captures converts to this plain pointer,
        // so one table can hold them all.
        void (*decode)(GamePacket&);
        const char* line;
    };
    const Case cases[] = {
        {[](GamePacket& p) { VarObjType().Decode(p); }, "Error unrecognised .varobj config code: 1"},
        {[](GamePacket& p) { VarnType().Decode(p); }, "Error unrecognised .varn config code: 1"},
        {[](GamePacket& p) { VarnBitType().Decode(p); }, "Error unrecognised .varbit config code: 1"},
        {[](GamePacket& p) { VarGlobalType().Decode(p); }, "Error unrecognised .varglobal config code: 1"},
        {[](GamePacket& p) { VarConType().Decode(p); }, "Error unrecognised .varcon config code: 1"},
        {[](GamePacket& p) { VarConBitType().Decode(p); }, "Error unrecognised .varconbit config code: 1"},
        {[](GamePacket& p) { MesAnimType().Decode(p); }, "Error unrecognised .mesanim config code: 1"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the counts at one line and not a running total.
        tvk::test::LogCapture log;
        GamePacket packet(cachegen::ConfigRecordWriter().Op(1).Finish());
        c.decode(packet);
        // The short text counts lines for any extension, so it rules out a second report; the next
        // check ties the one line to the right type.
        EXPECT_EQ(log.Count("config code:"), 1u) << c.line;
        EXPECT_EQ(log.Count(c.line), 1u) << c.line;
    }
}

}  // namespace
}  // namespace tvk::quellmark::configdecoder
