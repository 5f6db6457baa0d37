#pragma once
// The animation resource manager of a pathing entity's state machine: each
// animation a state names (a sequence id, or a slot of the entity's base
// animation set) is resolved to its sequence record, its animation built for
// the entity's current model from the sequence's key-frame set or older
// frames, and handed to the state as ready parameters. Everything runs on the
// logic thread. Lists stay registered for the manager's life: the state
// machine that owns them must live as long as the manager.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "cask/store/cask_archive_settings.h"
#include "constants/constants.h"
#include "game/marrow5/types/bas_type.h"
#include "game/marrow5/types/seq_type.h"
#include "graphics/marrow5/anim_frameset.h"
#include "graphics/marrow7/animation/anim_key_frame_set.h"
#include "graphics/marrow7/animation/animation.h"
#include "graphics/marrow7/animation/asm/animation_resource.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
}

namespace tvk::game {

class ConfigProvider;

class MW5AnimationResourceManager final : public graphics::AnimationResourceManager {
public:
    // Where sequence records come from: the config store by default.
    using SeqSource = std::function<shared_ptr<SeqType>(int32_t id, const DataStatus** status)>;
    // The archives an animation is built from.
    struct Archives {
        CaskResourceProvider& provider;
        const CaskArchiveSettings& bases;
        const CaskArchiveSettings& frames;
        const CaskArchiveSettings& keyFrames;
    };

    // Builds one sequence's animation for one model: loads its key-frame set,
    // or the frame sets of its frames, then makes the animation.
    class AnimationBuild {
    public:
        // One step; true once done (the animation is empty when the
        // sequence's data could not make one).
        bool Step(const SeqType& seq, const Archives& archives, const Array<graphics::LabelData>& labels);
        const shared_ptr<graphics::Animation>& GetAnimation() const { return m_animation; }
        bool IsDone() const { return m_done; }

    private:
        bool m_done = false;
        shared_ptr<graphics::AnimKeyFrameSet> m_keyFrameSet;
        std::map<uint32_t, shared_ptr<graphics::AnimFrameset>> m_frameSets;
        shared_ptr<graphics::Animation> m_animation;
    };

    struct LoadInfo {
        shared_ptr<SeqType> m_seq;
        uint32_t m_modelKey = 0;
        AnimationBuild m_build;
        // Settled without parameters (no sequence to play, or nothing built
        // from it): reported once, never asked again.
        bool m_neverConstructs = false;
    };

    MW5AnimationResourceManager(const ConfigProvider& config, const Archives& archives);
    MW5AnimationResourceManager(SeqSource seqs, const Archives& archives);

    void Update() override;
    // A list already known is left alone.
    void RequestResources(graphics::AnimationStateResourceList& list) override;
    // A list is all constructed only when each of its resources is.
    void LoadAnimations();
    // False while the resource cannot be built yet (asked again next Update);
    // true once settled, constructed or (marked in loadInfo) never to be.
    bool LoadResource(graphics::AnimationResource& resource, LoadInfo& loadInfo, const BASType* basType);

    // What the animations are built for: the label centres of the entity's
    // current model and a key naming that model; a new key starts the builds
    // still pending afresh.
    void SetModel(const Array<graphics::LabelData>& labels, uint32_t modelKey);
    void SetBASType(const shared_ptr<BASType>& basType) { m_basType = basType; }

    // The sequence of a base-animation slot (-1 for none); Ready asks the set
    // for a ready animation.
    static int32_t SeqIDForSlot(const BASType& basType, graphics::BasAnimType slot);

private:
    // Marks the resource settled without parameters and says why, once.
    static bool NeverConstructs(LoadInfo& loadInfo, const char* format, int value);

    std::map<graphics::AnimationStateResourceList*, std::vector<LoadInfo>> m_resourceLists;
    SeqSource m_seqs;
    Archives m_archives;
    bool m_hasModel = false;
    Array<graphics::LabelData> m_labels;
    uint32_t m_modelKey = 0;
    weak_ptr<BASType> m_basType;
};

}  // namespace tvk::game
