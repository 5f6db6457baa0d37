#pragma once
// The client's command line: the seven positional settings (world,
// environment, content, memory, membership, language, game), the "--"
// options and "torvik-jav://" deep links that follow them, and the frame's
// own single-dash options ("-server", "-maxframes", ...), which are set aside
// for the graphics frame wherever they appear.
#include <string>
#include <vector>

#include "constants/constants.h"
#include "quellmark/vd2lib/constants/content_mode.h"

namespace tvk::quellmark {

inline constexpr const char* DEEP_LINK_PREFIX = "torvik-jav://";
inline constexpr const char* CLIENT_TOKEN_OPTION = "-clienttoken";

struct AssembledArgs {
    // The seven positions, then the appended options and links.
    std::vector<std::string> client;
    // The whole command line for the graphics frame: the program name, the
    // frame options with their values, then the other arguments. The frame
    // reads its options as strict name/value pairs from the front, and
    // tells from the list's length whether the program was started alone.
    std::vector<std::string> frame;
};

// What the client reads from its arguments.
struct ClientArgs {
    int32_t worldId = 1;
    const ModeWhere* modeWhere = &ModeWhere::LIVE;
    constants::ContentMode contentMode = constants::CONTENT_MODE_ERROR;
    bool lowMem = false;
    bool members = false;
    bool gameHostGiven = false;
    std::string gameHost = "127.0.0.1";
    std::string configUri;
    int32_t frameWidth = 765;
    int32_t frameHeight = 503;
};

// Whether name is an option of the graphics frame (one value follows it).
bool IsFrameOption(const std::string& name);
// commandLine holds the program name first.
AssembledArgs AssembleClientArgs(const std::vector<std::string>& commandLine);
// Every argument in double quotes after a space. What could be a secret is
// not written out: the value after "-clienttoken" or any other option that
// names a credential, and the query or fragment of an address.
std::string ArgsForLog(const std::vector<std::string>& args);
// False, with the reason logged at ERROR where there is one, when the
// arguments are not acceptable (the caller shows the usage text).
bool ParseClientArgs(const std::vector<std::string>& args, bool mobileClientType, ClientArgs& out);
// Whether the arguments name a place to fetch the configuration document
// from (the live environment and a local one need none); false logged at
// ERROR (the caller shows the usage text).
bool HasConfigSource(const ClientArgs& args);
// Whether the client can start with this command line (the program name
// first): its arguments parse and name a configuration source.
bool IsUsableCommandLine(const std::vector<std::string>& commandLine, bool mobileClientType);

}  // namespace tvk::quellmark
