// cachegen <description.json> <out-folder>: builds the fixture cache that the
// description lists (see fixture_source.h) into out-folder/served and
// out-folder/cache. On a fault in the description it prints the entry at
// fault, writes nothing and exits with 1.
//
// cachegen --keys <out.json>: writes a new set of a deployment's RSA key pairs
// (see deployment_keys.h).
//
// cachegen --vorbis-tone <channels> <hertz> <seconds> <out>: writes a sine
// tone as an Ogg Vorbis file.
//
// cachegen --font <sans|bold> <pixels> <sprites-out> <metrics-out>: writes a
// typeface rasterised at a size as the classic font's sprite file and its
// form-B metrics (see typeface_font_encoder.h).
//
// cachegen --worldmap-area <description.json> <out>: writes the world-map
// area record a "worldmap" description gives (see worldmap_area_encoder.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cachegen/deployment_keys.h"
#include "cachegen/engine_map_encoder.h"
#include "cachegen/fixture_builder.h"
#include "cachegen/fixture_source.h"
#include "cachegen/typeface_font_encoder.h"
#include "cachegen/vorbis_tone_encoder.h"
#include "cachegen/worldmap_area_encoder.h"
#include "cachegen/worldmap_fixture_files.h"
#include "quellmark/torvik3/clientbuild/client_build.h"

namespace {

bool WriteWhole(const char* path, const std::vector<uint8_t>& bytes) {
    FILE* out = std::fopen(path, "wb");
    const bool ok = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return (out == nullptr || std::fclose(out) == 0) && ok;
}

int WriteFont(const std::string& face, const char* size, const char* spritesPath, const char* metricsPath) {
    const int pixels = std::atoi(size);
    tvk::cachegen::TypefaceFont font;
    std::string error;
    if ((face != "sans" && face != "bold") || pixels < 6 || pixels > 64) {
        std::fprintf(stderr, "cachegen: --font takes sans or bold and a size of 6 to 64 pixels\n");
        return 2;
    }
    if (!tvk::cachegen::RasteriseTypeface(face == "bold" ? tvk::cachegen::kBoldSansTypeface
                                                         : tvk::cachegen::kSansTypeface,
                                          pixels, font, error)) {
        std::fprintf(stderr, "cachegen: %s\n", error.c_str());
        return 1;
    }
    if (!WriteWhole(spritesPath, tvk::cachegen::TypefaceFontSprites(font)) ||
        !WriteWhole(metricsPath, tvk::cachegen::TypefaceFontMetrics(font))) {
        std::fprintf(stderr, "cachegen: cannot write the font\n");
        return 1;
    }
    return 0;
}

// A short sine tone as an Ogg Vorbis file (the decoder's fuzz seeds).
int WriteVorbisTone(const char* channels, const char* hertz, const char* seconds, const char* path) {
    tvk::cachegen::VorbisTone tone;
    tone.m_channels = std::atoi(channels);
    tone.m_frequency = std::atof(hertz);
    tone.m_seconds = std::atof(seconds);
    tvk::cachegen::EncodedVorbisTone out;
    if (tone.m_channels < 1 || tone.m_channels > 8 || tone.m_frequency <= 0.0 || tone.m_seconds <= 0.0 ||
        tone.m_seconds > 60.0 || !tvk::cachegen::EncodeVorbisTone(tone, out)) {
        std::fprintf(stderr, "cachegen: --vorbis-tone takes 1 to 8 channels, a frequency and up to 60 seconds\n");
        return 2;
    }
    if (!WriteWhole(path, out.m_bytes)) {
        std::fprintf(stderr, "cachegen: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

}  // namespace

static int WriteWorldmapArea(const char* descriptionPath, const char* outPath) {
    std::vector<uint8_t> text;
    std::string error;
    Json::Value description;
    if (!tvk::cachegen::ReadFileBytes(descriptionPath, text) ||
        !Json::Reader().parse(std::string(text.begin(), text.end()), description)) {
        std::fprintf(stderr, "cachegen: cannot read the description %s\n", descriptionPath);
        return 1;
    }
    std::vector<uint8_t> record;
    if (!tvk::cachegen::ReadWorldmapFile(description, descriptionPath, record, error)) {
        std::fprintf(stderr, "cachegen: %s\n", error.c_str());
        return 1;
    }
    return WriteWhole(outPath, record) ? 0 : 1;
}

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
    if (argc == 4 && std::strcmp(argv[1], "--worldmap-area") == 0) return WriteWorldmapArea(argv[2], argv[3]);
    if (argc == 6 && std::strcmp(argv[1], "--font") == 0) return WriteFont(argv[2], argv[3], argv[4], argv[5]);
    if (argc == 6 && std::strcmp(argv[1], "--vorbis-tone") == 0) {
        return WriteVorbisTone(argv[2], argv[3], argv[4], argv[5]);
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: cachegen <description.json> <out-folder>\n       cachegen --keys <out.json>\n"
                     "       cachegen --font <sans|bold> <pixels> <sprites-out> <metrics-out>\n"
                     "       cachegen --vorbis-tone <channels> <hertz> <seconds> <out.ogg>\n");
        return 2;
    }
    std::string error;
    tvk::cachegen::AddWorldmapFixtureFileKinds();
    // The engine's terrain of a generated classic tile carries the height the
    // classic map builder gives it, so both clients stand on the same ground.
    tvk::cachegen::SetGeneratedGroundHeight([](int32_t worldX, int32_t worldZ) {
        return tvk::quellmark::ClientBuild::PerlinNoise(worldX + 932731, worldZ + 556238);
    });
    if (!tvk::cachegen::BuildFixtureFromFile(argv[1], argv[2], error)) {
        std::fprintf(stderr, "cachegen: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
