#pragma once
// The sprite kind: a sprite of the atlases, a remote image by number, or
// (in a derived kind) an object's sprite with its quantity text; trimmed,
// flipped, rotated, tiled or scaled into the component's rectangle in the
// component's colour (black meaning untinted).
#include <cstdint>
#include <memory>

#include "constants/constants.h"
#include "tvl/string/string_view.h"
#include "ui/components/component.h"
#include "ui/components/http_sprite_data.h"
#include "ui/components/sprite_data.h"

namespace tvk::graphics {
class SpriteAtlasManager;
}

namespace tvk::ui {

class Sprite : public Component {
public:
    static inline bool m_debugObjSpriteShowLoading = false;
    static inline bool m_debugObjSpritePrintHashKey = false;

    ~Sprite() override;
    ComponentType GetType() const override { return ComponentType::SPRITE; }
    bool DecodeTypedComponentProperties(Packet& packet, int32_t version) override;
    void MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float) override {
        DrawSprite(dependencies, x, y);
    }
    void MainDrawClipped(const ComponentDependencies& dependencies) override;
    int32_t GetLinkObjType() const override { return m_linkObjType; }
    void SetLinkObjType(int32_t type) override;
    uint64_t GetLinkObjCount() const override { return m_linkObjCount; }
    void SetLinkObjCount(uint64_t count) override;

    virtual StringView GetObjQuantityText() const { return {}; }
    virtual int32_t GetObjQuantityFontID() const { return 0; }
    virtual void UpdateObjQuantityText() {}
    virtual const DataStatus& GetObjSprite() { return DataStatus::MISSING; }

    // Draws and says whether the source was ready.
    const DataStatus& DrawSprite(const ComponentDependencies& dependencies, int32_t x, int32_t y);
    const DataStatus& LoadSpriteAtlasReference(graphics::SpriteAtlasManager& manager) {
        return m_spriteData.LoadSpriteAtlasReference(manager, m_linkObjType != -1);
    }
    SpriteData& GetSpriteData() { return m_spriteData; }
    int32_t GetHTTPImage() const { return m_httpImage; }
    void SetHTTPImage(int32_t number) { m_httpImage = number; }
    bool GetLinkCountChanged() const { return m_linkCountChanged; }
    void SetLinkCountChanged(bool changed) { m_linkCountChanged = changed; }

    // Where a trimmed picture lands in a w x h component at the origin:
    // as placed when the untrimmed sprite is the component's size, else
    // scaled to it. False when the trimmed picture has no texels.
    static bool PlaceTrimmed(int32_t w, int32_t h, const int32_t trims[4], int32_t sw, int32_t sh,
                             math::Rect<int>& out);

private:
    SpriteData m_spriteData;
    int32_t m_linkObjType = -1;
    uint64_t m_linkObjCount = 0;
    bool m_linkCountChanged = false;
    int32_t m_httpImage = -1;
    std::unique_ptr<HTTPSpriteData> m_httpSprite;
};

}  // namespace tvk::ui
