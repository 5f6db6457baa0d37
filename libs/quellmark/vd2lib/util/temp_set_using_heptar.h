#pragma once
// Which kind of models the model builders make, set for a scope: while one
// lives the version-7 model switch has its value; its end restores the one
// before.
#include "quellmark/torvik3/dash3d/model/model_unlit.h"

namespace tvk::quellmark::vd2lib {

class TempSetUsingHeptar {
public:
    explicit TempSetUsingHeptar(bool usingHeptar) : m_previous(dash3d::g_usingHeptar) {
        dash3d::g_usingHeptar = usingHeptar;
    }
    ~TempSetUsingHeptar() { dash3d::g_usingHeptar = m_previous; }
    TempSetUsingHeptar(const TempSetUsingHeptar&) = delete;
    TempSetUsingHeptar& operator=(const TempSetUsingHeptar&) = delete;

private:
    bool m_previous;
};

}  // namespace tvk::quellmark::vd2lib
