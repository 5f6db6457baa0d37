#pragma once
// The client's developer console: the console core with the client's command
// families, a window drawn over the game, its keys, and a command history
// kept in a file. Every line the core does not know goes to the server as a
// developer command (sent only in game). The staff families (administrator,
// debug, experimental) are there only while the login's staff level makes the
// player an administrator (Client::IsPlayerAdmin), as of the last Reset; for
// anyone else their lines go to the server like any unknown line. The client
// owns one, made with it: MainLogic runs what was queued, once a logic tick;
// Draw draws the window while it is open. Logic thread only; the client must
// outlive it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/command_line.h"
#include "console/console.h"
#include "hal/file/filename.h"
#include "quellclient/debug/console_input_handler.h"
#include "tvl/fixed_string.h"

namespace tvk::quellmark {

class Client;
class ConsoleCommands;
class QuellClientConsoleUI;

class QuellClientConsole : public console::Console {
public:
    static constexpr int32_t HISTORY_LIMIT = 100;

    explicit QuellClientConsole(Client& client);
    // The history is not saved here; hiding the console saves it.
    ~QuellClientConsole() override;

    // A new command set for the player's rights now, and the server-command
    // handler.
    void Reset();
    // At a main-state change: Reset when the player's administrator right
    // is not the one the current set was built for. The set follows that
    // right alone, so a rebuild under the same right would register the
    // same commands again (a dropped session passes two states, a logout
    // more).
    void FollowMainState();
    // Runs the commands queued so far, the engine console window's first.
    void MainLogic(float elapsed);
    // The window, while open.
    void Draw();

    void ToggleConsole();
    bool IsOpen() const { return m_open; }
    bool HasFocus() const { return m_hasFocus; }
    void Focus(bool focus);

    // Queues the command line's text (when there is any) and empties it.
    // With pasted lines waiting, Return runs them instead (see below).
    void AddPendingCommandFromInput();
    // A single line is inserted at the cursor. Several lines are not run at
    // once: they are shown and wait for a confirming Return, which queues
    // them (source "Clipboard", lines 1, 2, ...); any other edit drops them.
    void PasteFromClipboard();
    const std::vector<std::string>& GetPastedLinesAwaitingConfirmation() const { return m_pastedLines; }
    void DropPastedLines() { m_pastedLines.clear(); }
    void SetCommandLineToPrevious();
    void SetCommandLineToNext();
    void SetCommandLinePos(StringView text);
    // Prints the help record's usage and description; false without one.
    bool PrintCommandHelp(const char* name);
    // Empties the window (the core keeps its lines).
    void Clear();

    Client& GetClient() { return m_client; }
    ConsoleCommands& GetCommands() { return *m_commands; }
    // Another command set until the next Reset (tests).
    void SetCommandsForTesting(std::unique_ptr<ConsoleCommands> commands);
    QuellClientConsoleUI& GetConsoleUI() { return *m_ui; }
    ConsoleInputHandler& GetInputHandler() { return m_inputHandler; }
    game::console::CommandLine& GetCommandLineObject() { return m_commandLine; }
    void SetTitleSuffix(StringView suffix) { m_titleSuffix = suffix; }

    void SetOutputDirectory(const Filename& folder) { m_outputDirectory = folder; }
    void SetCommandHistoryFilename(const Filename& name) { m_historyFileName = name; }
    // The command history only: this console keeps no variables on disk.
    bool LoadCommandHistoryAndVars() override;
    // Through SanitizeCommand, so a protected argument never reaches the file.
    bool SaveCommandHistoryAndVars() override;

private:
    void OnShow();
    void OnHide();
    void OnFocusChanged();

    Client& m_client;
    std::unique_ptr<ConsoleCommands> m_commands;
    bool m_commandsForAdmin = false;  // the right m_commands was built for
    std::unique_ptr<QuellClientConsoleUI> m_ui;
    ConsoleInputHandler m_inputHandler;
    bool m_open = false;
    bool m_firstShowPending = true;
    bool m_hasFocus = false;
    fixed_string<40> m_titleSuffix;
    game::console::CommandLine m_commandLine;
    Filename m_outputDirectory;
    Filename m_historyFileName;
    int32_t m_historyLimit = HISTORY_LIMIT;
    std::vector<std::string> m_pastedLines;  // a multi-line paste awaiting Return
};

}  // namespace tvk::quellmark
