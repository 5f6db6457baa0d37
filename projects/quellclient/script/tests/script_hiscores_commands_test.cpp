// Commands 7800 to 7899 over scripts in their readable form, with a real
// client logged in to the test world, whose game server answers high-score
// lookups: the status while a lookup waits and after its reply, ranks and
// values by id and the overall value split in two, the error text of a
// player without data, and the reset.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quellclient/chat/chat_state.h"
#include "quellclient/quell_client.h"
#include "quellclient/script/tests/script_fixture.h"
#include "quellclient/script/tests/script_text.h"
#include "quellclient/titlescreen/title_screen.h"
#include "testworld/hiscores_service.h"
#include "testworld/world.h"
#include "wait_for.h"
#include "world_login.h"

namespace tvk::quellmark::test {
namespace {

namespace so = testworld::social;

class HiscoresCommands : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        m_app = std::make_unique<QuellClient>();
        ASSERT_TRUE(::tvk::test::LogInToTestWorld(m_world, m_app->GetClient()));
        m_service = testworld::HiscoresService::Install(m_world.Game());
        so::HiscoresData data;
        data.skills = {{0, 12, 1300000}, {5, 7, 4000000000u}};
        data.overallRank = 99;
        data.overallValue = 4000000005ll;
        data.activities = {{3, 41, 250}};
        m_service->SetPlayer("Bob", data);
        // The client's own record behind the recording host.
        g_SRStatics.SetHost(&m_host);
        g_SRStatics.SetEngine(&g_interpreterEngine);
        m_app->GetClient().GetChatState().MakeHiscoresManager(m_app->GetClient());
        m_host.m_hiscores = m_app->GetClient().GetChatState().GetHiscoresManager();
    }
    void TearDown() override {
        m_app.reset();
        TitleScreen::m_loginUser.clear();
        ScriptTest::TearDown();
    }
    std::vector<int32_t> Run(const std::string& body) {
        RunText(body + "  return\n");
        EXPECT_FALSE(g_SRStatics.GetErrorCapture().IsRaised()) << body;
        return TakeInts();
    }
    // Reads messages until the script sees the status.
    bool WaitForStatus(int32_t status) {
        return ::tvk::test::WaitFor([&] {
            m_app->GetClient().GetGameSession().TcpIn();
            return Run(C(7809)) == std::vector<int32_t> {status};
        });
    }

    testworld::World m_world {{}, nullptr};
    std::unique_ptr<QuellClient> m_app;
    std::shared_ptr<testworld::HiscoresService> m_service;
};

TEST_F(HiscoresCommands, ALookupIsPendingUntilItsReplyThenReadsByIdAndSplitsTheOverallValue) {
    m_service->SetHeld(true);
    EXPECT_EQ(Run(C(7809) + S("Bob") + P(0) + C(7800) + C(7809)), (std::vector<int32_t> {0, 1}));
    ASSERT_TRUE(::tvk::test::WaitFor([&] { return m_service->Requests().size() == 1; }));
    EXPECT_EQ(m_service->Requests(), (std::vector<std::string> {"Bob"}));
    for (int i = 0; i < 20; ++i) m_app->GetClient().GetGameSession().TcpIn();
    EXPECT_EQ(Run(C(7809)), (std::vector<int32_t> {1}));
    m_service->Release();
    ASSERT_TRUE(WaitForStatus(2));
    EXPECT_EQ(Run(P(0) + C(7803) + P(0) + C(7805) + P(5) + C(7805) + P(3) + C(7804) + P(3) + C(7806) + P(3) + C(7813) +
                  P(3) + C(7814) + P(4) + C(7803) + P(9) + C(7806)),
              (std::vector<int32_t> {12, 1300000, int32_t(4000000000u), 41, 250, 41, 250, -1, -1}));
    EXPECT_EQ(Run(C(7807) + C(7808)), (std::vector<int32_t> {99, 4, 5}));
    EXPECT_EQ(g_SRStatics.m_hiscoresEntry.m_value, 4000000005ll);
    // Names are looked up through the name tables, which this reply fills
    // nothing into: a name reads as rank and value -1.
    EXPECT_EQ(Run(S("Attack") + C(7801) + S("Attack") + C(7802)), (std::vector<int32_t> {-1, -1}));
    // The reset empties the record, and with nothing pending reads 0.
    EXPECT_EQ(Run(C(7810) + C(7809) + C(7807) + C(7808)), (std::vector<int32_t> {0, -1, -1, -1}));
}

TEST_F(HiscoresCommands, APlayerWithoutDataEndsInTheErrorStatusWithItsText) {
    Run(S("Nobody") + P(0) + C(7800));
    ASSERT_TRUE(WaitForStatus(3));
    Run(C(7811));
    EXPECT_EQ(TakeStrings(), (std::vector<std::string> {testworld::HiscoresService::NO_DATA}));
}

TEST_F(HiscoresCommands, NumbersOutsideTheFamilyAreUnknown) {
    for (int32_t op : {7700, 7799, 7815, 7899}) {
        RunText(C(op) + "  return\n");
        EXPECT_EQ(g_SRStatics.GetErrorCapture().GetRaisedType(), 2) << op;
    }
}

}  // namespace
}  // namespace tvk::quellmark::test
