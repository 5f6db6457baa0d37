#pragma once
// Writer of the 2-D cutscene record: version, design size, subtitle enum,
// then the scenes, each with its image, audio and subtitle elements; names
// carry a version byte (normally 0). Times are big-endian IEEE singles.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tvk::cachegen {

struct CutsceneFloatKey {
    float time = 0.0f;
    float value = 0.0f;
};
struct CutsceneVectorKey {
    float time = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
};

struct CutsceneImageRecord {
    std::string name = "image";
    uint16_t width = 100;
    uint16_t height = 100;
    int32_t spriteId = 0;
    std::vector<CutsceneFloatKey> opacity = {{0.0f, 1.0f}};
    std::vector<CutsceneFloatKey> rotation = {{0.0f, 0.0f}};
    std::vector<CutsceneVectorKey> position = {{0.0f, 960.0f, 540.0f}};
    std::vector<CutsceneVectorKey> scale = {{0.0f, 1.0f, 1.0f}};
};

struct CutsceneAudioRecord {
    std::string name = "audio";
    int32_t soundId = 0;
};

struct CutsceneSubtitleRecord {
    std::string name = "subtitle";
    int32_t textId = 0;
    float start = 0.0f;
    float end = 1.0f;
};

struct CutsceneSceneRecord {
    std::string name = "scene";
    uint8_t nameVersion = 0;
    float start = 0.0f;
    float end = 1.0f;
    std::vector<CutsceneImageRecord> images;
    std::vector<CutsceneAudioRecord> audio;
    std::vector<CutsceneSubtitleRecord> subtitles;
};

struct CutsceneRecord {
    uint8_t version = 1;
    uint16_t width = 1920;
    uint16_t height = 1080;
    uint16_t subtitleSource = 65535;
    std::vector<CutsceneSceneRecord> scenes;
};

std::vector<uint8_t> EncodeCutscene2D(const CutsceneRecord& record);

}  // namespace tvk::cachegen
