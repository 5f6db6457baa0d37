#include "cachegen/cutscene_2d_encoder.h"

#include <cstring>

#include "cachegen/config_record_encoder.h"

namespace tvk::cachegen {

namespace {

void Float(ConfigRecordWriter& w, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    w.P4(bits);
}

void Keys(ConfigRecordWriter& w, const std::vector<CutsceneFloatKey>& keys) {
    w.P1(uint32_t(keys.size()));
    for (const CutsceneFloatKey& key : keys) {
        Float(w, key.time);
        Float(w, key.value);
    }
}

void Keys(ConfigRecordWriter& w, const std::vector<CutsceneVectorKey>& keys) {
    w.P1(uint32_t(keys.size()));
    for (const CutsceneVectorKey& key : keys) {
        Float(w, key.time);
        Float(w, key.x);
        Float(w, key.y);
    }
}

}  // namespace

std::vector<uint8_t> EncodeCutscene2D(const CutsceneRecord& record) {
    ConfigRecordWriter w;
    w.P1(record.version).P2(record.width).P2(record.height).P2(record.subtitleSource);
    w.P1(uint32_t(record.scenes.size()));
    for (const CutsceneSceneRecord& scene : record.scenes) {
        w.VersionedString(scene.name.c_str(), scene.nameVersion);
        Float(w, scene.start);
        Float(w, scene.end);
        w.P1(uint32_t(scene.images.size()));
        for (const CutsceneImageRecord& image : scene.images) {
            w.VersionedString(image.name.c_str());
            w.P2(image.width).P2(image.height).P4(uint32_t(image.spriteId));
            Keys(w, image.opacity);
            Keys(w, image.rotation);
            Keys(w, image.position);
            Keys(w, image.scale);
        }
        w.P1(uint32_t(scene.audio.size()));
        for (const CutsceneAudioRecord& audio : scene.audio) {
            w.VersionedString(audio.name.c_str());
            w.P4(uint32_t(audio.soundId));
        }
        w.P1(uint32_t(scene.subtitles.size()));
        for (const CutsceneSubtitleRecord& subtitle : scene.subtitles) {
            w.VersionedString(subtitle.name.c_str());
            w.P4(uint32_t(subtitle.textId));
            Float(w, subtitle.start);
            Float(w, subtitle.end);
        }
    }
    return w.Finish(false);
}

}  // namespace tvk::cachegen
