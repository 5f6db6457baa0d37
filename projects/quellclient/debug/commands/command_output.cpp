/*
 * Formats reports into game chat lines and turns typed argument views into strings, numbers and
 * paths under the tool folder, with ArgText making the terminated copy that the C functions need.
 */
#include "quellclient/debug/commands/command_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "quellclient/client/client.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "tvl/fixed_string.h"

namespace tvk::quellmark {

void ChatReport(Client& client, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 1023 characters.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    client.AddChat(99, "", text);
}

std::string ArgText(StringView text) { return std::string(text.data(), text.size()); }

int32_t DecimalOrZero(StringView text) {
    // Reading stops at the first non-digit: "12abc" gives 12.
    return static_cast<int32_t>(std::strtol(ArgText(text).c_str(), nullptr, 10));
}

Filename ToolFolder() { return VovoVodur3Cache::GetRootStorage() / "tools"; }

Filename ToolPath(StringView typed) {
    const fixed_string<260> name = Filename::SanitiseFileName(fixed_string<260>(ArgText(typed).c_str()));
    // ".." alone (or "."), once sanitised, still names a folder above.
    const std::string safe = name.c_str();
    // An empty name or "..." becomes "-", while ".a" passes.
    if (safe.empty() || safe.find_first_not_of('.') == std::string::npos) return ToolFolder() / "-";
    return ToolFolder() / safe;
}

}  // namespace tvk::quellmark
