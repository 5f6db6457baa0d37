// Commands 5300 to 5399, 5500 to 5599 and 6200 to 6299: the window and its
// display ratio, screenshots, the follow camera's angles and height, the 3-D
// view's zooms and limits, the interface zoom and quality, the safe area and
// the pop-out side bars. None of them raises: without a client (or its
// options) the setters do nothing and the getters push neutral values.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

#include "graphics/graphicutils/screengrabber.h"
#include "hal/time/date_tools.h"
#include "logger/logger.h"
#include "quellclient/camera/camera_state.h"
#include "quellclient/client/client.h"
#include "quellclient/options/computer_settings.h"
#include "quellclient/options/device_options.h"
#include "quellclient/scene/scene_draw.h"
#include "quellclient/script/script_runner.h"
#include "quellclient/sidebars/window_layout.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;
namespace fs = std::filesystem;

// Replaces a small or large view zoom that comes out below 1, and is the minimum reported when
// there is no client.
constexpr int16_t DEFAULT_VIEW_ZOOM = 256;
// The largest value 16 bits can hold, so as an upper limit it never cuts a zoom kept in an
// int16_t.
constexpr int16_t NO_ZOOM_LIMIT = 32767;
// The interfaces are hidden for the picture and shown again after it.
constexpr uint64_t SCREENSHOT_DELAY_MS = 150;
// Must stay larger than the screenshot delay, or the interfaces would be back before the picture
// is requested. Both calls are scheduled one after the other, which leaves about 150 ms between
// them.
constexpr uint64_t SHOW_UI_DELAY_MS = 300;
// This mode requests the picture at once, with the interfaces still showing.
constexpr int32_t SCREENSHOT_NOW = 1;

// A file name a script may give: letters, digits, blanks, '-', '_' and '.',
// never "..", so it cannot leave the folder it is joined to.
bool IsSafeScreenshotName(const std::string& name) {
    // Two dots in a row are refused anywhere in the name, so "a..b" fails as well, while "a.b"
    // passes.
    if (name.empty() || name.find("..") != std::string::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        // isalnum is undefined for negative values other than EOF, which a signed char holding a
        // byte above 127 would give.
        const unsigned char u = static_cast<unsigned char>(c);
        return std::isalnum(u) || c == ' ' || c == '-' || c == '_' || c == '.';
    });
}

// The file inside the existing folder, or empty when the folder is no
// directory or the name would not stay inside it.
std::string ScreenshotTarget(const std::string& folder, const std::string& name) {
    // The filesystem calls report through this object instead of throwing, so a bad folder ends as
    // an empty result.
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error)) return {};
    // Resolves links and relative parts of the folder first. The normalising below works on the
    // text of the path alone, so comparing the parent with root needs a root that is already
    // resolved.
    const fs::path root = fs::canonical(folder, error);
    if (error || !IsSafeScreenshotName(name)) return {};
    // The grabber writes PNG files: the name it will write is the one checked.
    const fs::path target = (root / (name + ".png")).lexically_normal();
    // The file must lie directly in the folder; a path in a subfolder or above it gives an empty
    // result.
    if (target.parent_path() != root) return {};
    // A link already standing under that name could point anywhere.
    if (fs::is_symlink(fs::symlink_status(target, error))) return {};
    return target.string();
}

// The grabber is looked up when the request is made, not when it is scheduled, so a delayed
// picture without a grabber does nothing.
void RequestScreenshot(const std::string& target) {
    if (graphicutils::Screengrabber* grabber = graphicutils::Screengrabber::InstancePtr())
        grabber->RequestScreenshot(target);
}

// Settles the folder, stamps the name and checks the target before anything visible happens. Then
// it either asks for the picture at once or hides the interfaces and schedules two steps, the
// picture and the return of the interfaces. The folder is taken by value because an empty one is
// replaced here.
void TakeScreenshot(Client* client, int32_t mode, std::string folder, const std::string& fileName) {
    option::DeviceOptions* device = client != nullptr ? client->GetComputerSettings().GetDeviceOptions() : nullptr;
    // A script that names no folder gets the device option's path. The option is first set from
    // the picture storage when a context exists, so command 5352 afterwards reports the folder
    // used; without a context the path already stored is taken.
    if (folder.empty() && device != nullptr) {
        const shared_ptr<ApplicationContext> context = client->GetApplicationContext();
        if (context) device->SetScreenshotPath(std::string(context->GetPictureStorage().c_str()));
        folder = device->GetScreenshotPath();
    }
    // The time is added before the name is checked, so the stamp must pass the same character
    // test. An empty name from the script still works, as the stamp alone then names the file.
    const std::string stamped = fileName + datetools::GetLocalDateAndTimeWithDashes();
    LOG_INFO("Screenshot - FilePath=%s", stamped.c_str());
    const std::string target = ScreenshotTarget(folder, stamped);
    // Ends with a log entry and no script fault. The interfaces have not been hidden yet, so
    // nothing needs to be put back.
    if (target.empty()) {
        LOG_ERROR("Screenshot path is invalid");
        return;
    }
    // Without a client or toolkit there are no interfaces to hide and nothing to wait for, so the
    // picture is requested directly whatever the mode.
    if (mode == SCREENSHOT_NOW || client == nullptr || client->GetPixToolkit() == nullptr) {
        RequestScreenshot(target);
        return;
    }
    client->GetPixToolkit()->ShowUI(false);
    // target is captured by copy because the function runs after TakeScreenshot has returned and
    // its locals are gone.
    client->GetMainStates().GetScheduledFunctions().Add([target] {
        RequestScreenshot(target);
        return false;
    }, SCREENSHOT_DELAY_MS, -1);
    client->GetMainStates().GetScheduledFunctions().Add([client] {
        // The toolkit is fetched and tested again here, since the one seen when the picture was
        // scheduled may be gone by now.
        if (client->GetPixToolkit() != nullptr) client->GetPixToolkit()->ShowUI(true);
        return false;
    }, SHOW_UI_DELAY_MS, -1);
}

}  // namespace

// The natural logarithm of 2; dividing a natural logarithm by it gives the logarithm to base 2.
const double ScriptRunnerImpl::LOG_E_2 = std::log(2.0);

namespace {

// Truncates toward zero as a cast does, but a value past either end of the
// 32-bit range (infinities too) stops at that end and NaN gives 0: a script
// may pass any number, and a cast of those would be undefined.
int32_t TruncateToInt32(double v) {
    // Has to come first: NaN fails both comparisons below and would otherwise reach the cast.
    if (std::isnan(v)) return 0;
    // Both limits are exact as doubles, so what gets past these two tests fits the cast.
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace

// Scripts give zooms on a scale where 256 steps double the value and 0 stands for 128. So 0 gives
// 2^7 = 128, 256 gives 2^8 = 256, and -256 gives 2^6 = 64. Fractions are cut, and results too
// large for 32 bits stop at the largest int32_t.
int32_t ScriptRunnerImpl::ConvertCameraLogarithmicToLinearScale(int32_t log) {
    // 0.00390625 is 1/256, so the exponent rises by one for every 256 steps.
    const float exponent = static_cast<float>(log) * 0.00390625f + 7.0f;
    return TruncateToInt32(std::exp2(static_cast<double>(exponent)));
}

int32_t ScriptRunnerImpl::ConvertCameraLinearToLogarithmicScale(int32_t zoom) {
    // The inverse of the function above: 1792 is 7 * 256, so 256 gives 8 * 256 - 1792 = 256. A
    // zoom of 0 has a logarithm of minus infinity and gives the smallest int32_t; a negative zoom
    // gives NaN and so 0.
    return TruncateToInt32(std::log(static_cast<double>(zoom)) * 256.0 / LOG_E_2 - 1792.0);
}

// Window mode, display ratio, window size and screenshots. Setters take all their operands before
// looking for the client or its device options, so the stack ends the same whether or not these
// exist.
int32_t ScriptRunnerImpl::ExecuteCommand5300To5399(ScriptOp op, const ClientScript&, bool) {
    Client* client = m_host != nullptr ? m_host->GetClient() : nullptr;
    option::DeviceOptions* device = client != nullptr ? client->GetComputerSettings().GetDeviceOptions() : nullptr;
    switch (static_cast<int32_t>(op)) {
        case 5306:
        // Two numbers for one query, just as 5307 and 5309 are two numbers for one setter.
        case 5308: PushInt(device != nullptr ? device->GetWindowMode() : 0); return DONE;
        case 5307:
        case 5309: {
            const int32_t mode = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Tested before the cast to the enumeration; any other mode is dropped without a
            // fault.
            const bool valid = mode == CLIENT_WINDOW_MODE_FIXED || mode == CLIENT_WINDOW_MODE_RESIZABLE;
            if (valid && device != nullptr) device->SetWindowMode(static_cast<ClientWindowMode>(mode));
            return DONE;
        }
        case 5310: {
            const int32_t n = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (client == nullptr) return DONE;
            // The operand is in thousandths: 1500 gives a ratio of 1.5. Anything that comes out
            // below MIN_DISPLAY_RATIO, zero and negative numbers included, is raised to it.
            const float ratio = std::max(static_cast<float>(n) * 0.001f, WindowLayout::MIN_DISPLAY_RATIO);
            client->GetWindowLayout().SetDisplayRatio(ratio);
            // Called after the ratio is stored, so the layout works with the new value.
            client->GetWindowLayout().OnWindowModeChanged();
            return DONE;
        }
        case 5311: {
            // The height was pushed last and comes off first. A size with either side at zero or
            // below is ignored as a whole.
            const int32_t height = PopInt();
            const int32_t width = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The width quietly, then the height with its handlers: one resize.
            if (width > 0 && height > 0 && device != nullptr) {
                device->SetWindowWidth(width, false);
                device->SetWindowHeight(height, true);
            }
            return DONE;
        }
        case 5312: {
            const int32_t flag = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (device != nullptr) device->SetWindowTopmost(flag != 0);
            return DONE;
        }
        case 5350: {
            // The file name is on top, the folder below it and the mode at the bottom.
            const std::string fileName = PopString();
            const std::string folder = PopString();
            const int32_t mode = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            TakeScreenshot(client, mode, folder, fileName);
            return DONE;
        }
        case 5351:
            if (client != nullptr) client->GetComputerSettings().RequestScreenshotFolder();
            return DONE;
        // Reads the path that a screenshot without a folder of its own stores in the option.
        case 5352: PushString(device != nullptr ? device->GetScreenshotPath() : std::string()); return DONE;
        default: return UNKNOWN;
    }
}

// Reads and steers the follow camera. The getters push 0 without a client.
int32_t ScriptRunnerImpl::ExecuteCommand5500To5599(ScriptOp op, const ClientScript&, bool) {
    Client* client = m_host != nullptr ? m_host->GetClient() : nullptr;
    CameraState* camera = client != nullptr ? &client->GetCameraState() : nullptr;
    switch (static_cast<int32_t>(op)) {
        case 5504: {
            const int32_t y = PopInt();
            const int32_t x = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // While the cinema camera runs, the request is dropped and not kept for later; its
            // operands have been taken all the same.
            if (camera != nullptr && !camera->IsCinemaCamera()) client->GetCameraState().ForcePlayerCameraPosition(x, y);
            return DONE;
        }
        case 5505: PushInt(camera != nullptr ? camera->GetCameraPitch() : 0); return DONE;
        case 5506: PushInt(camera != nullptr ? camera->GetCameraYaw() : 0); return DONE;
        case 5530: {
            const int32_t n = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Negative offsets become 0, so 5531 does not read back a negative value set here.
            if (camera != nullptr) camera->SetFocusHeightOffset(std::max(n, 0));
            return DONE;
        }
        case 5531: PushInt(camera != nullptr ? camera->GetFocusHeightOffset() : 0); return DONE;
        default: return UNKNOWN;
    }
}

// Zooms reach the scripts on the logarithmic scale in 6200 and 6205, but 6201, 6202 and 6204
// handle the stored numbers directly. The cases that test the toolkit alone may use client freely,
// because a toolkit comes from a client.
int32_t ScriptRunnerImpl::ExecuteCommand6200To6299(ScriptOp op, const ClientScript&, bool) {
    Client* client = m_host != nullptr ? m_host->GetClient() : nullptr;
    graphics::VYRPixToolkit* toolkit = client != nullptr ? client->GetPixToolkit() : nullptr;
    // Every zoom is kept in 16 bits: a value is cut before it is tested.
    auto cut = [](int32_t v) { return static_cast<int16_t>(v); };
    switch (static_cast<int32_t>(op)) {
        case 6200: {
            const int32_t large = PopInt();
            const int32_t small = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (client == nullptr) return DONE;
            SceneDraw::ZoomRules& rules = client->GetSceneDraw().GetZoomRules();
            // Converted, then cut, then tested, in that order. A script value of 2048 gives 2^15 =
            // 32768, which becomes -32768 in 16 bits, and the test below replaces it with 256.
            const int16_t s = cut(ConvertCameraLogarithmicToLinearScale(small));
            const int16_t l = cut(ConvertCameraLogarithmicToLinearScale(large));
            rules.small = s < 1 ? DEFAULT_VIEW_ZOOM : s;
            rules.large = l < 1 ? DEFAULT_VIEW_ZOOM : l;
            return DONE;
        }
        case 6201: {
            const int32_t b = PopInt();
            const int32_t a = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (client != nullptr) client->GetCameraState().SetCameraZoomRange(cut(a), cut(b));
            return DONE;
        }
        case 6202: {
            // Popped in reverse: the ratio limits lie on top, maximum before minimum, then the
            // zoom limits in the same order.
            const int16_t maxRatio = cut(PopInt());
            const int16_t minRatio = cut(PopInt());
            const int16_t maxZoom = cut(PopInt());
            const int16_t minZoom = cut(PopInt());
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (client == nullptr) return DONE;
            SceneDraw::ZoomRules& rules = client->GetSceneDraw().GetZoomRules();
            // The minimum is settled first because the maximum below is measured against it.
            rules.min = std::max<int16_t>(minZoom, 1);
            // A maximum below 1 means no limit; otherwise it is raised to the minimum if it is
            // smaller. So 200 and 100 give 200 for both, while 200 and 0 give 200 and 32767.
            rules.max = maxZoom < 1 ? NO_ZOOM_LIMIT : std::max(maxZoom, rules.min);
            rules.ratioMin = std::max<int16_t>(minRatio, 1);
            rules.ratioMax = maxRatio < 1 ? NO_ZOOM_LIMIT : std::max(maxRatio, rules.ratioMin);
            return DONE;
        }
        case 6203: {
            const std::shared_ptr<vd2lib::IfType> screen =
                client != nullptr ? client->GetInterfaceTree().GetGameViewComponent() : nullptr;
            // Two values are pushed here too, so the script finds the same number of results with
            // or without a game view.
            if (!screen) {
                PushInt(-1);
                PushInt(-1);
                return DONE;
            }
            // Runs before the viewport is read, with the size the game view component is drawn at.
            client->GdmCalcWindowSize(0, 0, screen->m_renderWidth, screen->m_renderHeight, false);
            PushInt(client->GetSceneDraw().GetViewport().width);
            PushInt(client->GetSceneDraw().GetViewport().height);
            return DONE;
        }
        case 6204:
            PushInt(client != nullptr ? client->GetCameraState().GetCameraZoomMin() : DEFAULT_VIEW_ZOOM);
            // 256 and 320 are the range reported when there is no client.
            PushInt(client != nullptr ? client->GetCameraState().GetCameraZoomMax() : 320);
            return DONE;
        case 6205: {
            // Default rules take the place of the client's when there is none, so both cases go
            // through the same conversion below.
            SceneDraw::ZoomRules neutral;
            const SceneDraw::ZoomRules& rules = client != nullptr ? client->GetSceneDraw().GetZoomRules() : neutral;
            // Turns the stored linear zooms back to the scripts' scale. Both directions cut
            // fractions, so a value may come back a little lower: 100 is stored as 167 and read as
            // 98.
            PushInt(ConvertCameraLinearToLogarithmicScale(rules.small));
            PushInt(ConvertCameraLinearToLogarithmicScale(rules.large));
            return DONE;
        }
        case 6210: {
            const int32_t percent = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (toolkit == nullptr) return DONE;
            // The operand is a percentage, so 150 gives a zoom of 1.5. The interfaces are then
            // laid out again at the new zoom before the window layout is told.
            toolkit->ZoomUI(static_cast<float>(percent) * 0.01f);
            client->InterfaceCalculateSizeAndPosAll(true, true);
            client->GetWindowLayout().OnWindowModeChanged();
            return DONE;
        }
        case 6211:
            // Rounded rather than cut, so a product that falls just short of 110 still reads as
            // 110. Without a toolkit the zoom reads as 100 percent.
            PushInt(toolkit != nullptr ? static_cast<int32_t>(std::lround(toolkit->GetScreen().GetZoomValue() * 100.0f))
                                       : 100);
            return DONE;
        case 6212:
            // Leaving here also covers a missing client, so client is used below without a test of
            // its own.
            if (toolkit == nullptr) return DONE;
            toolkit->ZoomUI(Client::GetDefaultUIZoom());
            client->InterfaceCalculateSizeAndPosAll(true, true);
            return DONE;
        case 6213: {
            const int32_t quality = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            option::DeviceOptions* device =
                client != nullptr ? client->GetComputerSettings().GetDeviceOptions() : nullptr;
            // Accepts 0, 1 and 2 and ignores the rest, testing the range before the number is cast
            // to the enumeration.
            if (quality >= 0 && quality < 3 && device != nullptr)
                device->SetUIQuality(static_cast<ScaledUIQuality>(quality));
            return DONE;
        }
        case 6220:
        case 6221:
        case 6222:
        case 6223: {
            // The stored safe area in interface pixels.
            math::Rect<int> area;
            if (client != nullptr) {
                area = client->GetSafeArea();
                const float zoom = toolkit != nullptr ? toolkit->GetScreen().GetClampedZoomValue() : 1.0f;
                // Keeps a zoom of zero or below out of the divisions; the area then stays
                // unscaled.
                if (zoom > 0.0f) {
                    // Division turns screen pixels into interface pixels, cutting fractions: at
                    // zoom 2, an x of 10 and a width of 100 become 5 and 50, which puts the right
                    // edge at 55.
                    area.x = static_cast<int>(static_cast<float>(area.x) / zoom);
                    area.y = static_cast<int>(static_cast<float>(area.y) / zoom);
                    area.width = static_cast<int>(static_cast<float>(area.width) / zoom);
                    area.height = static_cast<int>(static_cast<float>(area.height) / zoom);
                }
            }
            // Position and size become four edges, picked by command number: 6220 left, 6221 top,
            // 6222 right, 6223 bottom.
            const int32_t values[] = {area.x, area.y, area.x + area.width, area.y + area.height};
            PushInt(values[static_cast<int32_t>(op) - 6220]);
            return DONE;
        }
        case 6230:
            // The operand is taken and dropped, which keeps the stack in step for the script.
            PopInt();
            return m_errorCapture.IsRaised() ? STOPPED : DONE;
        case 6231: {
            // The width lies on top of the id, while SideBarData below is filled with the id
            // first.
            const int32_t width = PopInt();
            const int32_t id = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (client != nullptr) client->GetWindowLayout().RequestOpenPopoutSideBar(sidebars::SideBarData {id, width});
            return DONE;
        }
        case 6232: {
            const int32_t id = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Needs just the id given when the side bar was opened; the width plays no part in
            // closing it.
            if (client != nullptr) client->GetWindowLayout().RequestClosePopoutSideBar(id);
            return DONE;
        }
        default: return UNKNOWN;
    }
}

}  // namespace tvk::quellmark
