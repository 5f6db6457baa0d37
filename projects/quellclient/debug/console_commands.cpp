/*
 * Builds a player's command set and answers the usage guide from it. The constructor runs the
 * family registrations, which give handlers to the console core and leave help records in a map
 * sorted by name. "?" reads those records back through the console, so a command registered
 * without one can run but is not listed.
 */
#include "quellclient/debug/console_commands.h"

#include <string>

#include "quellclient/client/client.h"
#include "quellclient/debug/quell_client_console.h"

namespace tvk::quellmark {

ConsoleCommands::ConsoleCommands(QuellClientConsole& console)
    : m_console(console), m_core(console), m_client(console.GetClient()) {
    RegisterPublicCommands();
    RegisterTestCommands();
    if (m_client.IsPlayerAdmin()) {
        RegisterAdminCommands();
        RegisterDebugCommands();
        RegisterExperimentalCommands();
    }
}

ConsoleCommands::ConsoleCommands(QuellClientConsole& console, Empty)
    : m_console(console), m_core(console), m_client(console.GetClient()) {}

bool ConsoleCommands::IsAdmin(const Client& client) { return client.IsPlayerAdmin(); }

void ConsoleCommands::RegisterCommandHelp(const char* name, const char* usage, const char* description) {
    TVK_ASSERT_MSG(name != nullptr, "pName");
    TVK_ASSERT_MSG(usage != nullptr, "pUsage");
    TVK_ASSERT_MSG(description != nullptr, "pDescription");
    m_help.try_emplace(name, usage, description);
}

const ConsoleCommandHelp* ConsoleCommands::GetCommandHelp(const char* name) const {
    const auto found = m_help.find(name);
    // The pointer leads into the map. It stays valid while this set lives, because adding records
    // to a std::map does not move the existing ones.
    return found == m_help.end() ? nullptr : &found->second;
}

void DoCommand_Help(QuellClientConsole& console, const console::CommandArgs& args) {
    if (!args.empty()) {
        // The copy supplies the terminating null that c_str() promises and a pointer with a length
        // does not.
        console.PrintCommandHelp(std::string(args[0].data(), args[0].size()).c_str());
        return;
    }
    console.AddMessage(console::LINETYPE_RESULT, "== Cheat commands ==");
    std::string names;
    names.reserve(1024);
    console.GetCommands().ForEachCommandHelp([&names](const std::string& name, const ConsoleCommandHelp&) {
        names += name;
        names += ", ";
    });
    if (!names.empty()) {
        // Cuts the separator left after the last name: "cls, prefs, " becomes "cls, prefs". The
        // test for an empty string keeps size() - 2 from wrapping round.
        names.resize(names.size() - 2);
        console.AddMessage(console::LINETYPE_TAGGED, "%s", names.c_str());
        console.AddMessage(console::LINETYPE_RESULT, " ");
        console.AddMessage(console::LINETYPE_RESULT,
                           "<col=ffa0ff>? <lt>command<gt></col> : get usage and description of a command.");
    } else {
        console.AddMessage(console::LINETYPE_ERROR, "None found.");
    }
    console.AddMessage(console::LINETYPE_RESULT, "<col=ffa0ff>~<lt>debugprocname<gt></col> : run a named debugproc.");
    console.AddMessage(console::LINETYPE_RESULT, "<col=ffa0ff>cls</col> : clear the output window.");
    console.AddMessage(console::LINETYPE_RESULT, " ");
}

}  // namespace tvk::quellmark
