#pragma once
// For tests of the core's renderers: an initialised core over local packs
// (its renderers, declarations and slots made), the view-transforms effect
// set to a projection that maps x and y in -100..100 onto the picture, the
// debug-albedo effect on so the engine's shaders draw their vertex colours,
// and a small position-only program for the draws that need no engine
// shader.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shadereffects/view_transforms_effect.h"
#include "graphics/marrow7/materials/render_pass_effect.h"
#include "graphics/marrow7/model/geometry_batch.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_source.h"

namespace tvk::graphics::test {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// A pass that only names its type, for gathering.
class TypedPass final : public RenderPass {
public:
    using RenderPass::RenderPass;
    void Render(MW7Core&, const render::DrawCallState&, EffectManager&, const SceneViewData&, DrawableQueue&) override {}
};

// A view over passes of the given types, and a queue with groups for those
// of them that queue elements and for `alsoQueued` (passes that elements
// of the view's passes go to).
struct GatherView {
    GatherView(MW7Core& core, std::initializer_list<RenderPassType> types,
               std::initializer_list<RenderPassType> alsoQueued = {}) {
        DrawableQueue::ConfigList configs;
        const auto configure = [&configs](RenderPassType type) {
            if (int(type) >= int(SCENE_RENDER_PASS_NTYPES)) return;
            for (const auto& c : configs) {
                if (c.m_renderPass == type) return;
            }
            configs.push_back({type, 512, DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR});
        };
        for (RenderPassType type : types) {
            passes.push_back(std::make_unique<TypedPass>(type));
            view.RenderPassPushBack(passes.back().get());
            configure(type);
        }
        for (RenderPassType type : alsoQueued) configure(type);
        queue = std::make_unique<DrawableQueue>(&core.GetImmediateThreadPool(), configs);
    }
    std::vector<DrawableElementInfo>& In(RenderPassType pass, DrawableGroupType group) {
        return queue->GetDrawableGroup(pass, group).GetDrawableElements();
    }
    size_t Count(RenderPassType pass, DrawableGroupType group) const { return queue->GetGroupSize(group, pass); }
    // Elements in every group of every scene pass.
    size_t Total() const {
        size_t n = 0;
        for (int pass = 0; pass < int(SCENE_RENDER_PASS_NTYPES); ++pass) {
            for (unsigned g = 0; g < DRAWABLE_GROUP_TYPE_COUNT; ++g) {
                n += queue->GetGroupSize(DrawableGroupType(g), RenderPassType(pass));
            }
        }
        return n;
    }

    std::vector<std::unique_ptr<RenderPass>> passes;
    SceneViewData view;
    std::unique_ptr<DrawableQueue> queue;
};

class RendererFixture : public tvk::test::MW7CoreFixture {
protected:
    void SetUp() override {
        MW7CoreFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(m_core->Initialise(nullptr));
        EffectManager& effects = m_core->GetEffectManager();
        for (EffectType type : {VIEW_TRANSFORMS, VERTEX_COLOUR, DEBUG_ALBEDO, WATER_COMMON, SUNLIGHT_DIRECT_LIGHTING}) {
            effects.EnableEffect(type, true);
        }
        math::Matrix44T<float> projection;
        projection.m[0].x = projection.m[1].y = projection.m[2].z = 0.01f;
        effects.GetEffect<ViewTransformsEffect>(VIEW_TRANSFORMS)
            .SetViewTransforms(math::Matrix44T<float>(), projection, 1.0f, 100.0f);
    }
    void TearDown() override {
        m_program.reset();
        MW7CoreFixture::TearDown();
    }

    // Position from the attribute `position` (x and y in hundredths of the
    // picture's half size), in `rgb`.
    render::ShaderProgram& PositionProgram(const char* attribute, const render::VertexDeclaration& layout,
                                           const char* rgb) {
        const std::string vertex = std::string("attribute vec4 ") + attribute +
                                   ";\nvoid main() { gl_Position = vec4(" + attribute + ".xy * 0.01, 0.0, 1.0); }\n";
        const std::string pixel = std::string("void main() { gl_FragColor = vec4(") + rgb + ", 1.0); }\n";
        m_program = std::make_unique<render::ShaderProgram>("RendererTest");
        const std::string vs = WithHeader<render::VertexShaderSourceStream>(vertex.c_str());
        const std::string ps = WithHeader<render::PixelShaderSourceStream>(pixel.c_str());
        EXPECT_TRUE(m_program->CreateFromSourceString(vs.c_str(), ps.c_str(), &layout, 0));
        return *m_program;
    }

    // A draw-call state into the picture, cleared now (a state's own clear
    // waits for its first draw).
    render::DrawCallState ClearedPicture() {
        render::DrawCallState state = PictureState({0.0f, 0.0f, 0.0f, 1.0f});
        const math::Vector4 black(0.0f, 0.0f, 0.0f, 1.0f);
        MW7Core::GetRenderContext().ClearRenderTargets(m_targets.get(), &black, 1);
        state.GetOutputMergerState().SetClearFlags(0);
        return state;
    }

    // A batch of the triangles, its buffers made; every vertex white when
    // `white` (otherwise as loading leaves them). Null when loading fails.
    static shared_ptr<GeometryBatch> UploadedBatch(const std::vector<math::Vector3T<float>>& positions,
                                                   const math::Vector3T<float>* normals,
                                                   const std::vector<uint16_t>& indices, bool white = false) {
        auto batch = make_shared<GeometryBatch>();
        const bool loaded =
            batch->LoadMeshFromData(positions.size(), sizeof(math::Vector3T<float>), positions.data(), normals,
                                    nullptr, nullptr, indices.size(), indices.data(), {1.0f, 1.0f, 1.0f}, 0);
        EXPECT_TRUE(loaded);
        if (!loaded) return nullptr;
        if (white) {
            for (GeometryBatchVertex& v : batch->GetVertexDataBuffer()) {
                for (uint8_t& channel : v.colour) channel = 255;
            }
        }
        batch->UpdateAABB();
        batch->CreateSecondaryVertexBuffers();
        batch->CreateRenderingResources();
        EXPECT_TRUE(batch->RenderingResourcesCreated());
        return batch;
    }

    // The alpha drawn for each case of the transitions effect and the fade:
    // `draw` draws the subject at that fade and returns its centre pixel.
    struct FadedAlpha {
        bool transitions;
        float fade;
        double alpha;
    };
    void ExpectFadedAlphas(std::initializer_list<FadedAlpha> cases, const std::function<uint32_t(float)>& draw) {
        EffectManager& effects = m_core->GetEffectManager();
        for (const FadedAlpha& c : cases) {
            effects.EnableEffect(TRANSITIONS, c.transitions);
            const uint32_t pixel = draw(c.fade);
            EXPECT_NEAR(double(pixel >> 24), c.alpha, 2.0)
                << std::hex << pixel << std::dec << " transitions " << c.transitions << " fade " << c.fade;
        }
        effects.EnableEffect(TRANSITIONS, false);
    }

    // A pass effect of `list` with its shader built now.
    void BuildShader(RenderPassEffect& passEffect, ShaderType type, const EffectList& list,
                     const render::VertexDeclaration& declaration, RenderPassType pass) {
        passEffect.GetEffectList() = list;
        passEffect.SetShaderEffectList(list);
        passEffect.UpdateShader(m_core->GetEffectManager(), m_core->GetShaderManager(), type, &declaration, int(pass),
                                0);
        Shader* shader = passEffect.GetShader(m_view.UseAsyncRenderingResources());
        ASSERT_NE(shader, nullptr);
        shader->PreRender(m_core->GetEffectManager());
        ASSERT_TRUE(shader->IsReady()) << ShaderTypeStrings[type];
    }

    // The picture pixel at x, y in hundredths of its half size (y up).
    uint32_t At(const std::vector<uint32_t>& picture, float x, float y) const {
        const uint32_t px = uint32_t((x * 0.01f + 1.0f) * 0.5f * float(m_pictureWidth));
        const uint32_t py = uint32_t((1.0f - (y * 0.01f + 1.0f) * 0.5f) * float(m_pictureHeight));
        return PixelAt(picture, px, py);
    }

    SceneViewData m_view;
    std::unique_ptr<render::ShaderProgram> m_program;
};

}  // namespace tvk::graphics::test
