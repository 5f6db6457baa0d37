// Sanitizer builds only: a library the process opened stays mapped until
// the process ends. The leak check runs at exit and names each leaked
// block by the stack its allocation had; a frame in a library closed by
// then (the GL driver that SDL's GL unload closes) has no name, and the
// fast unwinder stops at such a frame, so no suppression of the outside
// library that made the block can match. Kept open, every frame keeps its
// library's name. Closing a library frees nothing this project relies on.
#include <dlfcn.h>

extern "C" int dlclose(void* handle) noexcept {
    return handle != nullptr ? 0 : -1;
}
