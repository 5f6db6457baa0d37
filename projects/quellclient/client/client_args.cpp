/*
 * Turns the raw command line into settings in two passes. AssembleClientArgs sorts the words into
 * one list for the graphics frame and one for the client, whose first seven entries start as
 * defaults and are overwritten by position or by key. ParseClientArgs then checks the client list
 * and fills a ClientArgs, which HasConfigSource judges last. The passes depend on each other's
 * layout: indexes 0 to 6 must be the positional settings, and whatever follows must be an option,
 * its value or a deep link.
 */
#include "quellclient/client/client_args.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>

#include "logger/logger.h"
#include "quellmark/clientlib/error/secret_mask.h"

namespace tvk::quellmark {

namespace {

// Compared with case, unlike the position keys. An option left out of this list would stay among
// the ordinary arguments, where it and its value could fill positional slots.
const char* const FRAME_OPTIONS[] = {"-rental",     "-server",   "-port",        "-httpport",      "-pack",
                                     "-clienttoken", "-toolserver", "-toolport", "-automate_ip", "-automate_port",
                                     "-debugger",   "-maxframes"};
// The index of a key is the index of the slot it sets in AssembledArgs::client, so the order has
// to match the defaults there and the checks in ParseClientArgs: "worldid" is 0, "modegame" is 6.
const char* const POSITION_KEYS[] = {"worldid", "modewhere", "contentmode", "mem", "members", "lang", "modegame"};
// Must stay equal to the number of keys above and of defaults in AssembleClientArgs, as both are
// indexed up to it.
constexpr size_t POSITIONS = 7;

bool EqualsNoCase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A whole base-10 int, nothing before or after it.
bool ParseInt(const std::string& text, int32_t& out) {
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number. The range test further on matters where long is wider than
    // 32 bits.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int32_t>(value);
    return true;
}

// "x,y,width,height": x and y not negative, width and height above 0.
bool ParseFrame(const std::string& value, int32_t& width, int32_t& height) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Empty pieces are kept, so "0,0,,600" gives four parts and fails on the third in ParseInt,
    // while an empty value gives one part and fails the count.
    for (;;) {
        const size_t comma = value.find(',', start);
        parts.push_back(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    int32_t numbers[4];
    if (parts.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i) {
        if (!ParseInt(parts[i], numbers[i])) return false;
    }
    if (numbers[0] < 0 || numbers[1] < 0 || numbers[2] <= 0 || numbers[3] <= 0) return false;
    // Written only once all four numbers have passed, so a bad value leaves the caller's size
    // alone. x and y are checked but not handed back: "0,0,800,600" gives 800 and 600.
    width = numbers[2];
    height = numbers[3];
    return true;
}

// The two arrays are paired by index. The result points at one of the shared ModeWhere objects,
// which is why HasConfigSource can compare by address; an unknown name gives nullptr.
const ModeWhere* EnvironmentByName(const std::string& name) {
    const ModeWhere* const environments[] = {&ModeWhere::LIVE,  &ModeWhere::WTRC,  &ModeWhere::WTQA,
                                             &ModeWhere::WTWIP, &ModeWhere::LOCAL, &ModeWhere::WTI};
    const char* const names[] = {"live", "wtrc", "wtqa", "wtwip", "local", "wti"};
    for (size_t i = 0; i < std::size(names); ++i) {
        if (EqualsNoCase(name, names[i])) return environments[i];
    }
    return nullptr;
}

}  // namespace

bool IsFrameOption(const std::string& name) {
    for (const char* option : FRAME_OPTIONS) {
        if (name == option) return true;
    }
    return false;
}

AssembledArgs AssembleClientArgs(const std::vector<std::string>& commandLine) {
    AssembledArgs out;
    out.client = {"1", "live", "live", "highmem", "members", "english", "quellmark"};
    out.frame.push_back(commandLine.empty() ? std::string() : commandLine[0]);

    // The frame's options go to the frame wherever they stand.
    std::vector<std::string> rest;
    for (size_t i = 1; i < commandLine.size(); ++i) {
        // A frame option takes the next word as its value, whatever that looks like. As the last
        // word it has no value and is kept as an ordinary argument, so the frame's name/value
        // pairs stay whole.
        if (IsFrameOption(commandLine[i]) && i + 1 < commandLine.size()) {
            out.frame.push_back(commandLine[i]);
            out.frame.push_back(commandLine[i + 1]);
            ++i;
        } else {
            rest.push_back(commandLine[i]);
        }
    }
    out.frame.insert(out.frame.end(), rest.begin(), rest.end());

    // With "android" as the first ordinary argument the rest is read as key and value pairs in any
    // order: "worldid 5" sets slot 0 to "5". Slots not named keep their defaults.
    if (!rest.empty() && EqualsNoCase(rest[0], "android")) {
        for (size_t i = 1; i < rest.size(); ++i) {
            const std::string& key = rest[i];
            // A link stands alone, so it is taken before the pair reading, which would swallow the
            // next key as its value.
            if (StartsWith(key, DEEP_LINK_PREFIX)) {
                out.client.push_back(key);
                continue;
            }
            if (i + 1 >= rest.size()) break;
            const std::string& value = rest[++i];
            bool positional = false;
            for (size_t p = 0; p < POSITIONS; ++p) {
                if (EqualsNoCase(key, POSITION_KEYS[p])) {
                    out.client[p] = value;
                    positional = true;
                }
            }
            // An unknown key is appended together with its value, which lets "--" options reach
            // ParseClientArgs in this form too.
            if (!positional) {
                out.client.push_back(key);
                out.client.push_back(value);
            }
        }
        return out;
    }

    size_t position = 0;
    bool appending = false;
    for (const std::string& arg : rest) {
        // Ends the reading: this word and those after it do not reach the client list, though they
        // are already in the frame's.
        if (EqualsNoCase(arg, "-NSDocumentRevisionsDebugMode")) break;
        // Once set, this stays set, so that an option's value is not mistaken for a position. For
        // "5 --frame 0,0,800,600" only slot 0 changes, and the last two words are appended.
        appending = appending || StartsWith(arg, "torvik-jav") || StartsWith(arg, "--");
        if (!appending && position < POSITIONS) {
            out.client[position++] = arg;
        } else {
            // An eighth positional has no slot: it is appended, so that the
            // argument check reports it instead of dropping it unseen.
            out.client.push_back(arg);
        }
    }
    return out;
}

std::string ArgsForLog(const std::vector<std::string>& args) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        // Looks back one word: the option's name has been written already, and its value is left
        // out entirely rather than masked.
        if (i > 0 && StartsWith(args[i - 1], "-") && IsSecretName(args[i - 1])) continue;
        out += " \"";
        out += MaskSecrets(args[i]);
        out += "\"";
    }
    return out;
}

// Fields of out are written as the checks pass, so after false it can hold a mixture and should
// not be used.
bool ParseClientArgs(const std::vector<std::string>& args, bool mobileClientType, ClientArgs& out) {
    if (args.size() < POSITIONS) return false;
    out.worldId = static_cast<int32_t>(std::strtol(args[0].c_str(), nullptr, 10));
    out.modeWhere = EnvironmentByName(args[1]);
    if (out.modeWhere == nullptr) return false;
    out.contentMode = constants::ContentModeGetByString(args[2]);
    if (out.contentMode == constants::CONTENT_MODE_ERROR) return false;
    if (args[3] == "lowmem") {
        out.lowMem = true;
    } else if (args[3] == "highmem") {
        out.lowMem = false;
    } else {
        return false;
    }
    if (args[4] == "free") {
        out.members = false;
    } else if (args[4] == "members") {
        out.members = true;
    } else {
        return false;
    }
    // Position 5, the language, is read but the client is English.
    if (args[6] != "quellmark") return false;
    // Reset here so that a reused out carries no options over from an earlier parse.
    out.gameHostGiven = false;
    out.gameHost = "127.0.0.1";
    out.configUri.clear();
    out.frameWidth = mobileClientType ? 894 : 765;
    out.frameHeight = 503;

    for (size_t i = POSITIONS; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (StartsWith(arg, DEEP_LINK_PREFIX)) {
            // The link's prefix is replaced by the http scheme. A link and "--configURI" set the
            // same field, so the later one wins.
            out.configUri = "http://" + arg.substr(std::char_traits<char>::length(DEEP_LINK_PREFIX));
            continue;
        }
        const bool gameAddress = EqualsNoCase(arg, "--gameaddress");
        const bool frame = EqualsNoCase(arg, "--frame");
        const bool configUri = EqualsNoCase(arg, "--configURI");
        if (!gameAddress && !frame && !configUri) {
            LOG_ERROR("Argument, %s, is not expected", MaskSecrets(arg).c_str());
            return false;
        }
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            LOG_ERROR("Expected a value after %s", arg.c_str());
            return false;
        }
        const std::string& value = args[++i];
        // A value that looks like an option means the real value was forgotten; taking it would
        // hide the mistake and lose that option.
        if (StartsWith(value, "--")) {
            LOG_ERROR("%s is not expected following %s", value.c_str(), arg.c_str());
            return false;
        }
        if (gameAddress) {
            out.gameHost = value;
            out.gameHostGiven = true;
        } else if (frame) {
            if (!ParseFrame(value, out.frameWidth, out.frameHeight)) return false;
        } else {
            out.configUri = value;
        }
    }
    return true;
}

bool HasConfigSource(const ClientArgs& args) {
    // The host is judged by its text and not by gameHostGiven, so naming the default host
    // explicitly does not count as a source.
    if (args.modeWhere == &ModeWhere::LIVE || args.modeWhere == &ModeWhere::LOCAL || !args.configUri.empty() ||
        args.gameHost != "127.0.0.1") {
        return true;
    }
    LOG_ERROR("No suitable URL for downloading the JavConfig");
    return false;
}

bool IsUsableCommandLine(const std::vector<std::string>& commandLine, bool mobileClientType) {
    ClientArgs parsed;
    return ParseClientArgs(AssembleClientArgs(commandLine).client, mobileClientType, parsed) &&
           HasConfigSource(parsed);
}

}  // namespace tvk::quellmark
