/*
 * Works out what the OpenGL device can do and stores it in one record that the methods fill in
 * turn. Initialise drives the order: numeric limits are read, flags are derived from version,
 * vendor and extension names, and further driver queries refine those flags. Shading-language
 * corrections, overrides and dependency rules follow, so a capability switched off early also
 * takes down what needs it. The callback receives the record at that point; render-target trials,
 * compute limits and the log come after it. The driver queries need a current OpenGL context.
 */
#include "hal/render/device/render_device_caps.h"

#include <GL/glew.h>

#include <cstring>

#include "core/assert.h"
#include "hal/hardware/hardware_info.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "hal/render/utils/OGL/gl_utils.h"
#include "logger/logger.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {

namespace {

constexpr const char* DEVICE_CAP_PREFIX = "\t\t";
constexpr const char* DEVICE_CAP_POSTFIX = ";";
// Names handed to the report log per line: six on the first, five after.
constexpr size_t EXTENSIONS_FIRST_LINE = 6;
constexpr size_t EXTENSIONS_PER_LINE = 5;
constexpr int32_t MAX_SHADER_IMAGE_UNITS = 32;
// GL_EXT_debug_tool's capability; GLEW does not name it.
constexpr GLenum GL_DEBUG_TOOL_EXT_VALUE = 0x6789;

GLint GetInt(GLenum name, const char* label) {
    // Starts at zero because a failed glGetIntegerv leaves the variable untouched, so a limit the
    // driver does not know is reported as 0.
    GLint value = 0;
    glGetIntegerv(name, &value);
    TVK_CHECK_GL_ERROR("%s", label);
    return value;
}

// The X, Y and Z entries of an indexed limit; `label` names the limit.
void GetIntXYZ(GLenum name, const char* label, int32_t& x, int32_t& y, int32_t& z) {
    // The pointers let one loop fill three separate fields: index 0 writes x, 1 writes y and 2
    // writes z, and the same index picks the letter for the error label.
    int32_t* const out[3] = {&x, &y, &z};
    for (GLuint i = 0; i < 3; ++i) {
        GLint value = 0;
        glGetIntegeri_v(name, i, &value);
        TVK_CHECK_GL_ERROR("glGetIntegeri_v (%s - %c)", label, "XYZ"[i]);
        *out[i] = value;
    }
}

void Print(const char* name, bool value) {
    LOG_PRINTF("%s%s = %s%s", DEVICE_CAP_PREFIX, name, value ? "true" : "false", DEVICE_CAP_POSTFIX);
}
void Print(const char* name, int32_t value) {
    LOG_PRINTF("%s%s = %i%s", DEVICE_CAP_PREFIX, name, value, DEVICE_CAP_POSTFIX);
}
void Print(const char* name, float value) {
    LOG_PRINTF("%s%s = %f%s", DEVICE_CAP_PREFIX, name, static_cast<double>(value), DEVICE_CAP_POSTFIX);
}
void Print(const char* name, const std::string& value) {
    LOG_PRINTF("%s%s = %s%s", DEVICE_CAP_PREFIX, name, value.c_str(), DEVICE_CAP_POSTFIX);
}

// One 1x1 "CapsTestRT" set with the format as its one colour target or, for
// a depth format, as its depth target.
bool TestRenderTargetFormat(Format format) {
    Texture::Desc colour[RenderTargets::MAX_COLOUR_TARGETS];
    Texture::Desc depth;
    int colourCount = 0;
    // Depth bits decide which slot is filled. A depth format leaves the colour count at 0, so the
    // set has a depth target alone; another format leaves the depth description at its defaults.
    if (GetFormatDepthBits(format) != 0) {
        depth.m_Width = 1;
        depth.m_Height = 1;
        depth.m_Format = format;
    } else {
        colour[0].m_Width = 1;
        colour[0].m_Height = 1;
        colour[0].m_Format = format;
        colourCount = 1;
    }
    shared_ptr<RenderTargets> target = make_shared<RenderTargets>();
    const bool created = target->Create("CapsTestRT", TEXTURE_TYPE_2D, colour, colourCount, depth,
                                        RenderTargets::FORCE_SYNCHRONOUS_ALLOW_CREATION_FAILURE |
                                            RenderTargets::IMMUTABLE_RENDER_TARGET);
    RenderTargets::SafeReset(target);
    return created;
}

}  // namespace

RenderDeviceCaps::RenderDeviceCaps() {
    // Profiles 0 and 2 are equal, with high precision in their first two values and medium in the
    // other four; profile 1 is medium throughout. The array has no initialiser in the struct, so
    // it must be filled here.
    m_ShaderPrecision[0] = {{PRECISION_HIGH, PRECISION_HIGH, PRECISION_MEDIUM, PRECISION_MEDIUM, PRECISION_MEDIUM,
                             PRECISION_MEDIUM}};
    m_ShaderPrecision[1] = {{PRECISION_MEDIUM, PRECISION_MEDIUM, PRECISION_MEDIUM, PRECISION_MEDIUM,
                             PRECISION_MEDIUM, PRECISION_MEDIUM}};
    m_ShaderPrecision[2] = m_ShaderPrecision[0];
}

// The broad rules come first and the vendor exceptions further down then clear some of their
// flags, so a new rule belongs above the exceptions that must override it.
void RenderDeviceCaps::ApplyVersionRules(hardware::GPUVendor vendor, int M, int m, const ExtensionQuery& hasExt) {
    // An empty query counts as a driver with no extensions, which leaves the version as the sole
    // way to pass a rule.
    auto ext = [&hasExt](const char* name) { return hasExt && hasExt(name); };
    // Every rule compares the version as a pair, so 4.0 and 4.1 pass the
    // tests written for 3.2.
    auto atLeast = [M, m](int wantMajor, int wantMinor) { return GLVersionAtLeast(M, m, wantMajor, wantMinor); };
    const bool intel = vendor == hardware::GPU_VENDOR_INTEL;

    m_GLVerMajor = M;
    m_GLVerMinor = m;
    m_UniformBuffers = ext("GL_ARB_uniform_buffer_object") || atLeast(3, 1);
    // The extension route needs both names, while version 4.3 is enough by itself: a 4.2 context
    // that lists just one of the two gets no storage buffers.
    m_ShaderStorageBuffers =
        (ext("GL_ARB_shader_storage_buffer_object") && ext("GL_ARB_program_interface_query")) || atLeast(4, 3);
    m_TextureArrays = ext("GL_EXT_texture_array") || M >= 3;
    m_sRGBTextures = ext("GL_EXT_texture_sRGB") || M >= 3;
    m_24BitDepthTextures = true;
    m_32BitDepthTextures = true;
    m_PackedDepthStencilTextures = ext("GL_EXT_packed_depth_stencil") || M >= 3;
    m_DepthFloatTextures = ext("GL_ARB_depth_buffer_float") || M >= 3;
    m_DepthTextureLoad = true;
    m_PackedFloatTextures = ext("GL_EXT_packed_float") || M >= 3;
    m_HalfFloatTextures = ext("GL_ARB_texture_float") || M >= 3;
    m_FloatTextures = ext("GL_ARB_texture_float") || M >= 3;
    m_NonPowerOfTwoTextures = ext("GL_ARB_texture_non_power_of_two") || M >= 2;
    m_3DTextures = ext("GL_EXT_texture3D") || M >= 3;
    m_AnisotropicFiltering = ext("GL_EXT_texture_filter_anisotropic") || M >= 3;
    m_MultisampleTextures = ext("GL_ARB_texture_multisample") || atLeast(3, 1);
    // Reads two flags set above, so it must stay below them. A 3.0 context without
    // GL_ARB_texture_multisample has texture arrays but no multisample textures, and so gets false
    // here.
    m_MultisampleTextureArrays = m_TextureArrays && m_MultisampleTextures;
    m_NonConstantTextureOffset = ext("GL_ARB_shader_atomic_counters") || atLeast(4, 4);
    m_OcclusionQueries = ext("GL_ARB_occlusion_query") || M >= 3;
    m_HardwareQueries = true;
    m_HardwareTimeQueries = true;
    m_StandardDerivatives = true;
    m_TextureLod = ext("GL_ARB_shader_texture_lod") || ext("GL_ATI_shader_texture_lod") || M >= 3;
    m_TextureGrad = m_TextureLod;
    m_TextureGather = ext("GL_ARB_texture_gather") || M >= 4;
    m_32bitIndices = true;
    m_BufferMapping = true;
    m_RangeBufferMapping = ext("GL_ARB_map_buffer_range") || M >= 3;
    m_HardwarePCF = ext("GL_ARB_shadow") || M >= 3;
    m_DepthClamp = atLeast(3, 2) || ext("GL_ARB_depth_clamp") || ext("GL_NV_depth_clamp") ||
                   ext("GL_EXT_depth_clamp");
    m_VSyncControl = true;
    m_AdaptiveVSync = false;
    m_SyncFenceObjectsSync = ext("GL_ARB_sync") || atLeast(3, 2);
    m_SyncFenceObjectsAsync = false;
    m_FloatIntReinterpretCast = ext("GL_ARB_shader_bit_encoding") || atLeast(3, 3);
    m_ImageLoadStore = ext("GL_ARB_shader_image_load_store") || atLeast(4, 2);
    m_ShaderBinary = ext("GL_ARB_get_program_binary") || atLeast(4, 1);
    // Compute is claimed only together with image load/store, which must therefore be set first.
    // Version 4.3 brings both, but a 4.1 context with GL_ARB_compute_shader and no
    // GL_ARB_shader_image_load_store ends up false.
    m_ComputeShaders = (atLeast(4, 3) || ext("GL_ARB_compute_shader")) && m_ImageLoadStore;

    m_GLDebugOutput = ext("GL_KHR_debug") || atLeast(4, 3);
    m_GLDebugObjectLabels = ext("GL_EXT_debug_label") || atLeast(4, 3);
    m_GLFramebufferObject = ext("GL_ARB_framebuffer_object") || M >= 3;
    m_GLFramebufferObjectExt = ext("GL_EXT_framebuffer_object");
    m_GLSeamlessCubeMapFiltering = ext("GL_ARB_seamless_cube_map") || atLeast(3, 2);
    m_GLVertexArrayObjects = ext("GL_ARB_vertex_array_object") || M >= 3;
    m_GLUseVertexArrayObjects = m_GLVertexArrayObjects;
    m_GLPixelBufferObjects = ext("GL_ARB_pixel_buffer_object") || atLeast(2, 1);
    m_GLPixelUnpackBufferObjects = m_GLPixelBufferObjects;
    m_GLBufferStorage = ext("GL_ARB_buffer_storage") || atLeast(4, 4);
    m_GLClearTexture = ext("GL_ARB_clear_texture") || atLeast(4, 4);
    m_PersistentBufferMapping = m_RangeBufferMapping && m_GLBufferStorage;
    m_GLIntelMapTexture = ext("GL_INTEL_map_texture");
    m_GLTextureBarrier = ext("GL_NV_texture_barrier");
    m_GLInvalidateSubData = ext("GL_ARB_invalidate_subdata") || atLeast(4, 3);
    m_GLInvalidateFrameBuffer = m_GLInvalidateSubData;
    m_GLImmutableTextureStorage = ext("GL_ARB_texture_storage") || atLeast(4, 2);
    m_GLImmutableTextureStorageMultisample = ext("GL_ARB_texture_storage_multisample") || atLeast(4, 3);
    m_GLCopyImage = ext("GL_ARB_copy_image") || atLeast(4, 3);
    m_GLCopyImageRenderTargets = m_GLCopyImage;
    m_GLCopyImageRenderTargetsMultisample = m_GLCopyImage && !intel;
    m_GLParallelShaderCompile = ext("GL_KHR_parallel_shader_compile");
    m_GLGenerateMipmap = M >= 3;

    if (!m_GLFramebufferObject && !m_GLFramebufferObjectExt) {
        LOG_ERROR("Device does not support FBOs.");
    }
    // These threading flags start out optimistic. The vendor exceptions below, the overrides and
    // then ApplyConsistencyRules may take them back, so they are not final until those have run.
    m_MultiContext = true;
    m_ShaderThreadSafe = true;
    m_MultithreadedShaderCompilation = true;
    m_MultithreadedBufferManagement = true;
    m_MultithreadedTextureUpdates = M >= 4;
    m_DeferredRendering = true;
    m_FragDepth = true;
    m_GLBindBufferBaseStateCache = !(intel && M < 4);

    // Clearing the thread-safe flag has a wider effect than this block shows:
    // ApplyConsistencyRules later turns off multithreaded shader compilation and deferred
    // rendering because of it.
    if (intel && M <= 3) {
        m_3DTextures = false;
        m_RangeBufferMapping = false;
        m_SyncFenceObjectsAsync = false;
        m_ShaderThreadSafe = false;
    }
    // Intel is cut off up to and including 4.0, NVIDIA up to the end of 3.x: Intel 4.0 loses
    // threaded compilation, while Intel 4.1 and NVIDIA 4.0 keep it at this stage.
    if ((intel && (M < 4 || (M == 4 && m == 0))) || (vendor == hardware::GPU_VENDOR_NVIDIA && M <= 3)) {
        m_MultithreadedShaderCompilation = false;
    }
    // Overrides the extension as well: a 3.3 context that lists GL_ARB_texture_storage still ends
    // up without immutable storage. The multisample flag is left as it was.
    if (M <= 3) {
        m_GLImmutableTextureStorage = false;
    }
}

void RenderDeviceCaps::ApplyShadingLanguageRules(hardware::GPUVendor vendor) {
    // On an OpenGL 4 context from AMD, a shading-language minor of 40 is lowered to 30, so 4.40 is
    // treated as 4.30; a minor of 50 passes unchanged. The record's version fields must be filled
    // before this method runs.
    if (m_GLVerMajor == 4 && m_GLSLVerMinor == 40 && vendor == hardware::GPU_VENDOR_AMD) {
        m_GLSLVerMinor = 30;
    }
    if (m_GLVerMajor <= 3 && vendor == hardware::GPU_VENDOR_INTEL) {
        m_3DTextures = false;
    }
    if (vendor == hardware::GPU_VENDOR_INTEL && m_GLSLVerMajor == 1 && m_GLSLVerMinor <= 20) {
        m_TextureGrad = false;
    }
    // A major version of 0 is handled like an old one: with 0 or 1.20 both array flags go, with
    // 1.30 they stay. The multisample flag has to be cleared by hand, because it was derived from
    // the first one earlier and does not follow it.
    if ((m_GLSLVerMajor == 1 && m_GLSLVerMinor < 30) || m_GLSLVerMajor == 0) {
        m_TextureArrays = false;
        m_MultisampleTextureArrays = false;
    }
    m_TextureMipLimit = true;
}

void RenderDeviceCaps::ApplyCapOverrides() {
    // The order must match the CapOverride bits, because the bit number is the index into this
    // array. With m_CapOverrides at 18, bits 1 and 4 are set, so m_MultiContext and
    // m_MultithreadedTextureUpdates are cleared. A bit can only take a capability away; zero
    // changes nothing.
    bool* const caps[] = {&m_DeferredRendering, &m_MultiContext, &m_MultithreadedShaderCompilation,
                          &m_MultithreadedBufferManagement, &m_MultithreadedTextureUpdates};
    for (uint32_t bit = 0; bit < 5; ++bit) {
        if ((m_CapOverrides & (1u << bit)) != 0) {
            *caps[bit] = false;
        }
    }
}

void RenderDeviceCaps::ApplyConsistencyRules() {
    // Goes first because later lines read it. If an override cleared m_MultiContext, this line
    // clears thread safety, and the lines below then clear the other three threading flags and
    // deferred rendering.
    m_ShaderThreadSafe = m_ShaderThreadSafe && m_MultiContext;
    m_MultithreadedShaderCompilation =
        m_MultithreadedShaderCompilation && m_ShaderThreadSafe && m_MultiContext && m_SyncFenceObjectsSync;
    m_MultithreadedBufferManagement = m_MultithreadedBufferManagement && m_MultiContext;
    m_MultithreadedTextureUpdates = m_MultithreadedTextureUpdates && m_MultiContext;
    m_DeferredRendering = m_DeferredRendering && m_MultiContext && m_SyncFenceObjectsSync && m_ShaderThreadSafe;
    TVK_ASSERT(!m_SyncFenceObjectsAsync || m_SyncFenceObjectsSync);
}

void RenderDeviceCaps::QueryLimits() {
    // Initialise calls this before the feature flags are known, so the limits are asked for
    // unconditionally; one that the context does not support stays at 0 through GetInt.
    m_MaxRenderTargetSize = GetInt(GL_MAX_RENDERBUFFER_SIZE, "glGetIntegerv GL_MAX_RENDERBUFFER_SIZE");
    // One is the neutral value, so a driver that rejects the query is recorded as offering no
    // anisotropy.
    GLfloat anisotropy = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    TVK_CHECK_GL_ERROR("glGetFloatv GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT");
    m_MaxAnisotropy = anisotropy;
    m_MaxVertexAttribs = GetInt(GL_MAX_VERTEX_ATTRIBS, "glGetIntegerv GL_MAX_VERTEX_ATTRIBS");
    m_MaxTextureSize = GetInt(GL_MAX_TEXTURE_SIZE, "glGetIntegerv GL_MAX_TEXTURE_SIZE");
    m_MaxCubeTextureSize = GetInt(GL_MAX_CUBE_MAP_TEXTURE_SIZE, "glGetIntegerv GL_MAX_CUBE_MAP_TEXTURE_SIZE");
    m_MaxFSTextureUnits = GetInt(GL_MAX_TEXTURE_IMAGE_UNITS, "glGetIntegerv GL_MAX_TEXTURE_IMAGE_UNITS");
    m_MaxCSTextureUnits = GetInt(GL_MAX_COMPUTE_TEXTURE_IMAGE_UNITS, "glGetIntegerv MAX_COMPUTE_TEXTURE_IMAGE_UNITS");
    // A driver that reports 192 units is recorded as 32, and one that reports 8 stays at 8.
    m_MaxShaderImageUnits = std::min(GetInt(GL_MAX_IMAGE_UNITS, "glGetIntegerv GL_MAX_IMAGE_UNITS"),
                                     MAX_SHADER_IMAGE_UNITS);
    m_MaxCombinedTextureUnits =
        GetInt(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, "glGetIntegerv GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS");
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, m_MaxViewportDims);
    TVK_CHECK_GL_ERROR("glGetIntegerv GL_MAX_VIEWPORT_DIMS");
    m_MaxVaryingVectors = GetInt(GL_MAX_VARYING_VECTORS, "glGetIntegerv GL_MAX_VARYING_VECTORS");
    m_MaxSamples = GetInt(GL_MAX_SAMPLES, "glGetIntegerv GL_MAX_SAMPLES");
}

void RenderDeviceCaps::QueryBackendLimits(hardware::GPUVendor vendor, int M, int m, const ExtensionQuery& hasExt) {
    m_MaxSimultaneousRTs = GetInt(GL_MAX_COLOR_ATTACHMENTS, "glGetIntegerv GL_MAX_COLOR_ATTACHMENTS");
    // OpenGL counts single components here and the record counts four-component vectors, hence the
    // division: 4096 components become 1024 vectors. A remainder is dropped. The three limits
    // below are converted the same way.
    m_MaxVertexConstantVectors =
        GetInt(GL_MAX_VERTEX_UNIFORM_COMPONENTS, "glGetIntegerv GL_MAX_VERTEX_UNIFORM_COMPONENTS") / 4;
    m_MaxPixelConstantVectors =
        GetInt(GL_MAX_FRAGMENT_UNIFORM_COMPONENTS, "glGetIntegerv GL_MAX_FRAGMENT_UNIFORM_COMPONENTS") / 4;
    m_MaxVertexOutputVectors =
        GetInt(GL_MAX_VERTEX_OUTPUT_COMPONENTS, "glGetIntegerv GL_MAX_VERTEX_OUTPUT_COMPONENTS") / 4;
    m_MaxFragmentInputVector =
        GetInt(GL_MAX_FRAGMENT_INPUT_COMPONENTS, "glGetIntegerv GL_MAX_FRAGMENT_INPUT_COMPONENTS") / 4;

    // The version rules show only that the feature exists; a driver may still allow zero storage
    // blocks in a stage. The flag survives if the vertex or the fragment stage has at least one,
    // and a flag that is already false is left alone without asking.
    if (m_ShaderStorageBuffers) {
        m_ShaderStorageBuffers =
            GetInt(GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS, "glGetIntegerv GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS") > 0 ||
            GetInt(GL_MAX_FRAGMENT_SHADER_STORAGE_BLOCKS, "glGetIntegerv GL_MAX_FRAGMENT_SHADER_STORAGE_BLOCKS") > 0;
    }
    if (m_UniformBuffers) {
        m_MaxUniformBufferBindings =
            GetInt(GL_MAX_UNIFORM_BUFFER_BINDINGS, "glGetIntegerv GL_MAX_UNIFORM_BUFFER_BINDINGS");
        m_MaxUniformBlockSize = GetInt(GL_MAX_UNIFORM_BLOCK_SIZE, "glGetIntegerv GL_MAX_UNIFORM_BLOCK_SIZE");
    }
    auto ext = [&hasExt](const char* name) { return hasExt && hasExt(name); };
    // Intel is left out whatever its version, so its offset limit stays at the default 0.
    if ((ext("GL_EXT_gpu_shader4") || M >= 3) && vendor != hardware::GPU_VENDOR_INTEL) {
        m_MaxTextureOffset = GetInt(GL_MAX_PROGRAM_TEXEL_OFFSET, "glGetIntegerv GL_MAX_PROGRAM_TEXEL_OFFSET");
    }
    if (GLVersionAtLeast(M, m, 3, 2)) {
        m_MaxColourTextureSamples = GetInt(GL_MAX_COLOR_TEXTURE_SAMPLES, "glGetIntegerv GL_MAX_COLOR_TEXTURE_SAMPLES");
        m_MaxDepthTextureSamples = GetInt(GL_MAX_DEPTH_TEXTURE_SAMPLES, "glGetIntegerv GL_MAX_DEPTH_TEXTURE_SAMPLES");
    }
    LOG_DEBUG("GPU driver year: %i", hardware::HardwareInfo::Instance().GetGPUDriverYear());

    // The compressed-format trials need the sRGB flag from the rules above.
    if (ext("GL_EXT_texture_compression_s3tc") || ext("GL_EXT_texture_compression_dxt5") || M >= 3) {
        m_CompressedTexturesDXT = QueryCompressedTextureFormatsDXT(m_sRGBTextures);
    }
    // ETC is a fallback: it is tried only when the DXT trial failed or was skipped and the ES3
    // extension is listed, so a device that has DXT is not asked about ETC.
    if (!m_CompressedTexturesDXT && ext("GL_ARB_ES3_compatibility")) {
        m_CompressedTexturesETC =
            QueryCompressedTextureFormatsETC(m_sRGBTextures, m_CompressedTexturesETCImageSizeWorkaround);
    }
    // Only a driver that has the extension knows the capability: asked of
    // another it is an invalid enum, and the check would warn at every start.
    if (ext("GL_EXT_debug_tool")) {
        m_GpuDebuggerAttached = glIsEnabled(GL_DEBUG_TOOL_EXT_VALUE) == GL_TRUE;
        TVK_CHECK_GL_ERROR("glIsEnabled GL_DEBUG_TOOL_EXT");
    }
}

void RenderDeviceCaps::QueryComputeLimits() {
    // The flag must be settled before this runs. Without compute shaders the seven limits keep
    // their zeros, and the indexed queries are not sent to a context that may not know them.
    if (!m_ComputeShaders) {
        return;
    }
    GetIntXYZ(GL_MAX_COMPUTE_WORK_GROUP_COUNT, "GL_MAX_COMPUTE_WORK_GROUP_COUNT", m_ComputeMaxWorkGroupCountX,
              m_ComputeMaxWorkGroupCountY, m_ComputeMaxWorkGroupCountZ);
    GetIntXYZ(GL_MAX_COMPUTE_WORK_GROUP_SIZE, "GL_MAX_COMPUTE_WORK_GROUP_SIZE", m_ComputeMaxWorkGroupSizeX,
              m_ComputeMaxWorkGroupSizeY, m_ComputeMaxWorkGroupSizeZ);
    // Limits the product of the three sizes, separately from each axis: with a total of 1024, a
    // group of 32 by 32 by 1 fits and one of 64 by 32 by 1 does not.
    m_ComputeMaxWorkGroupSizeTotal =
        GetInt(GL_MAX_COMPUTE_WORK_GROUP_INVOCATIONS, "glGetIntegerv (GL_MAX_COMPUTE_WORK_GROUP_INVOCATIONS)");
}

void RenderDeviceCaps::TestRenderTargetFormats(hardware::GPUVendor vendor, const std::string& renderer) {
    LOG_DEBUG("Testing support for render target texture formats");
    // Matches by substring, so a renderer string containing "HD 4850" counts. On such a device
    // with OpenGL 3 or lower the packed-float trial is skipped and its flag becomes false.
    const bool oldRadeon = m_GLVerMajor <= 3 && vendor == hardware::GPU_VENDOR_AMD &&
                           renderer.find("HD 4") != std::string::npos;
    struct Trial {
        Format format;
        bool tried;
        bool* result;
    };
    const Trial trials[] = {
        {FORMAT_R32G32B32A32_FLOAT, m_FloatTextures, &m_FloatColourTargets},
        {FORMAT_R16G16B16A16_FLOAT, m_HalfFloatTextures, &m_HalfFloatColourTargets},
        {FORMAT_R11G11B10_FLOAT, m_PackedFloatTextures && !oldRadeon, &m_PackedFloatColourTargets},
        {FORMAT_A8_UNORM, true, &m_Alpha8Targets},
        {FORMAT_D24_X8_UINT, m_24BitDepthTextures, &m_24BitDepthTextures},
        {FORMAT_D24_S8_UINT, m_PackedDepthStencilTextures, &m_PackedDepthStencilTextures},
        {FORMAT_D32_FLOAT, m_32BitDepthTextures, &m_32BitDepthTextures},
        {FORMAT_D32_UINT, m_32BitDepthTextures, &m_32BitDepthTextures},
    };
    for (size_t i = 0; i < std::size(trials); ++i) {
        // The && keeps a format that the rules already excluded from creating a target at all; it
        // is recorded as false. For the depth formats the result replaces the flag set by the
        // version rules, turning an assumption into a tested answer.
        const bool supported = trials[i].tried && TestRenderTargetFormat(trials[i].format);
        *trials[i].result = supported;
        LOG_DEBUG("Format %i (index %zu): %s", static_cast<int>(trials[i].format), i, supported ? "true" : "false");
    }
}

// The steps depend on each other: backend limits read flags from the version rules, the language
// corrections read the queried versions, and the consistency rules must see the overrides. A step
// moved up would work on defaults or on flags that change later.
void RenderDeviceCaps::Initialise(hardware::GPUVendor vendor, const std::string& renderer, int coreMajor,
                                  int coreMinor, bool, const CapsCallback& callback) {
    GLExtensionList extensions;
    GetGLExtensions(extensions, coreMajor);
    {
        // Thirteen names come out as lines of six, five and two; the last, unfilled line is
        // written after the loop.
        std::string line;
        size_t inLine = 0;
        size_t lineLimit = EXTENSIONS_FIRST_LINE;
        for (const fixed_string<32>& name : extensions) {
            if (!line.empty()) line.push_back(' ');
            line.append(name.c_str());
            if (++inLine == lineLimit) {
                LOG_DEBUG("%s", line.c_str());
                line.clear();
                inLine = 0;
                lineLimit = EXTENSIONS_PER_LINE;
            }
        }
        if (!line.empty()) LOG_DEBUG("%s", line.c_str());
    }

    QueryLimits();
    const GLExtensionNames names(coreMajor);
    // The query holds a reference to `names`, so it must not be kept beyond this function.
    const ExtensionQuery has = [&names](const char* name) { return names.Has(name); };
    ApplyVersionRules(vendor, coreMajor, coreMinor, has);
    QueryBackendLimits(vendor, coreMajor, coreMinor, has);

    QueryGLVersion(m_GLVerMajor, m_GLVerMinor);
    QueryGLSLVersion(m_GLSLVerMajor, m_GLSLVerMinor, m_ShaderLanguageVer);
    ApplyShadingLanguageRules(vendor);
    if (m_GpuDebuggerAttached) {
        LOG_INFO("Running with an external GPU debugger attached - performance and visuals may be affected!");
    }
    ApplyCapOverrides();
    ApplyConsistencyRules();
    // An empty callback is skipped. The receiver sees the depth flags as the version rules claimed
    // them, and the colour-target flags and compute limits still at their defaults, because the
    // steps that fill those come next.
    if (callback) {
        callback(*this);
    }
    TestRenderTargetFormats(vendor, renderer);
    QueryComputeLimits();
    PrintDeviceCaps(renderer.c_str());
    // Set last, so a true value means that the steps above have run.
    m_Initialised = true;
}

void RenderDeviceCaps::PrintDeviceCaps(const char* title) const {
    // A null title prints as an empty one, since passing null to %s is undefined.
    LOG_PRINTF("\n\t%s Render Device Caps:", title != nullptr ? title : "");
    LOG_PRINTF("\t--------------------------------------------");
// The macro turns the field's name into its label, and the field's type picks the Print overload.
// A field shows up only if it has a line here; adding one to the struct alone does not print it.
#define TVK_PRINT_CAP(field) Print(#field, field)
    TVK_PRINT_CAP(m_ShaderLanguageVer);
    TVK_PRINT_CAP(m_GLSLVerMajor);
    TVK_PRINT_CAP(m_GLSLVerMinor);
    TVK_PRINT_CAP(m_MaxSimultaneousRTs);
    TVK_PRINT_CAP(m_MaxRenderTargetSize);
    TVK_PRINT_CAP(m_MaxAnisotropy);
    TVK_PRINT_CAP(m_MaxTextureSize);
    TVK_PRINT_CAP(m_MaxCubeTextureSize);
    TVK_PRINT_CAP(m_MaxFSTextureUnits);
    TVK_PRINT_CAP(m_MaxCSTextureUnits);
    TVK_PRINT_CAP(m_MaxShaderImageUnits);
    TVK_PRINT_CAP(m_MaxCombinedTextureUnits);
    TVK_PRINT_CAP(m_MaxVaryingVectors);
    TVK_PRINT_CAP(m_MaxTextureOffset);
    TVK_PRINT_CAP(m_MaxColourTextureSamples);
    TVK_PRINT_CAP(m_MaxDepthTextureSamples);
    TVK_PRINT_CAP(m_MaxSamples);
    TVK_PRINT_CAP(m_MaxVertexAttribs);
    TVK_PRINT_CAP(m_MaxVertexConstantVectors);
    TVK_PRINT_CAP(m_MaxPixelConstantVectors);
    TVK_PRINT_CAP(m_MaxVertexOutputVectors);
    TVK_PRINT_CAP(m_MaxFragmentInputVector);
    TVK_PRINT_CAP(m_UniformBuffers);
    TVK_PRINT_CAP(m_MaxUniformBufferBindings);
    TVK_PRINT_CAP(m_MaxUniformBlockSize);
    TVK_PRINT_CAP(m_ShaderStorageBuffers);
    TVK_PRINT_CAP(m_ClearDepthf);
    TVK_PRINT_CAP(m_FragDepth);
    TVK_PRINT_CAP(m_TextureArrays);
    TVK_PRINT_CAP(m_sRGBTextures);
    TVK_PRINT_CAP(m_24BitDepthTextures);
    TVK_PRINT_CAP(m_32BitDepthTextures);
    TVK_PRINT_CAP(m_PackedDepthStencilTextures);
    TVK_PRINT_CAP(m_DepthFloatTextures);
    TVK_PRINT_CAP(m_DepthTextureLoad);
    TVK_PRINT_CAP(m_PackedFloatTextures);
    TVK_PRINT_CAP(m_HalfFloatTextures);
    TVK_PRINT_CAP(m_FloatTextures);
    TVK_PRINT_CAP(m_PackedFloatColourTargets);
    TVK_PRINT_CAP(m_HalfFloatColourTargets);
    TVK_PRINT_CAP(m_FloatColourTargets);
    TVK_PRINT_CAP(m_Alpha8Targets);
    TVK_PRINT_CAP(m_NonPowerOfTwoTextures);
    TVK_PRINT_CAP(m_CompressedTexturesDXT);
    TVK_PRINT_CAP(m_CompressedTexturesETC);
    TVK_PRINT_CAP(m_CompressedTexturesETCImageSizeWorkaround);
    TVK_PRINT_CAP(m_CompressedTexturesETCMaxSizeWorkaround);
    TVK_PRINT_CAP(m_3DTextures);
    TVK_PRINT_CAP(m_AnisotropicFiltering);
    TVK_PRINT_CAP(m_MultisampleTextures);
    TVK_PRINT_CAP(m_MultisampleTextureArrays);
    TVK_PRINT_CAP(m_NonConstantTextureOffset);
    TVK_PRINT_CAP(m_OcclusionQueries);
    TVK_PRINT_CAP(m_HardwareQueries);
    TVK_PRINT_CAP(m_HardwareTimeQueries);
    TVK_PRINT_CAP(m_StandardDerivatives);
    TVK_PRINT_CAP(m_TextureLod);
    TVK_PRINT_CAP(m_TextureGrad);
    TVK_PRINT_CAP(m_TextureGather);
    TVK_PRINT_CAP(m_TextureMipLimit);
    TVK_PRINT_CAP(m_32bitIndices);
    TVK_PRINT_CAP(m_BufferMapping);
    TVK_PRINT_CAP(m_RangeBufferMapping);
    TVK_PRINT_CAP(m_PersistentBufferMapping);
    TVK_PRINT_CAP(m_HardwarePCF);
    TVK_PRINT_CAP(m_DepthBoundsTest);
    TVK_PRINT_CAP(m_DepthClamp);
    TVK_PRINT_CAP(m_VSyncControl);
    TVK_PRINT_CAP(m_SyncFenceObjectsSync);
    TVK_PRINT_CAP(m_SyncFenceObjectsAsync);
    TVK_PRINT_CAP(m_ComputeShaders);
    // Zeros here go with a false m_ComputeShaders just above, since the limits are not queried
    // then.
    TVK_PRINT_CAP(m_ComputeMaxWorkGroupCountX);
    TVK_PRINT_CAP(m_ComputeMaxWorkGroupCountY);
    TVK_PRINT_CAP(m_ComputeMaxWorkGroupCountZ);
    TVK_PRINT_CAP(m_ComputeMaxWorkGroupSizeX);
    TVK_PRINT_CAP(m_ComputeMaxWorkGroupSizeY);
    TVK_PRINT_CAP(m_ComputeMaxWorkGroupSizeZ);
    TVK_PRINT_CAP(m_ComputeMaxWorkGroupSizeTotal);
    TVK_PRINT_CAP(m_FloatIntReinterpretCast);
    TVK_PRINT_CAP(m_HalfFloatUintUnpack);
    TVK_PRINT_CAP(m_ImageLoadStore);
    TVK_PRINT_CAP(m_MultiContext);
    TVK_PRINT_CAP(m_ShaderThreadSafe);
    TVK_PRINT_CAP(m_MultithreadedShaderCompilation);
    TVK_PRINT_CAP(m_MultithreadedBufferManagement);
    TVK_PRINT_CAP(m_MultithreadedTextureUpdates);
    TVK_PRINT_CAP(m_DeferredRendering);
    TVK_PRINT_CAP(m_ShaderBinary);
    TVK_PRINT_CAP(m_GpuDebuggerAttached);
    TVK_PRINT_CAP(m_GLVerMajor);
    TVK_PRINT_CAP(m_GLVerMinor);
    TVK_PRINT_CAP(m_GLDebugOutput);
    TVK_PRINT_CAP(m_GLDebugObjectLabels);
    TVK_PRINT_CAP(m_GLFramebufferObject);
    TVK_PRINT_CAP(m_GLFramebufferObjectExt);
    TVK_PRINT_CAP(m_GLVertexArrayObjects);
    TVK_PRINT_CAP(m_GLUseVertexArrayObjects);
    TVK_PRINT_CAP(m_GLSeamlessCubeMapFiltering);
    TVK_PRINT_CAP(m_GLPixelBufferObjects);
    TVK_PRINT_CAP(m_GLPixelUnpackBufferObjects);
    TVK_PRINT_CAP(m_GLBufferStorage);
    TVK_PRINT_CAP(m_GLClearTexture);
    TVK_PRINT_CAP(m_GLIntelMapTexture);
    TVK_PRINT_CAP(m_GLTextureBarrier);
    TVK_PRINT_CAP(m_GLInvalidateSubData);
    TVK_PRINT_CAP(m_GLInvalidateFrameBuffer);
    TVK_PRINT_CAP(m_GLImmutableTextureStorage);
    TVK_PRINT_CAP(m_GLImmutableTextureStorageMultisample);
    TVK_PRINT_CAP(m_GLCopyImage);
    TVK_PRINT_CAP(m_GLCopyImageRenderTargets);
    TVK_PRINT_CAP(m_GLCopyImageRenderTargetsMultisample);
    TVK_PRINT_CAP(m_GLParallelShaderCompile);
    TVK_PRINT_CAP(m_GLBindBufferBaseStateCache);
#undef TVK_PRINT_CAP
}

}  // namespace tvk::render
