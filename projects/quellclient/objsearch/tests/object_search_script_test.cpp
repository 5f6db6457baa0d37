// The search commands of client scripts over the client's own object
// records: object types encoded by cachegen into a config archive, scripts
// in the fixture encoder's text form run by the interpreter in a real
// client. Case does not matter, hits come in the stored names' byte order,
// certificates never match, the market filter holds and too many hits give
// no list at all.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "client_home.h"
#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellclient/script/client_script.h"
#include "quellclient/script/tests/script_text_test.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"

namespace tvk::quellmark::test {
namespace {

using cachegen::ObjRecord;
using configdecoder::ObjType;

constexpr int32_t LOGS = 0, PLANK = 1, CHAIR = 4, FIRST_PINE = 5, PINES = 251;

ObjRecord Named(const std::string& name, bool market) {
    ObjRecord r;
    r.name = name;
    r.stockMarket = market;
    return r;
}

std::vector<cachegen::Bytes> Objs() {
    ObjRecord certificate;  // 2: the certificate form of the logs, on paper 3
    certificate.certLink = LOGS;
    certificate.certTemplate = 3;
    std::vector<ObjRecord> records {Named("Oak logs", true), Named("oak plank", true), certificate,
                                    Named("Paper", false), Named("Oak chair", false)};
    for (int32_t i = 0; i < PINES; ++i) records.push_back(Named("Pine " + std::to_string(i), true));
    std::vector<cachegen::Bytes> files;
    for (const ObjRecord& r : records) files.push_back(cachegen::EncodeObj(r));
    return files;
}

class ObjectSearchScript : public ::testing::Test {
protected:
    ObjectSearchScript() : m_config({{ObjType::CONFIG_GROUP, Objs()}}) { m_app = std::make_unique<QuellClient>(); }
    void SetUp() override {
        ASSERT_TRUE(m_config.ok);
        ObjType::ResetCache();
        ObjType::Init(m_config.archive, nullptr, true, nullptr);
        ClientScript::ResetCache();
        g_SRStatics.SetEngine(&g_interpreterEngine);
        ASSERT_EQ(g_SRStatics.GetHost()->GetClient(), &m_app->GetClient());
        ASSERT_NE(ObjType::List(2)->m_certTemplate, -1) << "the certificate is derived as one";
    }
    void TearDown() override {
        ObjType::ResetCache();
        ObjType::Init(nullptr, nullptr, false, nullptr);
        ClientScript::SetArchive(nullptr);
        ClientScript::ResetCache();
    }
    // The count 4210 pushes for the query, then every id 4211 hands out up
    // to and including its -1.
    std::vector<int32_t> Search(const std::string& query, bool tradeableOnly) {
        std::string code = "push_constant_string \"" + query + "\"; push_constant_int " +
                           std::to_string(tradeableOnly ? 1 : 0) + "; 4210 0";
        for (int32_t i = 0; i < 4; ++i) code += "; 4211 0";
        const ScriptRun run = RunLineAs(m_archive, m_next++, ScriptFromLine(code));
        EXPECT_FALSE(run.raised) << run.message;
        return run.ints;
    }

    tvk::test::ClientHome m_home;
    configdecoder::test::ConfigArchive m_config;
    std::unique_ptr<QuellClient> m_app;
    ScriptArchive m_archive;
    int32_t m_next = 1;
};

TEST_F(ObjectSearchScript, TheSearchCommandsWalkTheClientsObjectRecords) {
    struct Case {
        const char* query;
        bool tradeableOnly;
        std::vector<int32_t> ints;  // the count, then four ids
    };
    const Case cases[] = {
        // Upper case sorts first: "Oak chair", "Oak logs", "oak plank"; the
        // certificate named as the logs is left out.
        {"OAK", false, {3, CHAIR, LOGS, PLANK, -1}},
        {"OAK", true, {2, LOGS, PLANK, -1, -1}},
        {"plank", false, {1, PLANK, -1, -1, -1}},
        {"birch", false, {0, -1, -1, -1, -1}},
        // 251 pines: no list, so the walk has nothing to hand out.
        {"pine", false, {-1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(Search(c.query, c.tradeableOnly), c.ints);
    }
    EXPECT_TRUE(m_app->GetClient().GetObjectSearch().GetFoundObjects().empty());
    // 4212 starts the walk again over the last list.
    Search("oak", true);
    const ScriptRun again = RunLineAs(m_archive, m_next++, ScriptFromLine("4212 0; 4211 0"));
    EXPECT_EQ(again.ints, std::vector<int32_t> {LOGS});
}

}  // namespace
}  // namespace tvk::quellmark::test
