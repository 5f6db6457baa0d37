#pragma once
// For tests of code that registers tweak pages: a page group that draws,
// measures and clicks nothing; the code under test only adds pages to it.
#include "tweaky/container_group.h"

namespace tvk::tweak::test {

class PagesOnly final : public ContainerGroup {
public:
    using ContainerGroup::ContainerGroup;
    void Draw(int, int) override {}
    bool GetControlSize(int&, int&) override { return false; }
    bool OnClick(float, float, bool) override { return false; }
};

}  // namespace tvk::tweak::test
