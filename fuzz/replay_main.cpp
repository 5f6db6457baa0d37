// Runs one fuzz target's entry point over input files, without libFuzzer: the
// ordinary build replays every committed corpus file as a test with it.
//
//   fuzz_replay <target> <file>...
//   fuzz_replay --list
#include "fuzz_registry.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace tvk::fuzz {
namespace {

struct Target {
    const char* m_name;
    EntryPoint m_entry;
};

// A function-local table: targets register from their files' static
// initialisers, in no fixed order relative to this file's.
std::vector<Target>& Targets() {
    static std::vector<Target> s_targets;
    return s_targets;
}

const char*& DuplicateName() {
    static const char* s_duplicate = nullptr;
    return s_duplicate;
}

EntryPoint Find(const char* name) {
    for (const Target& target : Targets()) {
        if (std::strcmp(target.m_name, name) == 0) {
            return target.m_entry;
        }
    }
    return nullptr;
}

} // namespace

bool RegisterTarget(const char* name, EntryPoint entry) {
    if (Find(name) != nullptr) {
        DuplicateName() = name;
        return false;
    }
    Targets().push_back({name, entry});
    return true;
}

} // namespace tvk::fuzz

int main(int argc, char** argv) {
    using namespace tvk::fuzz;
    if (DuplicateName() != nullptr) {
        std::fprintf(stderr, "two fuzz targets are named %s\n", DuplicateName());
        return 2;
    }
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const auto& target : Targets()) {
            std::printf("%s\n", target.m_name);
        }
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <target> <file>... | --list\n", argv[0]);
        return 2;
    }
    EntryPoint entry = Find(argv[1]);
    if (entry == nullptr) {
        std::fprintf(stderr, "no fuzz target is named %s\n", argv[1]);
        return 2;
    }
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        std::FILE* file = std::fopen(argv[i], "rb");
        if (file == nullptr) {
            std::fprintf(stderr, "cannot open %s\n", argv[i]);
            ++failures;
            continue;
        }
        std::vector<uint8_t> bytes;
        uint8_t buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
        std::fclose(file);
        // Named first, so that a crash shows which input it was.
        std::fprintf(stderr, "replaying %s (%zu bytes)\n", argv[i], bytes.size());
        // An empty vector's data() may be null; libFuzzer never passes null.
        static const uint8_t kNothing = 0;
        entry(bytes.empty() ? &kNothing : bytes.data(), bytes.size());
    }
    return failures == 0 ? 0 : 1;
}
