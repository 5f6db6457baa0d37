/*
 * Lends out render-target sets from a list that pairs each set with the description it was made
 * from. A set counts as free when the list holds its only reference, so a reference kept by a
 * caller or by the device makes it unavailable. Register looks for a free entry with an equal
 * description and creates one only when there is none; Unregister drops the caller's reference and
 * restarts the entry's age, which OnEndFrame advances. Before the list gives up a free set, by
 * age, for room or at shutdown, the set passes through HandToRenderThread. The list has no lock.
 */
#include "hal/render/targets/render_targets_manager.h"

#include <algorithm>
#include <sstream>

#include "core/assert.h"
#include "hal/render/device/render_device.h"
#include "hal/thread/this_thread.h"
#include "logger/logger.h"

namespace tvk::render {

namespace {
constexpr float BYTES_TO_MB = 1.0f / 1048576.0f;

// False as well when there is no device, so callers can ask during start-up or shutdown.
bool HeldByDevice(const shared_ptr<RenderTargets>& renderTargets) {
    const RenderDevice* device = RenderDevice::InstancePtr();
    return device != nullptr && device->IsKeepAliveSharedPtr(renderTargets);
}

// The manager is about to drop its reference: the device keeps the set
// until the render thread has replayed every command that uses it.
void HandToRenderThread(const shared_ptr<RenderTargets>& renderTargets) {
    // Must come before KeepAlive: managed sets are created with NO_KEEP_ALIVE, and while that flag
    // is set KeepAlive does nothing. The caller must still hold its reference here and drop it
    // only afterwards.
    renderTargets->EnableKeepAlive();
    renderTargets->KeepAlive();
}
}  // namespace

bool RenderTargetsManager::RenderTargetsDesc::operator==(const RenderTargetsDesc& other) const {
    return m_textureType == other.m_textureType && m_colourTargetDescs[0] == other.m_colourTargetDescs[0] &&
           m_colourTargetDescs[1] == other.m_colourTargetDescs[1] && m_numColourTargets == other.m_numColourTargets &&
           m_depthStencilTargetDesc == other.m_depthStencilTargetDesc && m_flags == other.m_flags;
}

RenderTargetsManager::RenderTargetsManager(const char* name, uint32_t capacity, int32_t frameCountSelfDestruct)
    : RenderDeviceOnEndFrame(true),
      m_capacity(capacity),
      m_frameCountSelfDestruct(frameCountSelfDestruct),
      m_name(name != nullptr ? name : "") {
    TVK_ASSERT(frameCountSelfDestruct == -1 || frameCountSelfDestruct >= 2);
    // Room for the expected number of entries, not a hard limit: Register still creates a set when
    // the list is full and nothing can be freed, and the vector then grows.
    m_managedRenderTargets.reserve(capacity);
}

RenderTargetsManager::~RenderTargetsManager() {
    // Takes out the free sets first, so the next call finds only sets that something else still
    // referenced, and reports those the device does not account for.
    GarbageCollect(true);
    DestroyRenderingResources();
}

shared_ptr<RenderTargets> RenderTargetsManager::Register(const char* name, TextureType type,
                                                         std::span<const Texture::Desc> colourDescs,
                                                         int numColourTargets,
                                                         const Texture::Desc& depthStencilDesc, uint32_t flags,
                                                         bool mustSucceed) {
    TVK_ASSERT(this_thread::IsMainThread());
    TVK_ASSERT_MSG(numColourTargets > 0 || depthStencilDesc.m_Format != FORMAT_UNKNOWN,
                   "Render targets created with RenderTargetsManager must have backing resources at creation time. "
                   "Use a standalone RenderTargets object otherwise.");
    RenderTargetsDesc desc;
    desc.m_name = name != nullptr ? name : "";
    desc.m_textureType = type;
    int colours = std::clamp(numColourTargets, 0, 2);
    TVK_ASSERT_MSG(colourDescs.size() >= size_t(colours), "%d colour targets asked for with %d descriptions",
                   colours, int(colourDescs.size()));
    // Should execution continue past the assert, the count drops to what was passed: 2 targets
    // asked for with 1 description gives 1. The clamp above has already turned 5 into 2 and a
    // negative count into 0.
    colours = std::min(colours, int(colourDescs.size()));
    // Both descriptions take part in the comparison, the second even when
    // unused; one the caller did not pass stays the default.
    const size_t passed = std::min(colourDescs.size(), std::size(desc.m_colourTargetDescs));
    std::copy_n(colourDescs.begin(), passed, desc.m_colourTargetDescs);
    desc.m_numColourTargets = colours;
    desc.m_depthStencilTargetDesc = depthStencilDesc;
    // These two bits are added before the search, so stored and requested flags compare like with
    // like whether or not the caller passed them.
    desc.m_flags = flags | RenderTargets::NO_KEEP_ALIVE | RenderTargets::IMMUTABLE_RENDER_TARGET;

    auto found = m_managedRenderTargets.end();
    for (auto it = m_managedRenderTargets.begin(); it != m_managedRenderTargets.end(); ++it) {
        TVK_ASSERT(it->second.m_numColourTargets > 0 || it->second.m_depthStencilTargetDesc.m_Format != FORMAT_UNKNOWN);
        TVK_ASSERT(it->first.m_renderTargets->HasColourTargets() || it->first.m_renderTargets->HasDepthTarget());
        // The first match wins, but the loop runs on so that the asserts above check each entry. A
        // set with the right description that a caller or the device still references is passed
        // over.
        if (found == m_managedRenderTargets.end() && it->second == desc && it->first.m_renderTargets.unique()) {
            found = it;
        }
    }
    if (found != m_managedRenderTargets.end()) {
        TVK_ASSERT(found->first.m_renderTargets.unique());
        // The name takes no part in the match, so a reused set may carry that of its previous
        // user. Both copies change: GetInfoString reads the set's, GetStats the entry's.
        found->first.m_renderTargets->SetName(desc.m_name.c_str());
        found->second.m_name = desc.m_name;
        return found->first.m_renderTargets;
    }
    if (m_managedRenderTargets.size() >= m_capacity) {
        LOG_WARN("RenderTargetsManager has reached capacity while creating '%s' - attempting to free up an unused "
                 "entry...",
                 desc.m_name.c_str());
        // Removes at most one entry. If each set is in use, creation goes ahead above capacity and
        // the usage report is logged.
        if (!FreeUnusedRenderTarget()) {
            const std::string report = GetStats();
            if (report != m_lastCapacityReport) {
                LOG_PRINTF("%s", report.c_str());
                m_lastCapacityReport = report;
            }
        }
    }
    return CreateRenderTargets(desc, mustSucceed);
}

shared_ptr<RenderTargets> RenderTargetsManager::CreateRenderTargets(const RenderTargetsDesc& desc, bool mustSucceed) {
    shared_ptr<RenderTargets> renderTargets = make_shared<RenderTargets>();
    // The extra flag goes to Create only and not into the stored description, so a set first made
    // with mustSucceed false can later serve an equal request with mustSucceed true.
    const uint32_t flags = desc.m_flags | (mustSucceed ? 0u : uint32_t(RenderTargets::FORCE_SYNCHRONOUS_ALLOW_CREATION_FAILURE));
    const bool success = renderTargets->Create(desc.m_name.c_str(), desc.m_textureType, desc.m_colourTargetDescs,
                                               desc.m_numColourTargets, desc.m_depthStencilTargetDesc, flags);
    if (success) {
        ManagedRenderTargets managed;
        managed.m_renderTargets = renderTargets;
        m_managedRenderTargets.emplace_back(managed, desc);
        if (m_managedRenderTargets.size() > m_peakUsage) m_peakUsage = uint32_t(m_managedRenderTargets.size());
        return renderTargets;
    }
    if (mustSucceed) {
        // The failed set was not added to the list, hence the +1 that counts it in the usage shown
        // here and in the debug log below.
        TVK_ASSERT_MSG(success, "Failed to create RT %s. RenderTargetsManager usage: %u/%u peak: %u",
                       renderTargets->GetInfoString().c_str(), unsigned(m_managedRenderTargets.size() + 1),
                       m_capacity, m_peakUsage);
    } else {
        LOG_DEBUG("Failed to create RT %s. RenderTargetsManager usage: %u/%u peak: %u",
                  renderTargets->GetInfoString().c_str(), unsigned(m_managedRenderTargets.size() + 1), m_capacity,
                  m_peakUsage);
    }
    HandToRenderThread(renderTargets);
    return RenderTargets::NullRenderTargets;
}

void RenderTargetsManager::Unregister(shared_ptr<RenderTargets>& renderTargets) {
    TVK_ASSERT(this_thread::IsMainThread());
    if (!renderTargets) return;
    TVK_ASSERT_MSG(renderTargets->HasColourTargets() || renderTargets->HasDepthTarget(),
                   "Invalid render target (%s) recycled back into RenderTargetsManager - do not call Destroy() on "
                   "managed render targets.",
                   renderTargets->GetInfoString().c_str());
    const long useCount = renderTargets.use_count();
    const bool isKeepAlive = HeldByDevice(renderTargets);
    // The expected references are the list's and the caller's, 2 in all, or 3 when the device
    // holds one too. A count of 4 with the device among them is reported as 2 external references,
    // including 1 from keep-alive.
    TVK_ASSERT_MSG(useCount <= 2 || (useCount == 3 && isKeepAlive),
                   "Render target %s was not unused (%i external refs%s) at call to %s - this could lead to leaks",
                   renderTargets->GetInfoString().c_str(), int(useCount - 2),
                   isKeepAlive ? " incl 1 from threaded rendering keep-alive" : "", "Unregister");
    for (auto& entry : m_managedRenderTargets) {
        if (entry.first.m_renderTargets.get() == renderTargets.get()) {
            // The list's own reference keeps the set alive here, so this only lowers the count and
            // empties the caller's pointer.
            renderTargets.reset();
            entry.first.m_unusedFrameCount = 0;
            entry.first.m_unregisterCalled = true;
            return;
        }
    }
    // No entry holds this set, for instance because another manager made it. It is not adopted for
    // reuse.
    TVK_ASSERT_ALWAYS("Trying to Unregister an unmanaged render target (%s)", renderTargets->GetInfoString().c_str());
    RenderTargets::SafeReset(renderTargets);
}

void RenderTargetsManager::OnEndFrame() {
    // Collecting comes before ageing. With a limit of 2, a set given back during frame N and free
    // from then on reaches age 1 at the end of N and 2 at the end of N+1, and is collected at the
    // end of N+2.
    GarbageCollect(false);
    for (auto& entry : m_managedRenderTargets) {
        if (entry.first.m_renderTargets.unique()) {
            ++entry.first.m_unusedFrameCount;
            TVK_ASSERT_MSG(entry.first.m_unregisterCalled,
                           "Managed render target %s was not destroyed using RenderTargetsManager Unregister()",
                           entry.first.m_renderTargets->GetInfoString().c_str());
        } else {
            // The set is in use, so an earlier Unregister no longer counts: the next user has to
            // give it back in turn.
            entry.first.m_unregisterCalled = false;
        }
    }
}

// Compacts the list in place, keeping the order of the survivors. With A, B, C and only B
// collected, C moves into B's slot and the erase removes the last one. With `force` age is
// ignored, but sets referenced elsewhere still stay.
void RenderTargetsManager::GarbageCollect(bool force) {
    if (!force && m_frameCountSelfDestruct < 0) return;
    auto keep = m_managedRenderTargets.begin();
    for (auto it = m_managedRenderTargets.begin(); it != m_managedRenderTargets.end(); ++it) {
        const bool collect = it->first.m_renderTargets.unique() &&
                             (force || it->first.m_unusedFrameCount >= m_frameCountSelfDestruct);
        if (collect) {
            TVK_ASSERT_MSG(it->first.m_unregisterCalled,
                           "Managed render target %s was not destroyed using RenderTargetsManager Unregister()",
                           it->first.m_renderTargets->GetInfoString().c_str());
            HandToRenderThread(it->first.m_renderTargets);
            continue;
        }
        // The test avoids moving an entry onto itself while nothing has been collected yet.
        // Overwriting a collected entry, or erasing it at the end, is what releases the list's
        // reference.
        if (keep != it) *keep = std::move(*it);
        ++keep;
    }
    m_managedRenderTargets.erase(keep, m_managedRenderTargets.end());
}

// Frees the first unused set in list order, whatever its age, and returns false when there is
// none. The last entry fills the gap, so the order of the list is not preserved.
bool RenderTargetsManager::FreeUnusedRenderTarget() {
    for (auto it = m_managedRenderTargets.begin(); it != m_managedRenderTargets.end(); ++it) {
        if (!it->first.m_renderTargets.unique()) continue;
        HandToRenderThread(it->first.m_renderTargets);
        if (it != m_managedRenderTargets.end() - 1) *it = std::move(m_managedRenderTargets.back());
        m_managedRenderTargets.pop_back();
        return true;
    }
    return false;
}

void RenderTargetsManager::DestroyRenderingResources() {
    for (auto& entry : m_managedRenderTargets) {
        const shared_ptr<RenderTargets>& renderTargets = entry.first.m_renderTargets;
        if (renderTargets.use_count() == 1) {
            TVK_ASSERT_MSG(entry.first.m_unregisterCalled,
                           "Managed render target %s was not destroyed using RenderTargetsManager Unregister()",
                           renderTargets->GetInfoString().c_str());
            HandToRenderThread(renderTargets);
        } else if (!HeldByDevice(renderTargets)) {
            LOG_ERROR("Render targets '%s' still needs to be un-registered (%i references still in use)",
                      renderTargets->GetInfoString().c_str(), int(renderTargets.use_count() - 1));
            TVK_ASSERT_ALWAYS("Render targets '%s' still needs to be un-registered (%i references still in use)",
                              renderTargets->GetInfoString().c_str(), int(renderTargets.use_count() - 1));
        }
    }
    // Drops only the list's references; a set held elsewhere lives on until its last holder lets
    // go.
    m_managedRenderTargets.clear();
}

std::string RenderTargetsManager::GetStats() const {
    std::ostringstream out;
    // Two significant digits, not two decimals: 8294400 bytes are 7.91 MB and print as 7.9.
    out.precision(2);
    out << "\n" << m_name << " Render Targets Summary: ";
    float totalMB = 0.0f;
    for (const auto& entry : m_managedRenderTargets) {
        const shared_ptr<RenderTargets>& renderTargets = entry.first.m_renderTargets;
        const RenderTargetsDesc& desc = entry.second;
        // The count includes the list's own reference, so 1 means the set is free.
        out << "\n\t" << desc.m_name << ": (Refs: " << renderTargets.use_count()
            << (HeldByDevice(renderTargets) ? " incl threaded keep-alive" : "")
            << ", GC frame count: " << entry.first.m_unusedFrameCount << ")";
        const RenderTargets::TextureList& colours = renderTargets->GetColourTargetTextures();
        for (int i = 0; i < desc.m_numColourTargets; ++i) {
            const Texture* colourTarget = size_t(i) < colours.size() ? colours[size_t(i)] : nullptr;
            TVK_ASSERT(colourTarget != nullptr);
            if (colourTarget == nullptr) continue;
            const float mb = float(colourTarget->GetImageDataSize()) * BYTES_TO_MB;
            totalMB += mb;
            out << "\n\t\t" << "Colour Target " << i << ": " << colourTarget->GetDesc().m_Width << "x"
                << colourTarget->GetDesc().m_Height << ", " << int(colourTarget->GetDesc().m_Format) << ", " << mb
                << "MB";
        }
        if (desc.m_depthStencilTargetDesc.m_Format != FORMAT_UNKNOWN) {
            const Texture* depth = renderTargets->GetDepthStencilTargetTexture();
            // The size and format printed below come from the description, so a missing depth
            // texture still gets its line, with 0 MB.
            const float mb = depth != nullptr ? float(depth->GetImageDataSize()) * BYTES_TO_MB : 0.0f;
            totalMB += mb;
            out << "\n\t\t" << "Depth/Stencil Target: " << desc.m_depthStencilTargetDesc.m_Width << "x"
                << desc.m_depthStencilTargetDesc.m_Height << ", " << int(desc.m_depthStencilTargetDesc.m_Format)
                << ", " << mb << "MB";
        }
    }
    out << "\n\n\tTotal RT Image Data Size: " << totalMB << "MB";
    return out.str();
}

}  // namespace tvk::render
