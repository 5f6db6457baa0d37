#pragma once
// Entry points of a shared library opened at its first use with dlopen,
// rather than linked with the program.
#include <dlfcn.h>

#include "logger/logger.h"

namespace tvk::sharedlibrary {

// Sets `out` to the library's `symbol`; false, logged with the library's
// name, when it has none.
template <class F>
bool Find(void* handle, const char* library, const char* symbol, F& out) {
    out = reinterpret_cast<F>(dlsym(handle, symbol));
    if (out == nullptr) LOG_WARN("%s has no %s", library, symbol);
    return out != nullptr;
}

}  // namespace tvk::sharedlibrary
