// The capability rules over a given version, vendor and extension list, the
// memory profiles, and the built-in states: no OpenGL context needed.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "assert_capture.h"
#include "hal/render/device/gpu_vendor.h"
#include "hal/render/device/memory_profile.h"
#include "hal/render/device/render_device_caps.h"
#include "hal/render/state/builtin_states.h"
#include "log_capture.h"

namespace tvk::render {
namespace {

using hardware::GPUVendor;

// Puts a chosen vendor, version and extension list through the version rules, the overrides and
// the consistency rules, in that order, so that the last step sees the flags the earlier ones
// cleared. The extension set is freed right after ApplyVersionRules, so the query must not be kept
// beyond that call. Shading-language rules are a separate step that a test applies to the finished
// record. The later tests need no such record: memory profiles and renderer names are checked from
// tables of cases, and the built-in states are a singleton that a fixture makes and destroys
// around each test.
RenderDeviceCaps Derive(GPUVendor vendor, int major, int minor, std::set<std::string> extensions = {}) {
    RenderDeviceCaps caps;
    const std::set<std::string>* list = new std::set<std::string>(std::move(extensions));
    caps.ApplyVersionRules(vendor, major, minor, [list](const char* name) { return list->count(name) != 0; });
    delete list;
    caps.ApplyCapOverrides();
    caps.ApplyConsistencyRules();
    return caps;
}

// Compute shaders became core in OpenGL 4.3 and buffer storage in 4.4, so at 4.1 with an empty
// extension list both are off, and persistent mapping with them. Multisample textures and sync
// objects came with 3.2 and are on.
TEST(DeviceCapsRules, OpenGL41WithoutExtensions) {
    for (GPUVendor vendor : {hardware::GPU_VENDOR_AMD, hardware::GPU_VENDOR_NVIDIA}) {
        const RenderDeviceCaps caps = Derive(vendor, 4, 1);
        EXPECT_TRUE(caps.m_MultisampleTextures);
        EXPECT_TRUE(caps.m_SyncFenceObjectsSync);
        EXPECT_FALSE(caps.m_ComputeShaders);
        EXPECT_FALSE(caps.m_GLBufferStorage);
        EXPECT_FALSE(caps.m_PersistentBufferMapping);
        EXPECT_TRUE(caps.m_DeferredRendering);
        // Version tests compare the pair: 4.1 is past 3.2.
        EXPECT_TRUE(caps.m_GLSeamlessCubeMapFiltering);
        EXPECT_TRUE(caps.m_DepthClamp);
        EXPECT_TRUE(caps.m_MultithreadedTextureUpdates);
    }
    const RenderDeviceCaps intel = Derive(hardware::GPU_VENDOR_INTEL, 4, 1);
    EXPECT_FALSE(intel.m_GLCopyImageRenderTargetsMultisample);
    EXPECT_TRUE(intel.m_GLBindBufferBaseStateCache);
    EXPECT_TRUE(intel.m_MultithreadedShaderCompilation);  // 4.1 is not 4.0
    EXPECT_FALSE(Derive(hardware::GPU_VENDOR_INTEL, 4, 0).m_MultithreadedShaderCompilation);
}

// At 4.1 the same vendor keeps m_MultithreadedShaderCompilation and m_GLBindBufferBaseStateCache,
// so it is the vendor together with the version that clears them here.
TEST(DeviceCapsRules, IntelOpenGL32LosesThreadingAndDeferral) {
    const RenderDeviceCaps caps = Derive(hardware::GPU_VENDOR_INTEL, 3, 2);
    EXPECT_FALSE(caps.m_3DTextures);
    EXPECT_FALSE(caps.m_RangeBufferMapping);
    EXPECT_FALSE(caps.m_ShaderThreadSafe);
    EXPECT_FALSE(caps.m_MultithreadedShaderCompilation);
    EXPECT_FALSE(caps.m_DeferredRendering);
    EXPECT_FALSE(caps.m_MultithreadedTextureUpdates);
    EXPECT_FALSE(caps.m_GLImmutableTextureStorage);
    EXPECT_FALSE(caps.m_GLBindBufferBaseStateCache);
}

TEST(DeviceCapsRules, ExtensionsStandInForVersions) {
    const RenderDeviceCaps bare = Derive(hardware::GPU_VENDOR_NVIDIA, 4, 2);
    EXPECT_FALSE(bare.m_GLDebugOutput);
    EXPECT_FALSE(bare.m_ComputeShaders);
    // Debug output and compute shaders are core from 4.3 and buffer storage from 4.4, so at 4.2
    // each of the three needs its extension name. GL_ARB_buffer_storage also brings persistent
    // mapping.
    const RenderDeviceCaps extended =
        Derive(hardware::GPU_VENDOR_NVIDIA, 4, 2, {"GL_KHR_debug", "GL_ARB_compute_shader", "GL_ARB_buffer_storage"});
    EXPECT_TRUE(extended.m_GLDebugOutput);
    EXPECT_TRUE(extended.m_ComputeShaders);  // image load/store comes with 4.2
    EXPECT_TRUE(extended.m_PersistentBufferMapping);
    // An unknown vendor gets compute shaders from the version alone.
    const RenderDeviceCaps mesa = Derive(hardware::GPU_VENDOR_UNKNOWN, 4, 5);
    EXPECT_TRUE(mesa.m_ComputeShaders);
    EXPECT_FALSE(mesa.m_GLIntelMapTexture);
}

TEST(DeviceCapsRules, OverridesOnlyClear) {
    RenderDeviceCaps caps;
    caps.ApplyVersionRules(hardware::GPU_VENDOR_NVIDIA, 4, 5, ExtensionQuery());
    // Derive cannot be used for this test: the bit has to be in the record before
    // ApplyCapOverrides reads it. Taking away multiple contexts must also bring down deferred
    // rendering, threaded texture updates and shader thread safety by the end of the two steps, or
    // the record would contradict itself.
    caps.m_CapOverrides = CAP_OVERRIDE_MULTI_CONTEXT;
    caps.ApplyCapOverrides();
    caps.ApplyConsistencyRules();
    EXPECT_FALSE(caps.m_MultiContext);
    EXPECT_FALSE(caps.m_DeferredRendering);
    EXPECT_FALSE(caps.m_MultithreadedTextureUpdates);
    EXPECT_FALSE(caps.m_ShaderThreadSafe);
}

TEST(DeviceCapsRules, ShadingLanguageCorrections) {
    RenderDeviceCaps caps = Derive(hardware::GPU_VENDOR_AMD, 4, 4);
    // Set by hand, because Derive takes only the context version. The minor number has two digits:
    // on AMD 4.40 is lowered to 4.30, so 40 becomes 30.
    caps.m_GLSLVerMajor = 4;
    caps.m_GLSLVerMinor = 40;
    caps.ApplyShadingLanguageRules(hardware::GPU_VENDOR_AMD);
    EXPECT_EQ(caps.m_GLSLVerMinor, 30);
    EXPECT_TRUE(caps.m_TextureMipLimit);
    RenderDeviceCaps old = Derive(hardware::GPU_VENDOR_INTEL, 3, 0);
    old.m_GLSLVerMajor = 1;
    old.m_GLSLVerMinor = 20;
    old.ApplyShadingLanguageRules(hardware::GPU_VENDOR_INTEL);
    EXPECT_FALSE(old.m_TextureGrad);
    EXPECT_FALSE(old.m_TextureArrays);
    EXPECT_FALSE(old.m_MultisampleTextureArrays);
}

TEST(MemoryProfiles, ThresholdsAndSharedMemory) {
    struct Case {
        uint32_t cpuMB, gpuMB;
        GPUVendor vendor;
        int coreMajor;
        uint32_t adjustedCpu, adjustedGpu;
        CpuMemoryProfile cpu;
        GpuMemoryProfile gpu;
        bool limited;
    };
    // On Intel the adjusted sizes are two shares of main memory, whatever GPU size is passed in:
    // 8192 gives 2703 to the GPU, about 33 percent, and the remaining 5489 to the CPU, in both of
    // the first two rows. Core major version 3 then forces the GPU profile to LOW and sets the
    // limited flag, although 2703 earns ULTRA at version 4. The other vendors keep their sizes as
    // given. The rows with 1500 and 1536 stand on either side of the step from LOW to MEDIUM for
    // the CPU.
    const Case cases[] = {
        {8192, 0, hardware::GPU_VENDOR_INTEL, 4, 5489, 2703, CpuMemoryProfile::ULTRA, GpuMemoryProfile::ULTRA, false},
        {8192, 4096, hardware::GPU_VENDOR_INTEL, 3, 5489, 2703, CpuMemoryProfile::ULTRA, GpuMemoryProfile::LOW, true},
        {1500, 256, hardware::GPU_VENDOR_NVIDIA, 4, 1500, 256, CpuMemoryProfile::LOW, GpuMemoryProfile::LOW, false},
        {1536, 512, hardware::GPU_VENDOR_NVIDIA, 4, 1536, 512, CpuMemoryProfile::MEDIUM, GpuMemoryProfile::MEDIUM,
         false},
        {2048, 1536, hardware::GPU_VENDOR_AMD, 4, 2048, 1536, CpuMemoryProfile::HIGH_UNCOMPRESSED,
         GpuMemoryProfile::HIGH_UNCOMPRESSED, false},
    };
    for (const Case& c : cases) {
        MemoryProfileInfo<CpuMemoryProfile> cpu;
        MemoryProfileInfo<GpuMemoryProfile> gpu;
        EvaluateMemoryProfiles(c.cpuMB, c.gpuMB, c.vendor, true, c.coreMajor, cpu, gpu);
        EXPECT_EQ(cpu.m_AdjustedMemoryMB, c.adjustedCpu) << c.cpuMB;
        EXPECT_EQ(gpu.m_AdjustedMemoryMB, c.adjustedGpu) << c.cpuMB;
        EXPECT_EQ(cpu.m_Profile, c.cpu) << c.cpuMB;
        EXPECT_EQ(gpu.m_Profile, c.gpu) << c.cpuMB;
        EXPECT_EQ(gpu.m_Limited, c.limited) << c.cpuMB;
    }
    // Opened after the loop, so the messages can come only from the call below. The one about
    // limitations is logged for this input even though its row in the table expects m_Limited to
    // be false.
    test::LogCapture log;
    MemoryProfileInfo<CpuMemoryProfile> cpu;
    MemoryProfileInfo<GpuMemoryProfile> gpu;
    EvaluateMemoryProfiles(1500, 256, hardware::GPU_VENDOR_NVIDIA, true, 4, cpu, gpu);
    EXPECT_TRUE(log.Contains("Selected Low/Low CPU/GPU memory profiles with 1500/256 Mb adjusted CPU/GPU memory "
                             "(1500/256 Mb base CPU/GPU memory)."));
    EXPECT_TRUE(log.Contains("Detected GPU with memory and/or shader limitations, disabling effects/textures."));
}

TEST(GpuVendor, MobileRendererStrings) {
    using namespace tvk::hardware;
    struct Case {
        GPUVendor vendor;
        const char* renderer;
        bool mobile;
    };
    // The letter test looks at the first 'M' alone: it counts with a digit before it, as in
    // "650M", or with a space before and a digit after, as in "M395X". "Mobility" and "Go" fit
    // neither form and are known as words, and "Intel Iris" has no 'M' at all. In "Mx" no
    // character stands before the 'M', so the check must not look for one.
    const Case cases[] = {
        {GPU_VENDOR_INTEL, "Intel Iris", true},
        {GPU_VENDOR_AMD, "ATI Radeon HD 6750M", true},       // digit before the first 'M'
        {GPU_VENDOR_AMD, "AMD Radeon HD 6750M", false},      // the first 'M' is the one of "AMD"
        {GPU_VENDOR_AMD, "ATI Radeon Pro M395X", true},      // space before, digit after
        {GPU_VENDOR_AMD, "ATI Mobility Radeon", true},
        {GPU_VENDOR_NVIDIA, "NVIDIA GeForce GT 650M", true},
        {GPU_VENDOR_NVIDIA, "NVIDIA GeForce Go 7600", true},
        {GPU_VENDOR_NVIDIA, "NVIDIA GeForce GTX 1080", false},
        {GPU_VENDOR_AMD, "ATI Radeon M2", true},             // space before, digit after
        {GPU_VENDOR_NVIDIA, "Mx", false},                    // 'M' at the start
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsMobileDesktopGPU(c.vendor, c.renderer), c.mobile) << c.renderer;
    }
}

TEST(StateDescriptions, DefaultsAndComparisons) {
    const RasteriserState::Desc rs;
    EXPECT_EQ(rs.m_CullMode, static_cast<uint32_t>(GL_FRONT));
    EXPECT_EQ(rs.m_FillMode, static_cast<uint32_t>(GL_FILL));
    EXPECT_FLOAT_EQ(rs.m_LineWidth, 1.0f);
    EXPECT_TRUE(rs.m_MultisampleEnable);

    DepthStencilState::Desc a, b;
    b.m_StencilRef = 1;
    EXPECT_NE(a, b);
    b = a;
    // A difference inside a nested face has to count as well, not just one in the outer fields.
    b.m_BackFace.m_StencilFunc = GL_NEVER;
    EXPECT_NE(a, b);
    // SetToDefault keeps a changed face.
    a.m_FrontFace.m_StencilPassOp = GL_REPLACE;
    a.m_DepthFunc = GL_GREATER;
    // Depth settings return to their defaults but the faces do not, so code that reuses a
    // description has to reset the faces itself.
    a.SetToDefault();
    EXPECT_EQ(a.m_FrontFace.m_StencilPassOp, static_cast<uint32_t>(GL_REPLACE));
    EXPECT_EQ(a.m_DepthFunc, static_cast<uint32_t>(GL_LESS));

    // A NaN compares equal to anything: neither less nor greater.
    RasteriserState::Desc nan;
    nan.m_DepthBias = std::nanf("");
    // It follows that a description whose only change is a NaN passes for unchanged.
    EXPECT_EQ(nan, rs);

    BlendState::Desc blend, other;
    // Target 1 counts in the comparison even while independent blending is off, as it is by
    // default.
    other.m_RenderTargetBlend[1].m_RenderTargetWriteMask = 0x1;
    EXPECT_NE(blend, other);
    other = blend;
    other.m_IndependentBlendEnable = true;
    EXPECT_NE(blend, other);
}

// A new set for each test, so the anisotropy that one test sets is gone before the next.
class BuiltinStatesTest : public ::testing::Test {
protected:
    void SetUp() override { BuiltinStates::Create(); }
    void TearDown() override { BuiltinStates::Destroy(); }
};

TEST_F(BuiltinStatesTest, TheStandardSet) {
    const BuiltinStates& states = BuiltinStates::Instance();
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(states.m_ShadowPassRS[i].GetDesc().m_CullMode, static_cast<uint32_t>(GetCullMode(i)));
        EXPECT_FALSE(states.m_ShadowPassRS[i].GetDesc().m_MultisampleEnable);
        // Compared by address: the lookup by cull mode must lead back to the very object at index
        // i, not to an equal one.
        EXPECT_EQ(&states.GetShadowPassRS(GetCullMode(i)), &states.m_ShadowPassRS[i]);
    }
    EXPECT_EQ(states.m_CullBackRasteriserState.GetDesc().m_CullMode, static_cast<uint32_t>(GL_BACK));
    EXPECT_FLOAT_EQ(states.m_DepthBiasRasteriserState.GetDesc().m_SlopeScaledDepthBias, -3.25f);
    EXPECT_EQ(states.m_PremultipliedRedBlendState.GetDesc().m_RenderTargetBlend[0].m_RenderTargetWriteMask, 0x1);
    // The red-only mask applies to target 0; the other target looked at keeps the default
    // description.
    EXPECT_EQ(states.m_PremultipliedRedBlendState.GetDesc().m_RenderTargetBlend[1], RenderTargetBlendDesc());
    // Two separate objects with equal descriptions, so a change to one has to be made to the other
    // too.
    EXPECT_EQ(states.m_AlphaBlendState.GetDesc(), states.m_AlphaBlendStateAlt.GetDesc());
    EXPECT_EQ(states.m_DepthReadOnlyLessEqualDepthStencilState.GetDesc().m_DepthFunc,
              static_cast<uint32_t>(GL_LEQUAL));
    EXPECT_FALSE(states.m_DepthReadOnlyLessEqualDepthStencilState.GetDesc().m_DepthWriteEnable);
    EXPECT_EQ(states.m_PointWrapSamplerState.GetDesc().m_AddressV, static_cast<uint32_t>(GL_REPEAT));
    EXPECT_EQ(states.m_BilinearClampSamplerState.GetDesc().m_Filter, FILTER_MIN_MAG_LINEAR_MIP_POINT);
}

TEST_F(BuiltinStatesTest, AnisotropyChangesOnlyTheFourAnisotropicSamplers) {
    BuiltinStates& states = BuiltinStates::Instance();
    // A copy, not a reference: the last check needs the values from before SetAnisotropy.
    const SamplerState::Desc trilinearBefore = states.m_TrilinearWrapSamplerState.GetDesc();
    states.SetAnisotropy(8.0f);
    EXPECT_FLOAT_EQ(states.m_AnisoTrilinearWrapSamplerState.GetDesc().m_MaxAnisotropy, 8.0f);
    EXPECT_FLOAT_EQ(states.m_AnisoBilinearClampSamplerState.GetDesc().m_MaxAnisotropy, 8.0f);
    // Anisotropy travels in m_MaxAnisotropy alone. The filter stays the plain trilinear one, and
    // the wrap mode is kept.
    EXPECT_EQ(states.m_AnisoTrilinearWrapSamplerState.GetDesc().m_Filter, trilinearBefore.m_Filter);
    EXPECT_EQ(states.m_AnisoTrilinearWrapSamplerState.GetDesc().m_AddressU, static_cast<uint32_t>(GL_REPEAT));
    EXPECT_EQ(states.m_TrilinearWrapSamplerState.GetDesc(), trilinearBefore);
}

TEST_F(BuiltinStatesTest, ShadowSamplerWithoutHardwareComparison) {
    SamplerState shadow;
    // Without hardware comparison the sampler falls back to ordinary linear filtering with the
    // comparison left at GL_NEVER. Both LOD limits are 0, which holds sampling to the base level.
    BuiltinStates::CreateShadowSamplerState(shadow);  // no device: no hardware PCF
    EXPECT_EQ(shadow.GetDesc().m_Filter, FILTER_MIN_MAG_MIP_LINEAR);
    EXPECT_EQ(shadow.GetDesc().m_AddressW, static_cast<uint32_t>(GL_CLAMP_TO_EDGE));
    EXPECT_FLOAT_EQ(shadow.GetDesc().m_MaxLOD, 0.0f);
    EXPECT_FLOAT_EQ(shadow.GetDesc().m_MinLOD, 0.0f);
    EXPECT_EQ(shadow.GetDesc().m_ComparisonFunc, static_cast<uint32_t>(GL_NEVER));
}

TEST_F(BuiltinStatesTest, CreateReturnsTheExistingInstance) {
    test::AssertCapture capture;
    // SetUp has already made the instance, so this is a second Create. Replacing the object would
    // leave references taken from Instance() dangling, and the call must not assert either.
    EXPECT_EQ(&BuiltinStates::Create(), BuiltinStates::InstancePtr());  // Create returns the existing one
    EXPECT_EQ(capture.Count(), 0u);
}

}  // namespace
}  // namespace tvk::render
