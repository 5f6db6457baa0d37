// Commands 4100 to 4199: building and examining the texts interface
// scripts show. Strings are UTF-8; a character is one sequence of up to
// three bytes. Case changes go through code page 1252, dates through the
// game calendar (day 0 is 27 February 2002) in the local time zone.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "constants/constants.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/torvik3/core/utils/string_tools.h"
#include "quellmark/torvik3/core/utils/cp1252_tools.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/vd2lib/util/player_model.h"
#include "tvl/string/text_conversion.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;
using core::stringtools::general::CP1252Tools;

// Days from the Unix epoch, 1 January 1970, to the calendar's day 0. Day 0 therefore becomes 11745
// * 86400 = 1014768000 seconds.
constexpr int64_t CALENDAR_EPOCH_DAYS = 11745;
constexpr int64_t SECONDS_PER_DAY = 86400;

// The byte after the character that starts at pos; never past the text.
size_t NextCharacter(const std::string& s, size_t pos) {
    // A position at or past the end stays at the end, so callers can step on without testing
    // first.
    if (pos >= s.size()) return s.size();
    int p = static_cast<int>(pos);
    stringtools::GetUTF8NextChar(s.c_str(), p, static_cast<int>(s.size()));
    // Moves on by at least one byte even if the decoder leaves p where it was. The loops that walk
    // a text with this function rely on that to finish.
    return std::max(static_cast<size_t>(p), pos + 1);
}

// Counts by stepping from one character start to the next: "a€" is four bytes long but counts as
// 2. An empty text gives 0.
size_t CountCharacters(const std::string& s) {
    size_t n = 0;
    for (size_t pos = 0; pos < s.size(); pos = NextCharacter(s, pos)) ++n;
    return n;
}

// The byte where character `count` starts, stopping at the end of the text.
size_t SkipCharacters(const std::string& s, size_t pos, int32_t count) {
    // A count of zero or less never enters the loop and gives back pos unchanged.
    for (int32_t i = 0; i < count && pos < s.size(); ++i) pos = NextCharacter(s, pos);
    return pos;
}

// In code page 1252 a character is a single byte, so case can be changed byte by byte in place.
// The result is then built anew as UTF-8 and may differ from the input in byte length.
std::string ChangeCase(const std::string& s, bool upper) {
    std::string page = stringtools::UTF8ToCP1252(s);
    for (char& c : page) {
        // A plain char may be signed, and then the byte 0xE9 would widen to -23 instead of 233.
        const uint8_t b = static_cast<uint8_t>(c);
        c = static_cast<char>(upper ? CP1252Tools::ToUpper(b) : CP1252Tools::ToLower(b));
    }
    std::string out;
    stringtools::AppendCP1252AsUTF8(out, page.data(), page.size());
    return out;
}

std::string FormatCalendarDay(int32_t day, bool portuguese) {
    // The sum and product are done in 64 bits because 32 are not enough: day 20000 gives 31745 *
    // 86400 = 2742768000, past the largest int32_t.
    const std::time_t when = static_cast<std::time_t>((int64_t(day) + CALENDAR_EPOCH_DAYS) * SECONDS_PER_DAY);
    std::tm local {};
    // localtime_r gives null when the date cannot be held in a tm, and the script then gets an
    // empty text.
    if (localtime_r(&when, &local) == nullptr) return {};
    char text[256];
    // With the C locale, 27 February 2002 comes out as "27-Feb-2002", or as "27/02/02" for
    // Portuguese. The returned length excludes the terminator and is 0 if the text did not fit, so
    // the string below is built from it directly.
    const size_t n = std::strftime(text, sizeof(text), portuguese ? "%d/%m/%y" : "%d-%b-%Y", &local);
    return std::string(text, n);
}

// Drops everything from a '<' up to the next '>', both included: "<b>Hi</b>" gives "Hi". A '<'
// that is never closed drops the rest of the text, and a lone '>' is dropped too. Going byte by
// byte cannot split a character, since these two byte values do not occur inside a longer UTF-8
// sequence.
std::string StripTags(const std::string& s) {
    std::string out;
    bool copying = true;
    for (const char c : s) {
        if (c == '<')
            copying = false;
        else if (c == '>')
            copying = true;
        else if (copying)
            out += c;
    }
    return out;
}

int32_t FindCharacter(const std::string& s, int32_t c) {
    // The low 16 bits of the script's number are compared, matching the 16-bit characters the
    // decoder returns.
    const char16_t wanted = static_cast<char16_t>(c & 0xFFFF);
    for (size_t pos = 0; pos < s.size();) {
        int p = static_cast<int>(pos);
        const char16_t found = stringtools::GetUTF8NextChar16(s.c_str(), p, static_cast<int>(s.size()));
        if (found == wanted) return static_cast<int32_t>(pos);
        // The same guard as in NextCharacter: at least one byte forward, so the search ends.
        pos = std::max(static_cast<size_t>(p), pos + 1);
    }
    return -1;
}

// A negative start counts as 0 and a start beyond the text finds nothing. A start equal to the
// text's size is let through, where an empty t is still found.
int32_t FindText(const std::string& s, const std::string& t, int32_t from) {
    if (from < 0) from = 0;
    if (static_cast<size_t>(from) > s.size()) return -1;
    const size_t at = s.find(t, static_cast<size_t>(from));
    if (at == std::string::npos) return -1;
    int32_t count = 0;
    // find gives a byte offset, and this loop turns it into a count of characters: for "b" in "é
    // b" the offset is 3, but two characters stand before it, so the result is 2.
    for (size_t pos = 0; pos < at; pos = NextCharacter(s, pos)) ++count;
    return count;
}

bool IsPrintable(int32_t value) {
    // The upper 16 bits are ignored, here and in the digit and letter tests. Codes 127 to 159 fall
    // between the two ranges and are not printable; past 255 just the five codes listed count.
    const int32_t c = value & 0xFFFF;
    return (c >= 32 && c <= 126) || (c >= 160 && c <= 255) || c == 338 || c == 339 || c == 376 || c == 8212 ||
           c == 8364;
}

bool IsDigit(int32_t value) {
    const int32_t c = value & 0xFFFF;
    return c >= '0' && c <= '9';
}

bool IsLetter(int32_t value) {
    // Clearing bit 0x20 folds lower case onto upper case, so one range test does for both: 'a' is
    // 97 and becomes 65, 'A'. Accented letters fail, as they stay outside A to Z.
    const int32_t c = (value & 0xFFFF) & ~0x20;
    return c >= 'A' && c <= 'Z';
}

// string::compare promises a sign but no fixed size, so the result is narrowed to -1, 0 or 1 for
// scripts. Bytes are compared as unsigned values, which makes the order case-sensitive: "B" comes
// before "a".
int32_t Compare(const std::string& a, const std::string& b) {
    const int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

}  // namespace

// Each case takes its operands first, last pushed first popped, and stops before pushing a result
// if a pop failed. Commands with the same operands share a case and part ways at the push.
int32_t ScriptRunnerImpl::ExecuteCommand4100To4199(ScriptOp op, const ClientScript&, bool) {
    const int32_t number = static_cast<int32_t>(op);
    // Numbers past the last command are turned away before a pop, so the stack is left as it was.
    if (number > 4123) return UNKNOWN;
    if (number == 4100) {
        const int32_t n = PopInt();
        std::string s = PopString();
        if (m_errorCapture.IsRaised()) return STOPPED;
        PushString(s + std::to_string(n));
        return DONE;
    }
    // Null without a host or a local player. The two commands that choose a text by player, 4105
    // and 4123, each have a choice for that case.
    const vd2lib::PlayerModel* model = m_host != nullptr ? m_host->GetLocalPlayerModel() : nullptr;
    using core::stringtools::general::StringTools;
    switch (number) {
        case 4101:
        case 4107: {
            // The second text was pushed last and so comes off first; a + b and Compare(a, b)
            // restore the script's order.
            const std::string b = PopString();
            const std::string a = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (number == 4101)
                PushString(a + b);
            else
                PushInt(Compare(a, b));
            return DONE;
        }
        case 4102: {
            const int32_t n = PopInt();
            const std::string s = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            PushString(s + StringTools::FromInt(n, true));
            return DONE;
        }
        case 4103:
        case 4111:
        case 4117:
        case 4119:
        case 4122: {
            const std::string s = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // 4122 changes to upper case and 4103 to lower case.
            if (number == 4103 || number == 4122)
                PushString(ChangeCase(s, number == 4122));
            else if (number == 4111)
                PushString(jstring::PixfontGeneric::Escape(s));
            else if (number == 4117)
                PushInt(static_cast<int32_t>(CountCharacters(s)));
            else
                PushString(StripTags(s));
            return DONE;
        }
        case 4104: {
            const int32_t day = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            Client* client = m_host != nullptr ? m_host->GetClient() : nullptr;
            // The language is compared by address, so this holds for the shared PT object itself.
            // Without a client the day is written in the form with the month's name.
            const bool portuguese = client != nullptr && client->GetSettings().GetLanguage() == &Language::PT;
            PushString(FormatCalendarDay(day, portuguese));
            return DONE;
        }
        case 4105: {
            std::string b = PopString();
            std::string a = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The first text is chosen for body type 0 and also when there is no model; any other
            // body type gets the second.
            PushString(model == nullptr || model->GetBodytype() == 0 ? std::move(a) : std::move(b));
            return DONE;
        }
        case 4106: {
            const int32_t n = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            PushString(std::to_string(n));
            return DONE;
        }
        case 4108:
        case 4109: {
            // All three operands are taken before the font is looked up, so the path without a
            // font leaves the stack just as the measuring path does: operands gone, one number
            // pushed.
            const int32_t fontId = PopInt();
            const int32_t width = PopInt();
            const std::string s = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            const jstring::PixfontGeneric* font = m_host != nullptr ? m_host->GetFont(fontId) : nullptr;
            if (font == nullptr) {
                // A font that cannot be had measures nothing; the script goes on.
                LOG_WARN("No font for font group %d", fontId);
                PushInt(0);
                return DONE;
            }
            // 4108 pushes a number of lines and 4109 a width, both from the same text and width
            // limit.
            PushInt(number == 4108 ? font->PredictLinesMultiline(s, width) : font->PredictWidthMultiline(s, width));
            return DONE;
        }
        case 4110: {
            const int32_t c = PopInt();
            std::string b = PopString();
            std::string a = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The value 1 alone selects the first text; 0, 2 or -1 select the second.
            PushString(c == 1 ? std::move(a) : std::move(b));
            return DONE;
        }
        case 4112: {
            const int32_t c = PopInt();
            std::string s = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // A value cut to 16 bits needs at most three bytes in UTF-8, so four are enough. The
            // length appended comes from the end pointer and not from a terminator.
            char bytes[4] = {};
            const char* end = stringtools::CodepointToUTF8(static_cast<uint32_t>(c & 0xFFFF), bytes);
            s.append(bytes, static_cast<size_t>(end - bytes));
            PushString(std::move(s));
            return DONE;
        }
        case 4113:
        case 4114:
        case 4115:
        case 4116: {
            const int32_t c = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The number is one of the four in this case group, so one test below applies. 4114
            // accepts what 4115 and 4116 accept between them.
            bool yes = false;
            if (number == 4113) yes = IsPrintable(c);
            if (number == 4114) yes = IsDigit(c) || IsLetter(c);
            if (number == 4115) yes = IsLetter(c);
            if (number == 4116) yes = IsDigit(c);
            PushInt(yes ? 1 : 0);
            return DONE;
        }
        case 4118: {
            const int32_t end = PopInt();
            const int32_t start = PopInt();
            const std::string s = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Positions past the end stop at the end of the text.
            const size_t first = SkipCharacters(s, 0, start);
            // Goes on from first instead of from the start of the text, so end - start characters
            // are stepped over. For "héllo" with 1 and 3, first is byte 1 and last is byte 4,
            // because 'é' takes two bytes, and the result is "él".
            const size_t last = SkipCharacters(s, first, end - start);
            // An end at or before the start gives an empty text.
            PushString(end > start ? s.substr(first, last - first) : std::string());
            return DONE;
        }
        case 4120: {
            const int32_t c = PopInt();
            const std::string s = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            PushInt(FindCharacter(s, c));
            return DONE;
        }
        case 4121: {
            // The start position lies on top, then the text to look for, then the text to search.
            const int32_t from = PopInt();
            const std::string t = PopString();
            const std::string s = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            PushInt(FindText(s, t, from));
            return DONE;
        }
        case 4123: {
            std::string c = PopString();
            std::string b = PopString();
            std::string a = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // No model gives -1, which takes the last branch like any value other than 0 and 1, so
            // the third text is the fallback.
            const int32_t pronoun = model != nullptr ? model->GetPronoun() : -1;
            PushString(pronoun == 0 ? std::move(a) : pronoun == 1 ? std::move(b) : std::move(c));
            return DONE;
        }
        default: return UNKNOWN;
    }
}

}  // namespace tvk::quellmark
