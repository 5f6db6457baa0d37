// Web-content view components: the children they build from a downloaded
// description, and the click bounds of its action.
#include <cmath>
#include <limits>

#include "quellmark/vd2lib/configdecoder/crm_view_handler.h"
#include "quellmark/vd2lib/configdecoder/http_sprite_data.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"

namespace tvk::quellmark::vd2lib {

namespace {

// Truncated towards zero; a product that does not fit (or is not a number)
// gives the lowest integer, as a float-to-int conversion out of range does.
int32_t Scaled(float fraction, int32_t size) {
    // Working in double keeps large products accurate before the cut: 0.5 of 765 is 382.5 and
    // gives 382.
    const double product = static_cast<double>(fraction) * static_cast<double>(size);
    // The test asks for the good range and negates it, so a NaN, which fails both comparisons, is
    // also refused. The limits lie one beyond the int32 range because the cast drops the fraction:
    // 2147483647.5 still fits.
    if (!(product > static_cast<double>(std::numeric_limits<int32_t>::min()) - 1.0 &&
          product < static_cast<double>(std::numeric_limits<int32_t>::max()) + 1.0))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(product);
}

}  // namespace

// A handler that refuses the URL is dropped at once, so ServiceCRMView and the click test then act
// as if there were no view.
void IfType::InitialiseCRM(const std::string& url, const http::CRMData::ClientDataProvider* provider) {
    if (m_type != CRMVIEW) return;
    m_crmViewHandler = std::make_unique<CRMViewHandler>();
    if (!m_crmViewHandler->SetURL(url, provider)) m_crmViewHandler.reset();
}

void IfType::InitialiseCRMFromJSON(const std::string& json) {
    if (m_type != CRMVIEW) return;
    m_crmViewHandler = std::make_unique<CRMViewHandler>();
    m_crmViewHandler->SetFromJSON(json);
}

// A true result means that the handler's service step reported something, not that it succeeded;
// without a successful response the existing children stay.
bool IfType::ServiceCRMView() {
    if (m_type != CRMVIEW || !m_crmViewHandler) return false;
    if (!m_crmViewHandler->Service()) return false;
    if (m_crmViewHandler->HasSuccessfulResponse()) BuildCRMView();
    return true;
}

// Replaces all children, images first and labels after them, with one running index: two images
// and three labels become children 0 to 1 and 2 to 4.
void IfType::BuildCRMView() {
    if (m_type != CRMVIEW || !m_crmViewHandler) return;
    const CRMViewHandler& view = *m_crmViewHandler;
    const auto& images = view.GetImageElements();
    const auto& labels = view.GetLabelElements();
    m_noClickThrough = true;
    m_children.clear();
    m_children.resize(images.size() + labels.size());
    int32_t child = 0;
    for (const http::CRMData::ImageElement& image : images) {
        Ptr graphic = MakeCRMSubComponent(GRAPHIC, *this, child, 0, 0, 0, 0, image.placement);
        graphic->m_httpGraphicUrl = image.url;
        // An image that already carries its request goes into the raw cache under its URL, where
        // GetRawDownloadedGraphic finds it instead of starting another download.
        if (image.request) m_httpSpriteCacheRaw.Put(tvk::make_shared<HttpSpriteData>(*image.request), 1, image.url);
        m_children[static_cast<size_t>(child++)] = std::move(graphic);
    }
    for (const http::CRMData::LabelElement& label : labels) {
        Ptr text = MakeCRMSubComponent(TEXT, *this, child, 0, 0, 0, 0, label.placement);
        text->m_text = label.text;
        text->m_font = view.GetFontID(label.font);
        text->m_textXAlign = label.alignX;
        text->m_textYAlign = label.alignY;
        m_children[static_cast<size_t>(child++)] = std::move(text);
    }
}

// The rect holds fractions of the parent's rendered size: {0.25, 0, 0.5, 1} in a 400 by 200 parent
// gives x 100, y 0, width 200, height 200. The child takes the parent's id, so only childIndex
// tells siblings apart.
IfType::Ptr IfType::MakeCRMSubComponent(int32_t type, const IfType& parent, int32_t childIndex, int32_t xMode,
                                        int32_t yMode, int32_t widthMode, int32_t heightMode,
                                        const std::array<float, 4>& rect) const {
    Ptr child = std::make_shared<IfType>(parent.m_id);
    child->m_type = type;
    child->m_layer = parent.m_id;
    child->m_subId = childIndex;
    child->m_if3 = true;
    child->m_xMode = xMode;
    child->m_yMode = yMode;
    child->m_widthMode = widthMode;
    child->m_heightMode = heightMode;
    child->m_x = Scaled(rect[0], parent.m_renderWidth);
    child->m_y = Scaled(rect[1], parent.m_renderHeight);
    child->m_width = Scaled(rect[2], parent.m_renderWidth);
    child->m_height = Scaled(rect[3], parent.m_renderHeight);
    return child;
}

bool IfType::IsInsideCRMClickBounds(int x, int y, int originX, int originY) const {
    if (m_type != CRMVIEW || !m_crmViewHandler) return false;
    const http::CRMData::Bounds& b = m_crmViewHandler->GetClickBounds();
    const int px = x - originX;
    const int py = y - originY;
    const int left = Scaled(b[0], m_renderWidth);
    const int top = Scaled(b[1], m_renderHeight);
    // In 64 bits: a huge bound must not wrap the right or bottom edge.
    const int64_t right = int64_t(left) + Scaled(b[2], m_renderWidth);
    // The right and bottom edges are outside the bounds. A size that does not fit comes back from
    // Scaled as the lowest integer, which puts the edge before its start, so no point matches.
    const int64_t bottom = int64_t(top) + Scaled(b[3], m_renderHeight);
    return px >= left && py >= top && px < right && py < bottom;
}

}  // namespace tvk::quellmark::vd2lib
