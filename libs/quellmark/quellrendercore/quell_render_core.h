#pragma once
// The render core: the one object through which the logic thread, the app
// thread (which is also the render thread) and any other thread reach the
// GPU renderer. Callers never hold it as QuellRenderCore_Impl: they ask the
// facade of their thread for its instance, and each facade offers only what
// is legal on that thread. The facades are bases of the one core, so a
// facade pointer points into it; there is one core per process.
//
// The core holds the two render states of the frame hand-over: the logic
// facade writes the logic thread's, the render facade reads the render
// thread's and owns every GPU resource. The frame barrier's completion swaps
// them while both threads wait (FlipThreadRenderStates).
//
// The core also owns the engine audio library's API: the any-thread facade
// starts and stops it, the audio facade writes the classic player's samples
// into its master bus.
//
// What is here is the classic frame with its triangle path and interface
// layer, and the version-7 engine's options, material manager and core
// holder; the version-7 frames are still painted by the classic path.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "hal/audio/audio_output_retry.h"
#include "quellmark/quellrendercore/logic_thread_common.h"
#include "quellmark/quellrendercore/logic_thread_heptar.h"
#include "quellmark/quellrendercore/render_state.h"
#include "quellmark/quellrendercore/render_thread_common.h"
#include "quellmark/quellrendercore/render_thread_heptar.h"
#include "quellmark/quellrendercore/render_thread_java_style.h"
#include "quellmark/quellrendercore/render_thread_ui.h"

namespace tvk {
class GraphicsApp;
namespace render {
class RenderContext;
}
namespace hal::audio {
class AudioAPI;
class AudioBuffer;
}  // namespace hal::audio
}  // namespace tvk

namespace tvk::quellmark {

// The classic GPU path's submissions from the logic thread, recorded in the
// logic render state's draw list.
class QuellRenderCore_LogicThread_JavaStyle : public virtual QuellRenderCore_LogicThread_Common {
public:
    static QuellRenderCore_LogicThread_JavaStyle& Instance();

    // One triangle: per vertex x, y, z, atlas cell, colour, flags and
    // opacity (flags in the low byte), u, v. A full draw list drops it (the
    // first drop is logged).
    void RenderTriangle(const int16_t (&values)[24]);
    // A copy of a classic model for the render thread, under its id.
    void UploadModel(const Model::Source& model);
    void DestroyModel(int id);
    // One uploaded model to draw, after pending scene settings.
    void ModelLitWorldRender(const ModelRenderable& model);
    // The scroll offsets of the first `count` classic textures (at most 256).
    void SetTextureOffsets(const int32_t* xOffsets, const int32_t* yOffsets, int count);

protected:
    virtual ~QuellRenderCore_LogicThread_JavaStyle() = default;
    // Sends pending scene settings first; false when the list is full.
    bool BeginSubmission();
    bool Append(const Renderable& renderable);

    bool m_dropLogged = false;
};

class QuellRenderCore_LogicThread : public virtual QuellRenderCore_LogicThread_Common,
                                    public QuellRenderCore_LogicThread_JavaStyle,
                                    public QuellRenderCore_LogicThread_Heptar {
public:
    static QuellRenderCore_LogicThread& Instance();
    // Whether the rendering resources exist.
    virtual bool TexturesUploaded() const = 0;
    // At shut-down, once the logic thread has ended: the version-7 logic
    // side's resources (the model renderer's records, the combining
    // material manager).
    void DestroyResources() { DestroyHeptarResources(); }

protected:
    virtual ~QuellRenderCore_LogicThread() = default;
};

class QuellRenderCore_RenderThread : public QuellRenderCore_RenderThread_Heptar,
                                     public QuellRenderCore_RenderThread_UI,
                                     public QuellRenderCore_RenderThread_JavaStyle {
public:
    static QuellRenderCore_RenderThread& Instance();

    virtual void FlipThreadRenderStates() = 0;
    virtual void OnResourcesCreatedOrDestroyed(bool created) = 0;
    // The size the UI is drawn at: the multisampled colour buffer's on a
    // classic frame with render targets, else the screen size.
    void GetUISize(unsigned& width, unsigned& height) override;

    // App thread, once the window and device exist.
    void Init();
    // Logs "CreateRenderingResources called"; false when a program does not
    // link or a resource cannot be made (what was made stays for Destroy).
    bool CreateRenderingResources();
    void DestroyRenderingResources();
    // Made by CreateRenderingResources and not destroyed since. Without them
    // a frame paints the loading state: the window cleared to black, so that
    // the first frame is presented before any program is compiled.
    bool HasRenderingResources() const { return m_renderingResourcesMade; }

    // Frame steps, in the order the renderer runs them.
    void UpdateWindowProperties();
    void ApplyWindowSetOptions();
    void OnBeginFrame();
    void NewFrame3D() { NewFrame2D(); }
    void UploadBuffers(bool draw3D);
    void EndFrame3D();
    void Paint() { PaintDirect(); }
    void PaintDirect();
    // Start of every paint: on a classic frame with anti-aliasing, the render
    // targets follow the back buffer's size and the sample count.
    void UpdateRenderTargetSizes(render::RenderContext& context);

    void SetScreenSize(int width, int height) { m_screenSize = math::Vector2T<int>(width, height); }
    void SetSkyboxColour(const math::Vector4T<float>& colour) { m_skyboxColour = colour; }
    void SetFogParams(float intensity, float startDistance) {
        m_fogIntensity = intensity;
        m_fogStartDistance = startDistance;
    }

    // Atlas cell of classic texture `index`: column in the low byte, row in
    // the high byte of a 16 x 16 grid whose cell 0 serves untextured faces.
    static uint16_t GetAtlasUV(int index);
    static uint16_t GetLocalU(float u, uint16_t base);

protected:
    explicit QuellRenderCore_RenderThread(GraphicsApp& app) : m_app(app) {}
    virtual ~QuellRenderCore_RenderThread() = default;

    render::RenderContext* GetDefaultContext() const;

    GraphicsApp& m_app;

private:
    bool m_renderingResourcesMade = false;
};

// Callable from any thread.
class QuellRenderCore_AnyThread {
public:
    static QuellRenderCore_AnyThread& Instance();
    // Both frame-rate caps of the application, when there is one.
    void SetFpsLimit(int fps);

    // Starts the audio output (22050 Hz, a master bus of 4096 samples, no
    // bus routing) unless it runs; true when it runs. A failed start leaves
    // no renderer; the next start is tried when the retry allows it (a
    // back-off from 1 s to a minute, or a new device), and false comes back
    // at once until then, and while another thread is starting it. Not
    // under the audio lock; any thread.
    bool InitAudio();
    // Stops the audio output when it runs. Not under the audio lock.
    void DestroyAudio();
    // The same for callers that may outlive the core (the classic players'
    // workers): nothing, and false, without one.
    static bool InitAudioOfCore();
    static void DestroyAudioOfCore();
    virtual hal::audio::AudioAPI& GetAudioAPI() = 0;
    hal::audio::AudioOutputRetry& GetAudioRetry() { return m_audioRetry; }

protected:
    virtual ~QuellRenderCore_AnyThread() = default;
    // Starting, stopping and letting go of the core's output take turns
    // under it: both classic players' workers start the output, and the core
    // may go while one does.
    static std::mutex& AudioStartLock();

private:
    bool InitAudio_Locked();
    void DestroyAudio_Locked();

    hal::audio::AudioOutputRetry m_audioRetry;
};

// The audio worker's facade, used under the audio lock.
class QuellRenderCore_AudioThread {
public:
    static QuellRenderCore_AudioThread& Instance();

    // Mixes the source's readable samples into the master bus at gain 1
    // (a mono source feeds both channels) and declares them written; every
    // readable source sample must fit.
    void WriteAudioSamples(hal::audio::AudioBuffer& source);
    // Half the master bus: how far the classic player fills it. 0 while the
    // output does not run.
    unsigned GetAudioBufferSampleSize() const;
    // Samples readable in the master bus; 0 while the output does not run.
    int GetNumberSamplesInAudioBuffer() const;

protected:
    virtual ~QuellRenderCore_AudioThread() = default;
};

class QuellRenderCore_Impl final : public QuellRenderCore_LogicThread,
                                   public QuellRenderCore_RenderThread,
                                   public QuellRenderCore_AnyThread,
                                   public QuellRenderCore_AudioThread {
public:
    explicit QuellRenderCore_Impl(GraphicsApp& app);
    ~QuellRenderCore_Impl() override;
    QuellRenderCore_Impl(const QuellRenderCore_Impl&) = delete;
    QuellRenderCore_Impl& operator=(const QuellRenderCore_Impl&) = delete;

    // Null before construction and after destruction.
    static QuellRenderCore_Impl* GetCore() { return m_pCore; }

    bool TexturesUploaded() const override { return m_resourcesCreated.load(); }
    hal::audio::AudioAPI& GetAudioAPI() override { return *m_audioAPI; }
    void FlipThreadRenderStates() override;
    void OnResourcesCreatedOrDestroyed(bool created) override { m_resourcesCreated.store(created); }

    // The audio lock, which the classic player holds while it fills the
    // master bus.
    static void LockAudio();
    static void UnlockAudio();
    // Starts a paused output again; not under the audio lock.
    void ResumeAudio();

private:
    static QuellRenderCore_Impl* m_pCore;

    std::unique_ptr<hal::audio::AudioAPI> m_audioAPI;

    RenderState m_renderStates[2];
    std::atomic<bool> m_resourcesCreated{false};
};

}  // namespace tvk::quellmark
