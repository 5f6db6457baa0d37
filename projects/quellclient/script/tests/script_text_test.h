#pragma once
// Client-script tests whose scripts are written in cachegen's script text
// form, one case a line of a table: "; " separates instructions, and the
// run's stacks come back bottom first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cachegen/client_script_text.h"
#include "quellclient/script/tests/script_fixture.h"

namespace tvk::quellmark::test {

struct ScriptRun {
    std::vector<int32_t> ints;
    std::vector<std::string> strings;
    bool raised = false;
    std::string message;
};

// The script of a line of "; "-separated instructions, with a return
// after them.
inline ScriptRecord ScriptFromLine(const std::string& code) {
    std::string text;
    for (size_t start = 0;;) {
        const size_t end = code.find("; ", start);
        text += code.substr(start, end == std::string::npos ? std::string::npos : end - start) + "\n";
        if (end == std::string::npos) break;
        start = end + 2;
    }
    text += "return\n";
    ScriptRecord record;
    std::string error;
    EXPECT_TRUE(cachegen::ParseScriptText(text, record, error)) << error << "\n" << text;
    return record;
}

// The stacks and the error state the last run left, the stacks emptied.
inline ScriptRun TakeRun() {
    ScriptRun run;
    run.ints.resize(size_t(g_SRStatics.GetIntStackSize()));
    for (size_t i = run.ints.size(); i-- > 0;) run.ints[i] = g_SRStatics.PopInt();
    run.strings.resize(size_t(g_SRStatics.GetStringStackSize()));
    for (size_t i = run.strings.size(); i-- > 0;) run.strings[i] = g_SRStatics.PopString();
    run.raised = g_SRStatics.GetErrorCapture().IsRaised();
    run.message = g_SRStatics.GetErrorCapture().GetMessage();
    return run;
}

// Runs the line as a hook of script id through the runner's host (in the
// client-backed tests, the client's own) and empties the stacks.
inline ScriptRun RunLineAs(ScriptArchive& archive, int32_t id, const ScriptRecord& record) {
    archive.AddById(id, record);
    EXPECT_TRUE(archive.Build());
    HookReq request;
    request.m_args.emplace_back(id);
    ScriptRunner::ExecuteScript(request, ScriptRunner::DEFAULT_MAX_OPS);
    return TakeRun();
}

// Each case's line (code) must run without a fault and leave its ints and
// strings, bottom first.
template <class Cases, class Run>
void ExpectStacksOf(const Cases& cases, Run run) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const ScriptRun result = run(c.code);
        EXPECT_FALSE(result.raised) << result.message;
        EXPECT_EQ(result.ints, c.ints);
        EXPECT_EQ(result.strings, c.strings);
    }
}

class ScriptTextTest : public ScriptTest {
protected:
    // Runs the line as a hook and empties the stacks into the result.
    ScriptRun RunText(const std::string& code, uint16_t intLocals = 0, uint16_t stringLocals = 0) {
        ScriptRecord record = ScriptFromLine(code);
        record.intLocals = intLocals;
        record.stringLocals = stringLocals;
        m_archive.AddById(m_nextScript, record);
        Build();
        RunHook(m_nextScript++);
        return TakeRun();
    }

    // Each case's line must run without a fault and leave its ints and
    // strings, bottom first.
    template <class Cases>
    void ExpectStacks(const Cases& cases) {
        ExpectStacksOf(cases, [this](const std::string& code) { return RunText(code); });
    }

    int32_t m_nextScript = 1;
};

}  // namespace tvk::quellmark::test
