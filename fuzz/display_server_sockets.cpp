// The kernel's table of local sockets, line by line, as the display's check
// reads it, and the display name (DISPLAY) the server's socket path comes
// from: a line parsed names its socket within the line, and a path made is
// the local server's socket in the usual folder.
#include "fuzz_registry.h"
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "hal/window/display_server_sockets.h"

TVK_FUZZ_TARGET(display_server_sockets) {
    const char* text = reinterpret_cast<const char*>(data);
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i < size && text[i] != '\n') continue;
        tvk::display_server::SocketEntry entry;
        if (tvk::display_server::ParseSocketLine(text + start, i - start, entry) && entry.name != nullptr) {
            FUZZ_CHECK(entry.name > text + start && entry.name + entry.nameLength == text + i);
            FUZZ_CHECK(entry.nameLength > 0);
        }
        start = i + 1;
    }
    // The whole input as a display name.
    const std::string display(text, size);
    char path[108];
    if (tvk::display_server::SocketPathOf(display.c_str(), path, sizeof path)) {
        FUZZ_CHECK(std::strncmp(path, "/tmp/.X11-unix/X", 16) == 0);
        FUZZ_CHECK(path[16] >= '0' && path[16] <= '9');
        for (const char* c = path + 16; *c != '\0'; ++c) FUZZ_CHECK(*c >= '0' && *c <= '9');
    }
    return 0;
}
