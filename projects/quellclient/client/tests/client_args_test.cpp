// The client's command line: assembly from the process arguments, the
// logged form without secrets, and the checks of the seven positions and
// the options.
#include "quellclient/client/client_args.h"

#include <gtest/gtest.h>

#include "log_capture.h"

namespace tvk::quellmark {
namespace {

using Strings = std::vector<std::string>;

const Strings DEFAULTS = {"1", "live", "live", "highmem", "members", "english", "quellmark"};

Strings With(std::initializer_list<std::pair<size_t, const char*>> changes, Strings appended = {}) {
    Strings out = DEFAULTS;
    for (const auto& [position, value] : changes) out[position] = value;
    out.insert(out.end(), appended.begin(), appended.end());
    return out;
}

TEST(ClientArgs, AssemblyFillsThePositionsAndAppendsOptionsAndLinks) {
    struct Case {
        const char* name;
        Strings commandLine;
        Strings client;
        Strings frame;
    };
    const Case cases[] = {
        {"no arguments", {"qc"}, DEFAULTS, {"qc"}},
        {"world and environment", {"qc", "302", "wtqa"}, With({{0, "302"}, {1, "wtqa"}}), {"qc"}},
        {"game address first", {"qc", "--gameaddress", "10.0.0.1"}, With({}, {"--gameaddress", "10.0.0.1"}), {"qc"}},
        {"deep link after two positions",
         {"qc", "5", "local", "torvik-jav://h/jav_config.ws"},
         With({{0, "5"}, {1, "local"}}, {"torvik-jav://h/jav_config.ws"}),
         {"qc"}},
        {"everything after the first option is appended",
         {"qc", "--frame", "0,0,1,1", "302"},
         With({}, {"--frame", "0,0,1,1", "302"}),
         {"qc"}},
        {"the document-revisions switch ends the reading",
         {"qc", "7", "-NSDocumentRevisionsDebugMode", "YES", "wtqa", "--frame"},
         With({{0, "7"}}),
         {"qc"}},
        {"an eighth position is appended for the check",
         {"qc", "1", "live", "live", "highmem", "members", "english", "quellmark", "extra"},
         With({}, {"extra"}),
         {"qc"}},
        {"frame options are set aside wherever they stand",
         {"qc", "-maxframes", "30", "302", "-clienttoken", "T", "--frame", "0,0,9,9", "-server", "localhost"},
         With({{0, "302"}}, {"--frame", "0,0,9,9"}),
         {"qc", "-maxframes", "30", "-clienttoken", "T", "-server", "localhost"}},
        {"android pairs",
         {"qc", "Android", "worldid", "9", "LANG", "german", "torvik-jav://x", "--frame", "0,0,2,2", "mem"},
         With({{0, "9"}, {5, "german"}}, {"torvik-jav://x", "--frame", "0,0,2,2"}),
         {"qc"}},
    };
    for (const Case& c : cases) {
        const AssembledArgs out = AssembleClientArgs(c.commandLine);
        EXPECT_EQ(out.client, c.client) << c.name;
        EXPECT_EQ(out.frame, c.frame) << c.name;
    }
}

TEST(ClientArgs, TheLoggedFormLeavesOutSecrets) {
    const std::string logged = ArgsForLog({"qc", "-clienttoken", "T0KEN", "--sessionid", "S3SS", "302",
                                           "torvik-jav://host/jav_config.ws?session=abc&x=1"});
    EXPECT_EQ(logged.find("T0KEN"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("S3SS"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("abc"), std::string::npos) << logged;
    EXPECT_EQ(logged.rfind(" \"qc\" \"-clienttoken\" \"--sessionid\" \"302\" \"torvik-jav://host/jav_config.ws?", 0),
              0u)
        << logged;
    EXPECT_EQ(ArgsForLog({"a", "b"}), " \"a\" \"b\"");
}

TEST(ClientArgs, PositionsAreCheckedAndTakenOver) {
    ClientArgs out;
    ASSERT_TRUE(ParseClientArgs(DEFAULTS, false, out));
    EXPECT_EQ(out.worldId, 1);
    EXPECT_EQ(out.modeWhere, &ModeWhere::LIVE);
    EXPECT_EQ(out.contentMode, constants::CONTENT_MODE_LIVE);
    EXPECT_FALSE(out.lowMem);
    EXPECT_TRUE(out.members);
    EXPECT_EQ(out.gameHost, "127.0.0.1");
    EXPECT_FALSE(out.gameHostGiven);
    EXPECT_EQ(out.frameWidth, 765);
    EXPECT_EQ(out.frameHeight, 503);

    ASSERT_TRUE(ParseClientArgs(With({{0, "302"}, {1, "WTQA"}, {2, "rc"}, {3, "lowmem"}, {4, "free"}, {5, "german"}}),
                                false, out));
    EXPECT_EQ(out.worldId, 302);
    EXPECT_EQ(out.modeWhere, &ModeWhere::WTQA);
    EXPECT_EQ(out.contentMode, constants::CONTENT_MODE_RC);
    EXPECT_TRUE(out.lowMem);
    EXPECT_FALSE(out.members);

    ASSERT_TRUE(ParseClientArgs(DEFAULTS, true, out));
    EXPECT_EQ(out.frameWidth, 894);
}

TEST(ClientArgs, BadPositionsAreRefused) {
    struct Case {
        const char* name;
        Strings args;
        bool ok;
    };
    const Case cases[] = {
        {"environment in capitals", With({{1, "LIVE"}}), true},
        {"unknown environment", With({{1, "beta"}}), false},
        {"content build live", With({{2, "BuildLive"}}), true},
        {"unknown content", With({{2, "error"}}), false},
        {"memory in mixed case", With({{3, "LowMem"}}), false},
        {"membership in capitals", With({{4, "Members"}}), false},
        {"another game", With({{6, "other"}}), false},
        {"six positions", Strings(DEFAULTS.begin(), DEFAULTS.end() - 1), false},
    };
    for (const Case& c : cases) {
        ClientArgs out;
        EXPECT_EQ(ParseClientArgs(c.args, false, out), c.ok) << c.name;
    }
}

TEST(ClientArgs, OptionsAndTheirValues) {
    struct Case {
        const char* name;
        Strings appended;
        bool ok;
        const char* logged;  // a line the check must log, or ""
    };
    const Case cases[] = {
        {"frame", {"--frame", "0,0,1024,768"}, true, ""},
        {"frame in capitals", {"--FRAME", "10,20,800,600"}, true, ""},
        {"three numbers", {"--frame", "0,0,1024"}, false, ""},
        {"five numbers", {"--frame", "0,0,1024,768,1"}, false, ""},
        {"negative x", {"--frame", "-1,0,1024,768"}, false, ""},
        {"zero width", {"--frame", "0,0,0,768"}, false, ""},
        {"not a number", {"--frame", "0,0,1024px,768"}, false, ""},
        {"game address", {"--gameaddress", "10.1.2.3"}, true, ""},
        {"config URI", {"--configURI", "http://127.0.0.1/jav_config.ws"}, true, ""},
        {"last entry", {"--gameaddress"}, false, "Expected a value after --gameaddress"},
        {"empty value", {"--configURI", ""}, false, "Expected a value after --configURI"},
        {"option as value", {"--frame", "--gameaddress"}, false, "--gameaddress is not expected following --frame"},
        {"unknown", {"-x"}, false, "Argument, -x, is not expected"},
    };
    for (const Case& c : cases) {
        test::LogCapture log;
        ClientArgs out;
        EXPECT_EQ(ParseClientArgs(With({}, c.appended), false, out), c.ok) << c.name;
        if (*c.logged != '\0') {
            EXPECT_TRUE(log.Contains(c.logged)) << c.name;
        }
    }
    ClientArgs out;
    ASSERT_TRUE(ParseClientArgs(With({}, {"--frame", "0,0,1024,768", "--gameaddress", "10.1.2.3"}), false, out));
    EXPECT_EQ(out.frameWidth, 1024);
    EXPECT_EQ(out.frameHeight, 768);
    EXPECT_EQ(out.gameHost, "10.1.2.3");
    EXPECT_TRUE(out.gameHostGiven);

    ASSERT_TRUE(ParseClientArgs(With({}, {"torvik-jav://host:8080/jav_config.ws?a=1"}), false, out));
    EXPECT_EQ(out.configUri, "http://host:8080/jav_config.ws?a=1");
}

}  // namespace
}  // namespace tvk::quellmark
