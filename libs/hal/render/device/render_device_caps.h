#pragma once
// What the OpenGL device can do, filled once when the first render context
// comes up and read everywhere afterwards. A missing feature is a false flag
// or a zero limit, never an error; a default-constructed record claims
// nothing. The version and extension rules are kept apart from the driver
// queries so that they can be evaluated for any version, vendor and
// extension list.
#include <cstdint>
#include <string>

#include "hal/render/device/gpu_vendor.h"
#include "tvl/fixed_function.h"

namespace tvk::render {

struct RenderDeviceCaps;
using CapsCallback = fixedfunction::function<void(const RenderDeviceCaps&), 64>;
// Whether the driver lists an extension by exactly that name.
using ExtensionQuery = fixedfunction::function<bool(const char*), 64>;

enum ShaderVariablePrecision : int32_t { PRECISION_LOW = 0, PRECISION_MEDIUM = 1, PRECISION_HIGH = 2 };
struct ShaderPrecisionProfile {
    ShaderVariablePrecision m_values[6];
};

// Bits of the capability overrides, each clearing one capability.
enum CapOverride : uint32_t {
    CAP_OVERRIDE_DEFERRED_RENDERING = 1u << 0,
    CAP_OVERRIDE_MULTI_CONTEXT = 1u << 1,
    CAP_OVERRIDE_MULTITHREADED_SHADER_COMPILATION = 1u << 2,
    CAP_OVERRIDE_MULTITHREADED_BUFFER_MANAGEMENT = 1u << 3,
    CAP_OVERRIDE_MULTITHREADED_TEXTURE_UPDATES = 1u << 4,
};

struct RenderDeviceCaps {
    RenderDeviceCaps();

    // Reads every capability from the current OpenGL context, hands the
    // settled record to `callback`, then tests the render-target formats
    // and logs the list. The bool is not used.
    void Initialise(hardware::GPUVendor vendor, const std::string& renderer, int coreMajor, int coreMinor, bool,
                    const CapsCallback& callback);

    // The version, vendor and extension rules, the vendor exceptions and the
    // multithreading defaults (no OpenGL call).
    void ApplyVersionRules(hardware::GPUVendor vendor, int coreMajor, int coreMinor, const ExtensionQuery& hasExt);
    // The corrections that depend on the shading-language version.
    void ApplyShadingLanguageRules(hardware::GPUVendor vendor);
    void ApplyCapOverrides();
    void ApplyConsistencyRules();

    bool GetCompressedTextures() const { return m_CompressedTexturesDXT || m_CompressedTexturesETC; }
    void PrintDeviceCaps(const char* title) const;

    std::string m_ShaderLanguageVer;
    int32_t m_GLSLVerMajor = 0;
    // In hundredths: 1.20 is 1 and 20.
    int32_t m_GLSLVerMinor = 0;
    int32_t m_MaxSimultaneousRTs = 0;
    int32_t m_MaxRenderTargetSize = 0;
    float m_MaxAnisotropy = 1.0f;
    int32_t m_MaxTextureSize = 0;
    int32_t m_MaxCubeTextureSize = 0;
    int32_t m_MaxFSTextureUnits = 0;
    int32_t m_MaxCSTextureUnits = 0;
    int32_t m_MaxShaderImageUnits = 0;
    int32_t m_MaxCombinedTextureUnits = 0;
    int32_t m_MaxVaryingVectors = 0;
    int32_t m_MaxTextureOffset = 0;
    int32_t m_MaxColourTextureSamples = 1;
    int32_t m_MaxDepthTextureSamples = 1;
    int32_t m_MaxSamples = 1;
    int32_t m_MaxVertexAttribs = 0;
    int32_t m_MaxVertexConstantVectors = 0;
    int32_t m_MaxPixelConstantVectors = 0;
    int32_t m_MaxVertexOutputVectors = 0;
    int32_t m_MaxFragmentInputVector = 0;
    bool m_UniformBuffers = false;
    int32_t m_MaxUniformBufferBindings = 0;
    int32_t m_MaxUniformBlockSize = 0;
    bool m_ShaderStorageBuffers = false;
    int32_t m_MaxViewportDims[2] = {0, 0};
    bool m_ClearDepthf = false;
    bool m_FragDepth = false;
    bool m_TextureArrays = false;
    bool m_sRGBTextures = false;
    bool m_24BitDepthTextures = false;
    bool m_32BitDepthTextures = false;
    bool m_PackedDepthStencilTextures = false;
    bool m_DepthFloatTextures = false;
    bool m_DepthTextureLoad = false;
    bool m_PackedFloatTextures = false;
    bool m_HalfFloatTextures = false;
    bool m_FloatTextures = false;
    bool m_NonPowerOfTwoTextures = false;
    bool m_PackedFloatColourTargets = false;
    bool m_HalfFloatColourTargets = false;
    bool m_FloatColourTargets = false;
    bool m_Alpha8Targets = false;
    bool m_CompressedTexturesDXT = false;
    bool m_CompressedTexturesETC = false;
    bool m_CompressedTexturesETCImageSizeWorkaround = false;
    bool m_CompressedTexturesETCMaxSizeWorkaround = false;
    bool m_3DTextures = false;
    bool m_AnisotropicFiltering = false;
    bool m_MultisampleTextures = false;
    bool m_MultisampleTextureArrays = false;
    bool m_NonConstantTextureOffset = false;
    bool m_OcclusionQueries = false;
    bool m_HardwareQueries = false;
    bool m_HardwareTimeQueries = false;
    bool m_StandardDerivatives = false;
    bool m_TextureLod = false;
    bool m_TextureGrad = false;
    bool m_TextureGather = false;
    bool m_TextureMipLimit = false;
    bool m_32bitIndices = false;
    bool m_BufferMapping = false;
    bool m_RangeBufferMapping = false;
    bool m_PersistentBufferMapping = false;
    bool m_HardwarePCF = false;
    bool m_DepthBoundsTest = false;
    bool m_DepthClamp = false;
    bool m_VSyncControl = false;
    // Right after m_VSyncControl: the swap interval -1 is known.
    bool m_AdaptiveVSync = false;
    bool m_SyncFenceObjectsSync = false;
    bool m_SyncFenceObjectsAsync = false;
    bool m_ComputeShaders = false;
    int32_t m_ComputeMaxWorkGroupCountX = 0;
    int32_t m_ComputeMaxWorkGroupCountY = 0;
    int32_t m_ComputeMaxWorkGroupCountZ = 0;
    int32_t m_ComputeMaxWorkGroupSizeX = 0;
    int32_t m_ComputeMaxWorkGroupSizeY = 0;
    int32_t m_ComputeMaxWorkGroupSizeZ = 0;
    int32_t m_ComputeMaxWorkGroupSizeTotal = 0;
    bool m_FloatIntReinterpretCast = false;
    bool m_HalfFloatUintUnpack = false;
    bool m_ImageLoadStore = false;
    bool m_ShaderBinary = false;
    bool m_MultiContext = false;
    bool m_ShaderThreadSafe = false;
    bool m_MultithreadedShaderCompilation = false;
    bool m_MultithreadedBufferManagement = false;
    bool m_MultithreadedTextureUpdates = false;
    bool m_DeferredRendering = false;
    bool m_GpuDebuggerAttached = false;
    ShaderPrecisionProfile m_ShaderPrecision[3];
    bool m_Initialised = false;
    uint32_t m_CapOverrides = 0;

    int32_t m_GLVerMajor = 0;
    int32_t m_GLVerMinor = 0;
    bool m_GLDebugOutput = false;
    bool m_GLDebugObjectLabels = false;
    bool m_GLFramebufferObject = false;
    bool m_GLFramebufferObjectExt = false;
    bool m_GLSeamlessCubeMapFiltering = false;
    bool m_GLVertexArrayObjects = false;
    bool m_GLUseVertexArrayObjects = false;
    bool m_GLPixelBufferObjects = false;
    bool m_GLPixelUnpackBufferObjects = false;
    bool m_GLBufferStorage = false;
    bool m_GLClearTexture = false;
    bool m_GLIntelMapTexture = false;
    bool m_GLTextureBarrier = false;
    bool m_GLInvalidateSubData = false;
    bool m_GLInvalidateFrameBuffer = false;
    bool m_GLImmutableTextureStorage = false;
    bool m_GLImmutableTextureStorageMultisample = false;
    bool m_GLCopyImage = false;
    bool m_GLCopyImageRenderTargets = false;
    bool m_GLCopyImageRenderTargetsMultisample = false;
    bool m_GLParallelShaderCompile = false;
    // OpenGL 3 or later: the device can generate mips.
    bool m_GLGenerateMipmap = false;
    bool m_GLBindBufferBaseStateCache = false;

private:
    void QueryLimits();
    void QueryBackendLimits(hardware::GPUVendor vendor, int coreMajor, int coreMinor, const ExtensionQuery& hasExt);
    void TestRenderTargetFormats(hardware::GPUVendor vendor, const std::string& renderer);
    void QueryComputeLimits();
};

// Whether the version (major, minor) is at least (wantMajor, wantMinor).
constexpr bool GLVersionAtLeast(int major, int minor, int wantMajor, int wantMinor) {
    return major > wantMajor || (major == wantMajor && minor >= wantMinor);
}

}  // namespace tvk::render
