#pragma once
// An identity kit: one selectable piece of a player's body (its body part,
// the unlit models of the body and of the chat head, and the colour and
// texture swaps applied to both). Kits decode from config group 3 and are
// kept in a 64-entry cache; a kit whose file is not there is all defaults.
#include <array>
#include <cstdint>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/vd2lib/configdecoder/classic_config_list.h"
#include "quellmark/torvik3/dash3d/model/model_unlit.h"
#include "tvl/array.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::configdecoder {

class IdkType : public CachedConfigType<IdkType> {
public:
    static constexpr int CONFIG_GROUP = 3;
    static constexpr int HEAD_SLOTS = 5;

    // The archives stay owned by the caller; config must be fully downloaded.
    static void Init(torvik3::Cask* config, torvik3::Cask* models);

    using CachedConfigType::Decode;
    void Decode(GamePacket& packet, int opcode);

    // Whether every body (head) model is in the model archive; queues the
    // download of each that is not, all of them on every call.
    bool CheckModel() const;
    bool CheckHead() const;
    // The body piece recoloured, then retextured; empty without body models.
    shared_ptr<dash3d::ModelUnlit> GetModelNoCheck() const;
    // The non-empty head slots combined (also one or none), then swapped.
    shared_ptr<dash3d::ModelUnlit> GetHeadNoCheck() const;

    int32_t m_bodyPart = -1;
    Array<int32_t> m_models;
    Array<int16_t> m_recolourFrom;
    Array<int16_t> m_recolourTo;
    Array<int16_t> m_retextureFrom;
    Array<int16_t> m_retextureTo;
    std::array<int32_t, HEAD_SLOTS> m_heads = {-1, -1, -1, -1, -1};
    bool m_disable = false;

    static torvik3::Cask* m_pModels;
    static int32_t m_numDefinitions;

private:
    void ApplySwaps(dash3d::ModelUnlit& model) const;
};

}  // namespace tvk::quellmark::configdecoder
