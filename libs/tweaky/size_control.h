#pragma once
// The strip of three buttons in the root's top-right corner: "Expand" or
// "Shrink" minimises or restores the panel, "Detach" or "Attach" detaches
// or re-attaches it, "Zoom" toggles the minimum row height between 15 and
// 30. It places itself from the root and takes no height in the layout.
#include "tweaky/container.h"

namespace tvk::tweak {

class SizeControl : public Container {
public:
    SizeControl();

    void SetTweaky(const weak_ptr<Tweaky>& tweaky) override;
    void Initialise();
    void Draw(int x, int y) override;
    bool GetControlSize(int& w, int& h) override;
};

}  // namespace tvk::tweak
