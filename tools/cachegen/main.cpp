// cachegen <description.json> <out-folder>: builds the fixture cache that the
// description lists (see fixture_source.h) into out-folder/served and
// out-folder/cache. On a fault in the description it prints the entry at
// fault, writes nothing and exits with 1.
//
// cachegen --keys <out.json>: writes a new set of a deployment's RSA key pairs
// (see deployment_keys.h).
#include <cstdio>
#include <cstring>
#include <string>

#include "cachegen/deployment_keys.h"
#include "cachegen/fixture_builder.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--keys") == 0) {
        const std::string json = tvk::cachegen::DeploymentKeysToJson(tvk::cachegen::GenerateDeploymentKeys());
        FILE* out = std::fopen(argv[2], "wx");  // never over an existing key file
        if (out == nullptr || std::fwrite(json.data(), 1, json.size(), out) != json.size()) {
            std::fprintf(stderr, "cachegen: cannot write a new %s\n", argv[2]);
            if (out != nullptr) std::fclose(out);
            return 1;
        }
        return std::fclose(out) == 0 ? 0 : 1;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: cachegen <description.json> <out-folder>\n       cachegen --keys <out.json>\n");
        return 2;
    }
    std::string error;
    if (!tvk::cachegen::BuildFixtureFromFile(argv[1], argv[2], error)) {
        std::fprintf(stderr, "cachegen: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
