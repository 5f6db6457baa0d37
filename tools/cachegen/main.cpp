// cachegen <description.json> <out-folder>: builds the fixture cache that the
// description lists (see fixture_source.h) into out-folder/served and
// out-folder/cache. On a fault in the description it prints the entry at
// fault, writes nothing and exits with 1.
#include <cstdio>
#include <string>

#include "cachegen/fixture_builder.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: cachegen <description.json> <out-folder>\n");
        return 2;
    }
    std::string error;
    if (!tvk::cachegen::BuildFixtureFromFile(argv[1], argv[2], error)) {
        std::fprintf(stderr, "cachegen: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
