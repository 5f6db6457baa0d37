#include "quellclient/debug/quell_client_console.h"

#include <string>

#include "console/command_history_file.h"
#include "framework/base_app.h"
#include "hal/clipboard/clipboard.h"
#include "hal/input/input.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/debug/console_commands.h"
#include "quellclient/debug/engine_console_feed.h"
#include "quellclient/debug/quell_client_console_ui.h"
#include "quellclient/fonts/font_loader.h"

namespace tvk::quellmark {

QuellClientConsole::QuellClientConsole(Client& client) : m_client(client), m_inputHandler(*this) {
    m_ui = std::make_unique<QuellClientConsoleUI>(client, m_commandLine);
    AttachHistoryListener(m_ui.get());
    Reset();
}

QuellClientConsole::~QuellClientConsole() {
    EngineConsoleFeed::Instance().Detach(*this);
    DetachHistoryListener(m_ui.get());
}

void QuellClientConsole::MainLogic(float elapsed) {
    EngineConsoleFeed::Instance().RunTypedLines(*this);
    RunPendingCommands(elapsed);
}

void QuellClientConsole::Reset() {
    // The core cannot forget a command; one without a handler is as good as
    // never registered: it is not listed or completed, and its line goes to
    // the server like any other unknown one. So the last set's commands lose
    // their handlers, and the new set registers again those the player's
    // rights allow now (a privileged handler still checks the right each
    // time it runs).
    std::vector<std::string> registered;
    for (const auto& [name, data] : console::Console::GetCommands())
        if (data.m_handler) registered.emplace_back(name);
    for (const std::string& name : registered) {
        if (console::CommandData* data = console::RegisteredCommand(*this, name.c_str()).Get()) data->m_handler = {};
    }
    m_commands.reset();
    m_commandsForAdmin = m_client.IsPlayerAdmin();
    m_commands = std::make_unique<ConsoleCommands>(*this);
    Client* client = &m_client;
    SetServerCommandHandler(
        [client](StringView line, bool, bool) { client->SendCheatToServer(std::string(line.data(), line.size())); });
}

void QuellClientConsole::FollowMainState() {
    if (m_client.IsPlayerAdmin() != m_commandsForAdmin) Reset();
}

void QuellClientConsole::SetCommandsForTesting(std::unique_ptr<ConsoleCommands> commands) {
    m_commands = std::move(commands);
}

void QuellClientConsole::Draw() {
    if (m_open) m_ui->Draw(m_hasFocus);
}

void QuellClientConsole::ToggleConsole() {
    const bool wasOpen = m_open;
    m_open = !m_open;
    LOG_INFO("Developer console %s", m_open ? "opened" : "closed");
    if (wasOpen) {
        OnHide();
    } else {
        OnShow();
    }
}

void QuellClientConsole::Focus(bool focus) {
    if (focus == m_hasFocus) return;
    m_hasFocus = focus;
    OnFocusChanged();
}

void QuellClientConsole::OnShow() {
    if (m_firstShowPending) {
        m_firstShowPending = false;
        const FontMap& fonts = m_client.GetAssetLoader().GetAssets().GetFontMap();
        const auto font = fonts.find(Font::VERDANA_11);
        if (font != fonts.end()) m_ui->SetFont(font->second);
        if (m_titleSuffix.empty()) {
            AddMessage(console::LINETYPE_TAGGED, "* Quellmark Debug Console");
        } else {
            AddMessage(console::LINETYPE_TAGGED, "* Quellmark Debug Console [%s]", m_titleSuffix.c_str());
        }
        AddMessage(console::LINETYPE_TAGGED, "* Enter <col=FFFFFF>?</col> for the usage guide.");
        AddMessage(console::LINETYPE_TAGGED, " ");
    }
    Focus(true);
}

void QuellClientConsole::OnHide() {
    Focus(false);
    SaveCommandHistoryAndVars();
}

void QuellClientConsole::OnFocusChanged() {
    m_ui->SetOpacity(m_hasFocus);
    m_commandLine.SetCursorShown(m_hasFocus);
    // A paste waits for a Return typed while the console has the keys.
    if (!m_hasFocus) m_pastedLines.clear();
    // The on-screen keyboard belongs to the app thread; on the desktop its
    // calls do nothing.
    BaseApp* app = BaseApp::GetAppInstance();
    if (app == nullptr) return;
    const bool focused = m_hasFocus;
    app->QueueMainThreadEvent([focused](BaseApp* on) {
        tvk::input::Input* input = on->GetInputHAL();
        if (input == nullptr) return;
        const bool visible = input->IsOnScreenKeyboardVisible();
        if (visible && !focused) {
            input->HideOnScreenKeyboard();
        } else if (!visible && focused) {
            input->ShowOnScreenKeyboard(tvk::input::SOFT_KEYBOARD_DEFAULT, std::string(), 0);
        }
    });
}

void QuellClientConsole::AddPendingCommandFromInput() {
    if (!m_pastedLines.empty()) {
        int32_t lineNumber = 1;
        for (const std::string& line : m_pastedLines) QueueCommand(line.c_str(), "Clipboard", lineNumber++, true);
        m_pastedLines.clear();
        return;
    }
    if (m_commandLine.IsEmpty()) return;
    QueueCommand(m_commandLine.GetText(), "", -1, true);
    m_commandLine.Reset();
}

void QuellClientConsole::PasteFromClipboard() {
    std::string text;
    if (!Clipboard::GetText(text) || text.empty()) return;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.find_first_of("\r\n") == std::string::npos) {
        m_commandLine.Insert(StringView(text.data(), text.size()));
        return;
    }
    // A script pasted whole could run anything in it: it is shown first and
    // runs only once Return confirms it.
    m_pastedLines.clear();
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        const size_t stop = end == std::string::npos ? text.size() : end;
        if (stop > start) m_pastedLines.push_back(text.substr(start, stop - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    AddMessage(console::LINETYPE_WARNING, "Pasted %zu lines; press Return to run them:", m_pastedLines.size());
    for (const std::string& line : m_pastedLines)
        AddMessage(console::LINETYPE_WARNING, "%s", SanitizeCommand(StringView(line.data(), line.size())).c_str());
}

void QuellClientConsole::SetCommandLineToPrevious() { SetCommandLinePos(GetPreviousCommandFromHistory(StringView())); }

void QuellClientConsole::SetCommandLineToNext() { SetCommandLinePos(GetNextCommandFromHistory(StringView())); }

void QuellClientConsole::SetCommandLinePos(StringView text) {
    // The history's entry may live in the ring the text is copied into.
    const std::string copy(text.data(), text.size());
    m_commandLine.SetText(StringView(copy.data(), copy.size()));
    m_commandLine.SetPos(static_cast<int32_t>(copy.size()));
}

bool QuellClientConsole::PrintCommandHelp(const char* name) {
    const ConsoleCommandHelp* help = m_commands->GetCommandHelp(name);
    if (help == nullptr) return false;
    if (!help->m_usage.empty()) AddMessage(console::LINETYPE_RESULT, "%s", help->m_usage.c_str());
    if (!help->m_description.empty()) AddMessage(console::LINETYPE_RESULT, "%s", help->m_description.c_str());
    return true;
}

void QuellClientConsole::Clear() {
    m_ui->OnHistoryCleared();
    m_ui->SetLayoutDirty();
}

bool QuellClientConsole::LoadCommandHistoryAndVars() {
    CommandHistory history;
    if (!console::LoadCommandHistoryFile(m_outputDirectory, m_historyFileName, m_historyLimit, history)) return false;
    SetCommandHistory(history);
    return true;
}

bool QuellClientConsole::SaveCommandHistoryAndVars() {
    const CommandHistory& held = GetCommandHistory();
    CommandHistory sanitized;
    for (size_t i = 0; i < held.size(); ++i) {
        const fixed_string<512> shown = SanitizeCommand(StringView(held[i].data(), held[i].size()));
        sanitized.push_back(std::string(shown.c_str(), shown.size()));
    }
    return console::SaveCommandHistoryFile(m_outputDirectory, m_historyFileName, m_historyLimit, sanitized);
}

}  // namespace tvk::quellmark
