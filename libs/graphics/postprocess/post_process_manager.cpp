#include "graphics/postprocess/post_process_manager.h"

#include <GL/glew.h>

#include <algorithm>

#include "core/assert.h"
#include "hal/render/context/render_context.h"
#include "hal/render/targets/render_targets_manager.h"
#include "logger/logger.h"

namespace tvk::postprocess {

const shared_ptr<PostProcessEffect> PostProcessEffect::NullPostProcessEffect;

namespace {
uint8_t CloseRequirements(uint8_t r) {
    if ((r & AVG_LUMINANCE) != 0) r |= DOWNSAMPLED_COLOUR;
    if ((r & (DOWNSAMPLED_DEPTH_MIN | DOWNSAMPLED_DEPTH_MAX)) != 0) r |= DEPTH;
    return r;
}
bool IsColourTarget0(const render::RenderTargets* set, const render::Texture* texture) {
    return set != nullptr && !set->GetColourTargetTextures().empty() && set->GetColourTargetTextures()[0] == texture;
}
render::Texture::Desc NoTarget(const render::Texture::Desc& like) {
    render::Texture::Desc desc = like;
    desc.m_Format = render::FORMAT_UNKNOWN;
    return desc;
}
const math::Rect<unsigned> kWhole(0, 0, 0, 0);
}  // namespace

PostProcessManager::PostProcessManager(render::RenderTargetsManager* pRenderTargetsManager,
                                       unsigned initialEffectCapacity)
    : m_renderTargetsManager(pRenderTargetsManager) {
    TVK_ASSERT(pRenderTargetsManager != nullptr);
    m_effects.reserve(initialEffectCapacity);
}

PostProcessManager::~PostProcessManager() { Destroy(); }

bool PostProcessManager::Init() {
    LOG_INFO("PostProcessManager: Using Vertex/Pixel AvgLuminanceFilter");
    return true;
}

bool PostProcessManager::CreateRenderingResources() {
    bool ok = true;
    for (const shared_ptr<PostProcessEffect>& effect : m_effects) ok = effect->Init() && ok;
    return ok;
}

void PostProcessManager::DestroyRenderingResources() {
    for (const shared_ptr<PostProcessEffect>& effect : m_effects) effect->Destroy();
    DestroyRenderTargets();
    render::RenderTargets::SafeReset(m_resolveRT);
}

void PostProcessManager::Destroy() {
    m_effects.clear();
    DestroyRenderingResources();
}

void PostProcessManager::AddEffect(const shared_ptr<PostProcessEffect>& effect) {
    if (!TVK_VERIFY_MSG(std::find(m_effects.begin(), m_effects.end(), effect) == m_effects.end(),
                        "Effect already added!")) {
        return;
    }
    m_effects.push_back(effect);
    std::stable_sort(m_effects.begin(), m_effects.end(),
                     [](const shared_ptr<PostProcessEffect>& a, const shared_ptr<PostProcessEffect>& b) {
                         return a->GetPriority() > b->GetPriority();
                     });
}

void PostProcessManager::RemoveEffect(const shared_ptr<PostProcessEffect>& effect) {
    auto it = std::find(m_effects.begin(), m_effects.end(), effect);
    if (it != m_effects.end()) m_effects.erase(it);
}

const shared_ptr<PostProcessEffect>& PostProcessManager::GetEffect(int id) const {
    for (const shared_ptr<PostProcessEffect>& effect : m_effects) {
        if (effect->GetID() == id) return effect;
    }
    return PostProcessEffect::NullPostProcessEffect;
}

unsigned PostProcessManager::GetEnabledEffectCount() const {
    return unsigned(std::count_if(m_effects.begin(), m_effects.end(),
                                  [](const shared_ptr<PostProcessEffect>& e) { return e->GetEnabled(); }));
}

void PostProcessManager::EnsureResolveRT() {
    if (m_resolveRT) return;
    m_resolveRT = make_shared<render::RenderTargets>();
    m_resolveRT->Create("PostProcessResolveRT", 0);
}

void PostProcessManager::CopyTexture(render::RenderContext& context, const render::RenderTargets* destination,
                                     const render::Texture* source, const render::Viewport& viewport) {
    EnsureResolveRT();
    m_resolveRT->BindColourTargetTexture(const_cast<render::Texture*>(source));
    context.SetRenderTargets(m_resolveRT.get());
    const math::Rect<unsigned> dst(unsigned(viewport.m_X), unsigned(viewport.m_Y), unsigned(viewport.m_Width),
                                   unsigned(viewport.m_Height));
    context.ResolveColourTargetData(destination, GL_COLOR_BUFFER_BIT, kWhole, dst);
    m_resolveRT->Unbind();
    if (render::RenderTargets* back = context.GetBackBuffer()) context.SetRenderTargets(back);
}

bool PostProcessManager::CreateRenderTargets(const render::Texture::Desc& colour, const render::Texture::Desc& depth,
                                             uint8_t requirements) {
    const render::Texture::Desc colourDescs[2] = {colour, colour};
    const bool withDepth = (requirements & DEPTH) != 0;
    m_srcRT = m_renderTargetsManager->Register("PostProcessEffectSrcRT", render::TEXTURE_TYPE_2D, colourDescs, 1,
                                               withDepth ? depth : NoTarget(colour), 0, true);
    EnsureResolveRT();
    m_dstRT = m_renderTargetsManager->Register("PostProcessEffectDstRT", render::TEXTURE_TYPE_2D, colourDescs, 1,
                                               NoTarget(colour), 0, true);
    if (!m_dstRT || !m_dstRT->IsCreated()) {
        LOG_ERROR("Failed to create PostProcess destination resolve target");
        DestroyRenderTargets();
        return false;
    }
    return true;
}

void PostProcessManager::DestroyRenderTargets() {
    if (m_srcRT) m_renderTargetsManager->Unregister(m_srcRT);
    if (m_dstRT) m_renderTargetsManager->Unregister(m_dstRT);
}

void PostProcessManager::RenderEffects(render::RenderContext& context, const render::RenderTargets* pDstRT,
                                       const render::Texture* pSrcColourTexture,
                                       const render::Texture* pSrcDepthTexture, const render::Viewport& viewport,
                                       const graphics::ViewTransforms& transforms, float /*timeValue*/,
                                       unsigned /*levels*/, bool /*resolveViewport*/,
                                       graphics::ViewRenderTargets* viewTargets) {
    if (!TVK_VERIFY(pDstRT != nullptr && pSrcColourTexture != nullptr)) return;
    m_viewTransforms = transforms;
    if (GetEnabledEffectCount() == 0) {
        if (!IsColourTarget0(pDstRT, pSrcColourTexture)) {
            EnsureResolveRT();
            m_resolveRT->BindColourTargetTexture(const_cast<render::Texture*>(pSrcColourTexture));
            context.SetRenderTargets(m_resolveRT.get());
            context.ResolveColourTargetData(pDstRT, GL_COLOR_BUFFER_BIT, kWhole, kWhole);
            m_resolveRT->Invalidate();
            if (render::RenderTargets* back = context.GetBackBuffer()) context.SetRenderTargets(back);
        }
        if (m_resolveRT) m_resolveRT->Unbind();
        return;
    }
    uint8_t requirements = 0;
    for (const shared_ptr<PostProcessEffect>& effect : m_effects) {
        if (effect->IsReady()) requirements |= effect->GetRequirements();
    }
    requirements = CloseRequirements(requirements);
    const bool needDepth = (requirements & DEPTH) != 0;
    if (!TVK_VERIFY_MSG(!needDepth || pSrcDepthTexture != nullptr, "Post-processing needs the source depth")) return;

    const render::Texture::Desc depthDesc =
        pSrcDepthTexture != nullptr ? pSrcDepthTexture->GetDesc() : render::Texture::Desc();
    if (!CreateRenderTargets(pSrcColourTexture->GetDesc(), depthDesc, requirements)) return;

    const bool copy = needDepth || pSrcColourTexture->GetDesc().m_SampleCount > 1 ||
                      IsColourTarget0(pDstRT, pSrcColourTexture);
    const render::Texture* effectDepth = nullptr;
    if (copy) {
        m_resolveRT->BindColourTargetTexture(const_cast<render::Texture*>(pSrcColourTexture));
        if (needDepth) m_resolveRT->BindDepthStencilTargetTexture(const_cast<render::Texture*>(pSrcDepthTexture));
        context.SetRenderTargets(m_resolveRT.get());
        context.ResolveColourTargetData(m_srcRT.get(), GL_COLOR_BUFFER_BIT | (needDepth ? GL_DEPTH_BUFFER_BIT : 0u),
                                        kWhole, kWhole);
        if (needDepth) effectDepth = m_srcRT->GetDepthStencilTargetTexture();
    }

    const PostProcessEffect* last = nullptr;
    for (const shared_ptr<PostProcessEffect>& effect : m_effects) {
        if (effect->IsReady()) last = effect.get();
    }
    shared_ptr<render::RenderTargets> currentDst = m_dstRT;
    shared_ptr<render::RenderTargets> currentSrc = m_srcRT;
    bool anyRun = false;
    for (const shared_ptr<PostProcessEffect>& effect : m_effects) {
        if (!effect->IsReady()) continue;
        const render::Texture* input =
            (!anyRun && !copy) ? pSrcColourTexture : currentSrc->GetColourTargetTextures()[0];
        if (effect.get() == last) {
            effect->Render(context, pDstRT, input, effectDepth, viewport, viewTargets, *this);
            currentSrc->Invalidate();
            break;
        }
        const render::Texture* target = currentDst->GetColourTargetTextures()[0];
        render::Viewport vp;
        vp.m_Width = int32_t(target->GetDesc().m_Width);
        vp.m_Height = int32_t(target->GetDesc().m_Height);
        effect->Render(context, currentDst.get(), input, effectDepth, vp, viewTargets, *this);
        currentSrc->Invalidate();
        std::swap(currentSrc, currentDst);
        anyRun = true;
    }
    // The pool wants its sets back with no other holder.
    currentSrc.reset();
    currentDst.reset();
    DestroyRenderTargets();
    if (m_resolveRT) m_resolveRT->Unbind();
}

void PostProcessManager::RenderDebug(const render::Viewport& viewport) {
    for (const shared_ptr<PostProcessEffect>& effect : m_effects) {
        if (effect->GetEnabled()) effect->RenderDebug(viewport);
    }
}

}  // namespace tvk::postprocess
