#pragma once
// Player kits of our own for tests that build player models: one kit of one
// face for each body part of both body types, in a config archive and a
// models archive made by cachegen's encoders, installed while it lives.
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/config_record_encoder.h"
#include "cachegen/model_encoder.h"
#include "quellmark/torvik3/dash3d/model/tests/model_fixture.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "quellmark/vd2lib/configdecoder/idk_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/util/player_model.h"

namespace tvk::quellmark::test {

inline cachegen::Bytes KitFaceModel() {
    cachegen::ModelRecord m;
    m.vertices = {{0, 0, 0, 0, {}}, {100, 0, 0, 0, {}}, {0, 50, 100, 0, {}}};
    cachegen::ModelFace f;
    f.a = 0, f.b = 1, f.c = 2;
    f.colour = 6798;
    m.faces = {f};
    return cachegen::EncodeModel(m, cachegen::ModelLayout::OB3);
}

struct PlayerKits {
    PlayerKits()
        : config({{configdecoder::IdkType::CONFIG_GROUP, configdecoder::test::EncodeAll(Records(), cachegen::EncodeIdk)},
                  {configdecoder::ObjType::CONFIG_GROUP, {}}}),
          models(7 /* the models archive */, {{"m0", {{"", KitFaceModel()}}}}) {
        dash3d::test::InitTrig();
        Reset();
        configdecoder::IdkType::Init(config.archive, models.archive);
        configdecoder::ObjType::Init(config.archive, models.archive, true, nullptr);
        vd2lib::PlayerModel::CopyRecolourTables();
    }
    ~PlayerKits() {
        Reset();
        configdecoder::IdkType::Init(nullptr, nullptr);
        configdecoder::ObjType::Init(nullptr, nullptr, true, nullptr);
    }
    static std::vector<cachegen::IdkRecord> Records() {
        std::vector<cachegen::IdkRecord> kits;
        for (int part = 0; part < 14; ++part) {
            cachegen::IdkRecord r;
            r.bodyPart = uint8_t(part);
            r.models = {0};
            kits.push_back(r);
        }
        return kits;
    }
    static void Reset() {
        configdecoder::IdkType::ResetCache();
        configdecoder::ObjType::ResetCache();
        vd2lib::PlayerModel::ResetCache();
    }
    configdecoder::test::ConfigArchive config;
    graphics::test::SpriteArchive models;
};

}  // namespace tvk::quellmark::test
