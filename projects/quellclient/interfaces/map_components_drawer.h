#pragma once
// Draws the components of the open interface whose content the client
// draws itself: the minimap (content 1338), its compass (1339) and the world
// map view (1400), each at its laid-out place and in walk order (the layers
// and mounted sub-interfaces of the top-level interface, hidden ones left
// out). Other components are not drawn here. Logic thread.
#include <cstdint>
#include <memory>
#include <vector>

namespace tvk::quellmark {

class Client;
namespace graphics {
class Pix2D;
}
namespace vd2lib {
class IfType;
}

class MapComponentsDrawer {
public:
    static constexpr int32_t CONTENT_MINIMAP = 1338, CONTENT_COMPASS = 1339, CONTENT_WORLD_MAP = 1400;

    explicit MapComponentsDrawer(Client& client) : m_client(client) {}

    // The whole open interface onto the frame.
    void Draw(graphics::Pix2D& target);

private:
    using Layer = std::vector<std::shared_ptr<vd2lib::IfType>>;
    void DrawGroup(int32_t group, int32_t x, int32_t y, int32_t depth, graphics::Pix2D& target);
    void DrawLayer(const Layer& layer, int32_t parent, int32_t x, int32_t y, int32_t depth, graphics::Pix2D& target);
    void DrawContent(vd2lib::IfType& component, int32_t x, int32_t y, graphics::Pix2D& target);

    Client& m_client;
};

}  // namespace tvk::quellmark
