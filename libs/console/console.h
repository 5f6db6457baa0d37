#pragma once
// The developer console's registry and interpreter: commands registered with
// typed handlers, console variables ("$name"), a queue of pending lines, the
// coloured output with its listeners, the command history, completion, help
// and the masking of hidden (secret) arguments. Not thread-safe: one thread
// registers, executes, services the queue and receives the listener calls.
#include <climits>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "console/command_parsing.h"
#include "console/ring_buffer.h"
#include "console/sorted_vector_map.h"
#include "console/var_any.h"
#include "hal/file/file.h"
#include "hal/file/filename.h"
#include "tvl/fixed_function.h"
#include "tvl/fixed_string.h"
#include "tvl/fixed_vector.h"
#include "tvl/string/string_view.h"

namespace tvk::console {

enum LineType : int32_t {
    LINETYPE_PLAIN = 0,
    LINETYPE_TAGGED = 1,          // front-end texts with tags
    LINETYPE_RESULT = 2,          // variable listings
    LINETYPE_HELP = 3,            // help listings (tags)
    LINETYPE_WARNING = 4,         // script read errors
    LINETYPE_ERROR = 5,
    LINETYPE_DECODING_ERROR = 6,  // argument decoding reports (tags)
    LINETYPE_ECHO = 7,            // each pending line as it runs
    LINETYPE_COUNT = 8,
};

// RGBA per line type.
extern const uint32_t g_lineTypeColour[LINETYPE_COUNT];

// One output line. Texts of the tagged types carry "<col=RRGGBBAA>" ...
// "</col>", "<br>", and "<lt>" / "<gt>" for literal angle brackets.
struct Line {
    uint32_t GetColour() const;
    bool SupportsTags() const;

    LineType m_type = LINETYPE_PLAIN;
    fixed_string<512> m_text;
};

// Told of every output line and of clears; called inside AddMessage.
class HistoryListener {
public:
    virtual ~HistoryListener() = default;
    virtual void OnHistoryEntryAdded(const Line& line, bool droppedOldest) = 0;
    virtual void OnHistoryCleared() = 0;
};

struct SearchResult {
    explicit operator bool() const { return !m_completion.empty() || !m_matches.empty(); }

    std::string m_completion;
    std::vector<std::string> m_matches;
    int32_t m_cursorPos = 0;
};

// The value of a variable and of "$last".
using Value = std::variant<int32_t, uint32_t, bool, float, std::string, VarAny>;
using CommandHandler = fixedfunction::function<void(const CommandArgs&), 128>;
// (line, pass-through, is-search): lines the console does not know.
using ServerCommandHandler = fixedfunction::function<void(StringView, bool, bool), 128>;
using ScriptLines = fixed_vector<fixed_string<64>, 8>;

struct CommandArgInfo {
    const char* m_typeName = "";
    bool m_optional = false;
};

// When m_received is empty, m_expected is a whole message, not a type name.
struct ArgDecodingError {
    StringView m_expected;
    StringView m_received;
    int32_t m_argIndex = 0;
};
using ArgDecodingErrors = fixed_vector<ArgDecodingError, 4>;

struct CommandData {
    enum Flag : int32_t {
        FLAG_FORWARD_TO_SERVER = 1,   // after the handler, the line also goes to the server handler
        FLAG_APPEND_LINE_NUMBER = 2,  // the source line number is appended as one more argument
    };

    bool HasFlag(int32_t flag) const { return (m_flags & flag) == flag; }
    bool HasUsageInstructions() const { return !m_argInfos.empty() || m_example != nullptr; }
    // "name <lt>int<gt> ..." with colour tags; false (nothing appended) for a
    // command without parameters.
    bool AppendUsage(fixed_string<512>& out, StringView name) const;
    bool AppendExample(fixed_string<512>& out) const;

    CommandHandler m_handler;  // empty for a slot not yet registered
    int32_t m_firstHiddenArg = -1;
    fixed_vector<CommandArgInfo, 4> m_argInfos;
    fixed_vector<const char*, 4> m_argNames;  // may be shorter than the infos
    const char* m_example = nullptr;
    int32_t m_flags = 0;
};

class Console;

// A handle on one registered command. The strings given are not copied: they
// must outlive the console.
class RegisteredCommand {
public:
    RegisteredCommand(Console& console, const char* name) : m_console(&console), m_name(name) {}

    RegisteredCommand& SetArgNames(std::initializer_list<const char*> names);
    RegisteredCommand& SetExample(const char* example);
    RegisteredCommand& SetFlags(int32_t flags);
    CommandData* Get() const;

private:
    Console* m_console;
    const char* m_name;
};

struct PendingCommand {
    std::string m_text;  // trimmed of spaces and tabs
    std::string m_sourceName;
    int32_t m_lineNumber = -1;
    bool m_addToHistory = false;
};

namespace detail {

// What a handler parameter type is called in usage texts and errors, and the
// variable alternative that can stand for it.
template <class T>
struct ArgTraits {
    static_assert(sizeof(T) == 0, "console handler parameters are int32_t, uint32_t, bool, std::string, StringView, "
                                  "CommandArgs or std::optional of one of these");
};
template <>
struct ArgTraits<int32_t> {
    static constexpr const char* NAME = "int";
};
template <>
struct ArgTraits<uint32_t> {
    static constexpr const char* NAME = "uint";
};
template <>
struct ArgTraits<bool> {
    static constexpr const char* NAME = "bool";
};
template <>
struct ArgTraits<std::string> {
    static constexpr const char* NAME = "string";
};
template <>
struct ArgTraits<StringView> {
    static constexpr const char* NAME = "string";
};
template <>
struct ArgTraits<CommandArgs> {
    static constexpr const char* NAME = "";
};

template <class T>
struct IsOptional : std::false_type {
    using Inner = T;
};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {
    using Inner = U;
};

// Argument text rules: decimal as strtol / strtoul (at least one character
// used, the rest ignored); bool is "true", "false" or the int rule.
bool ParseArg(StringView s, int32_t& out);
bool ParseArg(StringView s, uint32_t& out);
bool ParseArg(StringView s, bool& out);
bool ParseArg(StringView s, std::string& out);
bool ParseArg(StringView s, StringView& out);
// A variable's value for a parameter: only its exact alternative will do.
bool ValueToArg(const Value& value, int32_t& out);
bool ValueToArg(const Value& value, uint32_t& out);
bool ValueToArg(const Value& value, bool& out);
bool ValueToArg(const Value& value, std::string& out);
bool ValueToArg(const Value& value, StringView& out);

template <class F>
struct HandlerTraits : HandlerTraits<decltype(&F::operator())> {};
template <class C, class... A>
struct HandlerTraits<void (C::*)(A...)> {
    using Params = std::tuple<std::remove_cvref_t<A>...>;
};
template <class C, class... A>
struct HandlerTraits<void (C::*)(A...) const> : HandlerTraits<void (C::*)(A...)> {};
template <class C, class... A>
struct HandlerTraits<void (C::*)(A...) noexcept> : HandlerTraits<void (C::*)(A...)> {};
template <class C, class... A>
struct HandlerTraits<void (C::*)(A...) const noexcept> : HandlerTraits<void (C::*)(A...)> {};
template <class... A>
struct HandlerTraits<void (*)(A...)> {
    using Params = std::tuple<std::remove_cvref_t<A>...>;
};
template <class... A>
struct HandlerTraits<void(A...)> : HandlerTraits<void (*)(A...)> {};

}  // namespace detail

class Console {
public:
    static constexpr size_t MESSAGE_HISTORY_SIZE = 1024;
    static constexpr size_t COMMAND_HISTORY_SIZE = 128;
    static constexpr int64_t MAX_SCRIPT_SIZE = 1048576;

    using CommandMap = SortedVectorMap<CommandData>;
    using VariableMap = SortedVectorMap<Value>;
    using MessageHistory = RingBuffer<Line, MESSAGE_HISTORY_SIZE>;
    using CommandHistory = RingBuffer<std::string, COMMAND_HISTORY_SIZE>;

    Console();
    // No history listener may still be attached.
    virtual ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Hooks for a derived console that keeps history and variables on disk;
    // true when they were read or written (the core keeps none).
    virtual bool LoadCommandHistoryAndVars() { return true; }
    virtual bool SaveCommandHistoryAndVars() { return true; }
    // The line with the arguments of commands that hide them replaced by "*".
    virtual fixed_string<512> SanitizeCommand(StringView line) const;

    // ---- Registration ----
    // handler: any callable returning nothing whose parameters are int32_t,
    // uint32_t, bool, std::string, StringView, CommandArgs (the whole list) or
    // std::optional of one of them. Arguments from firstHiddenArg on (-1 =
    // none) are secret: masked in echoes, history and reports. name must
    // outlive the console.
    template <class Handler>
    RegisteredCommand AddCommand(const char* name, Handler handler, int32_t firstHiddenArg);

    // ---- Running lines ----
    void ExecuteCommand(StringView line, bool passThrough, StringView sourceName, int32_t lineNumber,
                        bool addToHistory);
    void QueueCommand(const char* text, const char* sourceName, int32_t lineNumber, bool addToHistory);
    void QueueCommandNoHistory(const char* text, const char* sourceName, int32_t lineNumber) {
        QueueCommand(text, sourceName, lineNumber, false);
    }
    // Once per frame: runs the pending lines that may run now.
    void RunPendingCommands(float elapsed);
    // Queues the lines of a script file. Relative paths are read below the
    // script folder; absolute paths and ".." are refused unless allowed.
    void RunScript(StringView path, bool atFront);
    void RunScriptFromSource(const ScriptLines& lines, const std::string& sourceName, bool atFront);
    // Queues lines that then run one per service call.
    void RunTestScript(const ScriptLines& lines, const std::string& sourceName);
    void SetServerCommandHandler(ServerCommandHandler handler) { m_serverCommandHandler = std::move(handler); }

    // Where relative script paths are read from (empty: the working folder).
    void SetScriptFolder(const Filename& folder) { m_scriptFolder = folder; }
    // A developer option: lets scripts be read from absolute paths and from
    // paths that climb out of the script folder.
    void SetAllowScriptsOutsideScriptFolder(bool allow) { m_allowScriptsOutsideScriptFolder = allow; }

    // ---- Output ----
    void AddMessage(LineType type, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void ClearMessageHistory();
    // Closes an open output file, then creates or truncates name; true when open.
    bool SetMessageHistoryOutputFile(const Filename& name);
    // True when a file was open.
    bool CloseMessageHistoryOutputFile();
    void RecordMessageHistory(StringView text);
    void AttachHistoryListener(HistoryListener* listener);
    void DetachHistoryListener(HistoryListener* listener);
    // name must be registered.
    void ReportArgDecodingErrors(const char* name, const ArgDecodingErrors& errors);

    // ---- Variables ----
    std::optional<Value> FindStoredVariable(StringView name) const;
    void PrintStoredVariable(StringView name, const Value& value);
    void ReportStoredVariables();
    void ClearStoredVariables() { m_storedVariables.clear(); }
    // Replaces every stored variable, as a console that keeps them on disk
    // loads them.
    void SetStoredVariables(const VariableMap& variables) { m_storedVariables = variables; }

    // ---- History walk and completion ----
    StringView GetPreviousCommandFromHistory(StringView prefix);
    StringView GetNextCommandFromHistory(StringView prefix);
    void ResetCommandHistoryCursor() { m_historyCursor.reset(); }
    // Replaces the history (oldest first), as a console that keeps it on
    // disk loads it; the walk starts again from the newest entry.
    void SetCommandHistory(const CommandHistory& history) {
        m_commandHistory = history;
        m_historyCursor.reset();
    }
    SearchResult SearchCommands(StringView text, int32_t cursor);
    void GetAlphabeticListOfMatchingCommands(std::vector<StringView>& out, StringView prefix) const;
    StringView GetAutocompletionPrefix() const { return StringView(m_autocompletionPrefix); }

    // ---- Text helpers ----
    static bool MatchString(const std::string& name, const std::string& pattern);
    static void ColouriseCommandAndHelp(std::string& usage, std::string& help);
    static void StripVariablePromptParts(std::string& s);
    static char HideCommandParamChar(char c) { return (c == ' ' || c == '\t') ? c : '*'; }
    bool IsProtectedCommand(StringView line) const;

    // ---- Accessors ----
    const CommandMap& GetCommands() const { return m_commands; }
    const CommandHistory& GetCommandHistory() const { return m_commandHistory; }
    const MessageHistory& GetMessageHistory() const { return m_messageHistory; }
    const VariableMap& GetStoredVariables() const { return m_storedVariables; }
    const std::optional<Value>& GetLastCommandExecutionResult() const { return m_lastResult; }
    int32_t GetShortestHiddenCommandLength() const { return m_shortestHiddenCommandLength; }
    const std::deque<PendingCommand>& GetPendingCommands() const { return m_pendingCommands; }

private:
    friend class RegisteredCommand;

    template <class Handler>
    struct Invoker {
        void operator()(const CommandArgs& args) { console->InvokeHandler(name, handler, args); }
        Console* console;
        const char* name;
        Handler handler;
    };

    template <class Handler>
    void InvokeHandler(const char* name, Handler& handler, const CommandArgs& args);
    template <class T>
    void DecodeParam(const CommandArgs& args, size_t index, T& out, ArgDecodingErrors& errors);
    template <class T>
    bool DecodeText(StringView text, T& out) const;
    template <class Tuple, size_t... I>
    static void FillArgInfos(CommandData& data, std::index_sequence<I...>);

    void RegisterCoreCommands();
    void FinishRegistration(const char* name, CommandData& data, int32_t firstHiddenArg);
    const Value* FindStoredVariablePtr(StringView name) const { return m_storedVariables.Find(name); }
    void HandleHelp(const std::optional<std::string>& pattern);
    // Masks, in out, the hidden arguments of one command line (out and line
    // have the same length; offset is line's position within out).
    void MaskHiddenArguments(StringView line, size_t offset, fixed_string<512>& out) const;
    const CommandData* FindProtectedCommand(StringView line) const;
    bool ResolveScriptPath(StringView path, Filename& out) const;
    void PushPending(PendingCommand command, bool atFront);

    CommandMap m_commands;
    MessageHistory m_messageHistory;
    CommandHistory m_commandHistory;
    bool m_stepFlag = false;
    bool m_testScriptMode = false;
    int32_t m_testScriptLineTarget = 0;
    int32_t m_testScriptLinesRun = 0;
    std::optional<int32_t> m_historyCursor;
    std::unique_ptr<File> m_messageOutputFile;
    std::string m_autocompletionPrefix;
    int32_t m_shortestHiddenCommandLength = INT32_MAX;
    ServerCommandHandler m_serverCommandHandler;
    std::deque<PendingCommand> m_pendingCommands;
    float m_pauseTime = 0.0f;
    std::string m_lastScriptFolder;
    std::set<HistoryListener*> m_historyListeners;
    std::optional<Value> m_lastResult;
    VariableMap m_storedVariables;
    int32_t m_executingCommandCount = 0;
    Filename m_scriptFolder;
    bool m_allowScriptsOutsideScriptFolder = false;
};

// ---- Template definitions ----

template <class Handler>
RegisteredCommand Console::AddCommand(const char* name, Handler handler, int32_t firstHiddenArg) {
    using Params = typename detail::HandlerTraits<Handler>::Params;
    static_assert(sizeof(Invoker<Handler>) <= CommandHandler::STORAGE_SIZE,
                  "console handler too large: capture less (pointers rather than strings)");
    CommandData& data = m_commands.FindOrInsert(name);
    FinishRegistration(name, data, firstHiddenArg);
    data.m_handler = Invoker<Handler>{this, name, std::move(handler)};
    data.m_argInfos.clear();
    FillArgInfos<Params>(data, std::make_index_sequence<std::tuple_size_v<Params>>());
    return RegisteredCommand(*this, name);
}

template <class Tuple, size_t... I>
void Console::FillArgInfos(CommandData& data, std::index_sequence<I...>) {
    (data.m_argInfos.push_back(CommandArgInfo{
         detail::ArgTraits<typename detail::IsOptional<std::tuple_element_t<I, Tuple>>::Inner>::NAME,
         detail::IsOptional<std::tuple_element_t<I, Tuple>>::value}),
     ...);
}

template <class Handler>
void Console::InvokeHandler(const char* name, Handler& handler, const CommandArgs& args) {
    using Params = typename detail::HandlerTraits<Handler>::Params;
    Params values{};
    ArgDecodingErrors errors;
    std::apply([&](auto&... value) {
        size_t index = 0;
        (DecodeParam(args, index++, value, errors), ...);
    }, values);
    if (errors.empty()) {
        std::apply([&](auto&... value) { handler(value...); }, values);
    } else {
        ReportArgDecodingErrors(name, errors);
    }
    m_lastResult.reset();
}

template <class T>
void Console::DecodeParam(const CommandArgs& args, size_t index, T& out, ArgDecodingErrors& errors) {
    if constexpr (std::is_same_v<T, CommandArgs>) {
        out = args;
    } else if constexpr (detail::IsOptional<T>::value) {
        using Inner = typename detail::IsOptional<T>::Inner;
        if (index >= args.size()) {
            out.reset();
            return;
        }
        Inner value{};
        if (DecodeText(args[index], value)) {
            out = std::move(value);
        } else {
            errors.push_back(ArgDecodingError{detail::ArgTraits<Inner>::NAME, args[index], static_cast<int32_t>(index)});
        }
    } else {
        if (index >= args.size()) {
            errors.push_back(ArgDecodingError{detail::ArgTraits<T>::NAME, "<lt>null<gt>", static_cast<int32_t>(index)});
        } else if (!DecodeText(args[index], out)) {
            errors.push_back(ArgDecodingError{detail::ArgTraits<T>::NAME, args[index], static_cast<int32_t>(index)});
        }
    }
}

template <class T>
bool Console::DecodeText(StringView text, T& out) const {
    if (const Value* variable = FindStoredVariablePtr(text)) return detail::ValueToArg(*variable, out);
    return detail::ParseArg(text, out);
}

}  // namespace tvk::console
