// The console window's history recall and completion: recalled commands
// that keep what the user typed as their matched beginning, the console's
// command search, candidate lists (with "name: usage" entries), the common
// beginning they extend the line to, and the suggestion panel.
#include <cstdio>

#include "graphics/fonts/font.h"
#include "tvl/string/common_length.h"
#include "tvl/string/string_tools.h"
#include "tweaky/label.h"
#include "tweaky/list.h"
#include "tweaky/tweaky.h"
#include "console/window/console_ui.h"

namespace tvk::ui {

namespace {

constexpr int HELP_LABEL_WIDTH = 350;

// An entry without words gives an empty string, so two such entries count as having the same first
// word.
std::string FirstWord(const std::string& entry) {
    std::vector<std::string> words;
    tokenize(words, StringView(entry), " ");
    return words.empty() ? std::string() : words.front();
}

// A chosen suggestion up to its first "<" (the prompt of a value).
std::string WithoutPromptParts(std::string text) {
    console::Console::StripVariablePromptParts(text);
    return text;
}

}  // namespace

// The first entry with the same word decides and ends the search. Adding "give <item>" to "give",
// "god" with replace set yields "give <item>", "god": the place in the list is kept.
void AddEntryUniqueFirstWord(std::vector<std::string>& entries, const std::string& entry, bool replace) {
    const std::string word = FirstWord(entry);
    for (std::string& existing : entries) {
        if (FirstWord(existing) != word) continue;
        if (replace) existing = entry;
        return;
    }
    entries.push_back(entry);
}

// ---- Recall ----

void ConsoleUI::SetPromptContents(const std::string& text, bool keepStored) {
    // With keepStored, the first recall saves what the user typed and later recalls leave it
    // alone. Without it the saved text is dropped and the match length becomes 0.
    if (!keepStored) {
        m_storedPrompt.reset();
    } else if (!m_storedPrompt) {
        // Has to be read before SetText below overwrites the line.
        m_storedPrompt = std::string(m_editLine.GetText());
    }
    // rfind from position 0 tests for a beginning. Typed "ma" and recalled "map city" give 2; a
    // text that starts differently gives 0.
    m_promptMatchLength = m_storedPrompt && text.rfind(*m_storedPrompt, 0) == 0 ? uint32_t(m_storedPrompt->size()) : 0;
    m_editLine.SetText(StringView(text));
    m_editLine.SetPos(int32_t(text.size()));
}

void ConsoleUI::SetPreviousCommandFromHistory() {
    // Searches with the saved typed text once there is one. Using the line itself would make the
    // second step look for commands that begin with the one just recalled.
    const std::string prefix = m_storedPrompt ? *m_storedPrompt : std::string(m_editLine.GetText());
    const StringView found = m_console->GetPreviousCommandFromHistory(StringView(prefix));
    SetPromptContents(std::string(found.data(), found.size()), true);
}

void ConsoleUI::SetNextCommandFromHistory() {
    // Same prefix rule as for the previous command, so both directions walk the same set of
    // matches.
    const std::string prefix = m_storedPrompt ? *m_storedPrompt : std::string(m_editLine.GetText());
    const StringView found = m_console->GetNextCommandFromHistory(StringView(prefix));
    SetPromptContents(std::string(found.data(), found.size()), true);
}

// ---- Completion ----

std::string ConsoleUI::TypedAfterPrefix() const {
    const std::string text = m_editLine.GetText();
    const StringView prefix = m_console->GetAutocompletionPrefix();
    // A line shorter than the prefix does not compare equal and is returned whole.
    if (text.compare(0, prefix.size(), prefix.data(), prefix.size()) == 0) return text.substr(prefix.size());
    return text;
}

// Replaces the entire line and puts the cursor at its end. The stored prompt and its match length
// are not touched.
void ConsoleUI::SetCommandAfterPrefix(const std::string& text) {
    const StringView prefix = m_console->GetAutocompletionPrefix();
    const std::string line = std::string(prefix.data(), prefix.size()) + text;
    m_editLine.SetText(StringView(line));
    m_editLine.SetPos(int32_t(line.size()));
}

void ConsoleUI::ProcessAutocompleteRequest() {
    const std::string text = m_editLine.GetText();
    console::SearchResult result = m_console->SearchCommands(StringView(text), m_editLine.GetPos());
    // A failed search leaves the line and an open suggestion panel as they are.
    if (!result) return;
    m_editLine.SetText(StringView(result.m_completion));
    m_editLine.SetPos(result.m_cursorPos);
    if (!result.m_matches.empty()) SetAutocompleteOptions(std::move(result.m_matches), true);
}

void ConsoleUI::SetAutocompleteMatches(const char* source, int totalMatches, std::vector<std::string>&& matches) {
    m_commandHelp.clear();
    for (std::string& entry : matches) {
        const size_t colon = entry.find(':');
        if (colon == std::string::npos) continue;
        std::string name = entry.substr(0, colon);
        // Skips the colon and the space after it: in "give: item" the colon is at 4 and the usage
        // starts at 6. The size test keeps substr within range for an entry such as "quit:", which
        // gets an empty usage.
        std::string usage = colon + 2 <= entry.size() ? entry.substr(colon + 2) : std::string();
        console::Console::ColouriseCommandAndHelp(name, usage);
        // Stored after the colouring call, under the same text as the list entry, because
        // ShowCommandListHelp looks the usage up by the item's text.
        m_commandHelp[name] = usage;
        entry = name;
    }
    const std::string typed = TypedAfterPrefix();
    std::vector<StringView> own;
    m_console->GetAlphabeticListOfMatchingCommands(own, StringView(typed));
    // The console's own entry wins over a received one with the same first word.
    for (const StringView name : own) AddEntryUniqueFirstWord(matches, std::string(name.data(), name.size()), true);

    if (matches.empty()) {
        CloseAutocompleteSuggestions();
        return;
    }
    if (matches.size() == 1) {
        SetCommandAfterPrefix(WithoutPromptParts(matches.front()) + " ");
        CloseAutocompleteSuggestions();
        return;
    }
    const int common = GetStringsMinimumCommonLength(matches, MAX_COMMON_COMPLETION);
    // Only ever lengthens the typed part. With "map_load" and "map_list", typed "map" grows to
    // "map_l", as 3 is less than 5.
    if (int(typed.size()) < common) SetCommandAfterPrefix(matches.front().substr(0, size_t(common)));
    // Counted before the move below hands the list away; it includes the console's own commands
    // merged in above.
    const int sent = int(matches.size());
    SetAutocompleteOptions(std::move(matches), source == nullptr);
    if (source != nullptr) {
        if (shared_ptr<tweak::Label> help = m_suggestionHelp.lock()) {
            char text[128];
            std::snprintf(text, sizeof(text), "%s%d%s matches, %s%d sent", "<col=ffff80>", totalMatches, "</col>",
                          "<col=ff8080>", sent);
            help->SetText(text);
        }
    }
}

// The panel owns the list and the label, while the window keeps weak pointers to them.
void ConsoleUI::SetAutocompleteOptions(std::vector<std::string>&& options, bool showHelp) {
    m_autocompleteSuggestions = tvk::make_shared<tweak::Tweaky>(m_core, m_fontHelpers, m_input);
    shared_ptr<tweak::List> list = tvk::make_shared<tweak::List>("Matches", std::move(options));
    list->Sort();
    shared_ptr<tweak::Label> help = tvk::make_shared<tweak::Label>("");
    help->SetMaxWidth(HELP_LABEL_WIDTH);
    help->SetNonShrinking();
    m_autocompleteSuggestions->Add(list);
    m_autocompleteSuggestions->Add(help);
    m_autocompleteSuggestions->SetFont(m_font);
    m_autocompleteSuggestions->SetFocus(list);
    m_suggestionList = list;
    m_suggestionHelp = help;
    // Needs the sorted list and both weak pointers in place, since it reads the current item
    // through them.
    if (showHelp) ShowCommandListHelp();
    m_console->ResetCommandHistoryCursor();
    list->SetHandler(MakeSuggestionHandler(showHelp));
}

// Expects an open suggestion panel.
void ConsoleUI::SelectAutocompleteOption() {
    TVK_ASSERT_MSG(m_autocompleteSuggestions, "m_autocompleteSuggestions");
    if (shared_ptr<tweak::List> list = m_suggestionList.lock()) {
        std::string chosen = WithoutPromptParts(list->GetCurrentListItemText());
        // A bare name such as "map" gets a space for its argument, while a text that already
        // contains one is left alone.
        if (chosen.find(' ') == std::string::npos) chosen += ' ';
        SetCommandAfterPrefix(chosen);
        CloseAutocompleteSuggestions();
        m_console->ResetCommandHistoryCursor();
    }
}

void ConsoleUI::ShowCommandListHelp() {
    shared_ptr<tweak::List> list = m_suggestionList.lock();
    shared_ptr<tweak::Label> help = m_suggestionHelp.lock();
    if (!list || !help) return;
    const auto found = m_commandHelp.find(list->GetCurrentListItemText());
    // An item without a stored usage clears the label, so the previous item's help does not
    // linger.
    help->SetText(found != m_commandHelp.end() ? found->second.c_str() : "");
}

// The usages in m_commandHelp outlive the panel until SetAutocompleteMatches next clears them.
void ConsoleUI::CloseAutocompleteSuggestions() { m_autocompleteSuggestions.reset(); }

shared_ptr<tweak::List> ConsoleUI::GetSuggestionList() const { return m_suggestionList.lock(); }

shared_ptr<tweak::Label> ConsoleUI::GetSuggestionHelp() const { return m_suggestionHelp.lock(); }

}  // namespace tvk::ui
