// The Quellmark client. Until the client core exists it starts the foundation
// it has and exits cleanly.
#include "hal/system/callstack/callstack.h"

int main(int /*argc*/, char** /*argv*/) {
    // First thing: stack listings print the entry point module-relative.
    tvk::callstack::g_mainPtr = reinterpret_cast<void*>(&main);
    return 0;
}
