// The subject labels of the minimenu: combat-level colours and NPC names.
#include "quellclient/minimenu/minimenu.h"

#include "quellmark/vd2lib/constants/string_constants.h"

namespace tvk::quellmark::minimenu {

// Colours by the local level minus the other level, so a stronger opponent gives a negative
// difference. Level 50 seen from level 45 gives -5, which fails the first two tests and takes
// 0xff7000. Each test relies on the ones above it having failed, so their order matters.
std::string Minimenu::CombatColourCode(int32_t level, int32_t localLevel) {
    const int32_t d = localLevel - level;
    uint32_t colour;
    if (d < -9) colour = 0xff0000;
    else if (d < -6) colour = 0xff3000;
    else if (d < -3) colour = 0xff7000;
    else if (d < 0) colour = 0xffb000;
    else if (d == 0) colour = 0xffff00;
    else if (d <= 3) colour = 0xc0ff00;
    else if (d <= 6) colour = 0x80ff00;
    else if (d <= 9) colour = 0x40ff00;
    else colour = 0x00ff00;
    return StringConstants::TAG_COLOUR(colour);
}

std::string Minimenu::GetNpcOpBase(const std::string& name, int32_t level, int32_t localLevel) {
    if (level <= 0) return name;
    const std::string levelText = " (level-" + std::to_string(level) + ")";
    // A local level of -1 means no comparison, so the label gets no colour tag.
    if (localLevel == -1) return name + " " + levelText;
    return name + CombatColourCode(level, localLevel) + " " + levelText;
}

void Minimenu::UpdateWalkSubject(const std::string& name) {
    for (int32_t i = 0; i < m_entryCount; ++i) {
        MinimenuEntry& entry = m_entries[size_t(i)];
        // Compares the stored code, so a walk entry carrying the deprioritised offset is not
        // matched. The first match ends the search.
        if (entry.R() != MinimenuOps::OP_WALK) continue;
        entry.SetSubjectName(StringConstants::TAG_COLOUR(0xffffff) + name);
        return;
    }
}

}  // namespace tvk::quellmark::minimenu
