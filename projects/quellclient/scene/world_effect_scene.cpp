/*
 * Swaps the models of scene objects for animated ones and sets the object stack a tile displays.
 * AnimateLocOnTile turns the shape into a layer, fetches the tile's object there and puts a
 * ClientLocAnim, built with the previous model, in place of the old one. ShowObjStack sorts the
 * caller's list, picks up to three objects from it and hands them to the scene in ObjStackModel
 * wrappers, with one type code and one highlight for the whole stack. Both act directly on the
 * world they are given and keep no state between calls.
 */
#include "quellclient/scene/world_effect_scene.h"

#include "quellclient/highlighting/highlight_channel_properties.h"
#include "quellmark/torvik3/clientbuild/client_loc_anim.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/constants/loc_shape.h"

namespace tvk::quellmark {

namespace {

// The scene keeps its models by its own shared pointer; this one holds the
// stack's object and draws it.
class ObjStackModel final : public dash3d::ModelSource {
public:
    explicit ObjStackModel(std::shared_ptr<ClientObj> obj) : m_obj(std::move(obj)) {}
    shared_ptr<dash3d::ModelLit> GetTempModel(int cycle) override { return m_obj->GetTempModel(cycle); }
    // The wrapper claims none of these kinds. Code that casts to ClientLocAnim after asking
    // IsClientLocAnim therefore leaves it alone.
    bool IsLit() const override { return false; }
    bool IsUnlit() const override { return false; }
    bool IsClientLocAnim() const override { return false; }
    // Passes on the object's own id, so a model taken from the scene can be traced back to its
    // object in the stack.
    bool GetUniqueID(uint64_t& id) const override { return m_obj->GetUniqueID(id); }

private:
    // Shared ownership keeps the object alive while the scene still holds the wrapper, even after
    // the tile's list has dropped it.
    std::shared_ptr<ClientObj> m_obj;
};

// The pick gives plain pointers, so the list is searched by address for the shared pointer that
// owns the object. A null pick, as when there is no second or third kind, becomes an empty model.
shared_ptr<dash3d::ModelSource> StackModel(const ClientObj* obj, const std::list<std::shared_ptr<ClientObj>>& stack) {
    if (obj == nullptr) return {};
    for (const std::shared_ptr<ClientObj>& held : stack)
        if (held.get() == obj) return shared_ptr<dash3d::ModelSource>(new ObjStackModel(held));
    return {};
}

}  // namespace

bool AnimateLocOnTile(dash3d::world& world, int32_t level, int32_t x, int32_t z, int32_t shape, int32_t rotation,
                      int32_t sequence, int32_t loopCycle) {
    // The location id comes from the type code of the object found, not from the caller, so the
    // animation belongs to the location that already stands there.
    auto anim = [&](long long typeCode, int32_t animShape, int32_t animRotation,
                    const shared_ptr<dash3d::ModelSource>& previous) {
        return shared_ptr<dash3d::ModelSource>(
            new ClientLocAnim(dash3d::MousePickingHelper::GetEntityIdFromTypecode(typeCode), animShape, animRotation,
                              level, x, z, sequence, false, previous, loopCycle));
    };
    switch (constants::LocShape::ToLayer(shape)) {
        case 0: {
            const shared_ptr<dash3d::Wall> wall = world.GetWall(level, x, z);
            if (!wall) return false;
            if (shape == 2) {
                // Shape 2 has two models, told apart by rotation: the first uses 4 to 7, the
                // second 0 to 3. Rotation 1 gives 5 and 2. The first sum is not masked, so
                // rotation must come in as 0 to 3.
                wall->m_model1 = anim(wall->m_typeCode, 2, rotation + 4, wall->m_model1);
                wall->m_model2 = anim(wall->m_typeCode, 2, (rotation + 1) & 3, wall->m_model2);
            } else {
                wall->m_model1 = anim(wall->m_typeCode, shape, rotation, wall->m_model1);
            }
            return true;
        }
        case 1: {
            const shared_ptr<dash3d::Decor> decor = world.GetDecor(level, x, z);
            if (!decor) return false;
            // A half turn kept within 0 to 3, then moved up to 4 to 7: rotation 3 gives (5 & 3) +
            // 4 = 5.
            const int32_t opposite = ((rotation + 2) & 3) + 4;
            // Decorations of shapes 4 to 8 all animate as shape 4; the rotation, and for 8 a
            // second model, carries the difference.
            if (shape == 4 || shape == 5) {
                decor->m_model1 = anim(decor->m_typeCode, 4, rotation, decor->m_model1);
            } else if (shape == 6) {
                decor->m_model1 = anim(decor->m_typeCode, 4, rotation + 4, decor->m_model1);
            } else if (shape == 7) {
                decor->m_model1 = anim(decor->m_typeCode, 4, opposite, decor->m_model1);
            } else if (shape == 8) {
                decor->m_model1 = anim(decor->m_typeCode, 4, rotation + 4, decor->m_model1);
                decor->m_model2 = anim(decor->m_typeCode, 4, opposite, decor->m_model2);
            }
            return true;
        }
        case 2: {
            const shared_ptr<dash3d::Sprite> scene = world.GetScene(level, x, z);
            if (!scene) return false;
            scene->m_model = anim(scene->m_typeCode, shape == 11 ? 10 : shape, rotation, scene->m_model);
            return true;
        }
        case 3: {
            const shared_ptr<dash3d::GroundDecor> decor = world.GetGd(level, x, z);
            if (!decor) return false;
            decor->m_model = anim(decor->m_typeCode, 22, rotation, decor->m_model);
            return true;
        }
        default: return false;
    }
}

void ShowObjStack(dash3d::world& world, int32_t level, int32_t x, int32_t z, int32_t height,
                  std::list<std::shared_ptr<ClientObj>>& stack, const ObjCostFn& cost) {
    if (stack.empty()) {
        world.DelObj(level, x, z);
        return;
    }
    // This reorders the caller's own list and leaves it so. It must come before the pick, which
    // then finds the dearest object last.
    SortObjStack(stack, [&](const ClientObj& obj) { return cost(obj.m_id); });
    const ObjStackShown shown = PickShownObjects(stack);
    const HighlightChannelProperties* highlight = nullptr;
    // The whole stack is searched, so an object that is not among the three shown can still give
    // the look. The strict comparison keeps the first of equal priorities, and with no highlights
    // the pointer stays null.
    for (const std::shared_ptr<ClientObj>& obj : stack)
        if (obj->m_highlight != nullptr && (highlight == nullptr || obj->m_highlight->m_priority < highlight->m_priority))
            highlight = obj->m_highlight;
    const long long typeCode = dash3d::MousePickingHelper::GetPackedTypeCode(x, z, level, 3, false, 0);
    world.SetObj(level, x, z, height, StackModel(shown.top, stack), typeCode, StackModel(shown.middle, stack),
                 StackModel(shown.bottom, stack), HighlightChannelProperties::CreateHighlightData(highlight));
}

}  // namespace tvk::quellmark
