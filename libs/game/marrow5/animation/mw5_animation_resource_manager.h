#pragma once
// The animation resource manager of a pathing entity's state machine: each
// animation a state names (a sequence id, or a slot of the entity's base
// animation set) is resolved to its sequence record, its animation built for
// the entity's current model by the asset builder, and handed to the state
// as ready parameters. Everything runs on the
// logic thread. Lists stay registered for the manager's life: the state
// machine that owns them must live as long as the manager.
#include <cstdint>
#include <map>
#include <vector>

#include "game/marrow5/animation/seq_source.h"
#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/jobs/buildanimation/build_animation.h"
#include "game/marrow5/types/bas_type.h"
#include "graphics/marrow7/animation/asm/animation_resource.h"
#include "graphics/marrow7/model/model.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class AssetBuilder;

class MW5AnimationResourceManager final : public graphics::AnimationResourceManager {
public:
    struct LoadInfo {
        shared_ptr<SeqType> m_seq;
        uint32_t m_modelKey = 0;
        AnimationBuildRequest m_buildRequest;
        // Settled without parameters (no sequence to play, or nothing built
        // from it): reported once, never asked again.
        bool m_neverConstructs = false;
    };

    MW5AnimationResourceManager(AssetBuilder& builder, const ConfigProvider& config);
    MW5AnimationResourceManager(AssetBuilder& builder, SeqSource seqs);

    void Update() override;
    // A list already known is left alone.
    void RequestResources(graphics::AnimationStateResourceList& list) override;
    // A list is all constructed only when each of its resources is.
    void LoadAnimations();
    // Nothing of the list is still loading or building: each resource is
    // constructed or never will be. False for a list not requested.
    bool IsSettled(const graphics::AnimationStateResourceList& list) const;
    // False while the resource cannot be built yet (asked again next Update);
    // true once settled, constructed or (marked in loadInfo) never to be.
    bool LoadResource(graphics::AnimationResource& resource, LoadInfo& loadInfo, const BASType* basType);

    // What the animations are built for: the entity's current model (built
    // to data and materials); another model starts the builds still pending
    // afresh.
    void SetModel(const shared_ptr<graphics::Model>& model) { m_model = model; }
    void SetBASType(const shared_ptr<BASType>& basType) { m_basType = basType; }

    // The sequence of a base-animation slot (-1 for none); Ready asks the set
    // for a ready animation.
    static int32_t SeqIDForSlot(const BASType& basType, graphics::BasAnimType slot);

private:
    // Marks the resource settled without parameters and says why, once.
    static bool NeverConstructs(LoadInfo& loadInfo, const char* format, int value);

    std::map<graphics::AnimationStateResourceList*, std::vector<LoadInfo>> m_resourceLists;
    AssetBuilder& m_assetBuilder;
    SeqSource m_seqs;
    shared_ptr<graphics::Model> m_model;
    weak_ptr<BASType> m_basType;
};

}  // namespace tvk::game
