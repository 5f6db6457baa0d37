#pragma once
// Test support for the fuzz targets that read files: one folder for the
// whole run, in memory where there is a tmpfs, emptied and removed at exit,
// and the writing of an input's bytes into a file there.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace tvk::fuzz {

// The run's folder, named after the tag; its name outlives every static, so
// the exit handler may read it.
inline const std::string& RunFolder(const char* tag) {
    static const std::string* folder = [tag] {
        std::string pattern = std::string("/dev/shm/tvk_fuzz_") + tag + "_XXXXXX";
        std::string fallback = std::string("/tmp/tvk_fuzz_") + tag + "_XXXXXX";
        const char* made = mkdtemp(pattern.data());
        if (made == nullptr) made = mkdtemp(fallback.data());
        auto* path = new std::string(made != nullptr ? made : "/tmp");
        if (made != nullptr) {
            std::atexit([] {
                const std::string& dir = *folder;
                if (DIR* d = opendir(dir.c_str())) {
                    while (const dirent* entry = readdir(d))
                        if (entry->d_name[0] != '.') unlink((dir + "/" + entry->d_name).c_str());
                    closedir(d);
                }
                rmdir(dir.c_str());
            });
        }
        return path;
    }();
    return *folder;
}

inline bool WriteAll(const std::string& path, std::string_view bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace tvk::fuzz
