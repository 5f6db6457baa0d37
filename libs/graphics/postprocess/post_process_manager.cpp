/*
 * Runs the chain of post-process effects over a scene image and owns what they share: blur and
 * luminance filters, down-samplers and the intermediate targets. Init or CreateRenderingResources
 * prepares the programs; then RenderEffects, once per view, gathers the needs of the ready
 * effects, registers pooled targets, prepares copies and down-sampled levels, and passes the image
 * from effect to effect until the last one draws into the destination. The pooled targets live for
 * one such call, except the colour levels a debug view may keep for RenderDebug. Two further sets,
 * m_resolveRT and m_viewportResolveAliasRT, are made on first use and merely lend a framebuffer to
 * textures owned elsewhere.
 */
#include "graphics/postprocess/post_process_manager.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>

#include "core/assert.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/postprocess/avg_luminance_filter_compute.h"
#include "graphics/postprocess/screeneffects/post_process_program.h"
#include "graphics/postprocess/shader_variables.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_source.h"
#include "hal/render/state/builtin_states.h"
#include "hal/time/frame_time.h"
#include "hal/render/context/render_context.h"
#include "hal/render/targets/render_targets_manager.h"
#include "logger/logger.h"

namespace tvk::postprocess {

// An empty pointer with static lifetime, so that GetEffect can return a reference even when it
// finds nothing.
const shared_ptr<PostProcessEffect> PostProcessEffect::NullPostProcessEffect;

namespace {
// Adds the inputs that other inputs are made from: the average luminance is measured on a
// down-sampled colour level, and the depth levels are reduced from the copied depth. AVG_LUMINANCE
// alone (16) becomes 17, DOWNSAMPLED_DEPTH_MIN alone (4) becomes 6.
uint8_t CloseRequirements(uint8_t r) {
    if ((r & AVG_LUMINANCE) != 0) r |= DOWNSAMPLED_COLOUR;
    if ((r & (DOWNSAMPLED_DEPTH_MIN | DOWNSAMPLED_DEPTH_MAX)) != 0) r |= DEPTH;
    return r;
}
// Tells whether drawing into the set would overwrite the very texture being read. It compares
// texture pointers and looks at the first colour target alone.
bool IsColourTarget0(const render::RenderTargets* set, const render::Texture* texture) {
    return set != nullptr && !set->GetColourTargetTextures().empty() && set->GetColourTargetTextures()[0] == texture;
}
// Size and format of `like`, everything else the device's defaults (one
// sample, no mip levels): what the effects draw into and sample from.
render::Texture::Desc SizeAndFormat(const render::Texture::Desc& like) {
    render::Texture::Desc desc;
    desc.m_Width = like.m_Width;
    desc.m_Height = like.m_Height;
    desc.m_Format = like.m_Format;
    return desc;
}
// Describes an attachment a set is to go without: the size stays, the format becomes unknown.
render::Texture::Desc NoTarget(const render::Texture::Desc& like) {
    render::Texture::Desc desc = like;
    desc.m_Format = render::FORMAT_UNKNOWN;
    return desc;
}
// Passed to a resolve for a side that is not narrowed to a rectangle.
const math::Rect<unsigned> kWhole(0, 0, 0, 0);
}  // namespace

// Only the filter objects are built here; their programs wait for Init. The capacity is a
// reservation, not a limit on the number of effects.
PostProcessManager::PostProcessManager(render::RenderTargetsManager* pRenderTargetsManager,
                                       unsigned initialEffectCapacity)
    : m_renderTargetsManager(pRenderTargetsManager),
      m_brightPassFilter(std::make_unique<BrightPassFilter>()),
      m_kawaseBlurFilter(std::make_unique<KawaseBlurFilter>(*pRenderTargetsManager)),
      m_gaussianBlurFilter(std::make_unique<GaussianBlurFilter>(*pRenderTargetsManager)),
      m_dualFilteringBlurFilter(std::make_unique<DualFilteringBlurFilter>(*pRenderTargetsManager)) {
    TVK_ASSERT(pRenderTargetsManager != nullptr);
    m_effects.reserve(initialEffectCapacity);
}

PostProcessManager::~PostProcessManager() { Destroy(); }

bool PostProcessManager::Init() {
    const render::RenderDevice& device = render::RenderDevice::Instance();
    // Dropped first so that a repeated Init chooses afresh, and the null test further down sees
    // only what this call has made.
    m_avgLuminanceFilter.reset();
    // Compute needs image load/store as well; Imagination's drivers are left
    // on the pixel passes.
    if (device.GetDeviceCaps().m_ComputeShaders && device.GetDeviceCaps().m_ImageLoadStore &&
        device.GetGPUVendor() != hardware::GPU_VENDOR_IMAGINATION) {
        LOG_INFO("PostProcessManager: Using Compute AvgLuminanceFilter");
        m_avgLuminanceFilter = std::make_unique<AvgLuminanceFilterCompute>(*m_renderTargetsManager);
        if (!m_avgLuminanceFilter->Init()) {
            LOG_INFO("PostProcessManager: could not initialize compute, falling back to Vertex/Pixel AvgLuminanceFilter");
            m_avgLuminanceFilter.reset();
        }
    } else {
        LOG_INFO("PostProcessManager: Using Vertex/Pixel AvgLuminanceFilter");
    }
    // Reached with a null filter in two cases: the device is not given the compute path, or the
    // compute filter failed to start. If the pixel version fails as well the pointer stays null,
    // Init does not report it, and RenderEffects skips the luminance step.
    if (!m_avgLuminanceFilter) {
        m_avgLuminanceFilter = std::make_unique<AvgLuminanceFilterDownsample>(*m_renderTargetsManager);
        if (!m_avgLuminanceFilter->Init()) m_avgLuminanceFilter.reset();
    }
    if (!m_renderToTexture) m_renderToTexture = std::make_unique<graphicutils::RenderToTextureHelper>();
    // Both down-samplers borrow the one quad helper; m_renderToTexture keeps the ownership.
    m_depthDownSampler.SetQuad(m_renderToTexture.get());
    m_downSampler.SetQuad(m_renderToTexture.get());
    bool ok = m_gaussianBlurFilter->Init();
    // The call stands to the left of && so that it runs even after an earlier failure; the other
    // way round, one failed filter would leave the rest uninitialised.
    ok = m_kawaseBlurFilter->Init() && ok;
    ok = m_dualFilteringBlurFilter->Init() && ok;
    return m_depthDownSampler.Init(false) && ok;
}

// Prepares the resources again on the objects already held, as the counterpart of
// DestroyRenderingResources. Unlike Init it keeps the earlier choice between compute and pixel
// luminance, and it also initialises the effects.
bool PostProcessManager::CreateRenderingResources() {
    bool ok = true;
    if (m_avgLuminanceFilter) ok = m_avgLuminanceFilter->Init();
    ok = m_gaussianBlurFilter->Init() && ok;
    ok = m_kawaseBlurFilter->Init() && ok;
    ok = m_dualFilteringBlurFilter->Init() && ok;
    if (!m_renderToTexture) m_renderToTexture = std::make_unique<graphicutils::RenderToTextureHelper>();
    m_depthDownSampler.SetQuad(m_renderToTexture.get());
    m_downSampler.SetQuad(m_renderToTexture.get());
    ok = m_depthDownSampler.Init(false) && ok;
    // Every effect is tried even after a failure. The base class Init answers false, so an effect
    // that does not override it turns the whole result false.
    for (const shared_ptr<PostProcessEffect>& effect : m_effects) ok = effect->Init() && ok;
    return ok;
}

// Gives up the device resources but keeps the filter objects and the list of effects, so
// CreateRenderingResources can bring them back.
void PostProcessManager::DestroyRenderingResources() {
    if (m_avgLuminanceFilter) m_avgLuminanceFilter->Destroy();
    m_brightPassFilter->Destroy();
    m_gaussianBlurFilter->Destroy();
    m_kawaseBlurFilter->Destroy();
    m_dualFilteringBlurFilter->Destroy();
    m_depthDownSampler.Destroy();
    // The borrowed pointers are cleared before m_renderToTexture is reset below; otherwise the
    // down-samplers would hold the address of a deleted helper.
    m_depthDownSampler.SetQuad(nullptr);
    m_downSampler.SetQuad(nullptr);
    m_downSampler.Destroy();
    ReleaseDownSampledLevels();
    m_renderToTexture.reset();
    for (const shared_ptr<PostProcessEffect>& effect : m_effects) effect->Destroy();
    DestroyRenderTargets();
    // These two were created here directly rather than registered with the targets manager, so
    // they are reset instead of unregistered.
    render::RenderTargets::SafeReset(m_resolveRT);
    render::RenderTargets::SafeReset(m_viewportResolveAliasRT);
}

void PostProcessManager::Destroy() {
    m_effects.clear();
    DestroyRenderingResources();
    // After this only Init makes a luminance filter again; CreateRenderingResources merely
    // initialises one that exists.
    m_avgLuminanceFilter.reset();
}

void PostProcessManager::AddEffect(const shared_ptr<PostProcessEffect>& effect) {
    // The same object twice would run twice in a frame. Pointers are compared, not identifiers, so
    // two objects sharing an identifier are both accepted.
    if (!TVK_VERIFY_MSG(std::find(m_effects.begin(), m_effects.end(), effect) == m_effects.end(),
                        "Effect already added!")) {
        return;
    }
    m_effects.push_back(effect);
    // Stable, so effects of equal priority keep the order they were added in. Priorities 0 (A), 0
    // (B), 10 (C) and 5 (D) give C, D, A, B.
    std::stable_sort(m_effects.begin(), m_effects.end(),
                     [](const shared_ptr<PostProcessEffect>& a, const shared_ptr<PostProcessEffect>& b) {
                         return a->GetPriority() > b->GetPriority();
                     });
}

// An effect that is not in the list is ignored, and erasing keeps the order of the others, so no
// new sort is needed.
void PostProcessManager::RemoveEffect(const shared_ptr<PostProcessEffect>& effect) {
    auto it = std::find(m_effects.begin(), m_effects.end(), effect);
    if (it != m_effects.end()) m_effects.erase(it);
}

// Searches in chain order, so of several effects with one identifier the highest priority wins.
// The reference returned may point into m_effects: adding or removing an effect can invalidate it,
// so a caller that keeps the result should copy the pointer.
const shared_ptr<PostProcessEffect>& PostProcessManager::GetEffect(int id) const {
    for (const shared_ptr<PostProcessEffect>& effect : m_effects) {
        if (effect->GetID() == id) return effect;
    }
    return PostProcessEffect::NullPostProcessEffect;
}

// Counts the enabled flag, not readiness; an effect still waiting for something it needs is
// included.
unsigned PostProcessManager::GetEnabledEffectCount() const {
    return unsigned(std::count_if(m_effects.begin(), m_effects.end(),
                                  [](const shared_ptr<PostProcessEffect>& e) { return e->GetEnabled(); }));
}

void PostProcessManager::EnsureResolveRT() {
    if (m_resolveRT) return;
    m_resolveRT = make_shared<render::RenderTargets>();
    m_resolveRT->Create("PostProcessResolveRT", 0);
}

// Copies the entire source into the viewport's rectangle of the destination. The source is bound
// as the colour target of m_resolveRT because the resolve reads from the current set of targets.
void PostProcessManager::CopyTexture(render::RenderContext& context, const render::RenderTargets* destination,
                                     const render::Texture* source, const render::Viewport& viewport) {
    EnsureResolveRT();
    // The const is cast away only because binding wants a mutable pointer; the texture is read
    // here, not drawn into.
    m_resolveRT->BindColourTargetTexture(const_cast<render::Texture*>(source));
    context.SetRenderTargets(m_resolveRT.get());
    // The conversions to unsigned require an origin and size that are not negative: an X of -1
    // would become 4294967295.
    const math::Rect<unsigned> dst(unsigned(viewport.m_X), unsigned(viewport.m_Y), unsigned(viewport.m_Width),
                                   unsigned(viewport.m_Height));
    context.ResolveColourTargetData(destination, GL_COLOR_BUFFER_BIT, kWhole, dst);
    m_resolveRT->Unbind();
    // Moves the context off m_resolveRT, which has just lost its texture.
    if (render::RenderTargets* back = context.GetBackBuffer()) context.SetRenderTargets(back);
}

// Registers what the requirements ask for: a source and a destination set at the size of the
// input, and up to three chains of halved levels. Any failure returns the sets already registered
// before answering false, so the caller has none of them to clean up.
bool PostProcessManager::CreateRenderTargets(const render::Texture::Desc& sourceColour,
                                             const render::Texture::Desc& sourceDepth, uint8_t requirements,
                                             unsigned levels) {
    // Levels a debug view kept from the last call: this call makes its own.
    ReleaseDownSampledLevels();
    const render::Texture::Desc colour = SizeAndFormat(sourceColour);
    const render::Texture::Desc depth = SizeAndFormat(sourceDepth);
    const render::Texture::Desc colourDescs[2] = {colour, colour};
    const bool withDepth = (requirements & DEPTH) != 0;
    m_srcRT = m_renderTargetsManager->Register("PostProcessEffectSrcRT", render::TEXTURE_TYPE_2D, colourDescs, 1,
                                               withDepth ? depth : NoTarget(colour), 0, true);
    // Every effect after the first writes into it, and a copied source is
    // read from it: without it the chain cannot run.
    if (!m_srcRT || !m_srcRT->IsCreated() || (withDepth && m_srcRT->GetDepthStencilTargetTexture() == nullptr)) {
        LOG_ERROR("Failed to create PostProcess source resolve target");
        DestroyRenderTargets();
        return false;
    }
    // RenderEffects binds textures to m_resolveRT without a test of its own and relies on this
    // call.
    EnsureResolveRT();
    // No depth here: the depth the effects read stays in m_srcRT, whichever set they draw into.
    m_dstRT = m_renderTargetsManager->Register("PostProcessEffectDstRT", render::TEXTURE_TYPE_2D, colourDescs, 1,
                                               NoTarget(colour), 0, true);
    if (!m_dstRT || !m_dstRT->IsCreated()) {
        LOG_ERROR("Failed to create PostProcess destination resolve target");
        DestroyRenderTargets();
        return false;
    }
    if ((requirements & DOWNSAMPLED_COLOUR) != 0) {
        m_downSampledRTs.resize(levels);
        render::Texture::Desc level = colourDescs[0];
        level.m_DataMipLevels = 0;
        level.m_SampleMipLevels = 0;
        level.m_GenerateMips = false;
        level.m_SampleCount = 0;
        for (unsigned i = 0; i < levels; ++i) {
            // Halved before use, so level 0 is already half size: 1920 x 1080 gives 960 x 540, 480
            // x 270, 240 x 135. Rounding is downwards and stops at 1, so 5 x 1 goes to 2 x 1 and
            // then 1 x 1.
            level.m_Width = std::max(level.m_Width >> 1, 1u);
            level.m_Height = std::max(level.m_Height >> 1, 1u);
            const render::Texture::Desc descs[2] = {level, level};
            char name[48];
            std::snprintf(name, sizeof(name), "PostProcessDownsampleRT%u", i);
            m_downSampledRTs[i] =
                m_renderTargetsManager->Register(name, render::TEXTURE_TYPE_2D, descs, 1, NoTarget(level), 0, true);
            if (!m_downSampledRTs[i]) {
                LOG_ERROR("Failed to create downsample target %u", i);
                DestroyRenderTargets();
                return false;
            }
        }
    }
    const bool depthMin = (requirements & DOWNSAMPLED_DEPTH_MIN) != 0;
    const bool depthMax = (requirements & DOWNSAMPLED_DEPTH_MAX) != 0;
    if (depthMin || depthMax) {
        // Both lists get their full length even if one kind is wanted; the other then holds empty
        // pointers, which the release loop skips.
        m_downSampledDepthMinRTs.resize(levels);
        m_downSampledDepthMaxRTs.resize(levels);
        render::Texture::Desc level = colour;
        // The depth levels take the size of the colour image but a fixed 16-bit format, whatever
        // the source depth uses.
        level.m_Format = render::FORMAT_D16_UINT;
        level.m_DataMipLevels = 0;
        level.m_SampleMipLevels = 0;
        level.m_GenerateMips = false;
        level.m_SampleCount = 0;
        const render::Texture::Desc noColour[2] = {NoTarget(level), NoTarget(level)};
        // One level of a depth chain at the current level size; false, logged, when it cannot be made.
        auto depthLevel = [&](shared_ptr<render::RenderTargets>& target, const char* name, const char* kind,
                              unsigned i) {
            target = m_renderTargetsManager->Register(name, render::TEXTURE_TYPE_2D, noColour, 0, level, 0, true);
            if (!target) LOG_ERROR("Failed to create %s depth downsample target %u", kind, i);
            return target != nullptr;
        };
        for (unsigned i = 0; i < levels; ++i) {
            level.m_Width = std::max(level.m_Width >> 1, 1u);
            level.m_Height = std::max(level.m_Height >> 1, 1u);
            // The flag is tested first in each pair, so a level of an unwanted kind is never
            // registered, and a failed minimum level stops the maximum one from being tried.
            if ((depthMin && !depthLevel(m_downSampledDepthMinRTs[i], "PostProcessDownsampleDepthMinRT", "min", i)) ||
                (depthMax && !depthLevel(m_downSampledDepthMaxRTs[i], "PostProcessDownsampleDepthMaxRT", "max", i))) {
                DestroyRenderTargets();
                return false;
            }
        }
    }
    return true;
}

// Returns the pooled sets of a frame and copes with a partly built state, since each pointer is
// tested first. With keepDebugLevels the colour levels survive for RenderDebug until the next
// CreateRenderTargets lets them go; the depth levels are returned either way.
void PostProcessManager::DestroyRenderTargets(bool keepDebugLevels) {
    if (m_srcRT) m_renderTargetsManager->Unregister(m_srcRT);
    if (m_dstRT) m_renderTargetsManager->Unregister(m_dstRT);
    if (m_viewportResolveRT) m_renderTargetsManager->Unregister(m_viewportResolveRT);
    for (auto* chain : {&m_downSampledRTs, &m_downSampledDepthMinRTs, &m_downSampledDepthMaxRTs}) {
        if (keepDebugLevels && chain == &m_downSampledRTs) continue;
        for (shared_ptr<render::RenderTargets>& level : *chain) {
            if (level) m_renderTargetsManager->Unregister(level);
        }
        chain->clear();
    }
}

void PostProcessManager::ReleaseDownSampledLevels() {
    for (shared_ptr<render::RenderTargets>& level : m_downSampledRTs) {
        if (level) m_renderTargetsManager->Unregister(level);
    }
    m_downSampledRTs.clear();
}

// Used when no effect can run. Unlike CopyTexture it takes no viewport: both sides of the resolve
// are unrestricted.
void PostProcessManager::CopyWhole(render::RenderContext& context, const render::RenderTargets* destination,
                                   const render::Texture* source) {
    EnsureResolveRT();
    m_resolveRT->BindColourTargetTexture(const_cast<render::Texture*>(source));
    context.SetRenderTargets(m_resolveRT.get());
    context.ResolveColourTargetData(destination, GL_COLOR_BUFFER_BIT, kWhole, kWhole);
    m_resolveRT->Invalidate();
    if (render::RenderTargets* back = context.GetBackBuffer()) context.SetRenderTargets(back);
}

// Cuts the view's rectangle out of the source into a set of exactly that size. For the right half
// of a 1920 x 1080 image, X 960 and width 960, the texels from column 960 on land at column 0 of a
// 960 x 1080 set. Depth goes along only if it is both given and required.
bool PostProcessManager::PerformViewportResolve(render::RenderContext& context, const render::Texture* source,
                                                const render::Texture* depth, const render::Viewport& viewport,
                                                uint8_t requirements) {
    if (!m_viewportResolveAliasRT) {
        m_viewportResolveAliasRT = make_shared<render::RenderTargets>();
        m_viewportResolveAliasRT->Create("ViewportResolveAliasRT", 0);
    }
    m_viewportResolveAliasRT->BindColourTargetTexture(const_cast<render::Texture*>(source));
    if (depth != nullptr) m_viewportResolveAliasRT->BindDepthStencilTargetTexture(const_cast<render::Texture*>(depth));
    // One resolved view at a time: the set of the previous call must have been returned, which
    // DestroyRenderTargets does at the end of RenderEffects.
    TVK_ASSERT_MSG(!m_viewportResolveRT, "m_viewportResolveRT == nullptr");
    const bool withDepth = depth != nullptr && (requirements & DEPTH) != 0;
    // One sample: a multisampled source is resolved by this copy, which
    // may move the rectangle but not scale it.
    render::Texture::Desc colour = source->GetDesc();
    colour.m_Width = uint32_t(viewport.m_Width);
    colour.m_Height = uint32_t(viewport.m_Height);
    colour.m_SampleCount = 0;
    render::Texture::Desc depthDesc = withDepth ? depth->GetDesc() : NoTarget(colour);
    depthDesc.m_Width = colour.m_Width;
    depthDesc.m_Height = colour.m_Height;
    depthDesc.m_SampleCount = 0;
    const render::Texture::Desc descs[2] = {colour, colour};
    m_viewportResolveRT = m_renderTargetsManager->Register("ViewportResolveRT", render::TEXTURE_TYPE_2D, descs, 1,
                                                           depthDesc, 0, true);
    if (!m_viewportResolveRT || !m_viewportResolveRT->IsCreated()) {
        // Unbound on this path too, so the alias set does not hang on to the caller's textures
        // after a failure.
        m_viewportResolveAliasRT->Unbind();
        if (m_viewportResolveRT) m_renderTargetsManager->Unregister(m_viewportResolveRT);
        return false;
    }
    context.SetRenderTargets(m_viewportResolveAliasRT.get());
    const math::Rect<unsigned> from(unsigned(viewport.m_X), unsigned(viewport.m_Y), unsigned(viewport.m_Width),
                                    unsigned(viewport.m_Height));
    context.ResolveColourTargetData(m_viewportResolveRT.get(),
                                    GL_COLOR_BUFFER_BIT | (withDepth ? GL_DEPTH_BUFFER_BIT : 0u), from, kWhole);
    m_viewportResolveAliasRT->Unbind();
    return true;
}

// Draws one view. With no ready effect it only copies the source; otherwise it settles the
// requirements, cuts out the viewport if asked, creates the targets, fills the shared inputs and
// runs the chain. The settling comes first because it decides which targets exist, and the shared
// inputs must be filled before the first effect reads them.
void PostProcessManager::RenderEffects(render::RenderContext& context, const render::RenderTargets* pDstRT,
                                       const render::Texture* pSrcColourTexture,
                                       const render::Texture* pSrcDepthTexture, const render::Viewport& viewport,
                                       const graphics::ViewTransforms& transforms, float timeValue,
                                       unsigned levels, bool resolveViewport,
                                       graphics::ViewRenderTargets* viewTargets) {
    if (!TVK_VERIFY(pDstRT != nullptr && pSrcColourTexture != nullptr)) return;
    m_viewTransforms = transforms;
    // The last ready effect has to be known before the chain starts, because it alone draws into
    // the caller's destination.
    const PostProcessEffect* last = nullptr;
    for (const shared_ptr<PostProcessEffect>& effect : m_effects) {
        if (effect->IsReady()) last = effect.get();
    }
    // Enabled effects whose programs are not there yet are as good as none:
    // the frame still reaches the destination.
    if (GetEnabledEffectCount() == 0 || last == nullptr) {
        // If the source already is the destination's colour target the image is in place, and a
        // copy would read and write the same texture.
        if (!IsColourTarget0(pDstRT, pSrcColourTexture)) CopyWhole(context, pDstRT, pSrcColourTexture);
        if (m_resolveRT) m_resolveRT->Unbind();
        return;
    }
    uint8_t requirements = 0;
    for (const shared_ptr<PostProcessEffect>& effect : m_effects) {
        // Effects that will be skipped ask for nothing, so no target is made on their behalf.
        if (effect->IsReady()) requirements |= effect->GetRequirements();
    }
    requirements = CloseRequirements(requirements);
    // Without its programs the depth chain would be left undrawn: the
    // effects run without it instead.
    if (!m_depthDownSampler.IsReady()) requirements &= uint8_t(~(DOWNSAMPLED_DEPTH_MIN | DOWNSAMPLED_DEPTH_MAX));
    const bool needDepth = (requirements & DEPTH) != 0;
    // Tested before any pooled target is registered, so returning here leaves nothing to hand
    // back.
    if (!TVK_VERIFY_MSG(!needDepth || pSrcDepthTexture != nullptr, "Post-processing needs the source depth")) return;

    const render::Texture* source = pSrcColourTexture;
    const render::Texture* sourceDepth = pSrcDepthTexture;
    const render::Texture::Desc& sourceDesc = source->GetDesc();
    if (resolveViewport &&
        (uint32_t(viewport.m_Width) != sourceDesc.m_Width || uint32_t(viewport.m_Height) != sourceDesc.m_Height)) {
        // The effects then work on the view's rectangle alone, at its size.
        if (!PerformViewportResolve(context, source, sourceDepth, viewport, requirements)) {
            LOG_ERROR("Failed to create the viewport resolve target");
            DestroyRenderTargets();
            if (m_resolveRT) m_resolveRT->Unbind();
            return;
        }
        source = m_viewportResolveRT->GetColourTargetTextures()[0];
        sourceDepth = m_viewportResolveRT->GetDepthStencilTargetTexture();
        if (needDepth && sourceDepth == nullptr) sourceDepth = pSrcDepthTexture;
    }

    // The default description is harmless without depth: CreateRenderTargets uses it only when
    // DEPTH is required.
    const render::Texture::Desc depthDesc = sourceDepth != nullptr ? sourceDepth->GetDesc() : render::Texture::Desc();
    if (!CreateRenderTargets(source->GetDesc(), depthDesc, requirements, levels)) {
        if (m_resolveRT) m_resolveRT->Unbind();
        return;
    }

    // Three cases need a copy in m_srcRT: effects that read depth, a multisampled source, and a
    // source that is also the destination. In any other case, such as one colour-only effect on a
    // single-sampled image going to another target, the first effect reads the source directly and
    // the copy is saved.
    const bool copy =
        needDepth || source->GetDesc().m_SampleCount > 1 || IsColourTarget0(pDstRT, source);
    const render::Texture* effectDepth = nullptr;
    if (copy) {
        m_resolveRT->BindColourTargetTexture(const_cast<render::Texture*>(source));
        if (needDepth) m_resolveRT->BindDepthStencilTargetTexture(const_cast<render::Texture*>(sourceDepth));
        context.SetRenderTargets(m_resolveRT.get());
        context.ResolveColourTargetData(m_srcRT.get(), GL_COLOR_BUFFER_BIT | (needDepth ? GL_DEPTH_BUFFER_BIT : 0u),
                                        kWhole, kWhole);
        // The effects get the copied depth, not the caller's texture; without a depth requirement
        // the pointer stays null.
        if (needDepth) effectDepth = m_srcRT->GetDepthStencilTargetTexture();
    }
    if ((requirements & DOWNSAMPLED_COLOUR) != 0) {
        // Starts from the copy if there is one, so a multisampled source is already down to one
        // sample when it is read here.
        m_downSampler.DownSample2x2(context, m_downSampledRTs, copy ? m_srcRT->GetColourTargetTextures()[0] : source,
                                    unsigned(m_downSampledRTs.size()));
    }
    if (needDepth && effectDepth != nullptr) {
        if ((requirements & DOWNSAMPLED_DEPTH_MIN) != 0) {
            m_depthDownSampler.DownSample2x2(context, m_downSampledDepthMinRTs, effectDepth, levels, false);
        }
        if ((requirements & DOWNSAMPLED_DEPTH_MAX) != 0) {
            m_depthDownSampler.DownSample2x2(context, m_downSampledDepthMaxRTs, effectDepth, levels, true);
        }
    }
    // Measures level 1, a quarter of the input's width and height: 480 x 270 for 1920 x 1080. With
    // fewer than two levels that entry does not exist and the step is left out.
    if ((requirements & AVG_LUMINANCE) != 0 && m_avgLuminanceFilter && m_downSampledRTs.size() > 1) {
        m_avgLuminanceFilter->CalcAvgAndAdaptedLuminance(
            context, m_downSampledRTs[1]->GetColourTargetTextures()[0], timeValue,
            m_settings.m_params.m_exposureSpeedMul.GetValue(FrameTime::GetCurrentTimeMS()), viewTargets);
    }

    // Two sets take turns as input and output. With a copy made and effects A, B and C: A reads
    // m_srcRT and writes m_dstRT, B reads m_dstRT and writes m_srcRT, C reads m_srcRT and writes
    // the caller's destination.
    shared_ptr<render::RenderTargets> currentDst = m_dstRT;
    shared_ptr<render::RenderTargets> currentSrc = m_srcRT;
    bool anyRun = false;
    for (const shared_ptr<PostProcessEffect>& effect : m_effects) {
        if (!effect->IsReady()) continue;
        // Without a copy m_srcRT has not been filled yet, so the first effect must read the source
        // itself; from the second on, the input is what the previous effect wrote.
        const render::Texture* input = (!anyRun && !copy) ? source : currentSrc->GetColourTargetTextures()[0];
        if (effect.get() == last) {
            // Only this effect gets the caller's viewport. Those before it fill an intermediate
            // set from its origin, so their viewport is built from the target's size.
            effect->Render(context, pDstRT, input, effectDepth, viewport, viewTargets, *this);
            currentSrc->Invalidate();
            break;
        }
        const render::Texture* target = currentDst->GetColourTargetTextures()[0];
        render::Viewport vp;
        vp.m_Width = int32_t(target->GetDesc().m_Width);
        vp.m_Height = int32_t(target->GetDesc().m_Height);
        effect->Render(context, currentDst.get(), input, effectDepth, vp, viewTargets, *this);
        // The depth every effect reads lives in the source set: that set is
        // let go only once the last effect has read it.
        if (effectDepth == nullptr || currentSrc != m_srcRT) currentSrc->Invalidate();
        // The set just written becomes the next input, and the one just read is free to be
        // overwritten.
        std::swap(currentSrc, currentDst);
        anyRun = true;
    }
    if (effectDepth != nullptr) m_srcRT->Invalidate();
    // The pool wants its sets back with no other holder.
    currentSrc.reset();
    currentDst.reset();
    // The colour levels are kept while the debug view is on, because RenderDebug draws them after
    // this call has returned.
    DestroyRenderTargets(m_settings.m_showDownSampledRTs);
    if (m_resolveRT) m_resolveRT->Unbind();
}

// Stacks the kept colour levels along y at the left edge, each sized as a fraction of the
// viewport. For a 1920 x 1080 viewport, levels of 960 x 540 and 480 x 270 appear at y 0 with size
// 0.5 and at y 0.5 with size 0.25. The test for a positive viewport size keeps the divisions away
// from zero.
void PostProcessManager::RenderDebug(const render::Viewport& viewport) {
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (m_settings.m_showDownSampledRTs && collector != nullptr && viewport.m_Width > 0 && viewport.m_Height > 0) {
        float y = 0.0f;
        for (const shared_ptr<render::RenderTargets>& level : m_downSampledRTs) {
            if (!TVK_VERIFY_MSG(level != nullptr, "pDownSampledRT")) continue;
            const render::Texture* texture =
                level->GetColourTargetTextures().empty() ? nullptr : level->GetColourTargetTextures()[0];
            if (!TVK_VERIFY_MSG(texture != nullptr, "pDownSampledTex")) continue;
            const float width = float(texture->GetDesc().m_Width) / float(viewport.m_Width);
            const float height = float(texture->GetDesc().m_Height) / float(viewport.m_Height);
            collector->AddImage2D(texture, math::Rect<float>(0.0f, y, width, height), math::Vector2T<float>(0.0f, 0.0f),
                                  math::Vector2T<float>(1.0f, 1.0f), false, false, false,
                                  DebugDataBasic(0xFFFFFFFFu, 0));
            y += height;
        }
    }
    if (m_settings.m_showAvgLumRTs && m_avgLuminanceFilter) m_avgLuminanceFilter->RenderDebug(viewport);
    for (const shared_ptr<PostProcessEffect>& effect : m_effects) {
        // Goes by the enabled flag alone, so an effect that is not ready is still asked for its
        // debug view.
        if (effect->GetEnabled()) effect->RenderDebug(viewport);
    }
}

}  // namespace tvk::postprocess
