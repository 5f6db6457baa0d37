#pragma once
// The text kind: one text of the toolkit's fonts in the component's
// rectangle. Its colour and alpha live in the component (which animations
// drive); the text data keeps white. A derived kind may supply the text of
// a linked object.
#include <cstdint>

#include "tvl/string/fixed_string.h"
#include "ui/components/component.h"
#include "ui/components/text_data.h"

namespace tvk::ui {

class Text : public Component {
public:
    ComponentType GetType() const override { return ComponentType::TEXT; }
    bool DecodeTypedComponentProperties(Packet& packet, int32_t version) override;
    void LoadStyleSheetVisuals(const StyleSheet& sheet) override;
    void MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) override;
    int32_t GetLinkObjType() const override { return m_linkObjType; }
    void SetLinkObjType(int32_t type) override { m_linkObjType = type; }
    uint64_t GetLinkObjCount() const override { return m_linkObjCount; }
    void SetLinkObjCount(uint64_t count) override { m_linkObjCount = count; }
    // The linked object's text; false (and empty) when there is none.
    virtual bool GetLinkObjText(fixed_string<256>* out) const;

    TextData& GetTextData() { return m_textData; }
    const TextData& GetTextData() const { return m_textData; }

private:
    // The component's colour drives the text.
    void MoveColourToComponent();

    TextData m_textData;
    int32_t m_linkObjType = -1;
    uint64_t m_linkObjCount = 0;
};

}  // namespace tvk::ui
