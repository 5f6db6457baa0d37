#pragma once
// A location type: the models per shape, size and collision, lighting,
// animation, options, map icon, ambient sounds, variant switch and
// parameters of one kind of placed map object, decoded from config group 6.
// Besides the records (4096, as every object of every map square looks its
// type up) it keeps three model caches: unlit base models per model id,
// scene models per record, shape and rotation, and lit models of animated or
// changed locations. The client's cache reset empties all four. Every model
// key carries the renderer in use.
#include <array>
#include <cstdint>
#include <string>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/torvik3/dash3d/model/model_lit.h"
#include "quellmark/torvik3/dash3d/model/model_source.h"
#include "quellmark/torvik3/dash3d/model/model_unlit.h"
#include "quellmark/vd2lib/configdecoder/param_type_helper.h"
#include "tvl/array.h"
#include "tvl/containers/lru_hash_cache.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::configdecoder {

class SeqType;

class LocType : public ParamGetters<LocType> {
public:
    static constexpr int CONFIG_GROUP = 6;
    static constexpr uint32_t RECORD_CACHE_SIZE = 4096;
    static constexpr uint32_t BASE_MODEL_CACHE_SIZE = 500;
    static constexpr uint32_t SCENE_CACHE_SIZE = 128;
    static constexpr uint32_t DYN_CACHE_SIZE = 128;
    static constexpr int OPTION_COUNT = 5;
    // The shape a record without a shape list stands for.
    static constexpr int CENTREPIECE_STRAIGHT = 10;

    static void Init(torvik3::Cask* config, torvik3::Cask* models, bool lowMem);
    // Never empty: a missing file gives a record of defaults with the id.
    static shared_ptr<LocType> List(int id);
    static void ResetCache();

    static bool IsWallShape(int shape) { return shape < 4 || shape == 9; }

    void Decode(GamePacket& packet);
    void Decode(GamePacket& packet, int opcode);
    // Derives whether the location is interactable and raises objects.
    void PostDecode();

    // Whether the models of that shape are in memory; asks for the missing ones.
    bool CheckModel(int shape) const;
    bool CheckModelAll() const;

    // The transformed unlit model; empty when the shape has no model or a
    // model is not loaded yet (nothing is cached then, so a later call tries
    // again).
    shared_ptr<dash3d::ModelUnlit> BuildModel(int shape, int rotation) const;
    // The static scene model: lit, or unlit and prepared for lighting shared
    // with its neighbours; hill-skewed to the four ground heights.
    shared_ptr<dash3d::ModelSource> GetModel(int shape, int rotation, int h1, int h2, int h3, int h4) const;
    // A lit model, for locations added or changed at run time.
    shared_ptr<dash3d::ModelLit> GetModelLit(int shape, int rotation, int h1, int h2, int h3, int h4) const;
    // The model of an animated location at a frame of the sequence (none:
    // the unanimated lit model).
    shared_ptr<dash3d::ModelLit> GetTempModel(int shape, int rotation, int h1, int h2, int h3, int h4,
                                              const SeqType* seq, int frame) const;

    // The variant the varbit or variable selects; empty when it selects none.
    shared_ptr<LocType> GetMultiLoc() const;
    // The variant, or this record when it has no variants or selects none.
    shared_ptr<LocType> GetMultiLocOrThis();
    shared_ptr<LocType> GetSpecifiedMultiLocOrThis(int value);
    // With variants only theirs count, not the record's own sound fields.
    bool HasBgSound() const;

    // The key of the scene and lit model caches.
    uint64_t SceneModelKey(int shape, int rotation) const;

    int32_t m_id = 0;
    Array<int32_t> m_models;
    Array<int32_t> m_shapes;
    std::string m_name;
    Array<int16_t> m_recolSource;
    Array<int16_t> m_recolDest;
    Array<int16_t> m_retexSource;
    Array<int16_t> m_retexDest;
    int32_t m_width = 1;
    int32_t m_length = 1;
    // 0: no collision; a ground decoration blocks its tile only at 1.
    int32_t m_blockWalk = 2;
    bool m_blockRange = true;
    // 1 interactable, 0 not; -1 until derived.
    int32_t m_active = -1;
    int32_t m_hillChange = -1;
    bool m_shareLight = false;
    bool m_occlude = false;
    int32_t m_anim = -1;
    int32_t m_wallDecorOffset = 16;
    int32_t m_ambient = 0;
    int32_t m_contrast = 0;
    std::array<std::string, OPTION_COUNT> m_ops;
    int32_t m_mapElement = -1;
    int32_t m_mapScene = -1;
    int32_t m_category = -1;
    bool m_mirror = false;
    bool m_castsShadow = true;
    int32_t m_resizeX = 128;
    int32_t m_resizeY = 128;
    int32_t m_resizeZ = 128;
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
    int32_t m_offsetZ = 0;
    // Read and kept; nothing in the client reads them.
    int32_t m_op69 = 0;
    bool m_op73 = false;
    bool m_nonBlocking = false;
    int32_t m_raiseObjects = -1;
    // Variant ids; the last entry is the fallback.
    Array<int32_t> m_multiLoc;
    int32_t m_multiVarBit = -1;
    int32_t m_multiVarp = -1;
    int32_t m_bgSound = -1;
    int32_t m_bgSoundRange = 0;
    int32_t m_bgSoundMinDelay = 0;
    int32_t m_bgSoundMaxDelay = 0;
    Array<int32_t> m_bgSounds;
    bool m_randomAnimStart = true;
    ParamTypeHelper::ParamMap m_params;

    static torvik3::Cask* m_pConfigClient;
    static torvik3::Cask* m_pModels;
    static bool m_lowMem;
    static LRUHashCache<LocType, RECORD_CACHE_SIZE> m_recentUse;
    static LRUHashCache<dash3d::ModelUnlit, BASE_MODEL_CACHE_SIZE> m_mc1;
    static LRUHashCache<dash3d::ModelSource, SCENE_CACHE_SIZE> m_mc2;
    static LRUHashCache<dash3d::ModelLit, DYN_CACHE_SIZE> m_mc3;

private:
    void DecodeModels(GamePacket& packet, bool withShapes);
    void DecodeVariants(GamePacket& packet, bool readFallback);
    void DecodeRandomSounds(GamePacket& packet);
    // Asks for the model's group; whether it is there.
    static bool ModelReady(int model);
    // The cached base model of one model id, mirrored or not.
    static shared_ptr<dash3d::ModelUnlit> BaseModel(int model, bool mirrored, bool wall);
    // Index into m_multiLoc for a variable value.
    int32_t VariantFor(int value) const;
    bool Resized() const { return m_resizeX != 128 || m_resizeY != 128 || m_resizeZ != 128; }
    bool Translated() const { return m_offsetX != 0 || m_offsetY != 0 || m_offsetZ != 0; }
};

}  // namespace tvk::quellmark::configdecoder
