// Component queries run by the interpreter over scripts in the fixture
// encoder's text form: the laid-out geometry after a layout and after a
// hide, text and input-field state in both forms, option names, the resize
// hook and trigger-op requests, and the deep-link ids of a host without a
// client and of a real client given some.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "log_capture.h"
#include "quellclient/script/tests/script_client_fixture.h"
#include "quellclient/script/tests/script_text_test.h"
#include "quellmark/vd2lib/configdecoder/input_field.h"

namespace tvk::quellmark::test {
namespace {

using vd2lib::IfType;

// Each test sets fields on one component, runs a short script through RunText and compares the
// ints and strings it leaves, the raised error, or what the host has queued. The fixture puts that
// component in active slot 0, where the commands numbered from 1500 to 1999 find it; their twins,
// numbered 1000 higher, take its id from the stack instead. Raised errors stay in g_SRStatics and
// queued requests in m_host, so both are read after the run. The last test leaves the fixture
// aside and asks a client made by ClientScripts.
constexpr int32_t kComponent = (5 << 16) | 3;

class ComponentQueries : public ScriptTextTest {
protected:
    void SetUp() override {
        ScriptTextTest::SetUp();
        m_component = m_host.Component(kComponent);
        // The values all differ, so a query that reads a neighbouring field fails its comparison.
        m_component->m_renderX = 11;
        m_component->m_renderY = 22;
        m_component->m_renderWidth = 33;
        m_component->m_renderHeight = 44;
        m_component->m_layer = (5 << 16) | 1;
        g_SRStatics.m_activeComponent[0] = m_component;
    }
    void TearDown() override {
        // The slots are static and outlive the fixture, so a component left there would still be
        // active in the next test.
        g_SRStatics.m_activeComponent = {};
        ScriptTextTest::TearDown();
    }
    // Script text that pushes 327683, which is 5 * 65536 + 3; it goes in front of a by-id command.
    static std::string Id() { return "push_constant_int " + std::to_string(kComponent); }

    std::shared_ptr<IfType> m_component;
};

TEST_F(ComponentQueries, GeometryOfTheLastLayoutOnTheActiveComponentAndById) {
    const std::vector<int32_t> expected = {11, 22, 33, 44, 0, (5 << 16) | 1};
    // The offset q picks the same query in both forms: q = 2 runs 1502 and 2502 and expects the
    // width 33. Entry 4 is 0 because nothing has hidden the component yet.
    for (int32_t q = 0; q < 6; ++q) {
        SCOPED_TRACE(q);
        EXPECT_EQ(RunText(std::to_string(1500 + q) + " 0").ints, std::vector<int32_t> {expected[size_t(q)]});
        EXPECT_EQ(RunText(Id() + "; " + std::to_string(2500 + q) + " 0").ints, std::vector<int32_t> {expected[size_t(q)]});
    }
    // Set values are not laid-out values.
    EXPECT_EQ(RunText("push_constant_int 1; push_constant_int 2; push_constant_int 0; push_constant_int 0; 1000 0; 1500 0")
                  .ints,
              std::vector<int32_t> {11});
    // Unlike a new position, a hide shows at once: 1504 reads 1 in the same script, with no layout
    // in between.
    EXPECT_EQ(RunText("push_constant_int 1; 1003 0; 1504 0").ints, std::vector<int32_t> {1});
}

TEST_F(ComponentQueries, NoComponentStopsTheScriptWithoutPushing) {
    g_SRStatics.m_activeComponent[0].reset();
    // The last script names an id that has no component. Its ints must be empty too, so the pushed
    // 12345 may not stay behind.
    for (const char* code : {"1500 0", "1600 0", "1700 0", "1801 0", "push_constant_int 12345; 2500 0"}) {
        SCOPED_TRACE(code);
        const ScriptRun run = RunText(code);
        EXPECT_TRUE(run.raised);
        EXPECT_EQ(g_SRStatics.GetErrorCapture().GetRaisedType(), 1);
        EXPECT_TRUE(run.ints.empty());
        EXPECT_TRUE(run.strings.empty());
    }
    // 1506 is one past the last geometry query. The slot is still empty here, yet the error is
    // type 2 for an unknown number and not type 1 for a missing component.
    EXPECT_EQ(RunText("1506 0").raised, true);
    EXPECT_EQ(g_SRStatics.GetErrorCapture().GetRaisedType(), 2);
}

TEST_F(ComponentQueries, TextOfAnInputFieldWholeOrSelected) {
    m_component->m_text = "label";
    EXPECT_EQ(RunText("1602 0").strings, std::vector<std::string> {"label"});
    EXPECT_EQ(RunText(Id() + "; 2602 0").strings, std::vector<std::string> {"label"});
    // Without a field the field's values read 0 and a key is not taken.
    EXPECT_EQ(RunText("1628 0; 1623 0").ints, (std::vector<int32_t> {0, 0}));
    EXPECT_EQ(RunText("push_constant_int 13; 1633 0").ints, std::vector<int32_t> {13});

    m_component->m_type = IfType::INPUTFIELD;
    m_component->InitialiseInputField();
    vd2lib::InputField* field = m_component->GetInputField();
    // An ASSERT, because the pointer is dereferenced right after it.
    ASSERT_NE(field, nullptr);
    field->SetText("h\xC3\xA9llo world");
    // Positions count characters, not bytes, and the higher end may come first. Characters 1 to 6
    // are the accented e, which takes two bytes, then "llo w"; counting bytes would lose the w.
    // 1602 still answers the whole text, while 2602 answers the selection.
    field->SetSelection(7, 1);
    EXPECT_EQ(RunText("1602 0").strings, std::vector<std::string> {"h\xC3\xA9llo world"});
    EXPECT_EQ(RunText(Id() + "; 2602 0").strings, std::vector<std::string> {"\xC3\xA9llo w"});
    EXPECT_EQ(RunText("1626 0").strings, std::vector<std::string> {"\xC3\xA9llo w"});
    EXPECT_EQ(RunText("1627 0; 1628 0").ints, (std::vector<int32_t> {1, 7, 1}));
    // The key map answers a key, and the key is taken.
    const ScriptRun key = RunText("push_constant_int 13; 1633 0");
    // Only the number of results is checked, not the value the key map gives.
    EXPECT_EQ(key.ints.size(), 1u);
}

TEST_F(ComponentQueries, ObjectsOptionNamesAndTheOpBase) {
    m_component->m_objId = -1;
    // The count is set while there is no object, so 1701 must answer 0 and not 40; once the object
    // is 995 the same 40 comes through.
    m_component->m_objCount = 40;
    EXPECT_EQ(RunText("1700 0; 1701 0").ints, (std::vector<int32_t> {-1, 0}));
    m_component->m_objId = 995;
    EXPECT_EQ(RunText(Id() + "; 2700 0; " + Id() + "; 2701 0").ints, (std::vector<int32_t> {995, 40}));
    m_component->m_ops = {"Open", "", "Close"};
    m_component->m_opBase = "Chest";
    struct Case {
        std::string code;
        std::string name;
    };
    // Options count from 1 in scripts, so 3 gives the third entry, "Close". Numbers outside the
    // list (0 and 4) and the blank second entry all answer an empty string. In the by-id form the
    // option number is pushed before the component id.
    const Case cases[] = {{"push_constant_int 1; 1801 0", "Open"}, {"push_constant_int 0; 1801 0", ""},
                          {"push_constant_int 3; 1801 0", "Close"}, {"push_constant_int 4; 1801 0", ""},
                          {"push_constant_int 2; " + Id() + "; 2801 0", ""},
                          {"push_constant_int 3; " + Id() + "; 2801 0", "Close"}, {"1802 0", "Chest"},
                          {Id() + "; 2802 0", "Chest"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(RunText(c.code).strings, std::vector<std::string> {c.name});
    }
}

TEST_F(ComponentQueries, TriggerOpsAreQueuedForAfterTheScriptAndChecked) {
    // The host looks the object id up by component pointer, and it comes back as the last part of
    // the recorded op, "3:327683::77".
    m_host.m_objIds[m_component.get()] = 77;
    RunText("push_constant_int 3; 1928 0");
    ASSERT_EQ(m_host.m_ops.size(), 1u);
    EXPECT_EQ(m_host.m_ops[0], "3:" + std::to_string(kComponent) + "::77");
    // Stays 0 only if no op reached the host while the script was still running.
    EXPECT_EQ(m_host.m_opsWhileRunning, 0);
    // 11 is the first number past the limit; the by-id run further down uses 10, which is still
    // accepted.
    const ScriptRun bad = RunText("push_constant_int 11; 1928 0");
    EXPECT_TRUE(bad.raised);
    EXPECT_EQ(bad.message, "cc_triggerop opID must be between 1 and 10");
    // The by-id form names its component and sub-id.
    m_host.m_ops.clear();
    RunText(Id() + "; push_constant_int -1; push_constant_int 10; 2928 0");
    EXPECT_EQ(m_host.m_ops, std::vector<std::string> {"10:" + std::to_string(kComponent) + "::77"});
    // Id 1 has no component, so a valid op number does not help and the script fails on the
    // component instead.
    const ScriptRun missing = RunText("push_constant_int 1; push_constant_int -1; push_constant_int 10; 2928 0");
    EXPECT_EQ(missing.message, "if/cc_triggerop: Component not valid");
}

TEST_F(ComponentQueries, TheResizeHookIsQueuedOneLevelDeeperAndAnEmptyOneEndsQuietly) {
    // The 5 after the command is a marker: it reaches the stack only if the script goes on.
    const ScriptRun none = RunText("1927 0; push_constant_int 5");
    EXPECT_FALSE(none.raised);
    EXPECT_TRUE(none.ints.empty()) << "the script ends at the command";
    EXPECT_TRUE(m_host.m_queuedHooks.empty());
    // With a hook present the same script runs to its end and leaves the 5. Both arguments must
    // arrive in the queued request.
    m_component->m_onResize = {HookArg(42), HookArg(7)};
    const ScriptRun queued = RunText("1927 0; push_constant_int 5");
    EXPECT_EQ(queued.ints, std::vector<int32_t> {5});
    ASSERT_EQ(m_host.m_queuedHooks.size(), 1u);
    EXPECT_EQ(m_host.m_queuedHooks[0].m_nesting, 1);
    EXPECT_EQ(m_host.m_queuedHooks[0].m_source, m_component);
    EXPECT_EQ(m_host.m_queuedHooks[0].m_args.size(), 2u);
    RunText(Id() + "; 2927 0");
    // The queue is not emptied between runs, so the by-id request is added to the first one.
    EXPECT_EQ(m_host.m_queuedHooks.size(), 2u);
}

TEST_F(ComponentQueries, ADeepLinkIndexOutOfRangeIsLoggedAndEndsTheScript) {
    tvk::test::LogCapture log;
    // A bad index pushes -1 and then ends the script without an error, so the marker 9 is missing
    // although nothing was raised.
    const ScriptRun run = RunText("push_constant_int 0; 1826 0; push_constant_int 9");
    EXPECT_FALSE(run.raised);
    EXPECT_EQ(run.ints, std::vector<int32_t> {-1});
    EXPECT_TRUE(log.Contains("index 0 out of range, client has been passed 0 deep link IDs"));
    EXPECT_EQ(RunText("1827 0").ints, std::vector<int32_t> {0});
}


TEST(ComponentQueriesInAClient, DeepLinkIdsAreReadAndClearedByIndex) {
    ClientScripts scripts;
    scripts.client().GetSettings().SetDeepLinkingIDsForTesting({41, 42, 43});
    const auto ints = [&](const std::string& code) { return scripts.RunScript(code).ints; };
    EXPECT_EQ(ints("1827 0"), std::vector<int32_t> {3});
    EXPECT_EQ(ints("push_constant_int 0; 1826 0; push_constant_int 2; 1826 0"), (std::vector<int32_t> {41, 43}));
    // 1828 clears an id in place: the count stays, the id reads -1.
    EXPECT_EQ(ints("push_constant_int 1; 1828 0; push_constant_int 1; 1826 0; 1827 0"),
              (std::vector<int32_t> {-1, 3}));
    tvk::test::LogCapture log;
    // Index 3 is one past the last of three ids. The message still counts three, since clearing an
    // id does not shorten the list.
    EXPECT_EQ(ints("push_constant_int 3; 1826 0; push_constant_int 9"), std::vector<int32_t> {-1});
    EXPECT_TRUE(log.Contains("index 3 out of range, client has been passed 3 deep link IDs"));
    // The clear was written to the client's settings, not to a copy held by the script, and so
    // lasts beyond that run.
    EXPECT_EQ(scripts.client().GetSettings().GetDeepLinkingIDs(), (std::vector<int> {41, -1, 43}));
}

}  // namespace
}  // namespace tvk::quellmark::test
