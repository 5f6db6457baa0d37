/*
 * Holds the stack of sections and drives it from two entry points: a logic tick that passes the
 * time to every section, and a draw that updates, draws and stacks the visible ones downward from
 * the top-right anchor. Sections get their line height from here and call back for the draw target
 * and for text in the shared font. That font arrives with the first draw rather than at
 * construction, so text can be drawn only after Init has run. Hovering is judged after a section
 * has drawn, because drawing is what refreshes a graph section's mouse rectangle.
 */
#include "graphics/marrow7/gui/debugoverlay/debug_overlay.h"

#include "graphics/marrow7/gui/debugoverlay/sections/memory_sections.h"
#include "graphics/marrow7/gui/debugoverlay/sections/pools_section.h"
#include "graphics/marrow7/gui/debugoverlay/sections/rendering_sections.h"
#include "graphics/marrow7/gui/debugoverlay/sections/timing_sections.h"

#include "core/assert.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_metrics.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/gui/scale_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/input/input.h"
#include "hal/time/frame_time.h"
#include "tweaky/container.h"
#include "tweaky/container_group.h"

namespace tvk {

// The input, core and font helpers are held by reference and must outlive the overlay. The clock
// reads the frame time until SetClock replaces it.
DebugOverlay::DebugOverlay(input::Input& input, graphics::MW7Core& core, graphics::FontHelpers& fontHelpers,
                           bool show)
    : m_input(input), m_core(core), m_fontHelpers(fontHelpers), m_show(show),
      m_clock([] { return FrameTime::GetCurrentTimeMS(); }) {
    m_sections.reserve(RESERVED_SECTIONS);
}

const shared_ptr<graphics::Font>& DebugOverlay::GetFont() const {
    TVK_ASSERT_MSG(m_font != nullptr, "m_font");
    return m_font;
}

// Sections added before the first draw were given a line height of 0, so the measured height is
// pushed to all of them here. The font must not be null; MainDraw checks that before calling.
void DebugOverlay::Init(const shared_ptr<graphics::Font>& font) {
    m_font = font;
    const graphics::FontMetrics& metrics = font->GetFontMetrics();
    m_lineHeight = int(metrics.GetMaxAscent()) + int(metrics.GetMaxDescent());
    for (const auto& section : m_sections) section->SetHeight(m_lineHeight);
    m_initialised = true;
}

// Insertion order is the order on screen from top to bottom. A section added after Init takes the
// measured height at once.
void DebugOverlay::AddSection(const shared_ptr<DebugOverlaySection>& section) {
    section->SetHeight(m_lineHeight);
    m_sections.push_back(section);
}

// Nothing checks for duplicates, so a second call appends a second full set.
void DebugOverlay::AddDefaultSections() {
    AddTimingSections();
    AddMemorySections();
    AddRenderingSections();
}

void DebugOverlay::AddTimingSections() {
    AddSection(make_shared<DebugOverlayMainFPS>(*this));
    AddSection(make_shared<DebugOverlayRenderFPS>(*this));
    AddSection(make_shared<DebugOverlayLPS>(*this, false));
    AddSection(make_shared<DebugOverlayParticlesSimulation>(*this));
    AddSection(make_shared<DebugOverlayParticlesRender>(*this));
}

void DebugOverlay::AddMemorySections() {
    AddSection(make_shared<DebugOverlayMemory>(*this));
    AddSection(make_shared<DebugOverlayMemoryCache>(*this, false));
    AddSection(make_shared<DebugOverlayDiskCache>(*this));
    AddSection(make_shared<DebugOverlayAllocations>(*this));
    AddSection(make_shared<DebugOverlayPools>(*this, false));
}

void DebugOverlay::AddRenderingSections() {
    AddSection(make_shared<DebugOverlayGPU>(*this));
    AddSection(make_shared<DebugOverlayRender>(*this, true));
    AddSection(make_shared<DebugOverlayShaderProfiler>(*this, true));
    AddSection(make_shared<DebugOverlayTextureAtlas>(*this, true));
    AddSection(make_shared<DebugOverlayGPUStats>(*this, false));
}

void DebugOverlay::HideAllSections() {
    for (const auto& section : m_sections) section->Hide();
}

namespace {
// Shows or hides every section of the type; true when there was one.
bool ShowSectionsOf(const std::vector<shared_ptr<DebugOverlaySection>>& sections, DebugOverlaySection::SectionType type,
                    bool show) {
    bool found = false;
    for (const auto& section : sections) {
        // The loop goes on after a match because several sections may share one type.
        if (section->GetSectionType() != type) continue;
        if (show) {
            section->Show();
        } else {
            section->Hide();
        }
        found = true;
    }
    return found;
}
}  // namespace

bool DebugOverlay::ShowSection(DebugOverlaySection::SectionType type) {
    return ShowSectionsOf(m_sections, type, true);
}

bool DebugOverlay::HideSection(DebugOverlaySection::SectionType type) {
    return ShowSectionsOf(m_sections, type, false);
}

// Neither the overlay's show flag nor a section's own is tested, so hidden sections keep receiving
// ticks.
void DebugOverlay::MainLogic() {
    const uint64_t now = Now();
    for (const auto& section : m_sections) section->UpdateOnMainLogic(now);
}

void DebugOverlay::MainDraw(const shared_ptr<graphics::Font>& font) {
    if (!m_show || font == nullptr) return;
    // Only the first non-null font is taken; another one passed later has no effect unless Init is
    // called again.
    if (!m_initialised) Init(font);
    m_core.GetGUIManager().ResetProjectionOverride();
    if (m_sections.empty()) return;
    int mouseX = int(m_input.GetMouseX());
    int mouseY = int(m_input.GetMouseY());
    // The position is converted in place, which puts the mouse in the same interface coordinates
    // as the sections' rectangles.
    m_core.GetScaleManager().ScreenToInterfacePosition(mouseX, mouseY, false);
    const math::Point<int> mouse(mouseX, mouseY);

    // The sections are right-aligned to the anchor, so it stands at the top
    // right of the interface, where the stack is on screen.
    m_anchorX = int(m_core.GetInterfaceWidth()) - ANCHOR_MARGIN;
    m_anchorY = ANCHOR_MARGIN;
    const int x = m_anchorX;
    int y = m_anchorY;
    // One reading serves the whole stack, so all sections animate against the same time.
    const uint64_t now = Now();
    for (const auto& section : m_sections) {
        // Update stands first so that it runs for hidden sections too; swapping the operands would
        // stop that. A skipped section adds nothing to y, so the next one closes the gap.
        if (!section->Update(now) || !section->GetShow()) continue;
        // An expanded graph section keeps the widest of its lines, so without this reset its width
        // could never shrink from one frame to the next.
        section->ResetWidth();
        section->Draw(now, x, y);
        y += section->GetHeight();
        // A forced section also needs the mouse-over setting: with that switched off, everything
        // expanded contracts.
        if (m_expandOnMouseOver && (section->IsMouseInside(mouse) || section->IsExpandedForced())) {
            // Expanding again while already expanded would hand the transitions a new start time
            // every frame.
            if (!section->IsExpanded()) section->Expand(now);
        } else if (!section->IsContracted()) {
            section->Contract(now);
        }
    }
}

OverlayDraw DebugOverlay::GetDraw() const { return OverlayDraw(m_core.GetGUIManager(), m_shapeRecord); }

// Needs Init to have run, as the font is dereferenced without a check.
int DebugOverlay::DrawString(const char* text, int x, int y, uint32_t colour, uint32_t shadowColour,
                             graphics::FontAlign align, bool plainText) {
    graphics::TextProperties properties(*m_font);
    properties.SetFlag(graphics::TextFlags::IGNORE_TAGS, plainText);
    properties.SetAlignment(align);
    properties.SetColours(colour, shadowColour);
    return m_fontHelpers.DrawString(std::string_view(text), x, y, 0, properties);
}

void DebugOverlay::RegisterTweakVars(tweak::ContainerGroup& group) {
    m_tweakPage = group.AddPage("Debug Overlay");
    m_tweakPage->AddCheckBox("Show Debug Overlay", m_show);
    m_tweakPage->AddCheckBox("Expand Sections on Mouse-Over", m_expandOnMouseOver);
    DebugOverlayGraphSection::RegisterGraphTweaks(*m_tweakPage);
    // Only sections present at this moment get their controls; AddSection does not register later
    // ones.
    for (const auto& section : m_sections) section->RegisterTweakyVars(*m_tweakPage);
}

}  // namespace tvk
