/*
 * Registers console commands for memory reports, interface scaling, log output, render targets and
 * deliberate crashes. Most handlers call straight into an engine singleton or into the core
 * captured at registration. Work tied to particular threads is handed over: bucket metrics run on
 * the render thread, the pool and the calling thread, and dummy textures are queued for the main
 * thread. Commands that change the interface scale or DPI read the outcome back from the engine
 * before reporting it.
 */
#include "game/shared/console/console_commands_debug.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "console/console.h"
#include "core/assert.h"
#include "framework/base_app.h"
#include "graphics/graphicutils/screengrabber.h"
#include "graphics/marrow7/gui/scale_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/file/file.h"
#include "hal/filesystem/sql_init.h"
#include "hal/paths/system_paths.h"
#include "hal/render/context/render_context.h"
#include "hal/render/renderstats/buffer_pool_stats.h"
#include "hal/render/device/render_device.h"
#include "hal/render/targets/render_targets_manager.h"
#include "hal/render/textures/texture_2d.h"
#include "hal/thread/thread_pool.h"
#include "heap/bucket_manager.h"
#include "heap/heap_interface.h"
#include "logger/logger.h"
#include "tvl/memory/pool_debug.h"

namespace tvk::game {

using console::CommandArgs;
using console::Console;

namespace {

// Four 32-bit float channels of 4 bytes each; must agree with the format set in
// CreateDummyTexture.
constexpr uint32_t DUMMY_TEXEL_BYTES = 16;
constexpr uint32_t DUMMY_ROW_BYTES = DUMMY_TEXTURE_SIDE * DUMMY_TEXEL_BYTES;
// Held in 32 bits, so the side must stay below 16384: 16384 x 16384 x 16 is exactly 2^32 and would
// wrap to 0.
constexpr uint32_t DUMMY_TEXTURE_BYTES = DUMMY_ROW_BYTES * DUMMY_TEXTURE_SIDE;

// Shared by every dummy texture, zeroed once, kept to the end.
const unsigned char* DummyTexels() {
    // The trailing parentheses zero the array. A function-local static is initialised once even if
    // several threads arrive together.
    static const std::unique_ptr<unsigned char[]> texels(new unsigned char[DUMMY_TEXTURE_BYTES]());
    return texels.get();
}

// Builds one texture from the shared zeroed texels. The index is only used in the log lines, so
// with a count of 3 they read 0, 1 and 2.
void CreateDummyTexture(int index) {
    LOG_DEBUG("Creating dummy texture (Count: %d - DIM: %ux%u)", index, DUMMY_TEXTURE_SIDE, DUMMY_TEXTURE_SIDE);
    render::Texture::Desc desc;
    desc.m_Width = DUMMY_TEXTURE_SIDE;
    desc.m_Height = DUMMY_TEXTURE_SIDE;
    desc.m_Format = render::FORMAT_R32G32B32A32_FLOAT;
    desc.m_DataMipLevels = 1;
    render::TextureLevelData data;
    data.m_pData = DummyTexels();
    data.m_RowPitch = DUMMY_ROW_BYTES;
    // One mip level of a flat texture is a single slice, so the slice size equals the size of the
    // whole data.
    data.m_SlicePitch = DUMMY_TEXTURE_BYTES;
    // The texels belong to DummyTexels and serve the next texture too, so the level data must not
    // claim them.
    data.m_OwnsData = false;
    // A local object: it is destroyed when the function returns, so the command exercises creation
    // and does not keep the textures.
    render::Texture2D texture("Texture2D");
    texture.Create(desc, &data, DUMMY_TEXTURE_BYTES);
    LOG_DEBUG("Created dummy texture %d", index);
}

// Joins the words with a space after each, the last included: "a" and "b" are logged as "a b ".
void LogWords(logger::LogLevel level, const CommandArgs& words) {
    std::string text;
    text.reserve(1024);
    for (const StringView& word : words) {
        text.append(word.data(), word.size());
        text += ' ';
    }
    // The typed text goes in as an argument, not as the format, so a percent sign in it is printed
    // as it is.
    TVK_LOG(level, "%s", text.c_str());
}

// Returns a string by value because the buffer is local. At the call sites the temporary lives
// until the end of the log statement, which is long enough for its c_str().
std::string DataSize(int32_t value) {
    fixed_string<32> text;
    shareduniquedebug::DataSizeString(text, uint64_t(int64_t(value)));
    return text.c_str();
}

// On the render thread, on every thread of the shared pool, then here: the
// bucket allocator keeps its metrics per thread.
template <class F>
void OnEveryThread(const char* name, F operation) {
    // A device or pool that does not exist is passed over, so the calling thread still does its
    // own part.
    if (render::RenderDevice* device = render::RenderDevice::InstancePtr())
        device->RunSynchronouslyOnRenderThread([operation](render::RenderContext&) { operation(); }, true);
    if (ThreadPoolSingleton* pool = ThreadPoolSingleton::InstancePtr()) pool->RunOnceOnAllThreads(name, operation);
    operation();
}

// A handler for SIGSEGV may return, and raise would then return too. The trap ends the program in
// that case and keeps the noreturn promise.
[[noreturn]] void CrashHere() {
    std::raise(SIGSEGV);
    __builtin_trap();
}

// Shared by setdpi and forcedpi. It reads the DPI and the interface size from the core, so it has
// to be called after the change to show the new state.
void ReportDPI(Console* console, graphics::MW7Core* core) {
    console->AddMessage(console::LINETYPE_WARNING, "DPI set to: %d", core->GetScaleManager().GetTmpDPI());
    console->AddMessage(console::LINETYPE_WARNING, "Interface resolution set to: %d, %d",
                        int(core->GetInterfaceWidth()), int(core->GetInterfaceHeight()));
}

}  // namespace

// The handlers copy these pointers, so the console, the app and the core must still exist whenever
// a command is run.
void RegisterCommonCommandsDebug(Console* console, BaseApp* app, graphics::MW7Core* core) {
    console->AddCommand("dumpmemory", [console]() {
        const Filename& folder = SystemPaths::GetCacheFolder();
        LOG_PRINTF("Cache folder at: %s", folder.c_str());
        const std::string path = std::string(folder.c_str()) + "/MemoryDump.xml";
        // The folder has been logged by now, so that line appears even when there is no heap to
        // dump.
        if (HeapInterface::Instance() == nullptr) return;
        File file(path.c_str(), File::DEFAULT_CREATE_MODE);
        // The file is created only if opening it failed; if that fails too, the command ends
        // without writing.
        if (!file.isopen()) file.create();
        if (!file.isopen()) return;
        // The writer holds the file by reference, so it is valid only while this handler runs; the
        // heap may call it several times, piece by piece.
        HeapInterface::Instance()->SaveMemoryUsageToXML(
            [&file](const char* bytes, size_t length) { file.write(bytes, length); });
        LOG_PRINTF("Wrote memory dump at file : %s", path.c_str());
        console->AddMessage(console::LINETYPE_RESULT, "Wrote memory dump at file : %s", path.c_str());
    }, -1);
    console->AddCommand("printmemory", []() {
        if (HeapInterface::Instance() == nullptr) return;
        // A shift by 20 turns bytes into whole megabytes, rounded down. The CPU and GPU parts are
        // rounded before they are added, so 1.5 and 1.5 show a total of 2.
        const uint64_t cpu = uint64_t(HeapInterface::Instance()->GetUsed()) >> 20;
        render::RenderDevice* device = render::RenderDevice::InstancePtr();
        // Without a render device the GPU part counts as 0 and the report still goes ahead.
        const uint64_t gpu = device != nullptr ? device->GetTotalAllocatedGPUMemory() >> 20 : 0;
        LOG_PRINTF("\nTotal memory usage (excluding static/global data) / MB - Total: %llu, CPU: %llu, GPU: %llu\n",
                   (unsigned long long)(cpu + gpu), (unsigned long long)cpu, (unsigned long long)gpu);
        HeapInterface::Instance()->SaveMemoryUsageToConsole();
        HeapInterface::Instance()->SaveMemoryUsageBottomUpToConsole();
        render::GPUMemoryReportToConsole();
    }, -1);
    console->AddCommand("dumpbucketallocations", [](std::optional<bool> overflowed) {
        // Leaving the argument out means false.
        BucketManager::PrintBucketAllocations(overflowed.value_or(false));
    }, -1).SetArgNames({"print overflowed allocations"});
    console->AddCommand("dumpbucketusage", [](std::string fileName, std::optional<bool> verbose) {
        BucketManager::PrintBucketUsage(fileName.c_str(), verbose.value_or(false));
    }, -1).SetArgNames({"filename", "verbose"});
    console->AddCommand("printbucketmetrics", []() {
        // The metrics are per thread, so a call from the console's thread alone would show only a
        // part of them. The reset command goes the same way for the same reason.
        OnEveryThread("printbucketmetrics", [] { BucketManager::PrintMetrics(); });
    }, -1);
    console->AddCommand("resetbucketmetrics", []() {
        OnEveryThread("resetbucketmetrics", [] { BucketManager::ResetMetrics(); });
    }, -1);
    console->AddCommand("setoutput", [console](std::string name) {
        // Only a plain name, in the tool folder: a typed path must not be
        // able to truncate any file the user can write.
        const Filename folder = SystemPaths::GetCacheFolder() / CONSOLE_OUTPUT_FOLDER;
        // The order matters: the name is checked first, so a refused name creates no folder, and
        // the folder must exist before the file can be opened in it. A failure in any of the three
        // steps gives the same message.
        if (!graphicutils::Screengrabber::IsPlainFileName(name) || !(folder.IsDirectory() || folder.CreateDirectories()) ||
            !console->SetMessageHistoryOutputFile(folder / name.c_str())) {
            console->AddMessage(console::LINETYPE_ERROR, "Failed to create and open output file \"%s\"", name.c_str());
            return;
        }
        console->AddMessage(console::LINETYPE_RESULT, "Output file opened at \"%s\"", name.c_str());
    }, -1).SetArgNames({"filename"});
    console->AddCommand("closeoutput", [console](const CommandArgs&) {
        if (console->CloseMessageHistoryOutputFile()) console->AddMessage(console::LINETYPE_RESULT, "Output file closed");
        else console->AddMessage(console::LINETYPE_ERROR, "Failed to close output file");
    }, -1);
    console->AddCommand("sqlmem", []() {
        SQLiteMemoryStatus status;
        // Nothing is printed if the status could not be read, as the fields would then have no
        // meaning.
        if (!SQLInit::GetMemoryUsage(status)) return;
        LOG_PRINTF("SQL> Memory Status\nSQL> -------------");
        LOG_PRINTF("SQL> Memory Used: %s (Max: %s)", DataSize(status.m_memoryUsed).c_str(),
                   DataSize(status.m_memoryHighwater).c_str());
        LOG_PRINTF("SQL> Page cache pages overflow count: %i/%i (Page cache size: %s)", status.m_pageCacheOverflow,
                   status.m_pageCacheOverflowHighwater, DataSize(status.m_pageCacheSize).c_str());
    }, -1);
    console->AddCommand("gscale", [console, core](std::optional<uint32_t> percent) {
        graphics::ScaleManager& scale = core->GetScaleManager();
        // No argument means a query. The scale is a factor and is shown as a percentage cut to a
        // whole number, so 1.25 reads 125%.
        if (!percent) {
            console->AddMessage(console::LINETYPE_RESULT, "Current game scale: %u%%",
                                uint32_t(scale.GetGameScale() * 100.0f));
            return;
        }
        if (*percent == 0) return;  // the scale manager needs a scale above 0
        // From percent to factor: 150 becomes 1.5.
        scale.SetGameScale(float(*percent) * 0.01f);
        console->AddMessage(console::LINETYPE_RESULT, "Game scale changed: %u%%", *percent);
    }, -1);
    console->AddCommand("ires", [console, core](std::optional<int32_t> width, std::optional<int32_t> height) {
        graphics::ScaleManager& scale = core->GetScaleManager();
        // Both numbers are needed: "ires 800" alone resets the override just like "ires".
        if (!width || !height) {
            scale.ResetInterfaceResolutionOverride();
            console->AddMessage(console::LINETYPE_RESULT,
                                "Interface resolution override reset. Use 'ires <width> <height>' to set a resolution.");
            return;
        }
        // Out-of-range sizes are moved to the nearest limit, not refused.
        scale.SetInterfaceResolutionOverride(
            std::clamp(*width, graphics::ScaleManager::OVERRIDE_INTERFACE_WIDTH_MIN,
                       graphics::ScaleManager::OVERRIDE_INTERFACE_WIDTH_MAX),
            std::clamp(*height, graphics::ScaleManager::OVERRIDE_INTERFACE_HEIGHT_MIN,
                       graphics::ScaleManager::OVERRIDE_INTERFACE_HEIGHT_MAX));
        const render::RenderContext& context = graphics::MW7Core::GetRenderContext();
        int w = int(context.GetBackBufferWidth());
        int h = int(context.GetBackBufferHeight());
        // Converts the back buffer's size in place into interface units. The message shows this
        // outcome, which can differ from the typed numbers after clamping.
        scale.ScreenToInterfacePosition(w, h, false);
        console->AddMessage(console::LINETYPE_RESULT,
                            "Interface resolution override set (%d x %d). Use 'ires' without values to reset.", w, h);
    }, -1);
    console->AddCommand("iscale", [console, core](std::optional<int32_t> percent) {
        graphics::ScaleManager& scale = core->GetScaleManager();
        if (!percent) {
            scale.ResetInterfaceScaleOverride();
            console->AddMessage(console::LINETYPE_RESULT,
                                "Interface scale override reset. Use 'iscale <percentage>' to set a resolution.");
            return;
        }
        const render::RenderContext& context = graphics::MW7Core::GetRenderContext();
        // Kept apart from w and h, because the conversion below overwrites its arguments and the
        // message shows the size before and after.
        const int screenW = int(context.GetBackBufferWidth());
        const int screenH = int(context.GetBackBufferHeight());
        scale.SetInterfaceScaleOverride(uint32_t(*percent));
        int w = screenW;
        int h = screenH;
        // Has to follow the override, or it would convert with the previous scale.
        scale.ScreenToInterfacePosition(w, h, false);
        console->AddMessage(console::LINETYPE_RESULT,
                            "Interface scale override set to %d%% (%d x %d --> %d x %d). Use 'iscale' without values "
                            "to reset.",
                            *percent, screenW, screenH, w, h);
    }, -1);
    console->AddCommand("setdpi", [console, core](int32_t dpi) {
        // Differs from forcedpi only in the second argument, true here and false there.
        core->GetScaleManager().SetTmpDPI(dpi, true);
        ReportDPI(console, core);
    }, -1).SetArgNames({"dpi"});
    console->AddCommand("forcedpi", [console, core](int32_t dpi) {
        core->GetScaleManager().SetTmpDPI(dpi, false);
        ReportDPI(console, core);
    }, -1).SetArgNames({"dpi"});
    console->AddCommand("setzoomrect", [console, core](int32_t x, int32_t y, int32_t width, int32_t height) {
        core->GetScaleManager().SetZoomRect(x, y, width, height);
        console->AddMessage(console::LINETYPE_RESULT, "Interface zoom rectangle updated.");
    }, -1).SetArgNames({"x", "y", "width", "height"});
    console->AddCommand("resetzoomrect", [console, core]() {
        core->GetScaleManager().ResetZoomRect();
        console->AddMessage(console::LINETYPE_RESULT, "Interface zoom rectangle reset.");
    }, -1);
    // Takes the raw words and parses the count itself, so that too many words get the usage line.
    console->AddCommand("createdummytextures", [console, app](const CommandArgs& words) {
        int count = 1;
        if (words.size() >= 2) {
            console->AddMessage(console::LINETYPE_ERROR,
                                "Usage: createdummytextures [count] (don't specify count to default to 1)");
            return;
        }
        if (words.size() == 1) {
            // strtol needs a terminating null, which a string view does not promise, hence the
            // copy.
            const std::string word(words[0].data(), words[0].size());
            char* end = nullptr;
            const long parsed = std::strtol(word.c_str(), &end, 10);
            // If no digits were read, end stays at the start and the count remains 1: "abc" makes
            // one texture, "3x" makes three. The clamp comes before the cast because long can be
            // wider than int.
            if (end != word.c_str()) count = int(std::clamp<long>(parsed, INT32_MIN, INT32_MAX));
        }
        if (count < 1) {
            console->AddMessage(console::LINETYPE_ERROR, "[count] must be one or larger.");
            return;
        }
        // Allocates the shared texels now, before the first queued event needs them.
        DummyTexels();
        // One event for each texture, with the index captured by value. The command returns once
        // they are queued; the textures are made when the main thread gets to them.
        for (int i = 0; i < count; ++i) app->QueueMainThreadEvent([i](BaseApp*) { CreateDummyTexture(i); });
    }, -1);
    console->AddCommand("printbufferpoolusage", []() { render::BufferPoolStats::PrintPoolUsage(); }, -1);
    // Crashes on the thread that runs the command, while crashthread does it on a pool thread, so
    // the two exercise crash handling from different stacks.
    console->AddCommand("crash", []() { CrashHere(); }, -1);
    console->AddCommand("crashthread", []() {
        // The pool picks the thread; nobody waits for the job.
        ThreadPoolSingleton::Instance().AddTask("Crash", [] { CrashHere(); });
    }, -1);
    console->AddCommand("fatalassert", [](std::optional<std::string> message) {
        // The typed message is an argument to "%s", so percent signs in it are not read as format
        // directives. Without a message the format itself is null.
        if (message) LogFatalError(__FILE__, __LINE__, 0, "%s", message->c_str());
        else LogFatalError(__FILE__, __LINE__, 0, nullptr);
        // Comes after the logging, so the message is recorded before the break.
        InlineFatalBreak();
    }, -1);
    // std::abort ends the process without running destructors or atexit handlers.
    console->AddCommand("abort", [](const CommandArgs&) { std::abort(); }, -1);
    console->AddCommand("printrendertargets", [core](const CommandArgs&) {
        LOG_PRINTF("%s", core->GetRenderTargetsManager().GetStats().c_str());
    }, -1);
    console->AddCommand("garbagecollectrendertargets", [core](const CommandArgs&) {
        core->GetRenderTargetsManager().GarbageCollect(true);
    }, -1);
    // This and log_error put typed words into the log at a chosen level, through the same helper.
    console->AddCommand("log_warn", [](const CommandArgs& words) { LogWords(logger::LOGLEVEL_WARN, words); }, -1);
    console->AddCommand("log_error", [](const CommandArgs& words) { LogWords(logger::LOGLEVEL_ERROR, words); }, -1);
}

}  // namespace tvk::game
