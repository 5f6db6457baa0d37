#pragma once
// The game's loading screen: the emblem drawing itself as a pen stroke, a
// spinner of twelve dots below it and a bar that follows the loading
// progress. "BgLoaded" hides the emblem; "Error" hides everything but shows
// the error mark and the loading text. The pictures and font are built in.
#include "quellmark/torvik3/loadingscreen/loading_screen_script.h"

namespace tvk {

class QmrkLoadingScript final : public LoadingScreenScript {
public:
    // Animation indexes.
    enum : size_t { ROOT = 0, ANIM = 1, SPINNER = 2, BAR = 3 };

    // Builds the four animations from the built-in data and shows the root.
    // A picture or font that does not decode is logged and left blank.
    void CreateResources() override;

private:
    void Create_root_Resources(LoadingScreenAnimation& root);
    void Create_anim_Resources(LoadingScreenAnimation& anim);
    void Create_spinner_Resources(LoadingScreenAnimation& spinner);
    void Create_bar_Resources(LoadingScreenAnimation& bar);
};

}  // namespace tvk
