// The test family: the in-client self-tests; every command set has it.
#include <string>
#include <vector>

#include "console/console.h"
#include "quellclient/debug/console_commands.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/highlighting/highlight_self_test.h"

namespace tvk::quellmark {

void ConsoleCommands::RegisterTestCommands() {
    QuellClientConsole* console = &m_console;
    RegisterCommand("test_highlights", "", "", [console]() {
        const std::vector<std::string> failures = highlight::RunHighlightSelfTest();
        for (const std::string& failure : failures)
            console->AddMessage(console::LINETYPE_ERROR, "Highlight check failed: %s", failure.c_str());
        console->AddMessage(console::LINETYPE_PLAIN, "Highlight self-test: %zu of its checks failed", failures.size());
    });
}

}  // namespace tvk::quellmark
