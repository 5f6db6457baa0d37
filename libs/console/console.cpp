/*
 * Runs command lines, which come in directly through ExecuteCommand or wait in the pending queue
 * that scripts fill and RunPendingCommands drains. Execution looks the name up in m_commands and
 * calls its handler; outside an assignment, an unknown name goes to the server handler or, without
 * one, ends in an error message. Variables starting with "$" are filled from m_lastResult once the
 * line has run. AddMessage stores output, writes it to the output file if one is open, and tells
 * the listeners. Masking reads lines with the same parsing functions as execution, so both agree
 * on where an argument starts.
 */
#include "console/console.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "core/assert.h"
#include "logger/logger.h"
#include "tvl/string/common_length.h"

namespace tvk::console {

// Indexed by line type in GetColour, so the order here has to follow the values of the line types.
const uint32_t g_lineTypeColour[LINETYPE_COUNT] = {
    0x808080FF, 0xE0E0E0FF, 0xA0FFA0FF, 0xA0FFA0FF, 0xC0C040FF, 0xFF6060FF, 0xFF6060FF, 0xC0C0A0FF,
};

// Taken in turn by ColouriseCommandAndHelp; a fifth argument gets the first colour again.
static constexpr uint32_t PRETTY_ARGUMENT_COLOURS[4] = {0xffffa0, 0xa0ffa0, 0xffa0a0, 0xa0ffff};
// Stands in an error for an argument that was null. ReportArgDecodingErrors compares against it
// and shows it unmasked even for a hidden argument.
static constexpr const char* NULL_ARGUMENT = "<lt>null<gt>";
// Completion extends a typed name by at most this many common characters.
static constexpr int MAX_COMMON_COMPLETION = 50;

uint32_t Line::GetColour() const {
    // A type outside the table is shown as a plain line rather than read past the end of the
    // array.
    const int32_t type = (m_type >= 0 && m_type < LINETYPE_COUNT) ? m_type : LINETYPE_PLAIN;
    return g_lineTypeColour[type];
}

bool Line::SupportsTags() const {
    // Help and decoding errors are built below with <col=...> and <lt> tags, so their types have
    // to be among these.
    return m_type == LINETYPE_TAGGED || m_type == LINETYPE_HELP || m_type == LINETYPE_DECODING_ERROR;
}

// ---- Argument decoding ----

namespace detail {

namespace {
// The C conversions need a terminated copy of the text.
fixed_string<64> Terminated(StringView s) { return fixed_string<64>(s.data(), s.size()); }
}  // namespace

// Reads a leading decimal number and ignores what follows: "12abc" gives 12, while "abc" fails and
// leaves out as it was.
bool ParseArg(StringView s, int32_t& out) {
    const fixed_string<64> text = Terminated(s);
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) return false;
    // long may be wider than 32 bits, so the value is held to the range before the cast:
    // "3000000000" gives 2147483647 instead of wrapping to a negative number.
    out = static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
    return true;
}

bool ParseArg(StringView s, uint32_t& out) {
    const fixed_string<64> text = Terminated(s);
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    if (end == text.c_str()) return false;
    // Held to the range like the signed case: "5000000000" gives 4294967295.
    out = static_cast<uint32_t>(std::min<unsigned long>(value, UINT32_MAX));
    return true;
}

// Takes "true" and "false" in exactly this spelling, otherwise a number: "2" is true, "0" is false
// and "yes" fails.
bool ParseArg(StringView s, bool& out) {
    if (s == StringView("true")) {
        out = true;
        return true;
    }
    if (s == StringView("false")) {
        out = false;
        return true;
    }
    int32_t value = 0;
    if (!ParseArg(s, value)) return false;
    out = value != 0;
    return true;
}

bool ParseArg(StringView s, std::string& out) {
    out.assign(s.data(), s.size());
    return true;
}

bool ParseArg(StringView s, StringView& out) {
    // Still points into the command line, so it is good only as long as that text is.
    out = s;
    return true;
}

template <class T>
static bool Take(const Value& value, T& out) {
    // The stored type has to be exactly T. Nothing is converted, so an int32_t value does not pass
    // for a uint32_t or bool argument, and out is untouched on a mismatch.
    if (!std::holds_alternative<T>(value)) return false;
    out = std::get<T>(value);
    return true;
}

bool ValueToArg(const Value& value, int32_t& out) { return Take(value, out); }
bool ValueToArg(const Value& value, uint32_t& out) { return Take(value, out); }
bool ValueToArg(const Value& value, bool& out) { return Take(value, out); }
bool ValueToArg(const Value& value, std::string& out) { return Take(value, out); }
bool ValueToArg(const Value& value, StringView& out) {
    if (!std::holds_alternative<std::string>(value)) return false;
    // Points into the string held by value, which must stay alive and unchanged while the view is
    // used.
    out = StringView(std::get<std::string>(value));
    return true;
}

}  // namespace detail

// Accepts a leading number like the integer versions: "1.5x" gives 1.5, and text without a number
// fails with out untouched.
static bool ParseFloat(StringView s, float& out) {
    const fixed_string<64> text(s.data(), s.size());
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) return false;
    out = value;
    return true;
}

// ---- Command data ----

bool CommandData::AppendUsage(fixed_string<512>& out, StringView name) const {
    // Appends nothing at all for a command without arguments, not even its name; HandleHelp relies
    // on the false to put the bare name instead.
    if (m_argInfos.empty()) return false;
    out.append_sprintf("%.*s<col=448866FF>", static_cast<int>(name.size()), name.data());
    for (size_t i = 0; i < m_argInfos.size(); ++i) {
        // Names are optional and may be fewer than the arguments; a missing or null one counts as
        // empty.
        const char* argName = (i < m_argNames.size() && m_argNames[i] != nullptr) ? m_argNames[i] : "";
        const char* typeName = m_argInfos[i].m_typeName;
        if (argName[0] == '\0' && typeName[0] == '\0') continue;
        static constexpr const char* FORMATS[4] = {" %s<lt>%s<gt>", " %s[<lt>%s<gt>]", " <lt>%s (%s)<gt>",
                                                   " [<lt>%s (%s)<gt>]"};
        // Optional adds 1 and named adds 2, so an optional argument "time" of type "int" picks
        // format 3 and gives " [<lt>time (int)<gt>]". Every format takes the same two strings; in
        // the unnamed ones the first is empty.
        const int which = (m_argInfos[i].m_optional ? 1 : 0) + (argName[0] != '\0' ? 2 : 0);
        out.append_sprintf(FORMATS[which], argName, typeName);
    }
    out.append("</col>");
    return true;
}

bool CommandData::AppendExample(fixed_string<512>& out) const {
    if (m_example == nullptr) return false;
    out.append_sprintf("<col=CCCCCCFF>for example: '<col=33CC55FF>%s<col=CCCCCCFF>'</col>", m_example);
    return true;
}

RegisteredCommand& RegisteredCommand::SetArgNames(std::initializer_list<const char*> names) {
    if (CommandData* data = Get()) {
        data->m_argNames.clear();
        // Only the pointers are kept, so the names have to live as long as the command, as string
        // literals do. The same goes for the example text.
        for (const char* name : names) data->m_argNames.push_back(name);
    }
    return *this;
}

RegisteredCommand& RegisteredCommand::SetExample(const char* example) {
    if (CommandData* data = Get()) data->m_example = example;
    return *this;
}

RegisteredCommand& RegisteredCommand::SetFlags(int32_t flags) {
    if (CommandData* data = Get()) data->m_flags = flags;
    return *this;
}

// Looked up anew on each call, because registering another command may move the table and leave a
// kept pointer dangling. Null when the name is not registered; the setters then change nothing but
// can still be chained.
CommandData* RegisteredCommand::Get() const { return m_console->m_commands.Find(m_name); }

// ---- Construction ----

Console::Console() {
    // Room for a large set of commands up front, so that registering them does not keep growing
    // the table.
    m_commands.reserve(512);
    RegisterCoreCommands();
}

Console::~Console() {
    // The console holds plain pointers to its listeners, so each of them has to detach before the
    // console goes.
    TVK_ASSERT_MSG(m_historyListeners.empty(), "%d console history listeners still attached",
                   static_cast<int>(m_historyListeners.size()));
}

void Console::RegisterCoreCommands() {
    // Without an argument the pause is 5, in the unit RunPendingCommands is given as elapsed. It
    // holds back queued commands only; a direct ExecuteCommand still runs.
    AddCommand("pause", [this](std::optional<int32_t> time) { m_pauseTime = static_cast<float>(time.value_or(5)); },
               -1);
    // Queued at the front, so the included lines run before the rest of the script that includes
    // them.
    AddCommand("include", [this](StringView file) { RunScript(file, true); }, -1);
    AddCommand("cls", [this]() { ClearMessageHistory(); }, -1);
    AddCommand("clear", [this]() { ClearMessageHistory(); }, -1);
    AddCommand("vars", [this]() { ReportStoredVariables(); }, -1);
    AddCommand("clearvars", [this]() { ClearStoredVariables(); }, -1);
    auto help = [this](const std::optional<std::string>& pattern) { HandleHelp(pattern); };
    AddCommand("help", help, -1);
    AddCommand("commands", help, -1);
}

void Console::FinishRegistration(const char* name, CommandData& data, int32_t firstHiddenArg) {
    // Has to run while data still holds the earlier handler; once the new one is stored, every
    // registration would look like an overwrite.
    if (data.m_handler) LOG_WARN("Overwriting existing command '%s'", name);
    data.m_firstHiddenArg = firstHiddenArg;
    if (firstHiddenArg >= 0) {
        // SanitizeCommand returns early for lines shorter than this. The length never grows again
        // when a command is replaced, which costs no more than some needless parsing.
        m_shortestHiddenCommandLength =
            std::min(m_shortestHiddenCommandLength, static_cast<int32_t>(std::strlen(name)));
    }
}

// ---- Execution ----

void Console::ExecuteCommand(StringView givenLine, bool passThrough, StringView givenSourceName, int32_t lineNumber,
                             bool addToHistory) {
    // An empty line does nothing and, unlike the exits below, leaves a history walk where it is.
    if (givenLine.empty()) return;
    // Own copies: the caller's text may live in the history or the queue,
    // which this line (or its handler) changes.
    const std::string line(givenLine.data(), givenLine.size());
    const std::string sourceName(givenSourceName.data(), givenSourceName.size());
    // Only the masked form is kept, so secrets never reach the history or the
    // file a derived console saves it to.
    if (addToHistory) m_commandHistory.push_back(std::string(SanitizeCommand(StringView(line)).view()));

    // Both point into line, the local copy, and so stay valid whatever the handler does to the
    // queue or the history.
    StringView name;
    CommandArgs args;
    if (!GetCommandAndArguments(StringView(line), name, args)) {
        AddMessage(LINETYPE_ERROR, "There was an error executing the command");
        // Every exit from here on ends the history walk, so the next one starts afresh.
        m_historyCursor.reset();
        return;
    }

    StringView variable;
    if (name.size() >= 2 && name.data()[0] == '$') {
        if (args.empty()) {
            if (const Value* value = FindStoredVariablePtr(name)) {
                // Showing a variable also makes it the last result: "$a" followed by "$b = $last"
                // copies $a to $b.
                m_lastResult = *value;
                PrintStoredVariable(name, *m_lastResult);
            } else {
                AddMessage(LINETYPE_ERROR, "Var %.*s does not exist", static_cast<int>(name.size()), name.data());
            }
            m_historyCursor.reset();
            return;
        }
        // Refuses an assignment with nothing after the "=" as well as any other text after the
        // variable name.
        if (!IsVariableAssignment(name, args)) {
            AddMessage(LINETYPE_ERROR, "Invalid var operation - supported usage is '%.*s' or '%.*s = <lt>command<gt>",
                       static_cast<int>(name.size()), name.data(), static_cast<int>(name.size()), name.data());
            m_historyCursor.reset();
            return;
        }
        variable = name;
        // "$v = name a b" arrives with the arguments "=", "name", "a", "b". The command name is
        // read before the first two are erased, which leaves "a" and "b" for the handler.
        name = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }

    // Counts nested calls, as a handler may execute further lines. The early returns above come
    // before this, so each increment meets its decrement below.
    ++m_executingCommandCount;
    const CommandData* data = m_commands.Find(name);
    if (data != nullptr && data->m_handler) {
        // Copies: a handler may register commands, which moves the table.
        const CommandHandler handler = data->m_handler;
        // Read before the handler runs, since data may point to nothing valid afterwards.
        const bool forward = data->HasFlag(CommandData::FLAG_FORWARD_TO_SERVER);
        // Declared outside the if because args keeps a view of it until the handler has returned.
        // Sixteen bytes hold any int32_t, the longest being the 11 characters of "-2147483648".
        char lineNumberText[16];
        if (data->HasFlag(CommandData::FLAG_APPEND_LINE_NUMBER)) {
            std::snprintf(lineNumberText, sizeof(lineNumberText), "%d", lineNumber);
            args.push_back(StringView(lineNumberText, std::strlen(lineNumberText)));
        }
        handler(args);
        // The server gets the whole line, variable part included, and only after the local handler
        // has run.
        if (forward && m_serverCommandHandler) {
            // A copy, so that the function being called stays alive even if the call replaces
            // m_serverCommandHandler.
            const ServerCommandHandler server = m_serverCommandHandler;
            server(StringView(line), false, false);
        }
    } else if (variable.empty()) {
        if (m_serverCommandHandler) {
            const ServerCommandHandler server = m_serverCommandHandler;
            server(StringView(line), passThrough, false);
        } else {
            fixed_string<256> text("Unknown developer command: ");
            text.append(name.data(), name.size());
            // The place is shown only when both source and line are known, as in "setup(3):
            // Unknown developer command: foo".
            if (!sourceName.empty() && lineNumber != -1) {
                AddMessage(LINETYPE_ERROR, "%.*s(%d): %s", static_cast<int>(sourceName.size()), sourceName.data(),
                           lineNumber, text.c_str());
            } else {
                AddMessage(LINETYPE_ERROR, "%s", text.c_str());
            }
        }
    } else if (name != StringView("$last")) {
        int32_t intValue = 0;
        float floatValue = 0.0f;
        // An assigned text that is no command is read as a number. The point is looked for first,
        // because the integer parser would take "2.5" as 2. So "$v = 5" stores an int and "$v =
        // 5.5" a float.
        if (name.find('.') < 0 && detail::ParseArg(name, intValue)) {
            m_lastResult = intValue;
        } else if (ParseFloat(name, floatValue)) {
            m_lastResult = floatValue;
        } else {
            AddMessage(LINETYPE_ERROR, "could not parse '%.*s' as an int/float", static_cast<int>(name.size()),
                       name.data());
        }
    }

    if (!variable.empty()) {
        // Whatever the last result is by now goes into the variable. If there has been none, as
        // with "$v = $last" at the start, the variable is removed.
        if (m_lastResult) {
            m_storedVariables.FindOrInsert(variable) = *m_lastResult;
        } else {
            m_storedVariables.Erase(variable);
        }
    }

    TVK_ASSERT(m_executingCommandCount > 0);
    --m_executingCommandCount;
    m_historyCursor.reset();
}

void Console::PushPending(PendingCommand command, bool atFront) {
    if (atFront) {
        m_pendingCommands.push_front(std::move(command));
    } else {
        m_pendingCommands.push_back(std::move(command));
    }
}

// Trims only spaces and tabs and returns a copy of its own. Text made of nothing else comes back
// empty, as first then meets last.
static std::string TrimSpacesAndTabs(StringView text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && (text.data()[first] == ' ' || text.data()[first] == '\t')) ++first;
    while (last > first && (text.data()[last - 1] == ' ' || text.data()[last - 1] == '\t')) --last;
    return std::string(text.data() + first, last - first);
}

void Console::QueueCommand(const char* text, const char* sourceName, int32_t lineNumber, bool addToHistory) {
    PendingCommand command;
    // The text is copied, so the caller's buffer may go away before the command runs.
    command.m_text = TrimSpacesAndTabs(StringView(text));
    command.m_sourceName = sourceName != nullptr ? sourceName : "";
    command.m_lineNumber = lineNumber;
    command.m_addToHistory = addToHistory;
    PushPending(std::move(command), false);
}

// Called with the time since the last call. It runs queued commands until the queue is empty, a
// pause begins or a step ends the call; the pause is tested again before each command, so "pause"
// already holds back the one behind it.
void Console::RunPendingCommands(float elapsed) {
    if (m_pauseTime > 0.0f) m_pauseTime -= elapsed;
    while (!m_pendingCommands.empty() && !(m_pauseTime > 0.0f)) {
        // Set by the previous command in test script mode: this ends the call once and lets the
        // next call go on.
        if (m_stepFlag) {
            m_stepFlag = false;
            break;
        }
        if (m_testScriptMode) {
            // A test script runs one command a call. With a target of 3, the first and second
            // command each set the step flag, and the third switches the mode off, after which the
            // queue drains freely again.
            if (++m_testScriptLinesRun >= m_testScriptLineTarget) {
                m_testScriptLinesRun = 0;
                m_testScriptLineTarget = 0;
                m_testScriptMode = false;
            } else {
                m_stepFlag = true;
            }
        }
        // Taken off the queue before it runs, since an "include" puts new commands at the front
        // and would otherwise land ahead of the one still executing.
        PendingCommand command = std::move(m_pendingCommands.front());
        m_pendingCommands.pop_front();
        // The echo shows the masked form, while the line executed below is the real one.
        AddMessage(LINETYPE_ECHO, "%s", SanitizeCommand(StringView(command.m_text)).c_str());
        ExecuteCommand(StringView(command.m_text), false, StringView(command.m_sourceName), command.m_lineNumber,
                       command.m_addToHistory);
    }
}

// Queues the lines with their position in the list, counted from 1, for error messages. With C
// waiting, the lines A and B inserted at the front go in as B, then A, and give A, B, C.
void Console::RunScriptFromSource(const ScriptLines& lines, const std::string& sourceName, bool atFront) {
    if (atFront) {
        // Inserted front to back from the last line, so they keep their order.
        for (size_t i = lines.size(); i-- > 0;) {
            if (lines[i].empty()) continue;
            PendingCommand command;
            command.m_text = TrimSpacesAndTabs(StringView(lines[i].data(), lines[i].size()));
            command.m_sourceName = sourceName;
            command.m_lineNumber = static_cast<int32_t>(i + 1);
            PushPending(std::move(command), true);
        }
        return;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        QueueCommandNoHistory(lines[i].c_str(), sourceName.c_str(), static_cast<int32_t>(i + 1));
    }
}

void Console::RunTestScript(const ScriptLines& lines, const std::string& sourceName) {
    m_testScriptLineTarget = static_cast<int32_t>(lines.size());
    // Switches RunPendingCommands to one command a call; the lines themselves join the back of the
    // queue.
    m_testScriptMode = true;
    RunScriptFromSource(lines, sourceName, false);
}

// Judges the path by its text alone, without looking at the disk. False means the path is refused
// and out is unchanged.
bool Console::ResolveScriptPath(StringView path, Filename& out) const {
    const std::string text(path.data(), path.size());
    const bool absolute = !text.empty() && text[0] == '/';
    if (!m_allowScriptsOutsideScriptFolder) {
        if (absolute) return false;
        size_t start = 0;
        // Walks the parts between slashes, the last one included. Only a part that is exactly ".."
        // is refused: "a/../b" fails, "a..b" passes.
        while (start <= text.size()) {
            size_t end = text.find('/', start);
            if (end == std::string::npos) end = text.size();
            if (text.compare(start, end - start, "..") == 0 && end - start == 2) return false;
            start = end + 1;
        }
    }
    // An absolute path gets here only when scripts outside the folder are allowed, and is then
    // used as it stands, as is any path when no script folder is set.
    out = (absolute || m_scriptFolder.IsEmpty()) ? Filename(text) : m_scriptFolder / text;
    return true;
}

void Console::RunScript(StringView path, bool atFront) {
    Filename resolved;
    if (!ResolveScriptPath(path, resolved)) {
        AddMessage(LINETYPE_WARNING, "Error reading %.*s: %s", static_cast<int>(path.size()), path.data(),
                   "the path leaves the script folder");
        return;
    }
    Error error;
    File file(resolved, File::READONLY_OPEN_MODE, &error);
    if (file.isopen()) {
        // Remembers where the last directly found script lay, so that a script there can include
        // its neighbours by their bare names.
        m_lastScriptFolder = resolved.GetParentPath().c_str();
    } else if (!m_lastScriptFolder.empty()) {
        // Second try, in that remembered folder. It uses the path as given, which has already
        // passed the check above, and the error reported below then belongs to this try.
        file = File(Filename(m_lastScriptFolder) / std::string(path.data(), path.size()), File::READONLY_OPEN_MODE,
                    &error);
    }
    if (!file.isopen()) {
        AddMessage(LINETYPE_WARNING, "Error reading %.*s: %s", static_cast<int>(path.size()), path.data(),
                   error.GetErrorString().c_str());
        return;
    }
    const int64_t length = file.length();
    // An empty or too large file is ignored without a message, and so is one that cannot be read
    // to its full length.
    if (length < 1 || length > MAX_SCRIPT_SIZE) return;
    std::string content(static_cast<size_t>(length), '\0');
    if (file.read(content.data(), content.size()) != content.size()) return;

    ScriptLines lines;
    size_t start = 0;
    while (start < content.size()) {
        // Any run of "\r" and "\n" counts as one break, so both line-ending styles work and blank
        // lines vanish: "a\r\n\r\nb" gives "a" and "b".
        size_t end = content.find_first_of("\r\n", start);
        if (end == std::string::npos) end = content.size();
        if (end > start) lines.push_back(fixed_string<64>(content.data() + start, end - start));
        start = content.find_first_not_of("\r\n", end);
        if (start == std::string::npos) break;
    }
    // Names the file that was really opened, which may be the one from the second try.
    RunScriptFromSource(lines, std::string(file.GetFilename().c_str()), atFront);
}

// ---- Output ----

void Console::AddMessage(LineType type, const char* format, ...) {
    // The format is interpreted, so text from users or files must be passed through "%s"; a "%" in
    // it would otherwise be taken for a conversion. Listeners get this local line, which stays
    // valid even if one of them clears the history or adds a message.
    Line line;
    line.m_type = type;
    va_list args;
    va_start(args, format);
    line.m_text.sprintf_va_list(format, args);
    va_end(args);
    const bool droppedOldest = m_messageHistory.push_back(line);
    if (m_messageOutputFile) RecordMessageHistory(StringView(line.m_text.data(), line.m_text.size()));
    // A listener may detach itself or another one while being told.
    fixed_vector<HistoryListener*, 8> listeners(m_historyListeners.begin(), m_historyListeners.end());
    for (HistoryListener* listener : listeners) {
        // The copied list may hold pointers that have been detached meanwhile; they are only
        // compared here, never called. A listener attached during the round hears of the next
        // message first.
        if (m_historyListeners.count(listener) != 0) listener->OnHistoryEntryAdded(line, droppedOldest);
    }
}

void Console::ClearMessageHistory() {
    // Emptied before the listeners are told, so one that looks at the history already finds it
    // empty.
    m_messageHistory.clear();
    fixed_vector<HistoryListener*, 8> listeners(m_historyListeners.begin(), m_historyListeners.end());
    for (HistoryListener* listener : listeners) {
        if (m_historyListeners.count(listener) != 0) listener->OnHistoryCleared();
    }
}

bool Console::SetMessageHistoryOutputFile(const Filename& name) {
    // The old file is closed first, so when the new one cannot be created nothing is recorded any
    // more. Only messages added from now on are written.
    CloseMessageHistoryOutputFile();
    auto file = std::make_unique<File>(name, File::DEFAULT_CREATE_MODE);
    if (!file->isopen()) return false;
    m_messageOutputFile = std::move(file);
    return true;
}

bool Console::CloseMessageHistoryOutputFile() {
    const bool open = m_messageOutputFile != nullptr;
    m_messageOutputFile.reset();
    return open;
}

void Console::RecordMessageHistory(StringView text) {
    if (!m_messageOutputFile || !m_messageOutputFile->isopen()) return;
    m_messageOutputFile->write(text.data(), text.size());
    m_messageOutputFile->write("\n", 1);
}

void Console::AttachHistoryListener(HistoryListener* listener) {
    // A null listener is reported and not stored, as AddMessage calls the stored ones without a
    // check.
    if (TVK_VERIFY(listener != nullptr)) m_historyListeners.insert(listener);
}

// May be called from inside a listener's callback, because the notifying loops run over a copy.
void Console::DetachHistoryListener(HistoryListener* listener) { m_historyListeners.erase(listener); }

// Builds one message with a line for each argument that could not be decoded, followed by usage
// and example. The name must be that of a registered command.
void Console::ReportArgDecodingErrors(const char* name, const ArgDecodingErrors& errors) {
    const CommandData* data = m_commands.Find(name);
    if (!TVK_VERIFY_MSG(data != nullptr, "'%s' is not a registered command", name)) return;
    fixed_string<512> text;
    for (const ArgDecodingError& error : errors) {
        // The index is checked against the names, since a command may have been given fewer names
        // than it has arguments, or none.
        const char* argName = (error.m_argIndex >= 0 && static_cast<size_t>(error.m_argIndex) < data->m_argNames.size())
                                  ? data->m_argNames[static_cast<size_t>(error.m_argIndex)]
                                  : nullptr;
        const bool named = argName != nullptr && argName[0] != '\0';
        StringView received = error.m_received;
        // The text given for a secret argument is as secret as a good one.
        fixed_string<64> masked;
        // Masks from the first hidden argument on. An empty text has nothing to hide, and the null
        // marker did not come from the user.
        if (data->m_firstHiddenArg >= 0 && error.m_argIndex >= data->m_firstHiddenArg && !received.empty() &&
            received != StringView(NULL_ARGUMENT)) {
            for (char c : received) masked.push_back(HideCommandParamChar(c));
            // The view now points into masked, which is why that buffer is declared outside the if
            // and lives until the text is appended.
            received = StringView(masked.data(), masked.size());
        }
        const int expectedLength = static_cast<int>(error.m_expected.size());
        // With nothing received, the expected text stands alone as the explanation, without the
        // "but received" part.
        if (received.empty()) {
            if (named) {
                text.append_sprintf("<br><col=CCCCCCFF>- arg %d (%s): </col>%.*s", error.m_argIndex, argName,
                                    expectedLength, error.m_expected.data());
            } else {
                text.append_sprintf("<br><col=CCCCCCFF>- arg %d: </col>%.*s", error.m_argIndex, expectedLength,
                                    error.m_expected.data());
            }
        } else if (named) {
            text.append_sprintf("<br><col=CCCCCCFF>- arg %d (%s): </col>expected '%.*s' but received '%.*s'",
                                error.m_argIndex, argName, expectedLength, error.m_expected.data(),
                                static_cast<int>(received.size()), received.data());
        } else {
            text.append_sprintf("<br><col=CCCCCCFF>- arg %d: </col>expected '%.*s' but received '%.*s'",
                                error.m_argIndex, expectedLength, error.m_expected.data(),
                                static_cast<int>(received.size()), received.data());
        }
    }
    if (data->HasUsageInstructions()) {
        text.append("<br><col=CCCCCCFF>- usage: <col=CCCCCCFF>'<col=33CC55FF>");
        data->AppendUsage(text, StringView(name));
        text.append("<col=CCCCCCFF>' </col>");
        data->AppendExample(text);
    }
    AddMessage(LINETYPE_DECODING_ERROR, "Could not execute '%s':%s", name, text.c_str());
}

// ---- Variables ----

std::optional<Value> Console::FindStoredVariable(StringView name) const {
    // Returns a copy, which stays good when the variables change later; FindStoredVariablePtr
    // gives a pointer into the table.
    if (const Value* value = FindStoredVariablePtr(name)) return *value;
    return std::nullopt;
}

// Tries the possible types one by one. A float is printed with six decimals, so 1.5 shows as
// 1.500000, and for a VarAny only the type name can be shown.
void Console::PrintStoredVariable(StringView name, const Value& value) {
    const int n = static_cast<int>(name.size());
    const char* s = name.data();
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
        AddMessage(LINETYPE_RESULT, "Var %.*s is %d", n, s, *i);
    } else if (const uint32_t* u = std::get_if<uint32_t>(&value)) {
        AddMessage(LINETYPE_RESULT, "Var %.*s is %u", n, s, *u);
    } else if (const float* f = std::get_if<float>(&value)) {
        AddMessage(LINETYPE_RESULT, "Var %.*s is %f", n, s, static_cast<double>(*f));
    } else if (const bool* b = std::get_if<bool>(&value)) {
        AddMessage(LINETYPE_RESULT, "Var %.*s is %s", n, s, *b ? "true" : "false");
    } else if (const std::string* text = std::get_if<std::string>(&value)) {
        AddMessage(LINETYPE_RESULT, "Var %.*s is %s", n, s, text->c_str());
    } else if (const VarAny* any = std::get_if<VarAny>(&value)) {
        const StringView type = any->GetTypeName();
        AddMessage(LINETYPE_RESULT, "Var %.*s is a non-printable type (%.*s)", n, s, static_cast<int>(type.size()),
                   type.data());
    }
}

void Console::ReportStoredVariables() {
    AddMessage(LINETYPE_RESULT, "Stored variables:");
    // Copied first: a listener may change the variables while being told.
    const std::vector<VariableMap::value_type> variables(m_storedVariables.begin(), m_storedVariables.end());
    for (const auto& [name, value] : variables) PrintStoredVariable(StringView(name), value);
}

// ---- History walk ----

StringView Console::GetPreviousCommandFromHistory(StringView prefix) {
    // Walks towards older entries. The result points into the history and holds only until that
    // changes; when nothing matches, the caller gets its own prefix back and the walk stays where
    // it is.
    const int32_t size = static_cast<int32_t>(m_commandHistory.size());
    if (size == 0) return prefix;
    if (prefix.empty()) {
        // Going back past the oldest entry gives an empty line and ends the walk: with three
        // entries the calls give 2, 1, 0, empty and then 2 again.
        if (m_historyCursor && *m_historyCursor == 0) {
            m_historyCursor.reset();
            return StringView();
        }
        m_historyCursor = m_historyCursor ? *m_historyCursor - 1 : size - 1;
        return StringView(m_commandHistory[static_cast<size_t>(*m_historyCursor)]);
    }
    // While walking, every entry but the current one is a candidate; at the
    // start of a walk every entry is, newest first.
    const int32_t base = m_historyCursor ? *m_historyCursor : size;
    // With four entries and the cursor on 1, the three steps look at 0, then at -1, which wraps to
    // 3, and at 2. Without a cursor the base is 4 and all four are tried, from 3 down to 0.
    const int32_t count = m_historyCursor ? size - 1 : size;
    for (int32_t k = 1; k <= count; ++k) {
        int32_t index = base - k;
        if (index < 0) index += size;
        const std::string& entry = m_commandHistory[static_cast<size_t>(index)];
        if (StringView(entry).starts_with(prefix)) {
            m_historyCursor = index;
            return StringView(entry);
        }
    }
    return prefix;
}

StringView Console::GetNextCommandFromHistory(StringView prefix) {
    // The mirror of the walk above, towards newer entries. With no walk under way it starts at the
    // oldest one, and stepping past the newest gives an empty line and ends the walk.
    const int32_t size = static_cast<int32_t>(m_commandHistory.size());
    if (size == 0) return prefix;
    if (prefix.empty()) {
        const int32_t next = m_historyCursor ? *m_historyCursor + 1 : 0;
        if (next >= size) {
            m_historyCursor.reset();
            return StringView();
        }
        m_historyCursor = next;
        return StringView(m_commandHistory[static_cast<size_t>(next)]);
    }
    // -1 makes the first step land on entry 0. With four entries and the cursor on 2, the order is
    // 3, 0, 1.
    const int32_t base = m_historyCursor ? *m_historyCursor : -1;
    const int32_t count = m_historyCursor ? size - 1 : size;
    for (int32_t k = 1; k <= count; ++k) {
        int32_t index = base + k;
        if (index >= size) index -= size;
        const std::string& entry = m_commandHistory[static_cast<size_t>(index)];
        if (StringView(entry).starts_with(prefix)) {
            m_historyCursor = index;
            return StringView(entry);
        }
    }
    return prefix;
}

// ---- Completion and help ----

void Console::GetAlphabeticListOfMatchingCommands(std::vector<StringView>& out, StringView prefix) const {
    // The table is sorted by name, so all names with the prefix stand together and the first one
    // without it ends the search. The views point at the table's own keys and are good until it
    // changes.
    for (auto it = m_commands.LowerBoundOf(prefix); it != m_commands.end(); ++it) {
        const StringView name(it->first);
        if (!name.starts_with(prefix)) break;
        if (it->second.m_handler) out.push_back(name);
    }
}

SearchResult Console::SearchCommands(StringView text, int32_t cursor) {
    SearchResult result;
    if (text.empty()) return result;
    StringView name;
    CommandArgs args;
    GetCommandAndArguments(text, name, args);
    m_autocompletionPrefix.clear();
    if (IsVariableAssignment(name, args)) {
        // Three more characters cover " = ": in "$x = he" the cut is at 5, the prefix becomes "$x
        // = " and "he" is left to complete.
        const size_t cut = std::min(text.size(), name.size() + 3);
        m_autocompletionPrefix.assign(text.data(), cut);
        text = text.substr(cut);
        name = args[1];
    }
    // With a server handler set, the completion is left to it, marked by the last argument being
    // true. The result returned here is empty, while the prefix stays in m_autocompletionPrefix.
    if (m_serverCommandHandler) {
        const ServerCommandHandler server = m_serverCommandHandler;
        server(text, false, true);
        return result;
    }
    std::vector<StringView> matches;
    // Completes only while the cursor is within the name or right behind it; further on it is
    // among the arguments, and nothing is offered.
    if (static_cast<int64_t>(m_autocompletionPrefix.size() + name.size()) >= cursor) {
        GetAlphabeticListOfMatchingCommands(matches, name);
    }
    const std::string& prefix = m_autocompletionPrefix;
    if (matches.size() == 1) {
        result.m_completion = prefix + std::string(matches[0].data(), matches[0].size());
        result.m_cursorPos = static_cast<int32_t>(result.m_completion.size());
    } else if (matches.size() > 1) {
        // Copied into strings, as the matches are only views of the command table.
        for (StringView match : matches) result.m_matches.emplace_back(match.data(), match.size());
        // Names that agree past the limit still extend the line to it.
        const size_t common = static_cast<size_t>(GetStringsMinimumCommonLength(matches, MAX_COMMON_COMPLETION));
        const StringView first = matches[0];
        // If "cle" matches just "clear" and "clearvars", they share 5 characters, so the line
        // grows to "clear" with the cursor at 5. If the shared part is no longer than what was
        // typed, text and cursor stay as they are.
        if (common > text.size()) {
            result.m_completion = prefix + std::string(first.data(), common);
            // After the variable prefix too, like the single-match case.
            result.m_cursorPos = static_cast<int32_t>(prefix.size() + common);
        } else {
            result.m_completion = prefix + std::string(text.data(), text.size());
            result.m_cursorPos = cursor;
        }
    }
    return result;
}

void Console::HandleHelp(const std::optional<std::string>& pattern) {
    // Gathered first: printing tells listeners, which may register commands.
    std::vector<fixed_string<512>> lines;
    for (const auto& [name, data] : m_commands) {
        if (!data.m_handler) continue;
        // The pattern has to match the whole name: "help clear*" lists both "clear" and
        // "clearvars", while "help clear" lists only the first.
        if (pattern && !MatchString(name, *pattern)) continue;
        fixed_string<512> usage;
        if (!data.AppendUsage(usage, StringView(name))) usage.assign(name.data(), name.size());
        lines.push_back(std::move(usage));
    }
    for (const fixed_string<512>& line : lines) AddMessage(LINETYPE_HELP, "%s", line.c_str());
}

bool Console::MatchString(const std::string& name, const std::string& pattern) {
    return MatchGlob(StringView(name), StringView(pattern));
}

// Gives each "<lt>...<gt>" group in usage a colour, and the first same group found in help the
// same one, so a reader can match them. "go <lt>x<gt>" becomes "go <col=ffffa0><lt>x<gt></col>".
void Console::ColouriseCommandAndHelp(std::string& usage, std::string& help) {
    size_t colourIndex = 0;
    size_t from = 0;
    while (true) {
        const size_t open = usage.find("<lt>", from);
        if (open == std::string::npos) break;
        const size_t close = usage.find("<gt>", open + 4);
        if (close == std::string::npos) break;
        // The 4 takes in the closing "<gt>" itself.
        const std::string group = usage.substr(open, close + 4 - open);
        char colourTag[32];
        std::snprintf(colourTag, sizeof(colourTag), "<col=%06x>",
                      static_cast<unsigned>(PRETTY_ARGUMENT_COLOURS[colourIndex % 4]));
        ++colourIndex;
        const std::string coloured = std::string(colourTag) + group + "</col>";
        usage.replace(open, group.size(), coloured);
        // Continues behind the inserted text; searching from open again would find the same group
        // forever.
        from = open + coloured.size();
        const size_t inHelp = help.find(group);
        if (inHelp != std::string::npos) help.replace(inHelp, group.size(), coloured);
    }
}

// Keeps what stands before the first "<", trimmed: "give <lt>item<gt>" becomes "give". Text
// without a "<" is returned as it is, outer spaces included.
void Console::StripVariablePromptParts(std::string& s) {
    const size_t at = s.find('<');
    if (at == std::string::npos) return;
    s.resize(at);
    const StringView trimmed = StringView(s).trim();
    // Goes through a new string because trimmed points into s itself.
    s = std::string(trimmed.data(), trimmed.size());
}

// ---- Hidden arguments ----

// The command a line runs, as execution reads it ("$v = name ..." runs name),
// and the index of that command's first argument.
static bool CommandOfLine(StringView line, StringView& name, CommandArgs& args, size_t& firstArg) {
    if (!GetCommandAndArguments(line, name, args)) return false;
    firstArg = 0;
    if (IsVariableAssignment(name, args)) {
        name = args[1];
        // The "=" and the command name come first in args and, unlike in ExecuteCommand, are not
        // erased, so the command's own arguments start at 2.
        firstArg = 2;
    }
    return true;
}

// Masks one line, or part of a line, inside out. The offset says where that part begins in out,
// which must hold the same text at the same positions.
void Console::MaskHiddenArguments(StringView line, size_t offset, fixed_string<512>& out) const {
    StringView name;
    CommandArgs args;
    size_t firstArg = 0;
    if (!CommandOfLine(line, name, args, firstArg)) return;
    const CommandData* data = m_commands.Find(name);
    if (data == nullptr || !data->m_handler || data->m_firstHiddenArg < 0) return;
    const size_t hidden = firstArg + static_cast<size_t>(data->m_firstHiddenArg);
    // The hidden argument has not been typed, so there is nothing to mask.
    if (hidden >= args.size()) return;
    // Arguments are views into line, so the pointer difference gives the position. If the second
    // argument of "login" is hidden, "$v = login bob pw" has it at args[3], which starts at 15,
    // and masking runs from there to the end of the line.
    const char* from = args[hidden].data();
    // A quoted argument starts at its opening quote.
    if (from > line.data() && (from[-1] == '\'' || from[-1] == '"')) --from;
    const size_t begin = offset + static_cast<size_t>(from - line.data());
    const size_t end = offset + line.size();
    for (size_t i = begin; i < end; ++i) out[i] = HideCommandParamChar(out[i]);
}

fixed_string<512> Console::SanitizeCommand(StringView line) const {
    fixed_string<512> out(line.data(), line.size());
    // Quick way out: no command hides anything, or the line is too short to contain the name of
    // one that does.
    if (m_shortestHiddenCommandLength == 0 || line.size() < static_cast<size_t>(m_shortestHiddenCommandLength)) {
        return out;
    }
    // The line as execution reads it ...
    MaskHiddenArguments(line, 0, out);
    // ... and each ";" part as a line of its own, for readers that cut there.
    if (line.find(';') >= 0) {
        size_t start = 0;
        // Runs one past the end so that the last part is handled too. In "say hi;login pw" the
        // second part starts at 7 and its "pw" at 13. The parts are cut from line, not from out,
        // so masking already done cannot change how they are read.
        for (size_t i = 0; i <= line.size(); ++i) {
            if (i < line.size() && line.data()[i] != ';') continue;
            if (i > start) MaskHiddenArguments(line.substr(start, i - start), start, out);
            start = i + 1;
        }
    }
    return out;
}

// Looks only at the command, not at whether a hidden argument was typed. The pointer leads into
// the command table and is good until that changes.
const CommandData* Console::FindProtectedCommand(StringView line) const {
    StringView name;
    CommandArgs args;
    size_t firstArg = 0;
    if (!CommandOfLine(line, name, args, firstArg)) return nullptr;
    const CommandData* data = m_commands.Find(name);
    return (data != nullptr && data->m_handler && data->m_firstHiddenArg >= 0) ? data : nullptr;
}

bool Console::IsProtectedCommand(StringView line) const {
    // Reads the line in the same two ways as SanitizeCommand, whole and cut at ";". The two have
    // to stay in step, or a line could be masked without counting as protected.
    if (FindProtectedCommand(line) != nullptr) return true;
    if (line.find(';') < 0) return false;
    size_t start = 0;
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line.data()[i] != ';') continue;
        if (i > start && FindProtectedCommand(line.substr(start, i - start)) != nullptr) return true;
        start = i + 1;
    }
    return false;
}

}  // namespace tvk::console
