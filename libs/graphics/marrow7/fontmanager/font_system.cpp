/*
 * Turns a place in a cask archive's group list into one held font: LoadFont reads the group id
 * there and asks the shared font manager for it. Font and index are set together, and a request
 * that fails leaves the earlier pair standing. Destroy clears both and shuts the helpers down.
 */
#include "graphics/marrow7/fontmanager/font_system.h"

#include "cask/store/cask_index.h"
#include "cask/store/cask_resource_provider.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/marrow7/fontmanager/font_manager.h"
#include "graphics/marrow7/gui/gui_manager.h"

namespace tvk::graphics {

FontSystem::FontSystem(GUIManager& gui, const shared_ptr<FontManager>& fontManager)
    : m_fontManager(fontManager), m_fontHelpers(make_shared<FontHelpers>()) {
    m_fontHelpers->Initialise(&gui);
}

bool FontSystem::LoadFont(CaskResourceProvider* provider, const CaskArchiveSettings& archive, int32_t index) {
    if (provider != nullptr && m_fontManager && (index != m_loadedIndex || !m_font)) {
        const CaskIndex* caskIndex = nullptr;
        if (provider->GetIndex(&caskIndex, archive) == &DataStatus::READY && caskIndex != nullptr) {
            const std::vector<uint32_t>& groups = caskIndex->GetGroupList();
            // The index is the caller's; one past the list names no font.
            if (index >= 0 && size_t(index) < groups.size()) {
                const shared_ptr<Font>& font = m_fontManager->GetFont(int32_t(groups[size_t(index)]));
                if (font) {
                    m_font = font;
                    m_loadedIndex = index;
                }
            }
        }
    }
    // Speaks of the font held, not of this request: with entry 0 loaded, a failed call for entry 9
    // still gives true.
    return m_loadedIndex != -1;
}

void FontSystem::Destroy() {
    m_font.reset();
    // The destructor calls Destroy too, so the helpers may already be gone.
    if (m_fontHelpers) {
        m_fontHelpers->Shutdown();
        m_fontHelpers.reset();
    }
    m_loadedIndex = -1;
}

}  // namespace tvk::graphics
