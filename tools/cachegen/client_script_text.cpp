/*
 * Converts client scripts between three forms: readable text, ScriptRecord and file bytes. Parsing
 * goes line by line into a record that may still hold labels, which ResolveScriptLabels turns into
 * offsets later. Decoding finds the header from the end of the file, reads the switch tables, then
 * walks the code from the front up to the header. Printing takes a record with offsets and invents
 * labels for the targets inside the script. The printer and the parser have to agree on quoting,
 * default operands and table order, or text that is parsed again would give other bytes.
 */
#include "cachegen/client_script_text.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "quellclient/script/script_op.h"

namespace tvk::cachegen {

namespace {

struct Mnemonic {
    const char* name;
    uint16_t op;
};

// The macro list yields one entry for each named opcode, its name spelled as in the list; both
// lookups below lower the case before using it.
constexpr Mnemonic kMnemonics[] = {
#define TVK_SCRIPT_MNEMONIC(name, value) {#name, value},
    TVK_SCRIPT_NAMED_OPS(TVK_SCRIPT_MNEMONIC)
#undef TVK_SCRIPT_MNEMONIC
};

bool IsBranch(uint16_t op) { return (op >= 6 && op <= 10) || op == 31 || op == 32; }
constexpr uint16_t kString = 3;
constexpr uint16_t kSwitch = 60;

// Has to match the encoder's function of the same name: the decoder steps through the code by this
// width, so one opcode judged differently would shift everything read after it.
bool HasByteOperand(uint16_t op) { return op >= 100 || op == 21 || op == 38 || op == 39; }

std::string Lower(std::string s) {
    // tolower is undefined for negative values other than EOF, which a plain char can hold for
    // bytes from 0x80 up, hence the cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Base 0 takes the radix from the prefix: 0x10 is 16, 010 is 8 and 10 is ten. The whole token must
// be used up, and out is left alone on failure.
bool ParseInt(const std::string& token, int64_t lowest, int64_t highest, int32_t& out) {
    if (token.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(token.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || v < lowest || v > highest) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// The range spans signed and unsigned 32-bit values, so a number may be written either way:
// 4294967295 and -1 both store the bits of -1.
bool ParseInt32(const std::string& token, int32_t& out) { return ParseInt(token, INT32_MIN, UINT32_MAX, out); }

// The result stays on one line and is plain ASCII, because other bytes become \xHH; a carriage
// return, for one, turns into \x0D. Unquote reverses it, reading exactly two digits after \x, so a
// following character that looks like a hex digit is not swallowed.
std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (b < 0x20 || b >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof(hex), "\\x%02X", b);
            out += hex;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A quoted string starting at text[at]; at ends after the closing quote.
bool Unquote(const std::string& text, size_t& at, std::string& out, std::string& error) {
    if (at >= text.size() || text[at] != '"') {
        error = "a quoted string is expected";
        return false;
    }
    out.clear();
    for (++at; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"') {
            ++at;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last character leaves the loop and is reported as an unclosed string.
        if (++at >= text.size()) break;
        switch (text[at]) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'x': {
                int32_t v = 0;
                // Both digits must lie inside the text. The 0x prefix makes ParseInt read them as
                // hexadecimal, and a character that is no hex digit stops the number early and
                // fails it.
                if (at + 2 >= text.size() || !ParseInt("0x" + text.substr(at + 1, 2), 0, 255, v)) {
                    error = "\\x takes two hexadecimal digits";
                    return false;
                }
                out += static_cast<char>(v);
                at += 2;
                break;
            }
            // Covers \" and \\, and lets any other escaped character stand for itself.
            default: out += text[at]; break;
        }
    }
    error = "the string is not closed";
    return false;
}

// The line without its comment: a # outside a string.
std::string StripComment(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // Skipping the character after a backslash keeps \" from ending the string, as in Unquote;
        // otherwise a # later in the same string would cut the line short.
        if (quoted && line[i] == '\\') {
            ++i;
        } else if (line[i] == '"') {
            quoted = !quoted;
        } else if (!quoted && line[i] == '#') {
            return line.substr(0, i);
        }
    }
    return line;
}

std::vector<std::string> Tokens(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

// Splits at the first colon, so 5:-3 gives key 5 and value "-3". Both sides must be non-empty; the
// value is left as text because it may be a label or an offset.
bool ParseKeyed(const std::string& token, int32_t& key, std::string& value) {
    const size_t colon = token.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == token.size()) return false;
    value = token.substr(colon + 1);
    return ParseInt32(token.substr(0, colon), key);
}

bool ParseOpcode(const std::string& token, uint16_t& op) {
    int32_t number = 0;
    // Numbers are tried before names, which lets the text use opcodes that have no mnemonic.
    if (ParseInt(token, 0, 0xFFFF, number)) {
        op = static_cast<uint16_t>(number);
        return true;
    }
    const std::string lower = Lower(token);
    for (const Mnemonic& m : kMnemonics) {
        if (Lower(m.name) == lower) {
            op = m.op;
            return true;
        }
    }
    return false;
}

// One line that is an instruction, without its comment.
bool ParseInstruction(const std::string& line, ScriptInstruction& in, std::string& error) {
    // ParseLine has already turned away blank lines, so there is a first word to find here.
    size_t at = line.find_first_not_of(" \t");
    const size_t end = line.find_first_of(" \t", at);
    const std::string word = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!ParseOpcode(word, in.op)) {
        error = "\"" + word + "\" is no opcode";
        return false;
    }
    at = end == std::string::npos ? line.size() : line.find_first_not_of(" \t", end);
    // With only blanks after the opcode the search finds nothing; the end of the line then stands
    // for "no operand", and substr below stays in range.
    if (at == std::string::npos) at = line.size();
    // The string is read from the raw line and not from tokens, since splitting at blanks would
    // lose the spaces inside it.
    if (in.op == kString) {
        if (!Unquote(line, at, in.text, error)) return false;
        if (!Tokens(line.substr(at)).empty()) {
            error = "text after the string";
            return false;
        }
        return true;
    }
    const std::vector<std::string> operands = Tokens(line.substr(at));
    // The first operand decides the form: "switch 1:one 2:two" lists cases, and each further
    // operand must then be keyed too, while "switch 0" falls through and names an existing table
    // by index.
    if (in.op == kSwitch && !operands.empty() && operands[0].find(':') != std::string::npos) {
        for (const std::string& token : operands) {
            std::pair<int32_t, std::string> entry;
            if (!ParseKeyed(token, entry.first, entry.second)) {
                error = "\"" + token + "\" is no key:label case";
                return false;
            }
            in.cases.push_back(entry);
        }
        return true;
    }
    if (operands.size() > 1) {
        error = "one operand is expected";
        return false;
    }
    // A missing operand stays 0, which ScriptText relies on when it leaves out a zero byte
    // operand.
    if (operands.empty()) return true;
    const int64_t lowest = HasByteOperand(in.op) ? 0 : INT32_MIN;
    const int64_t highest = HasByteOperand(in.op) ? 255 : UINT32_MAX;
    if (ParseInt(operands[0], lowest, highest, in.operand)) return true;
    // A number has already been taken as an offset, so a branch label must begin with a letter or
    // an underscore. Whether the label exists is found out by ResolveScriptLabels.
    if (IsBranch(in.op) && (std::isalpha(static_cast<unsigned char>(operands[0][0])) || operands[0][0] == '_')) {
        in.target = operands[0];
        return true;
    }
    error = "\"" + operands[0] + "\" is no operand of this opcode";
    return false;
}

bool ParseLine(const std::string& raw, ScriptRecord& out, std::string& error) {
    const std::string line = StripComment(raw);
    const std::vector<std::string> tokens = Tokens(line);
    // Blank lines and lines holding only a comment add nothing to the record.
    if (tokens.empty()) return true;
    const std::string& first = tokens[0];
    auto counts = [&](uint16_t& ints, uint16_t& strings) {
        int32_t a = 0;
        int32_t b = 0;
        if (tokens.size() != 3 || !ParseInt(tokens[1], 0, 0xFFFF, a) || !ParseInt(tokens[2], 0, 0xFFFF, b)) {
            error = first + " takes an int and a string count";
            return false;
        }
        ints = static_cast<uint16_t>(a);
        strings = static_cast<uint16_t>(b);
        return true;
    };
    if (first == ".name") {
        // The name is taken from the line itself because it may contain blanks. Without a quote,
        // at points to the end and Unquote reports the missing string.
        size_t at = line.find('"');
        if (at == std::string::npos) at = line.size();
        return Unquote(line, at, out.name, error);
    }
    if (first == ".locals") return counts(out.intLocals, out.stringLocals);
    if (first == ".args") return counts(out.intArgs, out.stringArgs);
    if (first == ".count") {
        // Negative counts are refused because a negative declaredCount means that none was
        // declared.
        if (tokens.size() != 2 || !ParseInt(tokens[1], 0, INT32_MAX, out.declaredCount)) {
            error = ".count takes a count";
            return false;
        }
        return true;
    }
    if (first == ".table") {
        std::vector<std::pair<int32_t, int32_t>> table;
        for (size_t i = 1; i < tokens.size(); ++i) {
            int32_t key = 0;
            std::string offset;
            int32_t value = 0;
            if (!ParseKeyed(tokens[i], key, offset) || !ParseInt32(offset, value)) {
                error = "\"" + tokens[i] + "\" is no key:offset entry";
                return false;
            }
            table.emplace_back(key, value);
        }
        // A table's index is its place among the .table lines, so an empty table is stored as
        // well; dropping it would shift the indexes that switches use.
        out.switches.push_back(std::move(table));
        return true;
    }
    if (first[0] == '.') {
        error = "\"" + first + "\" is no directive";
        return false;
    }
    // Must come before ParseInstruction, which would take "loop:" for an unknown opcode. The label
    // is stored without its colon.
    if (tokens.size() == 1 && first.size() > 1 && first.back() == ':') {
        out.code.push_back(Label(first.substr(0, first.size() - 1)));
        return true;
    }
    ScriptInstruction in;
    if (!ParseInstruction(line, in, error)) return false;
    out.code.push_back(std::move(in));
    return true;
}

bool Need(const std::vector<uint8_t>& file, size_t at, size_t n, std::string& error) {
    // Subtracting after the first test cannot wrap below zero, whereas at + n could overflow.
    if (at <= file.size() && n <= file.size() - at) return true;
    error = "it ends inside its header or code";
    return false;
}

// Reads n bytes, at most four, high byte first: 01 2C gives 300. It checks no bounds, so callers
// make sure of the range beforehand.
uint32_t Get(const std::vector<uint8_t>& file, size_t at, size_t n) {
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | file[at + i];
    return v;
}

// A zero-terminated text from at, below limit; at ends after the 0.
bool GetText(const std::vector<uint8_t>& file, size_t& at, size_t limit, std::string& out, std::string& error) {
    out.clear();
    for (; at < limit; ++at) {
        if (file[at] == 0) {
            ++at;
            return true;
        }
        out += static_cast<char>(file[at]);
    }
    error = "a text runs into the header";
    return false;
}

}  // namespace

std::string ScriptMnemonic(uint16_t op) {
    for (const Mnemonic& m : kMnemonics)
        if (m.op == op) return Lower(m.name);
    return {};
}

bool ParseScriptText(const std::string& text, ScriptRecord& out, std::string& error) {
    out = ScriptRecord();
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!ParseLine(line, out, error)) {
            error = "line " + std::to_string(number) + ": " + error;
            return false;
        }
    }
    return true;
}

bool DecodeClientScriptFile(const std::vector<uint8_t>& file, ScriptRecord& out, std::string& error) {
    out = ScriptRecord();
    if (file.size() < 2) {
        error = "it is shorter than its switch block length";
        return false;
    }
    const size_t switchLength = Get(file, file.size() - 2, 2);
    // The 14 bytes are the count (4), the locals and arguments (4 times 2) and the length field
    // itself (2).
    if (switchLength + 14 > file.size()) {
        error = "its header would start before the file";
        return false;
    }
    // An empty, unnamed script takes 16 bytes with a block length of 1, so its header starts at 16
    // - 1 - 14 = 1, just after the name's zero.
    const size_t header = file.size() - switchLength - 14;
    const int32_t count = static_cast<int32_t>(Get(file, header, 4));
    out.intLocals = static_cast<uint16_t>(Get(file, header + 4, 2));
    out.stringLocals = static_cast<uint16_t>(Get(file, header + 6, 2));
    out.intArgs = static_cast<uint16_t>(Get(file, header + 8, 2));
    out.stringArgs = static_cast<uint16_t>(Get(file, header + 10, 2));
    size_t at = header + 12;
    const size_t tables = file[at++];
    for (size_t t = 0; t < tables; ++t) {
        if (!Need(file, at, 2, error)) return false;
        const size_t entries = Get(file, at, 2);
        at += 2;
        std::vector<std::pair<int32_t, int32_t>> table;
        for (size_t e = 0; e < entries; ++e) {
            if (!Need(file, at, 8, error)) return false;
            table.emplace_back(static_cast<int32_t>(Get(file, at, 4)), static_cast<int32_t>(Get(file, at + 4, 4)));
            at += 8;
        }
        out.switches.push_back(std::move(table));
    }
    at = 0;
    if (!GetText(file, at, header, out.name, error)) return false;
    // The code has no length of its own; it ends where the header starts, so each read is held
    // against header and not against the file's size.
    while (at < header) {
        if (!Need(file, at, 2, error) || at + 2 > header) {
            error = "an instruction runs into the header";
            return false;
        }
        ScriptInstruction in;
        in.op = static_cast<uint16_t>(Get(file, at, 2));
        at += 2;
        size_t width = 4;
        if (in.op == kString) {
            if (!GetText(file, at, header, in.text, error)) return false;
            width = 0;
        } else if (HasByteOperand(in.op)) {
            width = 1;
        }
        if (width > 0) {
            if (at + width > header) {
                error = "an operand runs into the header";
                return false;
            }
            // A one-byte operand is read unsigned, 0 to 255, the same range the parser accepts.
            in.operand = static_cast<int32_t>(Get(file, at, width));
            at += width;
        }
        out.code.push_back(std::move(in));
    }
    // Only a differing count is kept, so ordinary scripts print no .count line and odd ones still
    // encode to the same count.
    if (count != static_cast<int32_t>(out.code.size())) out.declaredCount = count;
    return true;
}

std::string ScriptText(const ScriptRecord& record) {
    const int64_t count = static_cast<int64_t>(record.code.size());
    // Every target inside the script (its end included) gets a label.
    std::set<int64_t> targets;
    for (int64_t pc = 0; pc < count; ++pc) {
        const ScriptInstruction& in = record.code[size_t(pc)];
        auto add = [&](int64_t offset) {
            // A branch at 4 with offset -3 leads to 4 + 1 - 3 = 2, labelled L2. The sum is made in
            // 64 bits because an offset near the 32-bit limits would overflow.
            const int64_t to = pc + 1 + offset;
            // Targets outside the script get no label, since no line could carry it; their offsets
            // are printed as numbers.
            if (to >= 0 && to <= count) targets.insert(to);
        };
        if (IsBranch(in.op)) add(in.operand);
        if (in.op == kSwitch && in.operand >= 0 && size_t(in.operand) < record.switches.size())
            for (const auto& [key, offset] : record.switches[size_t(in.operand)]) add(offset);
    }
    std::map<int64_t, std::string> labels;
    for (const int64_t t : targets) labels[t] = "L" + std::to_string(t);

    std::ostringstream out;
    out << ".name " << Quote(record.name) << "\n";
    out << ".locals " << record.intLocals << " " << record.stringLocals << "\n";
    out << ".args " << record.intArgs << " " << record.stringArgs << "\n";
    if (record.declaredCount >= 0) out << ".count " << record.declaredCount << "\n";
    for (const auto& table : record.switches) {
        out << ".table";
        for (const auto& [key, offset] : table) out << " " << key << ":" << offset;
        out << "\n";
    }
    // Runs one step past the last instruction to print a label that stands at the script's end.
    for (int64_t pc = 0; pc <= count; ++pc) {
        if (const auto label = labels.find(pc); label != labels.end()) out << label->second << ":\n";
        if (pc == count) break;
        const ScriptInstruction& in = record.code[size_t(pc)];
        const std::string name = ScriptMnemonic(in.op);
        out << "  " << (name.empty() ? std::to_string(in.op) : name);
        // Looked up for every opcode, but the result means something only for branches, which
        // alone print it.
        const auto target = labels.find(pc + 1 + int64_t(in.operand));
        if (in.op == kString) {
            out << " " << Quote(in.text);
        } else if (IsBranch(in.op) && target != labels.end()) {
            // The parser turns this label back into the same offset, as L2 marks instruction 2.
            out << " " << target->second;
        } else if (!HasByteOperand(in.op) || in.operand != 0) {
            // A zero byte operand is left out and comes back as the parser's default; four-byte
            // operands are printed even when zero.
            out << " " << in.operand;
        }
        if (in.op == kSwitch && in.operand >= 0 && size_t(in.operand) < record.switches.size()) {
            // The switch itself is printed with its table index, and its cases follow as a comment
            // for the reader. Parsing drops them and takes the entries from the .table lines,
            // which keeps table order and sharing intact.
            out << "  #";
            for (const auto& [key, offset] : record.switches[size_t(in.operand)]) {
                const auto to = labels.find(pc + 1 + int64_t(offset));
                out << " " << key << ":" << (to != labels.end() ? to->second : std::to_string(offset));
            }
        }
        out << "\n";
    }
    return out.str();
}

std::string DisassembleClientScript(const std::vector<uint8_t>& file) {
    ScriptRecord record;
    std::string error;
    if (!DecodeClientScriptFile(file, record, error))
        return "# not a whole client script of " + std::to_string(file.size()) + " bytes: " + error + "\n";
    return ScriptText(record);
}

}  // namespace tvk::cachegen
