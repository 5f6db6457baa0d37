/*
 * Decodes location records and turns their model lists into models. Init hands over the archives,
 * List decodes and caches a record, and CheckModel or CheckModelAll tells whether its models can
 * be loaded yet. BuildModel takes base models from one cache, copies them and applies the record's
 * own changes; GetModel keeps the outcome in the scene cache, GetModelLit and GetTempModel in the
 * dynamic cache. Hill skew and animation are applied after those caches and are not stored. A
 * record with variants can be swapped for another one, picked by a client variable.
 */
#include "quellmark/vd2lib/configdecoder/loc_type.h"

#include <utility>
#include <vector>

#include "core/assert.h"
#include "logger/logger.h"
#include "quellmark/vd2lib/configdecoder/client_var_cache.h"
#include "quellmark/vd2lib/configdecoder/record_readers.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"

namespace tvk::quellmark::configdecoder {

torvik3::Cask* LocType::m_pConfigClient = nullptr;
torvik3::Cask* LocType::m_pModels = nullptr;
bool LocType::m_lowMem = false;
LRUHashCache<LocType, LocType::RECORD_CACHE_SIZE> LocType::m_recentUse(RECORD_CACHE_SIZE, "Loc");
LRUHashCache<dash3d::ModelUnlit, LocType::BASE_MODEL_CACHE_SIZE> LocType::m_mc1(BASE_MODEL_CACHE_SIZE, "LocBaseModel");
// Entries are unlit for records with m_shareLight and lit for the others, hence the base type;
// GetModel asks IsUnlit or IsLit before it casts.
LRUHashCache<dash3d::ModelSource, LocType::SCENE_CACHE_SIZE> LocType::m_mc2(SCENE_CACHE_SIZE, "LocSceneCache");
LRUHashCache<dash3d::ModelLit, LocType::DYN_CACHE_SIZE> LocType::m_mc3(DYN_CACHE_SIZE, "LocDynCache");

namespace {

// The light every location model is lit with.
constexpr int kLightX = -50, kLightY = -10, kLightZ = -50;

}  // namespace

// Must run before the first List: without a config archive List caches default records, and those
// stay until they are evicted or ResetCache runs.
void LocType::Init(torvik3::Cask* config, torvik3::Cask* models, bool lowMem) {
    m_pConfigClient = config;
    m_pModels = models;
    m_lowMem = lowMem;
}

// Never returns null. When the archive gives no packet, a record with default values is still
// completed, cached and returned, which lets HasBgSound use the result without a test.
shared_ptr<LocType> LocType::List(int id) {
    // Negative ids are sign-extended into keys of their own.
    const uint64_t key = static_cast<uint64_t>(static_cast<int64_t>(id));
    if (const shared_ptr<LocType>& hit = m_recentUse.Find(key)) return hit;
    shared_ptr<LocType> record = make_shared<LocType>();
    record->m_id = id;
    torvik3::CaskPacketPtr packet;
    if (m_pConfigClient) m_pConfigClient->GetFile(packet, CONFIG_GROUP, id, nullptr);
    if (packet) record->Decode(*packet);
    record->PostDecode();
    // Has to follow PostDecode, which derives m_raiseObjects from m_blockWalk: a record that
    // blocked walking keeps m_raiseObjects at 1 although its blocking is cleared here.
    if (record->m_nonBlocking) {
        record->m_blockWalk = 0;
        record->m_blockRange = false;
    }
    m_recentUse.Put(record, 1, key);
    return record;
}

// Models are built from record fields, so they are dropped together with the records. Pointers
// already handed out keep their objects alive.
void LocType::ResetCache() {
    m_recentUse.Reset();
    m_mc1.Reset();
    m_mc2.Reset();
    m_mc3.Reset();
}

void LocType::Decode(GamePacket& packet) { DecodeOpcodes(*this, packet); }

void LocType::Decode(GamePacket& packet, int opcode) {
    // A value cut off by the end of the bytes leaves its field as it was.
    switch (opcode) {
        case 1: DecodeModels(packet, true); return;
        case 2: ReadRawString(packet, m_name); return;
        case 5: DecodeModels(packet, false); return;
        case 14: SetIfRead(packet, m_width, packet.g1()); return;
        case 15: SetIfRead(packet, m_length, packet.g1()); return;
        case 17:
            m_blockWalk = 0;
            m_blockRange = false;
            return;
        case 18: m_blockRange = false; return;
        case 19: SetIfRead(packet, m_active, packet.g1()); return;
        case 21: m_hillChange = 0; return;
        case 22: m_shareLight = true; return;
        case 23: m_occlude = true; return;
        case 24: SetIfRead(packet, m_anim, G2OrMinus1(packet)); return;
        case 27: m_blockWalk = 1; return;
        case 28: SetIfRead(packet, m_wallDecorOffset, packet.g1()); return;
        case 29: SetIfRead(packet, m_ambient, packet.g1s()); return;
        // Scaled here and once more when lit: a byte of 10 is stored as 50, and the light call
        // gets 50 * 5 + 768 = 1018.
        case 39: SetIfRead(packet, m_contrast, packet.g1s() * 5); return;
        case 40: ReadSwapPairs(packet, m_recolSource, m_recolDest); return;
        case 41: ReadSwapPairs(packet, m_retexSource, m_retexDest); return;
        case 61: SetIfRead(packet, m_category, packet.g2()); return;
        case 62: m_mirror = true; return;
        case 64: m_castsShadow = false; return;
        case 65: SetIfRead(packet, m_resizeX, packet.g2()); return;
        case 66: SetIfRead(packet, m_resizeY, packet.g2()); return;
        case 67: SetIfRead(packet, m_resizeZ, packet.g2()); return;
        case 68: SetIfRead(packet, m_mapScene, packet.g2()); return;
        case 69: SetIfRead(packet, m_op69, packet.g1()); return;
        case 70: SetIfRead(packet, m_offsetX, packet.g2s()); return;
        case 71: SetIfRead(packet, m_offsetY, packet.g2s()); return;
        case 72: SetIfRead(packet, m_offsetZ, packet.g2s()); return;
        case 73: m_op73 = true; return;
        case 74: m_nonBlocking = true; return;
        case 75: SetIfRead(packet, m_raiseObjects, packet.g1()); return;
        case 77: DecodeVariants(packet, false); return;
        case 78: {
            const int32_t sound = packet.g2();
            const int32_t range = packet.g1();
            if (!packet.Ok()) return;
            m_bgSound = sound;
            m_bgSoundRange = range;
            return;
        }
        case 79: DecodeRandomSounds(packet); return;
        // Any value read here, 0 included, turns hill skew on, because the model methods skew
        // whenever m_hillChange is at least 0. A byte of 2 stores 512.
        case 81: SetIfRead(packet, m_hillChange, packet.g1() * 256); return;
        case 82: SetIfRead(packet, m_mapElement, packet.g2()); return;
        case 89: m_randomAnimStart = false; return;
        case 92: DecodeVariants(packet, true); return;
        case 249: ParamTypeHelper::UnpackClientParams(packet, m_params); return;
        default: break;
    }
    if (opcode >= 30 && opcode < 30 + OPTION_COUNT) {
        ReadRawOption(packet, m_ops[static_cast<size_t>(opcode - 30)]);
        return;
    }
    LOG_DEBUG("Error unrecognised .loc config code: %i", opcode);
}

void LocType::DecodeModels(GamePacket& packet, bool withShapes) {
    const uint32_t n = packet.g1();
    if (!packet.Ok() || n == 0) return;
    const uint64_t entryBytes = withShapes ? 3 : 2;
    // The first list wins, except in low memory, where the last does.
    if (!m_models.empty() && !m_lowMem) {
        // The unwanted entries still have to be passed over, or the next opcode would be read from
        // inside them: 4 entries with shapes take 12 bytes.
        packet.Skip(entryBytes * n);
        return;
    }
    Array<int32_t> models(n);
    Array<int32_t> shapes(withShapes ? n : 0);
    for (uint32_t i = 0; i < n; ++i) {
        models[i] = packet.g2();
        if (withShapes) shapes[i] = packet.g1();
    }
    if (!packet.Ok()) return;
    // Both lists are replaced together, and opcode 5 leaves the shapes empty. So m_shapes is
    // either empty or as long as m_models, which CheckModel and BuildModel rely on when they use a
    // shape's index for the model.
    m_models = std::move(models);
    m_shapes = std::move(shapes);
}

void LocType::DecodeVariants(GamePacket& packet, bool readFallback) {
    ReadVariantSwitch(packet, readFallback, m_multiVarBit, m_multiVarp, m_multiLoc);
}

void LocType::DecodeRandomSounds(GamePacket& packet) {
    const int32_t minDelay = packet.g2();
    const int32_t maxDelay = packet.g2();
    const int32_t range = packet.g1();
    Array<int32_t> sounds;
    ReadIdList(packet, sounds);
    // A list cut short stores nothing, so the delays, range and sounds come from the same opcode.
    // The range field is shared with opcode 78, and the later of the two wins.
    if (!packet.Ok()) return;
    m_bgSoundMinDelay = minDelay;
    m_bgSoundMaxDelay = maxDelay;
    m_bgSoundRange = range;
    m_bgSounds = std::move(sounds);
}

void LocType::PostDecode() {
    // -1 means that opcode 19 gave no value. The record then becomes active if it has a non-empty
    // option, or has models and either no shapes or CENTREPIECE_STRAIGHT as its first shape. An
    // explicit 0 stays 0 even with options.
    if (m_active == -1) {
        m_active = 0;
        if (!m_models.empty() && (m_shapes.empty() || m_shapes[0] == CENTREPIECE_STRAIGHT)) m_active = 1;
        for (const std::string& op : m_ops)
            if (!op.empty()) m_active = 1;
    }
    if (m_raiseObjects == -1) m_raiseObjects = m_blockWalk != 0 ? 1 : 0;
}

bool LocType::ModelReady(int model) {
    // Without a model archive nothing ever arrives.
    return m_pModels && m_pModels->RequestDownload(model & 0xFFFF, 0);
}

// True means there is nothing to wait for, not that a model exists: a shape the record lacks also
// gives true, and BuildModel then returns null for it.
bool LocType::CheckModel(int shape) const {
    if (!m_shapes.empty()) {
        for (size_t i = 0; i < m_shapes.size(); ++i)
            if (m_shapes[i] == shape) return ModelReady(m_models[i]);
        return true;
    }
    if (m_models.empty() || shape != CENTREPIECE_STRAIGHT) return true;
    return CheckModelAll();
}

// ModelReady stands left of the && so that it still runs once ready is false.
bool LocType::CheckModelAll() const {
    bool ready = true;
    // Every model is asked for, also after one that is not there yet.
    for (const int32_t model : m_models) ready = ModelReady(model) && ready;
    return ready;
}

// The key is the model id plus one bit each for mirroring and the renderer: model 500 mirrored is
// 500 + 65536 = 66036. Mirroring happens before the model is cached. The result is shared between
// records, so callers must copy it before changing it.
shared_ptr<dash3d::ModelUnlit> LocType::BaseModel(int model, bool mirrored, bool wall) {
    const uint64_t key = static_cast<uint64_t>(model & 0xFFFF) + (mirrored ? 0x10000u : 0u) +
                         (dash3d::g_usingHeptar ? 0x20000u : 0u);
    if (const shared_ptr<dash3d::ModelUnlit>& hit = m_mc1.Find(key)) return hit;
    if (!m_pModels) return {};
    shared_ptr<dash3d::ModelUnlit> loaded = dash3d::ModelUnlit::Load(*m_pModels, static_cast<int>(key & 0xFFFF), 0, wall);
    if (!loaded) return {};
    if (mirrored) loaded->Mirror();
    TVK_ASSERT_MSG(loaded->IsForHeptar() == dash3d::g_usingHeptar, "m->IsForHeptar() == dash3d::g_usingHeptar");
    m_mc1.Put(loaded, 1, key);
    return loaded;
}

shared_ptr<dash3d::ModelUnlit> LocType::BuildModel(int shape, int rotation) const {
    shared_ptr<dash3d::ModelUnlit> model;
    if (!m_shapes.empty()) {
        size_t index = m_shapes.size();
        for (size_t i = 0; i < m_shapes.size(); ++i)
            if (m_shapes[i] == shape) {
                index = i;
                break;
            }
        if (index == m_shapes.size()) return {};
        // Rotations above 3 ask for the mirrored form, and on a record that is itself mirrored the
        // two cancel out: rotation 5 with m_mirror set loads the plain model, then turns it by 5 &
        // 3 = 1 quarter.
        model = BaseModel(m_models[index], m_mirror != (rotation > 3), IsWallShape(shape));
    } else {
        if (shape != CENTREPIECE_STRAIGHT || m_models.empty()) return {};
        std::vector<shared_ptr<dash3d::ModelUnlit>> parts;
        for (const int32_t id : m_models) {
            shared_ptr<dash3d::ModelUnlit> part = BaseModel(id, m_mirror, IsWallShape(CENTREPIECE_STRAIGHT));
            // One missing part fails the whole build, so no incomplete model reaches the caches.
            if (!part) return {};
            parts.push_back(std::move(part));
        }
        model = parts.size() == 1 ? parts[0] : dash3d::ModelUnlit::Combine(parts);
    }
    if (!model) return {};

    const bool resized = Resized(), translated = Translated();
    // The three conditions tell Copy which data the steps below leave alone: positions, colours
    // and textures. A new step that changes one of these must be added to its condition, or it
    // could alter the cached base model.
    shared_ptr<dash3d::ModelUnlit> copy = dash3d::ModelUnlit::Copy(
        *model, rotation == 0 && !resized && !translated, m_recolSource.empty(), m_retexSource.empty(), true);
    if (!copy) return {};
    // Done before the quarter turns, so that this shift turns with the model.
    if (shape == 4 && rotation > 3) {
        copy->RotateYAxis(256);
        copy->Translate(45, 0, -45);
    }
    switch (rotation & 3) {
        case 1: copy->Rotate90(); break;
        case 2: copy->Rotate180(); break;
        case 3: copy->Rotate270(); break;
        default: break;
    }
    for (size_t j = 0; j < m_recolSource.size(); ++j) copy->Recolour(m_recolSource[j], m_recolDest[j]);
    for (size_t j = 0; j < m_retexSource.size(); ++j) copy->Retexture(m_retexSource[j], m_retexDest[j]);
    // Size and offset follow the rotation, so they act along the same axes whichever way the
    // location faces, and the offset is not scaled by the resize.
    if (resized) copy->Resize(m_resizeX, m_resizeY, m_resizeZ);
    if (translated) copy->Translate(m_offsetX, m_offsetY, m_offsetZ);
    return copy;
}

// Id 2, shape 10 and rotation 3 give 2048 + 80 + 3 = 2131; rotation has the three bits below the
// shape. A record without shapes builds only CENTREPIECE_STRAIGHT, so its shape is left out.
uint64_t LocType::SceneModelKey(int shape, int rotation) const {
    // 32-bit arithmetic, wrapping, then widened with its sign.
    const uint32_t low = static_cast<uint32_t>(m_id) * 1024u +
                         (m_shapes.empty() ? 0u : static_cast<uint32_t>(shape) * 8u) + static_cast<uint32_t>(rotation);
    uint64_t key = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(low)));
    if (dash3d::g_usingHeptar) key |= 0x8000000u;
    return key;
}

shared_ptr<dash3d::ModelSource> LocType::GetModel(int shape, int rotation, int h1, int h2, int h3, int h4) const {
    const uint64_t key = SceneModelKey(shape, rotation);
    shared_ptr<dash3d::ModelSource> scene = m_mc2.Find(key);
    if (!scene) {
        shared_ptr<dash3d::ModelUnlit> unlit = BuildModel(shape, rotation);
        if (!unlit) return {};
        if (m_shareLight) {
            unlit->PrepareForShareLight(static_cast<int16_t>(m_ambient + 64), static_cast<int16_t>(m_contrast * 5 + 768));
            unlit->CalculateNormals();
            scene = unlit;
        } else {
            scene = unlit->Light(m_ambient + 64, m_contrast * 5 + 768, kLightX, kLightY, kLightZ);
            if (!scene) return {};
        }
        m_mc2.Put(scene, 1, key);
    }
    shared_ptr<dash3d::ModelSource> result = scene;
    // Shared-light models are handed out as copies, so the cached one stays as it was prepared.
    if (m_shareLight && scene->IsUnlit())
        result = static_cast<dash3d::ModelUnlit&>(*scene).CopyForShareLight();
    // h1 to h4 are not part of the cache key, so the skew is made per call on a copy. If no copy
    // comes back, the unskewed model is returned.
    if (m_hillChange >= 0 && result) {
        shared_ptr<dash3d::ModelSource> skewed;
        if (result->IsLit())
            skewed = static_cast<dash3d::ModelLit&>(*result).HillSkewCopy(h1, h2, h3, h4, m_hillChange);
        else if (result->IsUnlit())
            skewed = static_cast<dash3d::ModelUnlit&>(*result).HillSkewCopy(h1, h2, h3, h4, m_hillChange);
        if (skewed) result = std::move(skewed);
    }
    return result;
}

namespace {

// The lit model of a record, shape and rotation from the dynamic cache,
// built and cached when absent.
shared_ptr<dash3d::ModelLit> CachedLit(const LocType& loc, int shape, int rotation) {
    const uint64_t key = loc.SceneModelKey(shape, rotation);
    if (const shared_ptr<dash3d::ModelLit>& hit = LocType::m_mc3.Find(key)) return hit;
    shared_ptr<dash3d::ModelUnlit> unlit = loc.BuildModel(shape, rotation);
    if (!unlit) return {};
    // Lit even for records with m_shareLight, unlike in the scene cache; the same key can
    // therefore stand for different models in the two.
    shared_ptr<dash3d::ModelLit> lit = unlit->Light(loc.m_ambient + 64, loc.m_contrast * 5 + 768, kLightX, kLightY, kLightZ);
    if (lit) LocType::m_mc3.Put(lit, 1, key);
    return lit;
}


}  // namespace

shared_ptr<dash3d::ModelLit> LocType::GetModelLit(int shape, int rotation, int h1, int h2, int h3, int h4) const {
    shared_ptr<dash3d::ModelLit> lit = CachedLit(*this, shape, rotation);
    // Without hill skew the caller gets the cached model itself, shared with later calls.
    if (!lit || m_hillChange < 0) return lit;
    shared_ptr<dash3d::ModelLit> skewed = lit->HillSkewCopy(h1, h2, h3, h4, m_hillChange);
    if (!skewed) return lit;
    TVK_ASSERT_MSG(skewed->IsLit(), "mc->IsLit()");
    return skewed;
}

shared_ptr<dash3d::ModelLit> LocType::GetTempModel(int shape, int rotation, int h1, int h2, int h3, int h4,
                                                   const SeqType* seq, int frame) const {
    shared_ptr<dash3d::ModelLit> lit = CachedLit(*this, shape, rotation);
    if (!lit) return {};
    shared_ptr<dash3d::ModelLit> out;
    if (seq) {
        // In the location's own frame of reference.
        out = seq->AnimateModel90(*lit, frame, rotation, 1);
    } else {
        if (m_hillChange == -1) return lit;
        // HillSkew below works in place, so it needs a copy; skewing the cached model would add up
        // from call to call.
        out = lit->CopyForAnim(true, 1);
    }
    if (out && m_hillChange >= 0) out->HillSkew(h1, h2, h3, h4, m_hillChange);
    return out;
}

// The last entry is the fallback. With 4 entries, values 0 to 2 pick their own, while 3, -1 or 50
// pick entry 3. The list must not be empty, as the index would be -1.
int32_t LocType::VariantFor(int value) const {
    const int32_t last = static_cast<int32_t>(m_multiLoc.size()) - 1;
    return value >= 0 && value < last ? value : last;
}

shared_ptr<LocType> LocType::GetMultiLoc() const {
    if (m_multiLoc.empty()) return {};
    // Stays -1 when the record names neither variable, which selects the fallback entry. A varbit
    // takes precedence over a varp.
    int value = -1;
    if (m_multiVarBit != -1)
        value = ClientVarCache::GetVarbit(m_multiVarBit);
    else if (m_multiVarp != -1)
        value = ClientVarCache::m_var.Get(m_multiVarp);
    const int32_t entry = m_multiLoc[static_cast<size_t>(VariantFor(value))];
    if (entry == -1) return {};
    return List(entry);
}

shared_ptr<LocType> LocType::GetMultiLocOrThis() {
    if (!m_multiLoc.empty())
        if (shared_ptr<LocType> variant = GetMultiLoc()) return variant;
    // Goes through the cache to get a shared pointer; after an eviction this may be a newly
    // decoded record rather than this object.
    return List(m_id);
}

shared_ptr<LocType> LocType::GetSpecifiedMultiLocOrThis(int value) {
    if (!m_multiLoc.empty()) {
        const int32_t entry = m_multiLoc[static_cast<size_t>(VariantFor(value))];
        if (entry != -1) return List(entry);
    }
    return List(m_id);
}

// With variants, the record's own sounds do not count, and every entry is looked at whatever the
// variable holds now. This may decode and cache each variant.
bool LocType::HasBgSound() const {
    if (m_multiLoc.empty()) return m_bgSound != -1 || !m_bgSounds.empty();
    for (const int32_t entry : m_multiLoc) {
        if (entry == -1) continue;
        const shared_ptr<LocType> variant = List(entry);
        if (variant->m_bgSound != -1 || !variant->m_bgSounds.empty()) return true;
    }
    return false;
}

}  // namespace tvk::quellmark::configdecoder
