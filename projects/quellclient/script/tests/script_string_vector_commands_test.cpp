// String-list client variables through the 7400 commands: real variable
// values with two string-list variables, changed and read by scripts in the
// fixture encoder's text form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quellclient/clientvars/client_var_values.h"
#include "quellclient/script/tests/script_text_test.h"
#include "quellmark/vd2lib/shared/string_vector.h"

namespace tvk::quellmark::test {
namespace {

std::string Int(int32_t v) { return "push_constant_int " + std::to_string(v); }
std::string Str(const std::string& s) { return "push_constant_string \"" + s + "\""; }

struct ScriptCase {
    std::string code;
    std::vector<int32_t> ints;
    std::vector<std::string> strings;
};

class StringVectorCommands : public ScriptTextTest {
protected:
    void SetUp() override {
        ScriptTextTest::SetUp();
        m_host.m_varcs =
            std::make_unique<ClientVarValues>(ClientVarDefinitions {{false}, {false, false}, 0}, "");
    }
    vd2lib::StringVector& Vector(int32_t id = 0) { return *m_host.m_varcs->GetVeccValue(id); }
    void Fill(const std::vector<std::string>& items, int32_t id = 0) {
        Vector(id).Clear();
        for (const std::string& s : items) Vector(id).Append(s);
    }
    // A command on var 0 with its int operands, then the string.
    static std::string On(int32_t command, const std::vector<int32_t>& ints, const std::string& s) {
        std::string code = Int(0);
        for (const int32_t v : ints) code += "; " + Int(v);
        return code + "; " + Str(s) + "; " + std::to_string(command) + " 0";
    }
};

TEST_F(StringVectorCommands, ChangesKeepToTheVectorsRange) {
    struct Case {
        std::vector<std::string> before;
        std::string code;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {{"a"}, On(7400, {}, "b"), {"a", "b"}},
        // At the size nothing is appended; before element 0 it is inserted.
        {{"a"}, On(7402, {1}, "b"), {"a"}},
        {{"a"}, On(7402, {0}, "b"), {"b", "a"}},
        {{"a"}, On(7402, {-1}, "b"), {"a"}},
        {{"a"}, On(7401, {0}, "A"), {"a"}},
        {{"a"}, On(7401, {1}, "A"), {"a", "A"}},
        {{"a"}, On(7401, {1}, "a"), {"a"}},
        {{"x", "y", "x"}, On(7404, {1}, "x"), {"y"}},
        {{"x", "Y", "y"}, On(7404, {0}, "y"), {"x"}},
        {{"a", "b"}, On(7403, {1}, "c"), {"a", "c"}},
        {{"a", "b"}, On(7403, {2}, "c"), {"a", "b"}},
        {{"a", "b"}, Int(0) + "; " + Int(0) + "; 7405 0", {"b"}},
        {{"a", "b"}, Int(0) + "; " + Int(2) + "; 7405 0", {"a", "b"}},
        {{"a", "b"}, Int(0) + "; 7409 0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Fill(c.before);
        const ScriptRun run = RunText(c.code);
        EXPECT_FALSE(run.raised) << run.message;
        EXPECT_EQ(Vector().GetStrings(), c.after);
    }
    // Writing the same text leaves the vector clean, so it is not saved again.
    Fill({"a"});
    Vector().MarkClean();
    RunText(On(7403, {0}, "a"));
    EXPECT_FALSE(Vector().IsDirty());
    RunText(On(7403, {0}, "b"));
    EXPECT_TRUE(Vector().IsDirty());
}

TEST_F(StringVectorCommands, ReadsAndSearches) {
    Fill({"dra*", "Bob"});
    Fill({"other"}, 1);
    ExpectStacks(std::vector<ScriptCase> {
        {Int(0) + "; 7407 0; " + Int(1) + "; 7407 0", {2, 1}, {}},
        {Int(0) + "; " + Int(1) + "; 7406 0; " + Int(0) + "; " + Int(2) + "; 7406 0; " + Int(0) + "; " + Int(-1) +
             "; 7406 0",
         {},
         {"Bob", "", ""}},
        // An element made of the first letters and a star matches only as a
        // pattern.
        {On(7408, {1, 1}, "dragon") + "; " + On(7408, {0, 1}, "dragon"), {1, 0}, {}},
        {On(7408, {0, 0}, "bob") + "; " + On(7408, {0, 1}, "bob") + "; " + On(7408, {1, 0}, "DRAGON"), {1, 0, 1}, {}},
    });
}

TEST_F(StringVectorCommands, AVariableWithoutAVectorIsAnUnknownCommand) {
    const ScriptRun run = RunText(Int(7) + "; " + Str("x") + "; 7400 0; " + Int(1));
    EXPECT_TRUE(run.raised);
    EXPECT_TRUE(run.ints.empty()) << "the operands were taken";
    EXPECT_TRUE(run.strings.empty());
    for (const char* code : {"7410 0", "7449 0", "7465 0"}) EXPECT_TRUE(RunText(code).raised) << code;
}

}  // namespace
}  // namespace tvk::quellmark::test
