// The client's command line: assembly from the process arguments, the
// logged form without secrets, and the checks of the seven positions and
// the options.
#include "quellclient/client/client_args.h"

#include <gtest/gtest.h>

#include "framework/system_init_params.h"
#include "log_capture.h"

namespace tvk::quellmark {
namespace {

using Strings = std::vector<std::string>;

// The seven positions in order: world, environment, content, memory, membership, language and
// game. A command line that leaves a position out gets its value from here.
const Strings DEFAULTS = {"1", "live", "live", "highmem", "members", "english", "quellmark"};

// Returns the default positions with some replaced by index and further entries added at the end.
// An index must be below 7, since nothing checks it.
Strings With(std::initializer_list<std::pair<size_t, const char*>> changes, Strings appended = {}) {
    Strings out = DEFAULTS;
    for (const auto& [position, value] : changes) out[position] = value;
    out.insert(out.end(), appended.begin(), appended.end());
    return out;
}

// One command line is turned into two lists. The client's list drops the program name and is
// filled up to seven positions, with options and links after them. The frame's list keeps all the
// words but moves the frame's own option pairs to the front.
TEST(ClientArgs, AssemblyFillsThePositionsAndAppendsOptionsAndLinks) {
    struct Case {
        const char* name;
        Strings commandLine;
        Strings client;
        Strings frame;
    };
    // In the case of options set aside, -maxframes, -clienttoken and -server leave the client's
    // list with their values, so 302 still becomes position 0. In the Android case names and
    // values come in pairs: worldid sets position 0, LANG sets position 5, and the lone mem at the
    // end is dropped.
    const Case cases[] = {
        {"no arguments", {"qc"}, DEFAULTS, {"qc"}},
        {"world and environment", {"qc", "302", "wtqa"}, With({{0, "302"}, {1, "wtqa"}}), {"qc", "302", "wtqa"}},
        {"game address first",
         {"qc", "--gameaddress", "10.0.0.1"},
         With({}, {"--gameaddress", "10.0.0.1"}),
         {"qc", "--gameaddress", "10.0.0.1"}},
        {"deep link after two positions",
         {"qc", "5", "local", "torvik-jav://h/jav_config.ws"},
         With({{0, "5"}, {1, "local"}}, {"torvik-jav://h/jav_config.ws"}),
         {"qc", "5", "local", "torvik-jav://h/jav_config.ws"}},
        {"everything after the first option is appended",
         {"qc", "--frame", "0,0,1,1", "302"},
         With({}, {"--frame", "0,0,1,1", "302"}),
         {"qc", "--frame", "0,0,1,1", "302"}},
        {"the document-revisions switch ends the reading",
         {"qc", "7", "-NSDocumentRevisionsDebugMode", "YES", "wtqa", "--frame"},
         With({{0, "7"}}),
         {"qc", "7", "-NSDocumentRevisionsDebugMode", "YES", "wtqa", "--frame"}},
        {"an eighth position is appended for the check",
         {"qc", "1", "live", "live", "highmem", "members", "english", "quellmark", "extra"},
         With({}, {"extra"}),
         {"qc", "1", "live", "live", "highmem", "members", "english", "quellmark", "extra"}},
        {"frame options are set aside wherever they stand",
         {"qc", "-maxframes", "30", "302", "-clienttoken", "T", "--frame", "0,0,9,9", "-server", "localhost"},
         With({{0, "302"}}, {"--frame", "0,0,9,9"}),
         {"qc", "-maxframes", "30", "-clienttoken", "T", "-server", "localhost", "302", "--frame", "0,0,9,9"}},
        {"a frame option without a value stays last, where no pair reads it",
         {"qc", "-port", "1", "local", "-server"},
         With({{0, "local"}, {1, "-server"}}),
         {"qc", "-port", "1", "local", "-server"}},
        {"android pairs",
         {"qc", "Android", "worldid", "9", "LANG", "german", "torvik-jav://x", "--frame", "0,0,2,2", "mem"},
         With({{0, "9"}, {5, "german"}}, {"torvik-jav://x", "--frame", "0,0,2,2"}),
         {"qc", "Android", "worldid", "9", "LANG", "german", "torvik-jav://x", "--frame", "0,0,2,2", "mem"}},
    };
    for (const Case& c : cases) {
        const AssembledArgs out = AssembleClientArgs(c.commandLine);
        EXPECT_EQ(out.client, c.client) << c.name;
        EXPECT_EQ(out.frame, c.frame) << c.name;
    }
}

// The frame is given the whole command line: its options are read from the
// front as pairs, and only a program started alone shows as one string.
TEST(ClientArgs, TheFrameReadsItsOptionsAndSeesWhetherTheProgramStandsAlone) {
    struct Case {
        Strings commandLine;
        // An empty string stands both for an option that is absent and for one that has no value.
        const char* server;  // what the frame reads for "-server"
        bool alone;
    };
    // In the third case -server stands between two positions and is still found, because assembly
    // moves the pair to the front. In the last two it is the final word with nothing after it, so
    // it reads as empty.
    const Case cases[] = {
        {{"qc"}, "", true},
        {{"qc", "1", "local", "live", "highmem", "members", "english", "quellmark", "--configURI", "http://h/c"}, "",
         false},
        {{"qc", "1", "-server", "localhost", "local", "-maxframes", "9"}, "localhost", false},
        {{"qc", "-server"}, "", false},
        {{"qc", "1", "-port", "2", "-server"}, "", false},
    };
    for (const Case& c : cases) {
        const Strings frame = AssembleClientArgs(c.commandLine).frame;
        std::vector<const char*> argv;
        // These pointers lead into the strings of frame, which must therefore stay unchanged and
        // outlive argv.
        for (const std::string& arg : frame) argv.push_back(arg.c_str());
        const SystemInitParams params(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(params.GetParameter("-server"), c.server) << ArgsForLog(c.commandLine);
        // The program name counts as an argument, so fewer than two means that the program was
        // started alone.
        EXPECT_EQ(params.args.GetArgc() < 2, c.alone) << ArgsForLog(c.commandLine);
    }
}

// Covers assembly, parsing and the choice of a configuration source in one call, starting from the
// raw command line.
TEST(ClientArgs, AUsableCommandLineParsesAndNamesAConfigSource) {
    struct Case {
        Strings commandLine;
        bool usable;
        const char* logged;  // a line the check must log, or ""
    };
    // Live and local pass without an address. The wtqa environment needs either --configURI or
    // --gameaddress and is refused when it has neither. The remaining refusals come from a bad
    // memory word, a frame of three numbers and an eighth position.
    const Case cases[] = {
        {{"qc"}, true, ""},
        {{"qc", "1", "local", "live", "highmem", "members", "english", "quellmark", "-maxframes", "3"}, true, ""},
        {{"qc", "1", "wtqa", "live", "highmem", "members", "english", "quellmark", "--configURI", "http://h/c"}, true,
         ""},
        {{"qc", "1", "wtqa", "live", "highmem", "members", "english", "quellmark", "--gameaddress", "10.0.0.2"}, true,
         ""},
        {{"qc", "1", "wtqa"}, false, "No suitable URL for downloading the JavConfig"},
        {{"qc", "1", "live", "live", "LowMem"}, false, ""},
        {{"qc", "--frame", "0,0,1024"}, false, ""},
        {{"qc", "1", "live", "live", "highmem", "members", "english", "quellmark", "eighth"}, false,
         "Argument, eighth, is not expected"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps a line logged by an earlier one from satisfying the
        // check.
        test::LogCapture log;
        EXPECT_EQ(IsUsableCommandLine(c.commandLine, false), c.usable) << ArgsForLog(c.commandLine);
        if (*c.logged != '\0') {
            EXPECT_TRUE(log.Contains(c.logged)) << ArgsForLog(c.commandLine);
        }
    }
}

// Option names stay in the logged form so that it remains useful, while the token and session
// values are left out. A link keeps its address, but the session value in its query must not
// appear.
TEST(ClientArgs, TheLoggedFormLeavesOutSecrets) {
    const std::string logged = ArgsForLog({"qc", "-clienttoken", "T0KEN", "--sessionid", "S3SS", "302",
                                           "torvik-jav://host/jav_config.ws?session=abc&x=1"});
    EXPECT_EQ(logged.find("T0KEN"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("S3SS"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("abc"), std::string::npos) << logged;
    // Calling rfind with position 0 matches only at the start, so this compares a prefix and
    // leaves open how the query is written.
    EXPECT_EQ(logged.rfind(" \"qc\" \"-clienttoken\" \"--sessionid\" \"302\" \"torvik-jav://host/jav_config.ws?", 0),
              0u)
        << logged;
    // Each argument is put in quotes after a space, which is why the result begins with one.
    EXPECT_EQ(ArgsForLog({"a", "b"}), " \"a\" \"b\"");
}

TEST(ClientArgs, PositionsAreCheckedAndTakenOver) {
    ClientArgs out;
    // The same object is used for all three parses, so values from an earlier one must be
    // overwritten.
    ASSERT_TRUE(ParseClientArgs(DEFAULTS, false, out));
    EXPECT_EQ(out.worldId, 1);
    EXPECT_EQ(out.modeWhere, &ModeWhere::LIVE);
    EXPECT_EQ(out.contentMode, constants::CONTENT_MODE_LIVE);
    EXPECT_FALSE(out.lowMem);
    EXPECT_TRUE(out.members);
    // Without --gameaddress the host is still filled in, and only gameHostGiven tells that default
    // apart from an address the user chose.
    EXPECT_EQ(out.gameHost, "127.0.0.1");
    EXPECT_FALSE(out.gameHostGiven);
    EXPECT_EQ(out.frameWidth, 765);
    EXPECT_EQ(out.frameHeight, 503);

    // The environment is accepted in capitals and leads to the same mode object as in small
    // letters.
    ASSERT_TRUE(ParseClientArgs(With({{0, "302"}, {1, "WTQA"}, {2, "rc"}, {3, "lowmem"}, {4, "free"}, {5, "german"}}),
                                false, out));
    EXPECT_EQ(out.worldId, 302);
    EXPECT_EQ(out.modeWhere, &ModeWhere::WTQA);
    EXPECT_EQ(out.contentMode, constants::CONTENT_MODE_RC);
    EXPECT_TRUE(out.lowMem);
    EXPECT_FALSE(out.members);

    ASSERT_TRUE(ParseClientArgs(DEFAULTS, true, out));
    // The flag passed as true widens the default frame from 765 to 894.
    EXPECT_EQ(out.frameWidth, 894);
}

TEST(ClientArgs, BadPositionsAreRefused) {
    struct Case {
        const char* name;
        Strings args;
        bool ok;
    };
    // Environment and content ignore case, whereas memory and membership must match exactly: LIVE
    // and BuildLive pass, LowMem and Members do not. The list of six shows that parsing does not
    // fill in positions; that belongs to assembly.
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
    // A frame needs exactly four whole numbers, with x not negative and the width above zero;
    // 1024px fails because the whole text must be a number. Option names ignore case. A value that
    // is missing, empty or itself an option name is refused with a line naming the option.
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
    // Only the scheme of the link changes, to http; host, port, path and query are kept as given.
    EXPECT_EQ(out.configUri, "http://host:8080/jav_config.ws?a=1");
}

}  // namespace
}  // namespace tvk::quellmark
