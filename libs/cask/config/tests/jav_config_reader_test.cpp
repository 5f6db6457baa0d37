/*
 * Exercises JavConfigReader in two ways: by handing bytes straight to ProcessData, and by driving
 * Process, with an empty URL or with a GET against a loopback server. Where only ProcessData runs,
 * the built-in messages are never filed, so map sizes can be checked exactly. The HTTP tests poll
 * through RunToEnd and then look at the sections, the server's list of requests or the captured
 * log.
 */
#include "cask/config/jav_config_reader.h"

#include <gtest/gtest.h>

#include <chrono>

#include "http_test_server.h"
#include "log_capture.h"
#include "wait_for.h"

namespace tvk::quellmark {
namespace {

// Drives Process until it reports the fetch over (bounded, not timed).
bool RunToEnd(JavConfigReader& reader) {
    // Language 0 goes in on each poll, though only a reader's first Process call uses it.
    return test::WaitFor([&] { return reader.Process(0); }, std::chrono::seconds(30), std::chrono::milliseconds(2));
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST(JavConfigReader, SortsLinesIntoEntriesParametersAndMessages) {
    JavConfigReader reader("");
    reader.ProcessData(Bytes("# comment\r\n\r\n  codebase = http://h:80/ \r\n"
                             "param=1=a=b\nparam= 7 = seven \n"
                             "param=noequals\n"
                             "msg=Lang2=T\\nx\\\\y\n"
                             "/ also a comment\n"
                             "title\n"
                             "[extra]\nparam=3=late\nwindow=x\n"));
    const AppletConfig& u = reader.GetUniversalConfig();
    EXPECT_EQ(u.m_name, "universal");
    // The two entries are codebase and title; "param=noequals" is dropped and turns up neither
    // here nor among the parameters.
    EXPECT_EQ(u.m_configs.size(), 2u);
    EXPECT_EQ(u.m_configs.at("codebase"), "http://h:80/");
    EXPECT_EQ(u.m_configs.at("title"), "");  // a bare word is an entry with no value
    ASSERT_EQ(u.m_parameters.size(), 2u);
    EXPECT_EQ(u.m_parameters.at("1"), "a=b");  // only the first "=" of the value splits
    EXPECT_EQ(u.m_parameters.at("7"), "seven");
    ASSERT_EQ(u.m_messages.size(), 1u);
    // In the document the text is T, backslash, n, x, two backslashes, y; unescaping leaves one
    // line break and one backslash.
    EXPECT_EQ(u.m_messages.at("lang2"), "T\nx\\y");
    EXPECT_EQ(reader.GetLanguageMessages(), (std::vector<std::pair<int, std::string>> {{2, "T\nx\\y"}}));

    const AppletConfig* extra = reader.GetAppletConfig("[extra]");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->m_parameters.at("3"), "late");
    EXPECT_EQ(extra->m_configs.at("window"), "x");
    // A section's name keeps its brackets, so the bare word finds nothing.
    EXPECT_EQ(reader.GetAppletConfig("extra"), nullptr);
}

TEST(JavConfigReader, LanguageKeysTakeCNumbers) {
    JavConfigReader reader("");
    reader.ProcessData(Bytes("msg=Lang2=T\nmsg=langx=X\nmsg=lang010=eight\nmsg=LANG0x1f=hex\nmsg=lang=none\n"
                             "[s]\nmsg=lang3=later\n"));
    // The key lang010 is read as octal, 8, and LANG0x1f as hexadecimal, 31, after lower-casing.
    // The list is shared by all sections, so the 3 from [s] follows in document order.
    const std::vector<std::pair<int, std::string>> expected = {{2, "T"}, {8, "eight"}, {31, "hex"}, {3, "later"}};
    EXPECT_EQ(reader.GetLanguageMessages(), expected);
    const AppletConfig& u = reader.GetUniversalConfig();
    EXPECT_EQ(u.m_messages.at("langx"), "X");  // filed, though it names no language
    EXPECT_EQ(u.m_messages.at("lang0x1f"), "hex");
    // The message itself is filed only under the section it stands in.
    EXPECT_EQ(u.m_messages.count("lang3"), 0u);
}

TEST(JavConfigReader, EmptyUrlIsOverAtOnceWithTheBuiltInMessages) {
    JavConfigReader reader("");
    EXPECT_TRUE(reader.Process(1));
    EXPECT_TRUE(reader.GetUniversalConfig().m_configs.empty());
    EXPECT_EQ(reader.GetUniversalConfig().m_messages.at("quit"), "Beenden");
    EXPECT_EQ(reader.GetUniversalConfig().m_messages.size(), 9u);
}

TEST(JavConfigReader, FetchesAndParsesTheDocumentOverHttp) {
    test::LoopbackHttpServer server;
    // "Quit" is lower-cased when filed and so meets the built-in key "quit".
    server.Route("/jav_config.ws", "codebase=http://game.example/\nparam=3=three\nmsg=Quit=Leave\n");
    JavConfigReader reader(server.Url("/jav_config.ws?m=0"));
    // This holds however fast the server answers, since the call that starts the GET returns
    // before looking at its state.
    EXPECT_FALSE(reader.Process(0));  // the first call only starts the GET
    ASSERT_TRUE(RunToEnd(reader));
    EXPECT_EQ(reader.GetUniversalConfig().m_configs.at("codebase"), "http://game.example/");
    EXPECT_EQ(reader.GetUniversalConfig().m_parameters.at("3"), "three");
    // The document's own message replaces the built-in one of the same key.
    EXPECT_EQ(reader.GetUniversalConfig().m_messages.at("quit"), "Leave");
    EXPECT_EQ(reader.GetUniversalConfig().m_messages.at("error"), "Error");
    EXPECT_TRUE(reader.Process(0));  // stays over; no second request
    // A second GET from the extra Process call would show up here as a second target.
    EXPECT_EQ(server.Targets(), std::vector<std::string>{"/jav_config.ws?m=0"});
    EXPECT_EQ(reader.GetUrl(), server.Url("/jav_config.ws?m=0"));
}

TEST(JavConfigReader, FailedFetchIsLoggedAndLeavesTheSectionEmpty) {
    test::LoopbackHttpServer server;
    test::LogCapture log;
    JavConfigReader reader(server.Url("/missing.ws?token=secret"));
    // True means only that the fetch is over; a failed one ends the same way.
    ASSERT_TRUE(RunToEnd(reader));
    EXPECT_TRUE(reader.GetUniversalConfig().m_configs.empty());
    EXPECT_TRUE(reader.GetUniversalConfig().m_parameters.empty());
    EXPECT_EQ(reader.GetUniversalConfig().m_messages.at("err_load_config").substr(0, 21), "There was an error lo");
    // The logged address stops before the question mark, which keeps the query's token out of the
    // log.
    EXPECT_TRUE(log.Contains("Failed to fetch JavConfig from url: " + server.Url("/missing.ws")));
    EXPECT_FALSE(log.Contains("secret"));
}

}  // namespace
}  // namespace tvk::quellmark
