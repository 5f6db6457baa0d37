// The client's cache reset inside a real client object: kits decode again,
// enum records stay cached.
#include <gtest/gtest.h>

#include <memory>

#include "cachegen/config_record_encoder.h"
#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellmark/vd2lib/configdecoder/enum_type.h"
#include "quellmark/vd2lib/configdecoder/idk_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"

namespace tvk::quellmark {
namespace {

using configdecoder::EnumType;
using configdecoder::IdkType;

TEST(ClientResetCache, KitsDecodeAgainWhileEnumsStay) {
    QuellClient app;
    cachegen::IdkRecord kit;
    kit.bodyPart = 4;
    configdecoder::test::ConfigArchive config(
        {{IdkType::CONFIG_GROUP, {cachegen::EncodeIdk(kit)}}, {EnumType::CONFIG_GROUP, {cachegen::EncodeEnum({})}}});
    ASSERT_TRUE(config.ok);
    IdkType::Init(config.archive, nullptr);
    EnumType::Init(config.archive);
    const shared_ptr<IdkType> before = IdkType::List(0);
    const shared_ptr<EnumType> enumBefore = EnumType::List(0);
    app.GetClient().ResetCache();
    const shared_ptr<IdkType> after = IdkType::List(0);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->m_bodyPart, 4);
    EXPECT_EQ(EnumType::List(0), enumBefore);
    IdkType::ResetCache();
    EnumType::ResetCache();
    IdkType::Init(nullptr, nullptr);
    EnumType::Init(nullptr);
}

}  // namespace
}  // namespace tvk::quellmark
