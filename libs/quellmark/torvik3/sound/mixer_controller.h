#pragma once
// Something that wants to act on a mixer at a given frame: it waits a number
// of frames, attaches to at most one mixer at a time and sits in that mixer's
// list in wait order. The client attaches none; a mixer treats one coming due
// inside a block as a fault.
#include "tvl/containers/shared_ptr_list.h"

namespace tvk::quellmark::sound {

class Mixer;

class MixerController : public Linkable<MixerController> {
public:
    ~MixerController() override = default;

    Mixer* GetMixer() const { return m_mixer; }

    int m_wait = 0;  // frames until the controller is due

protected:
    // Called by the mixer after it has settled its elapsed frames.
    virtual void OnAttach(Mixer& mixer) = 0;
    virtual void OnDetach(Mixer& mixer) = 0;

private:
    friend class Mixer;
    Mixer* m_mixer = nullptr;
};

}  // namespace tvk::quellmark::sound
