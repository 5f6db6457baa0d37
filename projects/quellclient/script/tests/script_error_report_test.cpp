// The error report of a failed script as the test world's "clienterror.ws"
// receives it: the scripts and their int arguments, a string argument by
// its length only, so text typed into an input field (a password, say)
// never leaves the machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellclient/script/tests/script_fixture.h"
#include "quellmark/clientlib/error/quellmark_client_error.h"
#include "quellmark/vd2lib/configdecoder/input_field.h"
#include "testworld/world.h"

namespace tvk::quellmark::test {
namespace {

class ScriptErrorReport : public ScriptTest {};

TEST_F(ScriptErrorReport, AStringTypedIntoAnInputFieldReachesTheReportAsItsLength) {
    testworld::World world({}, [](const std::string&) {});
    ASSERT_TRUE(world.IsRunning());
    QuellmarkClientError::Get().SetBaseURL(world.ConfigUri());

    // The script fails on a bad array index while holding its arguments.
    ScriptRecord login = Script("login_submit", {Op(PUSH_CONSTANT_INT, 9), Op(PUSH_ARRAY_INT, 0), Op(RETURN)}, 1, 1);
    login.intArgs = 1;
    login.stringArgs = 1;
    m_archive.AddById(4, login);
    Build();

    vd2lib::IfType field(0x10000);
    field.InitialiseInputField();
    field.GetInputField()->SetText("Hunter2Hunter2");
    RunHook(4, {HookArg(field.GetInputField()->GetText()), HookArg(31)});

    const std::vector<std::string> reports = world.ClientErrorReports();
    ASSERT_EQ(reports.size(), 1u);
    const std::string& query = reports[0];
    EXPECT_EQ(query.find("Hunter2"), std::string::npos) << query;
    EXPECT_NE(query.find("login_submit+ints%2831%29+strings%28length+14%29"), std::string::npos) << query;
    EXPECT_NE(query.find("message%3A+Invalid+array+index%3A+9+Local+array%3A+0"), std::string::npos) << query;
}

}  // namespace
}  // namespace tvk::quellmark::test
