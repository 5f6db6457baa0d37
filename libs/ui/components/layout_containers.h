#pragma once
// The four layout collections: a framed group box with a header label
// across its top edge, a plain clipped layer with an inner margin, a panel
// that stacks its children with a spacing and shares out the space left,
// and a grid of equal cells (by count or by cell size) centred in its area.
#include <cstdint>
#include <utility>

#include "tvl/memory/make_shared_pool.h"
#include "ui/components/component_collection_base.h"
#include "ui/components/sprite_data.h"
#include "ui/components/text_data.h"

namespace tvk::ui {

class GroupBox : public ComponentCollection {
public:
    using Pool = MakeSharedPool<GroupBox, 16>;
    enum HeaderAlignment : int32_t { LEFT = 0, CENTRE = 1, RIGHT = 2 };

    GroupBox();
    ComponentType GetType() const override { return ComponentType::GROUPBOX; }
    void MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) override;
    bool DecodeTypedComponentProperties(Packet& packet, int32_t version) override;
    const Margin* MarginSlot(MarginType type) const override { return uint8_t(type) == 0 ? &m_contentMargin : nullptr; }
    void LoadStyleSheetVisuals(const StyleSheet& sheet) override;

    void SetHeaderLayout(uint8_t width, uint8_t height, uint8_t x, uint8_t y, HeaderAlignment alignment);
    int32_t GetContentHeaderOffset() const { return int32_t(m_headerHeight) + m_headerY; }
    // Where the children take the pointer: inside the margin, below the header.
    void ConvertToInteractableArea(int32_t& x, int32_t& y, int32_t& clipX, int32_t& clipY, int32_t& clipW,
                                   int32_t& clipH) const;
    // The frame's rectangle and the header's, for a box drawn at (x, y).
    math::Rect<int> GetFrameRect(int32_t x, int32_t y) const;
    math::Rect<int> GetHeaderRect(int32_t x, int32_t y) const;
    TextData& GetHeaderText() { return m_headerText; }
    SpriteData& GetHeaderBackground() { return m_headerBackground; }
    SpriteData& GetContentBackground() { return m_contentBackground; }

private:
    Margin ContentMargin() const { return m_contentMargin.GetValidOr(m_contentBackground.GetVisualMargin()); }
    void DrawLabel(const ComponentDependencies& dependencies, int32_t x, int32_t y);

    uint8_t m_headerWidth = 100;
    uint8_t m_headerHeight = 30;
    uint8_t m_headerX = 0;
    uint8_t m_headerY = 0;
    HeaderAlignment m_headerAlignment = LEFT;
    Margin m_contentMargin = Margin(Margin::UNSET);
    TextData m_headerText;
    SpriteData m_headerBackground;
    SpriteData m_contentBackground;
};

class Layer : public ComponentCollection {
public:
    static inline bool m_showNoClickThroughLayers = false;

    explicit Layer(InterfaceManager* manager = nullptr) : m_interfaceManager(manager) {}
    ComponentType GetType() const override { return ComponentType::LAYER; }
    void MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) override;
    bool DecodeTypedComponentProperties(Packet& packet, int32_t version) override;
    const Margin* MarginSlot(MarginType type) const override { return uint8_t(type) == 0 ? &m_contentMargin : nullptr; }
    void OnResizeAnimation() override;

private:
    Margin m_contentMargin;
    InterfaceManager* m_interfaceManager;
};

// What the panel and the grid share: a layout flag, a spacing, and their
// children drawn over the whole component.
class LaidOutCollection : public ComponentCollection {
public:
    void MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) override;
    void FlagLayoutDirty() override { m_layoutDirty = true; }
    bool IsLayoutDirty() const override { return m_layoutDirty; }
    int32_t GetSpacing() const { return m_spacing; }
    void SetSpacing(int32_t spacing) { m_spacing = spacing; }

protected:
    // The sheet's spacing entry, flagging the layout when set.
    void LoadSpacing(const StyleSheet& sheet, const char* entry);

    bool m_layoutDirty = true;
    int32_t m_spacing = 0;
};

class Panel : public LaidOutCollection {
public:
    ComponentType GetType() const override { return ComponentType::PANEL; }
    bool DecodeTypedComponentProperties(Packet& packet, int32_t version) override;
    void LoadStyleSheetVisuals(const StyleSheet& sheet) override { LoadSpacing(sheet, "panel.spacing"); }
    bool UpdateLayout(bool force) override;
    bool IsVertical() const { return m_vertical; }
    void SetVertical(bool vertical) { m_vertical = vertical; }

private:
    UIPoint RequiredSize(const ComponentContainers& list) const;

    bool m_vertical = true;
};

class Grid : public LaidOutCollection {
public:
    ComponentType GetType() const override { return ComponentType::GRID; }
    bool DecodeTypedComponentProperties(Packet& packet, int32_t version) override;
    void LoadStyleSheetVisuals(const StyleSheet& sheet) override { LoadSpacing(sheet, "grid.spacing"); }
    bool UpdateLayout(bool force) override;

    void SetGridParams(bool cellSizeMode, int32_t cellDataX, int32_t cellDataY);
    int32_t GetCellWidth() const;
    int32_t GetCellHeight() const;
    int32_t GetNumColumns() const;
    int32_t GetNumRows() const;
    static int32_t CellCount(int32_t total, int32_t spacing, int32_t cell);
    static int32_t CellSize(int32_t total, int32_t spacing, int32_t count);
    static std::pair<uint16_t, uint16_t> GetSizeEstimate(uint16_t cellWidth, uint16_t cellHeight, uint8_t columns,
                                                         uint8_t rows, uint8_t spacing);
    static std::pair<uint8_t, uint8_t> GetCellEstimate(uint16_t gridWidth, uint16_t gridHeight, uint16_t cellWidth,
                                                       uint16_t cellHeight, uint8_t spacing);

private:
    int32_t m_cellDataX = 1;
    int32_t m_cellDataY = 1;
    bool m_cellSizeMode = false;
};

}  // namespace tvk::ui
