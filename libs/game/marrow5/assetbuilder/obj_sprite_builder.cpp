/*
 * Builds an item's picture in steps that a caller repeats until it is told READY or MISSING. The
 * first BuildObjectSprite turns an id into a record; the second looks for a finished picture in
 * the atlas, then asks for the one or two models needed, sets up targets, sun and effects, and has
 * RenderObjectSpriteModel draw each model. An ordinary icon is copied into the atlas at the end,
 * while a high-resolution one stays in its render target. The two model requests live in the
 * builder between calls, so a poll that ends early picks up its models on the next one. ClearCache
 * lets them go once an icon is filed.
 */
#include "game/marrow5/assetbuilder/obj_sprite_builder.h"

#include <algorithm>

#include "constants/constants.h"
#include "core/assert.h"
#include "framework/graphicsapp/graphics_app.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/build_model.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/types/obj_type.h"
#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/postprocesscontrol/post_process_controller.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/postprocess/screeneffects/colour_grading_bloom_effect.h"
#include "graphics/postprocess/post_process_manager.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/targets/render_targets_manager.h"
#include "hal/time/frame_time.h"
#include "math/matrix/matrix33.h"
#include "math/matrix/projection.h"
#include "math/scalar/angle_conversion.h"
#include "math/volumes/aabb.h"
#include "ui/components/sprite_data.h"

namespace tvk::game {

using graphics::EffectType;
using Vector3 = math::Vector3T<float>;
using Matrix = math::Matrix44T<float>;

const Vector3 ObjSpriteBuilder::m_ambientColour(1.0f, 1.0f, 1.0f);
const Vector3 ObjSpriteBuilder::m_sunlightColour(1.25f, 1.25f, 1.25f);
// Normalised from a length of about 71.4, which gives roughly (0.70, -0.14, 0.70).
const Vector3 ObjSpriteBuilder::m_lightDirection = Vector3(50.0f, -10.0f, 50.0f).Normalize();
// Added to every item's own offset before the tilt, so it shifts all pictures alike by six units
// along x.
const Vector3 ObjSpriteBuilder::m_cameraOffset(-6.0f, 0.0f, 0.0f);

namespace {

// The one pass configured here is the pass type m_forwardPass is made with, and the only pass
// RenderObjectSpriteModel pushes. The two must stay in step.
graphics::DrawableQueue::ConfigList SpriteQueue() {
    graphics::DrawableQueue::ConfigList configs;
    configs.push_back(
        {graphics::RenderPassType::FORWARD_LIGHTING, 16, graphics::DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR});
    return configs;
}

// What lights an icon: the sun and plain shading, nothing of the world
// around it.
const graphics::EffectStateMap& SpriteEffects() {
    // Built on the first call and shared by later ones. The effects that are off are listed as
    // well as those that are on, so that whatever the world's rendering left enabled among them
    // does not reach an icon.
    static const graphics::EffectStateMap states{
        {graphics::GAMMA_CORRECT_INPUTS, true},       {graphics::SUNLIGHT_DIRECT_LIGHTING, true},
        {graphics::GOURAUD_SHADING, true},            {graphics::IRRADIANCE_LIGHTING, false},
        {graphics::SPECULAR_LIGHTING, false},         {graphics::POINT_LIGHTING, false},
        {graphics::TEXTURE_ALBEDO_GLOBAL, false},     {graphics::SUNLIGHT_SHADOWS, false},
        {graphics::POINT_LIGHT_SHADOWS, false},       {graphics::CAUSTICS, false},
        {graphics::LIGHT_SCATTERING, false},          {graphics::SKYBOX_LIGHT_SCATTERING, false},
        {graphics::VOLUMETRIC_SCATTERING, false},     {graphics::GLOBAL_ENVIRONMENTMAPPING, false},
        {graphics::FOG_DISTANCE, false},              {graphics::TEXTURE_ATLAS, false},
        {graphics::SKYBOX_TEXTURE_VISIBLE, false},    {graphics::TRANSITIONS, false},
        {graphics::REFLECTION, false},                {graphics::REFRACTION, false},
        {graphics::SSAO, false},                      {graphics::STIPPLE_CLIP_PLANE_FADE, false},
        {graphics::STIPPLE_TRANSPARENCY_CUTOUT, false},
    };
    return states;
}

// Clears a sprite target to transparent, with the device's default states.
void PrepareTarget(const shared_ptr<render::RenderTargets>& target) {
    render::RenderContext& context = graphics::MW7Core::GetRenderContext();
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    context.SetRenderTargets(target.get());
    context.SetBlendState(&states.m_OpaqueBlendState);
    context.SetDepthStencilState(&states.m_DefaultDepthStencilState);
    // Zero alpha is what marks a pixel as empty. The outline pass and the blending of a linked
    // item over its certificate both depend on it.
    const math::Vector4 clear(0.0f, 0.0f, 0.0f, 0.0f);
    context.ClearRenderTargets(target.get(), &clear, 1);
    // The targets have 16 bits of depth and no stencil to clear.
    context.ClearDepthStencilTarget(target.get(), 1.0f, 0, render::OutputMergerState::CLEAR_DEPTH);
}

// Gives the smallest power of two not below v: 38 gives 64, 64 stays 64, and zero or a negative
// gives 1. The largest int32_t gives 2^31, which still fits the unsigned result, so the loop ends.
uint32_t NextPowerOfTwo(int32_t v) {
    uint32_t p = 1;
    while (p < uint32_t(std::max(v, 1))) p <<= 1;
    return p;
}

}  // namespace

ObjSpriteBuilder::ObjSpriteBuilder(graphics::MW7Core& core) : m_renderer(&core, SpriteQueue(), 16, 0) {}

int64_t ObjSpriteBuilder::GetObjSpriteCacheKey(int32_t id, bool usePlayerRecolours, bool highRes, uint32_t outline,
                                               uint32_t shadowRGB) {
    if (id == -1) return -1;
    // Going through uint32_t keeps a negative id from spreading its sign over the upper bits. The
    // id then fills 32 bits, 17 low and 15 high, and the key stays below 2^61, so no real key can
    // equal -1.
    const uint64_t bits = uint32_t(id);
    // Id 1000 with outline 1 and nothing else gives 1000 + 131072 + 262144 = 394216. Id 131073
    // puts 1 in the low bits and 1 at bit 46, so it does not collide with id 1. The masks drop
    // what does not fit: an outline of 4 would count as 0, and the shadow's alpha is ignored.
    const uint64_t key = (bits & 0x1FFFF) | (uint64_t(1) << 17) | (uint64_t(outline & 3) << 18) |
                         (uint64_t(usePlayerRecolours ? 1 : 0) << 20) | (uint64_t(highRes ? 1 : 0) << 21) |
                         (uint64_t(shadowRGB & 0xFFFFFF) << 22) | ((bits >> 17) << 46);
    return int64_t(key);
}

const DataStatus* ObjSpriteBuilder::BuildObjectSprite(ui::SpriteData& data, int32_t id, uint64_t count,
                                                      graphics::MW7Core& core, AssetBuilder& builder,
                                                      ConfigProvider* provider, const PlayerModel* player,
                                                      int32_t width, int32_t height, bool& changed) {
    changed = false;
    if (provider == nullptr || id == -1) return &DataStatus::MISSING;
    const DataStatus* status = &DataStatus::MISSING;
    const shared_ptr<ObjType>& item = provider->GetConfig<ObjType>(id, &status);
    // Only NOTLOADED is passed on as a reason to ask again; whatever else left the record empty
    // becomes MISSING, which ends the polling.
    if (!item) return status == &DataStatus::NOTLOADED ? &DataStatus::NOTLOADED : &DataStatus::MISSING;
    return BuildObjectSprite(data, *item, count, core, builder, player, width, height, changed);
}

const DataStatus* ObjSpriteBuilder::BuildObjectSprite(ui::SpriteData& data, ObjType& found, uint64_t count,
                                                      graphics::MW7Core& core, AssetBuilder& builder,
                                                      const PlayerModel* player, int32_t width, int32_t height,
                                                      bool& changed) {
    changed = false;
    graphics::GUIManager& gui = core.GetGUIManager();
    // Holds the GUI's projection for the whole method, so each of the early returns below puts it
    // back too.
    const graphics::GUIProjectionSaveRestore projection(gui);
    graphics::SpriteAtlasManager& atlases = core.GetTextureManager().GetSpriteAtlasManager();
    // A sprite that does not want the player's colours drops the player here, and so has the same
    // key whether or not one is passed.
    const PlayerModel* recolours = data.GetUsePlayerModelRecolours() ? player : nullptr;
    // The count can select another record for a pile of that size. The key below is made from the
    // chosen record's id, so counts that lead to the same record share one picture.
    const ObjType* item = found.GetStackSizeAlt(int64_t(count));
    if (item == nullptr) return &DataStatus::MISSING;
    const bool highRes = data.GetObjSpriteIsHighRes();
    const int64_t key = GetObjSpriteCacheKey(item->GetMyID(), recolours != nullptr, highRes, data.GetSpriteOutline(),
                                             data.GetSpriteShadowRGB());
    TVK_ASSERT_MSG(key != -1, "key != -1");
    if (key == -1) return &DataStatus::MISSING;

    graphics::SpriteAtlasManager::Reference reference;
    // High-resolution pictures are not kept in the atlas, so they skip the lookup and go on to be
    // drawn on each call.
    if (!highRes) reference = atlases.GetSpriteReference(key, graphics::SpriteAtlasManager::NullSpriteAtlas,
                                                         graphics::SpriteLoadMode::DONT_CARE);
    if (reference || highRes) {
        // The comparison has to come before the new key is stored, or the two would always match.
        changed = data.GetSpriteHash() != key;
        data.SetSpriteAtlasReference(key, reference);
        if (!highRes) return &DataStatus::READY;
    }

    const DataStatus* status = item->GetModel(&core, builder, m_itemRequest);
    if (status != &DataStatus::READY) return status;
    // A READY status alone is not enough: the task must have finished and the model must be able
    // to render. The order matters, as GetObj is only dereferenced once the task is done. A model
    // that is not ready is noted rather than returned on, so the linked item's model can be
    // requested in the same poll.
    bool ready = m_itemRequest.IsTaskDone() && m_itemRequest.GetObj()->IsReadyToRender();

    // Certificates and shards show their item small over their own model;
    // lent and bought forms their own over the item's.
    int32_t linkID = -1;
    // Decides the drawing order further down: true puts the linked item on top of this one through
    // a second target, false draws it underneath in the same target.
    bool overlay = false;
    // The first template found wins, so a record with both a certificate and a lent template is
    // treated as a certificate.
    if (item->GetCertTemplate() != -1) {
        linkID = item->GetCertLink();
        overlay = true;
    } else if (item->GetShardTemplate() != -1) {
        linkID = item->GetShardLink();
        overlay = true;
    } else if (item->GetLentTemplate() != -1) {
        linkID = item->GetLentLink();
    } else if (item->GetBoughtTemplate() != -1) {
        linkID = item->GetBoughtLink();
    }
    // Tested on the templates and not on linkID, so that a record with a template but no link ends
    // as MISSING instead of being drawn without its other half.
    const bool hasLink = item->GetCertTemplate() != -1 || item->GetShardTemplate() != -1 ||
                         item->GetLentTemplate() != -1 || item->GetBoughtTemplate() != -1;
    const ObjType* link = nullptr;
    if (hasLink) {
        ObjTypeList* list = item->GetObjTypeList();
        if (list == nullptr || linkID == -1) return &DataStatus::MISSING;
        const DataStatus* linkStatus = &DataStatus::MISSING;
        const shared_ptr<ObjType>& linked = list->List(linkID, &linkStatus);
        // A link still downloading is asked for again; one that is not
        // there has no picture.
        if (!linked) return linkStatus == &DataStatus::NOTLOADED ? &DataStatus::NOTLOADED : &DataStatus::MISSING;
        // The linked record goes through the same choice by count, so the smaller picture shows
        // the pile's form as well.
        link = linked->GetStackSizeAlt(int64_t(count));
        if (link == nullptr) return &DataStatus::MISSING;
        status = link->GetModel(&core, builder, m_linkRequest);
        if (status != &DataStatus::READY) return status;
        ready = ready && m_linkRequest.IsTaskDone() && m_linkRequest.GetObj()->IsReadyToRender();
    }
    // Nothing has been drawn or bound up to here, so polls that wait for models leave the render
    // state alone.
    if (!ready) return &DataStatus::NOTLOADED;

    gui.Render(nullptr);
    // The caller's width and height count only for high resolution; each atlas icon is 36 x 32
    // whatever was passed.
    const int32_t w = highRes ? width : ATLAS_WIDTH;
    const int32_t h = highRes ? height : ATLAS_HEIGHT;
    const uint32_t outline = highRes ? 0u : data.GetSpriteOutline();
    // The shadow pass always runs: alpha 255 and the lowest bit set.
    const uint32_t shadow = data.GetSpriteShadowRGB() | 0xFF000001u;
    // Icons use slots 0 and 1, high-resolution pictures 2 and 3. Targets never shrink, so sharing
    // slots would leave icons working on large targets, and an icon would overwrite a
    // high-resolution picture still waiting in slot 2.
    const uint32_t slot = highRes ? 2u : 0u;
    // The two extra pixels leave a border of one on each side. An icon asks for 38 x 34, which
    // CreateObjectSpriteRT rounds up to 64 x 64.
    for (uint32_t i = 0; i < 2; ++i)
        if (!CreateObjectSpriteRT(core, slot + i, w + 2, h + 2)) return &DataStatus::NOTLOADED;
    shared_ptr<render::RenderTargets>& targetA = core.GetObjectSpriteRT(slot);
    shared_ptr<render::RenderTargets>& targetB = core.GetObjectSpriteRT(slot + 1);

    bool rendered = true;
    {
        // The guards in this block restore clipping, sunlight and effect states at its closing
        // brace, before the copy into the atlas. They must be made before the settings they
        // protect are changed.
        const graphics::ClippingState clipping(&core);
        // The clip starts at 1, 1 to match the origin of 1 handed to the model drawing below.
        core.SetClippingRectangle(1, 1, w, h, true);
        gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, ATLAS_WIDTH, ATLAS_HEIGHT);
        PrepareTarget(targetA);
        graphics::EffectManager& effects = core.GetEffectManager();
        graphics::SunlightDirectLighting& sun =
            effects.GetEffect<graphics::SunlightDirectLighting>(graphics::SUNLIGHT_DIRECT_LIGHTING);
        const graphics::SunlightEffectSaveRestore sunlight(sun);
        const uint64_t now = FrameTime::GetCurrentTimeMS();
        sun.SetAmbientColour(m_ambientColour, 0, now);
        sun.SetColour(m_sunlightColour, 0, now);
        sun.SetDirection(m_lightDirection, 0, now);
        const graphics::EffectStateSaveRestore effectStates(effects, SpriteEffects());
        // The linked model goes in first and without post-processing. The item is then drawn over
        // it with no clear in between, and the outline and shadow are worked out once, around both
        // together.
        if (link != nullptr && !overlay) {
            rendered = RenderObjectSpriteModel(core, *link, m_linkRequest.GetObj(), w, h, 1, outline, shadow, false,
                                               targetA, false);
        }
        // Once one model reports unready shaders the rest are skipped, since the picture is thrown
        // away and tried again on a later poll.
        if (rendered) {
            rendered = RenderObjectSpriteModel(core, *item, m_itemRequest.GetObj(), w, h, 1, outline, shadow, false,
                                               targetA, true);
        }
        // Target A already holds the finished item with its outline and shadow. The linked item
        // gets its own clear target, the shrunken size, an outline of 1 and no shadow, and is then
        // blended over A by its alpha. Drawn straight into A, it would be depth-tested against the
        // certificate and the outline pass would run over both.
        if (rendered && link != nullptr && overlay) {
            PrepareTarget(targetB);
            rendered = RenderObjectSpriteModel(core, *link, m_linkRequest.GetObj(), w, h, 1, 1, 0, true, targetB,
                                               true);
            const render::BuiltinStates& states = render::BuiltinStates::Instance();
            render::DrawCallState state;
            state.GetRenderPipelineState().SetBlendState(&states.m_AlphaBlendState);
            // Depth is off so that the depth the item's model left in target A cannot hide parts
            // of the quad.
            state.GetRenderPipelineState().SetDepthStencilState(&states.m_DepthDisabledDepthStencilState);
            core.GetRenderToTexture().RenderTextureToQuad(graphics::MW7Core::GetRenderContext(), state,
                                                          targetA.get(), targetB->GetColourTargetTextures()[0],
                                                          nullptr, nullptr);
        }
    }
    // Leaves without ClearCache, so the next poll finds both models still in their requests.
    // Filing a picture here would keep an incomplete one in the atlas under its key.
    if (!rendered) return &DataStatus::NOTLOADED;
    // The caller finds the picture in slot 2 of the core's sprite targets. The models stay in the
    // requests, as ClearCache is not reached on this path.
    if (highRes) return &DataStatus::READY;

    const graphics::SpriteAtlasManager::Reference added = atlases.AddObjSpriteReference(key, w, h);
    const shared_ptr<graphics::SpriteAtlas>& atlas = added ? added->GetSpriteAtlas() : graphics::SpriteAtlasManager::NullSpriteAtlas;
    TVK_ASSERT_MSG(atlas != nullptr, "atlas");
    if (!atlas) return &DataStatus::NOTLOADED;
    render::RenderContext& context = graphics::MW7Core::GetRenderContext();
    // The copy below names only its destination, so its source is whatever targets are bound.
    // Post-processing and the overlay may have bound others since, hence target A is set again.
    context.SetRenderTargets(targetA.get());
    const math::Rect<int>& place = added->GetRenderMapping().m_rect;
    context.CopyColourTargetData(atlas->GetHALTexture().get(), 0, 0, uint32_t(place.x),
                                 uint32_t(place.y), 0, 0, uint32_t(w), uint32_t(h), render::CUBEFACE_UNKNOWN);
    // Compared before the store, as in the lookup above.
    changed = data.GetSpriteHash() != key;
    data.SetSpriteAtlasReference(key, atlases.GetSpriteReference(key, graphics::SpriteAtlasManager::NullSpriteAtlas,
                                                                  graphics::SpriteLoadMode::DONT_CARE));
    gui.SetProjection(graphics::ProjectionMode::PROJECTION_INTERFACE, 0, 0);
    // The atlas now has the picture, and later calls with this key return from the lookup without
    // needing a model.
    ClearCache();
    return &DataStatus::READY;
}

// Draws one model into target without clearing it, which lets a caller layer several models in one
// picture. With postProcess set, the outline and shadow are then applied to all that the target
// holds, so it belongs on the last model only.
bool ObjSpriteBuilder::RenderObjectSpriteModel(graphics::MW7Core& core, const ObjType& item,
                                               const shared_ptr<graphics::Model>& model, int32_t width,
                                               int32_t height, int32_t origin, uint32_t outline, uint32_t shadow,
                                               bool shrink, shared_ptr<render::RenderTargets>& target,
                                               bool postProcess) {
    const GraphicsApp* app = GraphicsApp::Instance();
    TVK_ASSERT_MSG(app == nullptr || !app->IsInsideMainLogic(), "!tvk::GraphicsApp::Instance()->IsInsideMainLogic()");
    TVK_ASSERT_MSG(model != nullptr, "model != nullptr");
    if (model == nullptr || !target) return false;
    graphics::Model::DeferredRenderKeepAlive(model);
    // Counted before the shaders are known to be ready, so a picture that has to be retried adds
    // to the count on each attempt.
    ++m_renderCount;

    // Zoom is a distance, so a larger value makes a smaller picture. From 1000, shrink gives 1500,
    // about two thirds of the size, and an outline of 2 or more gives 1080, which draws the model
    // a little smaller inside its thicker edge. Shrink takes precedence over the outline.
    float zoomScale = float(item.GetZoom2D());
    if (shrink)
        zoomScale *= 1.5f;
    else if (outline >= 2)
        zoomScale *= 1.08f;
    const int32_t zoom = int32_t(zoomScale);
    const math::AABB& box = model->GetAABB();
    const std::array<int32_t, 3>& offset = item.GetOffset2D();
    // Lowering the model by half its greatest y centres one that stands on y = 0. With a top of
    // 200 and a second offset of 10, y becomes -100 - 10 = -110 and z becomes 10.
    const Vector3 place(float(offset[0]), -0.5f * box.GetMax().y - float(offset[1]), float(offset[1]));
    const std::array<int16_t, 3>& angle = item.GetAngle2D();
    const float ax = math::conversion::OldTorvikAngleToRadians(angle[0]);
    const float ay = math::conversion::OldTorvikAngleToRadians(angle[1]);
    const float az = math::conversion::OldTorvikAngleToRadians(angle[2]);
    // The translation sits in row 3, so the factors apply from left to right: roll about z, turn
    // about y, move into place, then tilt about x. Moving before the tilt makes the offsets tilt
    // with the model; changing the order would shift every icon.
    Matrix view = Matrix(math::Matrix33RotationZ(az), Vector3(0, 0, 0)) *
                  Matrix(math::Matrix33RotationY(ay), Vector3(0, 0, 0)) *
                  Matrix(math::Matrix33T<float>(), place + m_cameraOffset) *
                  Matrix(math::Matrix33RotationX(-ax), Vector3(0, 0, 0));
    // Added after the tilt, so the zoom pushes the model straight along the view axis.
    view.m[3].z += float(zoom);

    model->SetWorldTransform(Matrix());
    model->Update(&core, 0, FrameTime::GetCurrentTimeMS());
    math::AABB inView = box;
    inView.Transform(view);
    // The depth range is fitted to the model, to spend the target's 16 bits of depth on it alone.
    // A box from 900 to 1100 in view gives planes at 890 and 1110. The lower limit of 0.1 keeps
    // the near plane in front of the camera when the model reaches up to it or behind it.
    const float nearPlane = std::max(inView.GetMin().z - 10.0f, 0.1f);
    const float farPlane = inView.GetMax().z + 10.0f;
    Matrix projection;
    // The last two values are the atlas icon's size even for a high-resolution picture. The
    // viewport scales the same view, so 360 x 320 shows the icon at ten times the size, while
    // another ratio stretches it.
    math::Matrix44TorvikPerspective(projection, 16.0f, 16.0f, 512.0f, 512.0f, nearPlane, farPlane, 36.0f, 32.0f);

    graphics::SceneViewData sceneView;
    render::Viewport viewport;
    viewport.m_X = origin;
    viewport.m_Y = origin;
    viewport.m_Width = width;
    viewport.m_Height = height;
    sceneView.GetRenderTargetViewports().push_back(viewport);
    graphics::ViewTransforms transforms;
    transforms.Set(view, projection);
    sceneView.SetTransforms(transforms);
    graphics::RenderTargetData& targets = sceneView.GetRenderTargets();
    targets.m_renderTargets = target.get();
    // The target was cleared to transparent before the first model: a
    // clear here would wipe a model drawn under this one and make every
    // pixel visible to the outline pass.
    targets.m_flags = 0;
    targets.m_clearDepth = 1.0f;
    // The scene view is given the address of a member, so the pass outlives this local view.
    sceneView.RenderPassPushBack(&m_forwardPass);
    sceneView.SetRenderFlags(graphics::SceneViewData::RENDER_FLAG_NO_ASYNC_RESOURCES);

    graphics::EffectManager& effects = core.GetEffectManager();
    // The order is fixed: begin the view, gather the model into the queue, render the passes, and
    // end the view after post-processing.
    m_renderer.RenderViewBegin(sceneView, effects, graphics::RenderPassBitSet());
    model->GatherDrawableElements(m_renderer.GetDrawableQueue(), core, sceneView, effects);
    m_renderer.RenderViewRenderPasses(sceneView, graphics::MW7Core::GetRenderContext(), false, effects,
                                      graphics::RenderPassBitSet());
    // Emptied after each model, or the next one drawn for the same picture would bring this one
    // along again.
    m_renderer.GetDrawableQueue().ClearAllGroupsInAllPasses();

    if (postProcess) {
        graphics::PostProcessController& controller = core.GetPostProcessController();
        // Works on a copy of the current settings, pushed for this picture and popped below. The
        // scene's colour correction, bloom, tone mapping and anti-aliasing are turned off in it,
        // so an icon looks the same wherever the player stands.
        graphics::PostProcessController::Config config = controller.GetCurrentConfig();
        config.m_settings.m_params.m_exposureKey = 1.0f;
        config.m_settings.m_params.m_maxAutoExposure = 1.5f;
        config.m_colourGradingBloom.m_colourCorrection.m_enabled = false;
        config.m_colourGradingBloom.m_bloomEnabled = false;
        config.m_colourGradingBloom.m_toneMappingEnabled = false;
        config.m_fxaaEnabled = false;
        // With both values zero the pass is off. The main item's shadow always has bits set, so
        // for it the pass runs even with an outline of 0.
        config.m_outlineAndShadowEnabled = outline != 0 || shadow != 0;
        config.m_outlineAndShadow.m_outline = int32_t(outline);
        config.m_outlineAndShadow.m_scale = 1;
        config.m_outlineAndShadow.m_shadowColour = shadow;
        config.m_equirectangularEnabled = false;
        config.m_depthOfFieldEnabled = false;
        controller.PushConfig(config);
        postprocess::PostProcessManager& manager = core.GetPostProcessManager();
        const shared_ptr<postprocess::PostProcessEffect>& grading =
            manager.GetEffect(postprocess::ColourGradingBloomEffect::ID);
        // Remembered because the effect object is shared with the rest of the rendering, and
        // pushing a configuration does not cover this switch.
        const bool gradingWasOn = grading && grading->GetEnabled();
        if (grading) grading->SetEnabled(true);
        const render::Texture* texture =
            target->GetColourTargetTextures().empty() ? nullptr : target->GetColourTargetTextures()[0];
        TVK_ASSERT_MSG(texture != nullptr, "renderTargetTexture != nullptr");
        if (texture != nullptr) {
            // Covers the whole texture and not only the picture: an icon's target is at least 64 x
            // 64, though the model's viewport is 36 x 32.
            render::Viewport whole;
            whole.m_Width = int32_t(texture->GetDesc().m_Width);
            whole.m_Height = int32_t(texture->GetDesc().m_Height);
            manager.RenderEffects(graphics::MW7Core::GetRenderContext(), target.get(), texture,
                                  target->GetDepthStencilTargetTexture(), whole, transforms, 0.0f, 1, false, nullptr);
        }
        // Switch and configuration are both put back here. An early return added between the push
        // and this point would leave the icon's settings on the scene.
        if (grading) grading->SetEnabled(gradingWasOn);
        controller.PopConfig();
    }
    m_renderer.RenderViewEnd();
    // The draw has gone ahead either way; false tells the caller that the result may lack parts
    // and should not be kept.
    return model->ShadersReady();
}

bool ObjSpriteBuilder::CreateObjectSpriteRT(graphics::MW7Core& core, uint32_t index, int32_t width, int32_t height) {
    uint32_t w = NextPowerOfTwo(width);
    uint32_t h = NextPowerOfTwo(height);
    shared_ptr<render::RenderTargets>& slot = core.GetObjectSpriteRT(index);
    if (slot && slot->HasColourTargets()) {
        const render::Texture::Desc& held = slot->GetColourTargetTextures()[0]->GetDesc();
        if (held.m_Width < w || held.m_Height < h) {
            // Each side keeps the larger of the held and the wanted size. A slot of 64 x 256 asked
            // for 200 x 40 becomes 256 x 256, so callers with different shapes do not make it anew
            // in turn.
            w = std::max(w, held.m_Width);
            h = std::max(h, held.m_Height);
            // New targets are made below only for an empty slot, so growing relies on Unregister
            // leaving this reference null.
            core.GetRenderTargetsManager().Unregister(slot);
        }
    }
    if (!slot) {
        char name[32];
        // The index gives each slot its own name. Twelve letters, at most ten digits and the
        // terminator fit in the 32 bytes.
        std::snprintf(name, sizeof name, "ObjectSprite%u", index);
        render::Texture::Desc colour;
        colour.m_Width = w;
        colour.m_Height = h;
        colour.m_Format = render::FORMAT_R8G8B8A8_UNORM;
        // Copied from the colour description so that both have the same size; only the format
        // differs.
        render::Texture::Desc depth = colour;
        depth.m_Format = render::FORMAT_D16_UINT;
        slot = core.GetRenderTargetsManager().Register(name, render::TEXTURE_TYPE_2D,
                                                        std::span<const render::Texture::Desc>(&colour, 1), 1, depth,
                                                        0, false);
    }
    // Also false for a slot that exists but has no colour targets, which the block above does not
    // replace.
    return slot && slot->HasColourTargets();
}

void ObjSpriteBuilder::ClearCache() {
    m_itemRequest.Clear();
    m_linkRequest.Clear();
}

}  // namespace tvk::game
