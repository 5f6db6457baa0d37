/*
 * Loads a text from a packet or a style sheet and draws it in the component's rectangle. Both
 * loading paths end by moving colour and alpha from the text data to the component, and drawing
 * multiplies the two again, so while the text data stays white the component's values decide the
 * result. What is drawn comes from a linked object, the placeholder text or the stored string, in
 * that order.
 */
#include "ui/components/text_component.h"

#include "core/assert.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/fontmanager/font_manager.h"
#include "ui/stylesheets/style_sheet.h"

namespace tvk::ui {

bool Text::DecodeTypedComponentProperties(Packet& packet, int32_t version) {
    if (!m_textData.DecodeTextData(packet, version)) return false;
    MoveColourToComponent();
    return true;
}

void Text::LoadStyleSheetVisuals(const StyleSheet& sheet) {
    m_textData.LoadStyleSheetTextData(FindStyleEntry("text.font"), sheet);
    MoveColourToComponent();
}

// White and 255 leave a product unchanged. If the text data kept an alpha of 128, it would be
// applied twice and the text drawn at about 64.
void Text::MoveColourToComponent() {
    SetRGB(m_textData.GetTextColour());
    SetAlpha(m_textData.GetTextAlpha());
    m_textData.SetTextColour(0xFFFFFF);
    m_textData.SetTextAlpha(255);
}

bool Text::GetLinkObjText(fixed_string<256>* out) const {
    if (out != nullptr) out->clear();
    return false;
}

void Text::MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float) {
    TVK_ASSERT_MSG(dependencies.m_fontManager, "dependencies.m_fontManager");
    TVK_ASSERT_MSG(dependencies.m_fontHelpers, "dependencies.m_fontHelpers");
    if (dependencies.m_fontManager == nullptr || dependencies.m_fontHelpers == nullptr || GetAlpha() == 0) return;
    const shared_ptr<graphics::Font>& font = dependencies.m_fontManager->GetFont(m_textData.GetTextFontID());
    if (!font) return;
    graphics::TextProperties props(font);
    // The component's alpha is also passed as the shadow's, so the shadow fades with the text.
    m_textData.PopulateTextProperties(props, GetRGBA(), GetAlpha());
    // Declared at this level because text may point into it until the draw call.
    fixed_string<256> linked;
    std::string_view text = m_textData.GetTextString();
    if (GetLinkObjText(&linked)) {
        text = std::string_view(linked.data(), linked.size());
    } else if (dependencies.m_interfaceManager != nullptr &&
               dependencies.m_interfaceManager->GetPlaceholderComponent().get() == this) {
        text = std::string_view(dependencies.m_placeholderText.data(), dependencies.m_placeholderText.size());
    }
    const int maxLines = m_textData.GetTextMaxLines();
    dependencies.m_fontHelpers->DrawStringMultiline(text, x, y, GetCurrentWidth(), GetCurrentHeight(), &maxLines,
                                                    props);
}

}  // namespace tvk::ui
