#pragma once
// The developer console's command set: registers the client's command
// families with the console core and keeps the help records of the usage
// guide ("?"). The public and test families are always there; the
// administrator, debug and experimental ones only when the player was an
// administrator as the set was built. The console takes the handlers of the
// last set's commands before it builds a new one (at a main-state change
// that finds the right changed), and every privileged handler also checks the right when it runs;
// handlers never refer to the set.
#include <map>
#include <string>
#include <tuple>

#include "console/console.h"
#include "core/assert.h"

namespace tvk::quellmark {

class Client;
class QuellClientConsole;

struct ConsoleCommandHelp {
    ConsoleCommandHelp(const char* usage, const char* description) : m_usage(usage), m_description(description) {}

    std::string m_usage;
    std::string m_description;
};

class ConsoleCommands {
public:
    explicit ConsoleCommands(QuellClientConsole& console);
    // A set without any family (tests of the guide itself).
    struct Empty {};
    ConsoleCommands(QuellClientConsole& console, Empty);
    ConsoleCommands(const ConsoleCommands&) = delete;
    ConsoleCommands& operator=(const ConsoleCommands&) = delete;

    // The handler with a help record.
    template <class Handler>
    void RegisterCommand(const char* name, const char* usage, const char* description, Handler handler);
    // The handler alone: not in the usage guide.
    template <class Handler>
    void RegisterCommandPrivate(const char* name, Handler handler);
    // A help record alone, for a command the server carries out: the core
    // finds no handler and hands the line on. A second record for a name
    // leaves the first.
    void RegisterCommandHelp(const char* name, const char* usage, const char* description);

    // The record of exactly that name, or null.
    const ConsoleCommandHelp* GetCommandHelp(const char* name) const;
    template <class Callback>
    void ForEachCommandHelp(Callback callback) const {
        for (const auto& [name, help] : m_help) callback(name, help);
    }

private:
    // A privileged handler: runs only while the player is an administrator,
    // whatever set registered it.
    template <class F, class Params>
    struct AdminOnly;
    template <class F, class... A>
    struct AdminOnly<F, std::tuple<A...>> {
        void operator()(A... args) const {
            if (IsAdmin(*client)) f(args...);
        }
        Client* client;
        F f;
    };
    template <class F>
    auto Privileged(F f) {
        return AdminOnly<F, typename console::detail::HandlerTraits<F>::Params> {&m_client, std::move(f)};
    }
    static bool IsAdmin(const Client& client);

    void RegisterPublicCommands();
    void RegisterTestCommands();
    void RegisterAdminCommands();
    void RegisterDebugCommands();
    void RegisterExperimentalCommands();

    QuellClientConsole& m_console;
    console::Console& m_core;  // the same console, as the registry
    Client& m_client;
    std::map<std::string, ConsoleCommandHelp> m_help;  // byte-wise name order
};

template <class Handler>
void ConsoleCommands::RegisterCommand(const char* name, const char* usage, const char* description, Handler handler) {
    TVK_ASSERT_MSG(name != nullptr, "pName");
    m_core.AddCommand(name, std::move(handler), -1);
    RegisterCommandHelp(name, usage, description);
}

template <class Handler>
void ConsoleCommands::RegisterCommandPrivate(const char* name, Handler handler) {
    TVK_ASSERT_MSG(name != nullptr, "pName");
    m_core.AddCommand(name, std::move(handler), -1);
}

// "?": the usage guide, or one command's help.
void DoCommand_Help(QuellClientConsole& console, const console::CommandArgs& args);

}  // namespace tvk::quellmark
