#pragma once
// A player's appearance: what fills the twelve body slots (an identity-kit
// part, a worn object, a placeholder or nothing), five colour choices and
// the body type, or an NPC type the player is drawn as. It builds the lit,
// animated body model and the unlit chat-head model; lit models are cached
// by an appearance hash, and while a part is still downloading the model of
// the last complete build stands in. Logic thread only.
#include <array>
#include <cstdint>
#include <vector>

#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/torvik3/dash3d/model/model_lit.h"
#include "quellmark/torvik3/dash3d/model/model_unlit.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/containers/lru_hash_cache.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::configdecoder {
class ObjTypeCustomisation;
class SeqType;
}  // namespace tvk::quellmark::configdecoder

namespace tvk::quellmark::vd2lib {

class PlayerModel {
public:
    static constexpr int SLOTS = 12;
    static constexpr int COLOURS = 5;
    static constexpr int BODY_PARTS = 7;
    // Slot values: 0 empty, 1-255 occupied without a model, kit parts from
    // IDK_BASE, worn objects from OBJ_BASE.
    static constexpr int32_t IDK_BASE = 256;
    static constexpr int32_t OBJ_BASE = 512;
    static constexpr int HEAD_SLOT = 0;
    static constexpr int JAW_SLOT = 11;
    static constexpr uint32_t MODEL_CACHE_SIZE = 260;
    static constexpr uint32_t HEAD_ID_CACHE_SIZE = 16;

    using Slots = fixed_vector<int32_t, SLOTS>;
    using Colours = fixed_vector<int32_t, COLOURS>;
    using Customisations = std::array<shared_ptr<configdecoder::ObjTypeCustomisation>, SLOTS>;

    PlayerModel() = default;
    PlayerModel(const PlayerModel& other);
    PlayerModel& operator=(const PlayerModel&) = delete;

    // An empty base or appearance becomes the body type's default.
    void SetAppearance(const Slots& base, const Slots& appearance, const Colours& colours, int bodyType,
                       int npcTransform);
    void SetAppearance(const Slots& base, const Slots& appearance, const Customisations& customisations,
                       bool refresh, const Colours& colours, int bodyType, int npcTransform, int value);
    void RefreshAppearance();

    static Slots BuildDefaultAppearance(int bodyType);
    // The first selectable kit of the part (for the body type) in its slot;
    // no such kit leaves the slot as it is.
    static void SetDefaultTypeForIdkSlot(int bodyType, Slots& slots, int part);

    // The character designer.
    void IdkChangePart(int part, bool forward);
    void IdkChangeColour(int group, bool forward);
    void IdkChangeBodytype(int bodyType);
    void IdkSaveDesign(BucketGamePacket& packet) const;

    int GetBodytype() const { return m_bodyType; }
    void SetBodytype(int bodyType) { m_bodyType = bodyType; }
    // How texts address the player: 0, 1 or another value (-1 until set).
    int32_t GetPronoun() const { return m_pronoun; }
    void SetPronoun(int32_t pronoun) { m_pronoun = pronoun; }

    // The lit model animated by either sequence, both split, or neither (a
    // scratch copy). Empty while a part downloads and no earlier build exists.
    shared_ptr<dash3d::ModelLit> GetTempModel(const configdecoder::SeqType* seq, int frame,
                                              const configdecoder::SeqType* seq2, int frame2);
    // Unlit; empty while a head part downloads.
    shared_ptr<dash3d::ModelUnlit> GetHeadModel() const;
    // A small id (0-65534) that stays the same for one head while it is
    // among the 16 most recently asked for.
    int32_t GetHeadModelCacheId() const;

    static void ResetCache();

    const Slots& GetAppearance() const { return m_appearance; }
    const Slots& GetBaseAppearance() const { return m_baseAppearance; }
    const Colours& GetColours() const { return m_colours; }
    Slots& GetAppearanceForEdit() { return m_appearance; }
    Colours& GetColoursForEdit() { return m_colours; }
    int32_t GetNpcTransform() const { return m_npcTransform; }
    int64_t GetAppearanceHash() const { return m_appearanceHash; }
    int32_t GetFurtherValue() const { return m_furtherValue; }
    bool GetRefresh() const { return m_refresh; }
    const Customisations& GetCustomisations() const { return m_customisations; }

    // Body part to slot, part 0 first.
    static const std::array<int, BODY_PARTS> m_basePartMap;

    static LRUHashCache<dash3d::ModelLit, MODEL_CACHE_SIZE> m_modelCache;
    static LRUHashCache<int32_t, HEAD_ID_CACHE_SIZE> m_headModelHashToModelCacheID;
    static int32_t m_nextHeadModelCacheID;
    // Copied from the recolour tables at start-up.
    static std::array<int16_t, COLOURS> m_recol1s;
    static std::array<int16_t, COLOURS> m_recol2s;
    static std::array<std::vector<int16_t>, COLOURS> m_recol1d;
    static std::array<std::vector<int16_t>, COLOURS> m_recol2d;
    static void CopyRecolourTables();

private:
    void CalcBaseId();
    bool IsKitSelectable(int kit, int part) const;
    void ApplyRecolours(dash3d::ModelUnlit& model) const;

    Slots m_appearance;
    Slots m_baseAppearance;
    Colours m_colours;
    int32_t m_npcTransform = -1;
    int32_t m_pronoun = -1;
    int64_t m_appearanceHash = 0;
    int64_t m_lastModelKey = 0;
    // Held here too: a new appearance drops the old hash from the cache, and
    // the last model must still stand in while the new one's parts download.
    shared_ptr<dash3d::ModelLit> m_lastModel;
    Customisations m_customisations;
    bool m_refresh = false;
    int32_t m_furtherValue = -1;
    int32_t m_bodyType = 0;
};

}  // namespace tvk::quellmark::vd2lib
