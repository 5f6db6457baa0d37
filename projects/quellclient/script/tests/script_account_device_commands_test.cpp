// The login interfaces' and world switcher's commands run by the
// interpreter inside a real client: the world list fetched from the test
// world's world-list service, walked, searched and sorted; type parameters
// from records cachegen encoded; input forms on the desktop context; the
// logout window, device facts and haptic presets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/config_record_encoder.h"
#include "fixed_ticket_auth.h"
#include "hal/platform/steam.h"
#include "hal/platform/tests/platform_fake_opener.h"
#include "log_capture.h"
#include "quellclient/connection/game_session.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/script/tests/script_client_fixture.h"
#include "quellclient/titlescreen/game_world.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/clientlib/auth/steam_auth_lib_wrapper.h"
#include "quellmark/clientlib/input/input_form.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/param_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk::quellmark::test {
namespace {

using configdecoder::NpcType;
using configdecoder::ParamType;

// Each test gets a client of its own from ClientScripts, which installs the interpreter when
// constructed and takes it out when destroyed. GameWorld is reached through static functions, so
// its list would outlive the client; it is reset before and after a test to keep one test's worlds
// out of the next.
class AccountCommands : public ::testing::Test, public ClientScripts {
protected:
    void SetUp() override { GameWorld::Reset(); }
    void TearDown() override {
        // The archive's scripts are printed for a failed test only, while the fixture still holds
        // them.
        if (HasFailure()) m_archive.PrintScripts(std::cout);
        GameWorld::Reset();
        // The list URL a test set belongs to a testworld::World local to the test body, which is
        // gone by now, so it is replaced here.
        GameWorld::SetListUrl("");
    }
    // Fetches through 6500 until it pushes 1.
    void FetchWorlds(testworld::World& world) {
        // The URL must be in place before the first 6500, since that command starts the fetch from
        // it.
        GameWorld::SetListUrl(world.WorldListUrl());
        // One run of 6500 may come before the answer, so it is run again until 1 is the only int
        // pushed. A failed ASSERT here returns from this helper, not from the test, so the caller
        // checks the world count itself.
        ASSERT_TRUE(tvk::test::WaitFor([&] { return RunScript("6500 0").ints == std::vector<int32_t> {1}; }));
    }
    // The world records a run pushed: id and population of each.
    static std::vector<int32_t> IdsAndPopulations(const ScriptRun& run) {
        std::vector<int32_t> out;
        // A record pushes four ints, with the id first and the population last, so {12, 1, 2, 40}
        // gives 12 and 40. The bound on i + 3 leaves out an incomplete record at the end.
        for (size_t i = 0; i + 3 < run.ints.size(); i += 4) {
            out.push_back(run.ints[i]);
            out.push_back(run.ints[i + 3]);
        }
        return out;
    }
};

TEST_F(AccountCommands, TheWorldListFromTheServiceWalkedSearchedAndSorted) {
    testworld::World world({}, nullptr);
    ASSERT_TRUE(world.IsRunning());
    // id, flags, host, activity, location, population
    world.SetWorldList({{12, 1, "h12", "Trade", 2, 40},
                        {4, 0, "h4", "-", 1, 900},
                        {7, 8, "h7", "Minigames", 3, -1},
                        {9, 0, "h9", "Skills", 0, 300}},
                       0);
    FetchWorlds(world);
    ASSERT_EQ(GameWorld::GetCount(), 4);

    // 6506 finds a world by its id. Its push order differs from the order of the record above: the
    // ints are id, flags, location and population, and the strings are the activity, then the
    // host.
    const ScriptRun record = RunScript("push_constant_int 12; 6506 0");
    EXPECT_EQ(record.ints, (std::vector<int32_t> {12, 1, 2, 40}));
    EXPECT_EQ(record.strings, (std::vector<std::string> {"Trade", "h12"}));
    // 6506 is given an id no world has, and 6511, which takes a place in the list, the two places
    // just outside 0 to 3. A miss still pushes a full record of four ints and two strings, so a
    // script's stacks stay balanced.
    const ScriptRun none = RunScript("push_constant_int 5; 6506 0; push_constant_int -1; 6511 0; push_constant_int 4; 6511 0");
    EXPECT_EQ(none.ints, (std::vector<int32_t> {-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0}));
    EXPECT_EQ(none.strings, std::vector<std::string>(6, ""));

    // Falling and rising population: the offline world last either way.
    RunScript("push_constant_int 1; push_constant_int 1; push_constant_int -1; push_constant_int 0; 6507 0");
    // 6501 gives the first world and each 6502 the next. The list holds four, so the fourth 6502
    // runs past its end and pushes the record of a miss, seen here as the last pair -1, 0.
    EXPECT_EQ(IdsAndPopulations(RunScript("6501 0; 6502 0; 6502 0; 6502 0; 6502 0")),
              (std::vector<int32_t> {4, 900, 9, 300, 12, 40, 7, -1, -1, 0}));
    // The second operand is the direction: 1 gave falling population above, 0 gives rising. World
    // 7 has population -1 and would come first in a plain rising sort, yet it has to stay last.
    RunScript("push_constant_int 1; push_constant_int 0; push_constant_int -1; push_constant_int 0; 6507 0");
    // The sorted list is read by place this time, which shows that the sort reorders what 6511
    // indexes as well as what the walk returns.
    EXPECT_EQ(IdsAndPopulations(RunScript("push_constant_int 0; 6511 0; push_constant_int 1; 6511 0; "
                                    "push_constant_int 2; 6511 0; push_constant_int 3; 6511 0")),
              (std::vector<int32_t> {12, 40, 9, 300, 4, 900, 7, -1}));
}

TEST_F(AccountCommands, TypeParametersFollowTheParameterTypesStack) {
    cachegen::ParamRecord number;  // 0: an int with default 7
    number.type = 'i';
    number.defaultNumber = 7;
    cachegen::ParamRecord text;  // 1: a string with default "none"
    text.type = 's';
    text.defaultString = "none";
    cachegen::NpcRecord npc;
    // The npc carries a value for parameter 0 alone, so parameter 1 has to come from its default.
    npc.params = {{0u, int32_t {42}}};
    // A record's place in its group is its id: number becomes parameter 0, text parameter 1 and
    // npc the npc 0 that the scripts ask for.
    configdecoder::test::ConfigArchive config(
        {{ParamType::CONFIG_GROUP, {cachegen::EncodeParam(number), cachegen::EncodeParam(text)}},
         {NpcType::CONFIG_GROUP, {cachegen::EncodeNpc(npc)}}});
    ASSERT_TRUE(config.ok);
    // The caches are emptied before the archive is set, so that the types are read from these
    // records and not kept from an earlier use.
    ParamType::ResetCache();
    NpcType::ResetCache();
    ParamType::Init(config.archive);
    NpcType::Init(config.archive, nullptr);

    // The first operand is the npc and the second the parameter. Npc 0 has its own value, so 42
    // wins over the default 7.
    EXPECT_EQ(RunScript("push_constant_int 0; push_constant_int 0; 6513 0").ints, (std::vector<int32_t> {42}));
    // The type of the parameter picks the stack: parameter 1 is of type 's', so its default goes
    // to the string stack and the int stack stays empty.
    const ScriptRun fallback = RunScript("push_constant_int 0; push_constant_int 1; 6513 0");
    EXPECT_TRUE(fallback.ints.empty());
    EXPECT_EQ(fallback.strings, (std::vector<std::string> {"none"}));
    // Npc 5 has no record, and the parameter's default still answers.
    EXPECT_EQ(RunScript("push_constant_int 5; push_constant_int 0; 6513 0").ints, (std::vector<int32_t> {7}));
    // A parameter id without a record reads as an int parameter of default 0.
    const ScriptRun missing = RunScript("push_constant_int 0; push_constant_int 9; 6513 0");
    EXPECT_FALSE(missing.raised) << missing.message;
    EXPECT_EQ(missing.ints, (std::vector<int32_t> {0}));

    // The archive belongs to this test while the types hold on to it statically, so they are
    // emptied and detached before it goes.
    ParamType::ResetCache();
    NpcType::ResetCache();
    ParamType::Init(nullptr);
    NpcType::Init(nullptr, nullptr);
}

TEST_F(AccountCommands, InputFormsOnTheDesktopContext) {
    const shared_ptr<ApplicationContext> context = client().GetApplicationContext();
    ASSERT_TRUE(context);
    // 6520 opens a form of type 2 on the application context; 6523 below opens one of type 1.
    RunScript("push_constant_int 12; push_constant_string \"abc\"; 6520 0");
    ASSERT_TRUE(context->GetActiveInputForm());
    EXPECT_EQ(context->GetActiveInputForm()->GetFormType(), 2);
    RunScript("6521 0");
    // Closing may leave the context without a form or with one that reports itself closed; either
    // passes.
    EXPECT_FALSE(context->GetActiveInputForm() && !context->GetActiveInputForm()->IsClosed());

    // One character that is not a digit is enough to raise, and the message quotes the whole
    // input.
    const ScriptRun bad = RunScript("push_constant_int 3; push_constant_string \"12a\"; 6523 0");
    EXPECT_TRUE(bad.raised);
    EXPECT_EQ(bad.message, "Invalid input: 12a. Only numerical input is valid");
    const ScriptRun empty = RunScript("push_constant_int 3; push_constant_string \"\"; 6523 0");
    EXPECT_FALSE(empty.raised);
    ASSERT_TRUE(context->GetActiveInputForm());
    EXPECT_EQ(context->GetActiveInputForm()->GetFormType(), 1);
}

TEST_F(AccountCommands, LogoutWindowDeviceFactsAndHaptics) {
    RunScript("5630 0");
    // The effect of 5630 is read from the session, as the command's own result is not looked at.
    EXPECT_EQ(client().GetGameSession().GetExpectedDisconnectTicks(), 250);
    // Each of the five commands pushes one int, so the list reads in command order: 6518 gives 0,
    // 6519 gives 5, 6524 gives 100, 6525 gives 0 and 6526 gives 1.
    EXPECT_EQ(RunScript("6518 0; 6519 0; 6524 0; 6525 0; 6526 0").ints, (std::vector<int32_t> {0, 5, 100, 0, 1}));

    RunScript("push_constant_int 1; 6512 0");
    EXPECT_TRUE(client().GetMinimenu().IsFollowerLowPriority());
    // The operand is compared with 1, not with zero: 2 switches the setting off again.
    RunScript("push_constant_int 2; 6512 0");
    EXPECT_FALSE(client().GetMinimenu().IsFollowerLowPriority());

    // These two lie outside 0 to 6. Such a preset is logged and skipped without a fault, so the
    // script goes on.
    for (const int32_t preset : {-1, 7}) {
        tvk::test::LogCapture log;
        EXPECT_FALSE(RunScript("push_constant_int " + std::to_string(preset) + "; 6530 0").raised);
        EXPECT_TRUE(log.Contains("Haptic preset " + std::to_string(preset) + " is not one of 0 to 6; ignored"));
    }
    EXPECT_FALSE(RunScript("push_constant_int 6; 6530 0").raised);
    EXPECT_EQ(RunScript("5632 0").ints.size(), 1u);
}


// The partner sign-in a script starts reaches the test world's account
// service through the store's library, polled by the scheduled function.
TEST_F(AccountCommands, APartnerSignInIsPolledUntilTheAccountServiceAnswers) {
    // A link is finished in the system browser: nothing real opens.
    tvk::test::FakeOpener opener;
    testworld::World world({}, nullptr);
    ASSERT_TRUE(world.IsRunning());
    // The ticket and the app id given to the store library below are those of the test world's
    // account, so that the sign-in carries what this account service holds.
    const testworld::AccountService::Account account = world.Accounts().GetAccount();
    auto steam = std::make_unique<Steam>();
    steam->GetSteamAuthModule() = std::make_unique<tvk::test::FixedTicketAuth>(account.storeTicket);
    steam->GetSteamAppModule() = std::make_unique<SteamApp>(int32_t(account.storeAppId));
    const shared_ptr<ApplicationContext> context = client().GetApplicationContext();
    context->SetAuthLibWrapper(
        std::make_unique<auth::SteamAuthLibWrapper>(context.get(), world.AccountBaseUrl(), "", "", "", steam));

    struct Case {
        std::string partner, action, hint, warning;
    } cases[] = {
        {"torvik", "link", "EXISTING", "was given 9"},
        {"nobody", "create", "NEW", "was given -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.partner + " " + c.action);
        // A request left from the case before would satisfy the wait below at once, with the wrong
        // hint.
        world.Accounts().ClearRequests();
        tvk::test::LogCapture log;
        EXPECT_FALSE(RunScript("push_constant_string \"" + c.partner + "\"; push_constant_string \"" + c.action +
                               "\"; 5631 0")
                         .raised);
        // The warning is looked for before any polling, so it has to come from the run of 5631
        // itself. It does not stop the script, even for a partner name like "nobody".
        EXPECT_TRUE(log.Contains(c.warning));
        std::string hint;
        // The sign-in moves on when the scheduled functions run, and nothing else in this test
        // runs them, so the wait does so at each try.
        ASSERT_TRUE(tvk::test::WaitFor([&] {
            client().GetMainStates().GetScheduledFunctions().Execute();
            for (const testworld::WebRequest& r : world.Accounts().Requests())
                if (r.path == "/v1/social/auth") {
                    // The body is cut from the key onwards, so that the expected word is not
                    // matched in an earlier field. Without the key the hint stays empty and the
                    // check after the wait fails.
                    const size_t at = r.body.find("\"accountHint\"");
                    if (at != std::string::npos) hint = r.body.substr(at);
                    return true;
                }
            return false;
        }));
        EXPECT_NE(hint.find(c.hint), std::string::npos) << hint;
        // The state is read right before 5632 and nothing is polled in between, so the script is
        // expected to push the same number.
        const int32_t state = int32_t(context->GetAuthLibWrapper()->GetTokenAuthLoginState());
        EXPECT_EQ(RunScript("5632 0").ints, (std::vector<int32_t> {state}));
    }
    // The wrapper was built with the local steam object and the URL of the local world, so it is
    // taken off the context before they go out of scope.
    context->SetAuthLibWrapper(nullptr);
}

}  // namespace
}  // namespace tvk::quellmark::test
