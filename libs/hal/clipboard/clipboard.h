#pragma once
// The system clipboard, as UTF-8 text. Goes through the window system, so the
// video layer must be up (the graphics frame starts it) and calls belong on
// the thread that runs it.
#include <string>

namespace tvk {

class Clipboard {
public:
    // The clipboard's text; out is untouched when it holds none. Always true.
    static bool GetText(std::string& out);
    // Replaces the clipboard's contents with text up to its terminating 0;
    // the length is not used. True when the system took it.
    static bool SetText(const char* text, int length);
};

}  // namespace tvk
