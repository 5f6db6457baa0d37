#pragma once
// Whether a shared library is mapped into the test's process: for tests of
// libraries that are opened at their first use rather than with the program.
#include <link.h>

#include <cstring>

namespace tvk::test {

// True when a loaded library's file name begins with `name` ("libcurl.so").
inline bool IsLibraryLoaded(const char* name) {
    struct Search {
        const char* name;
        bool found;
    } search{name, false};
    dl_iterate_phdr(
        [](struct dl_phdr_info* info, size_t, void* data) {
            Search& s = *static_cast<Search*>(data);
            const char* path = info->dlpi_name != nullptr ? info->dlpi_name : "";
            const char* slash = std::strrchr(path, '/');
            const char* file = slash != nullptr ? slash + 1 : path;
            s.found = std::strncmp(file, s.name, std::strlen(s.name)) == 0;
            return s.found ? 1 : 0;
        },
        &search);
    return search.found;
}

}  // namespace tvk::test
