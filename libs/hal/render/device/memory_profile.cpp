/*
 * Turns two memory sizes into CPU and GPU profiles by splitting shared memory, comparing each
 * share with its table of limits and then applying the forced Low.
 */
#include "hal/render/device/memory_profile.h"

#include "hal/render/device/gpu_vendor.h"
#include "logger/logger.h"

namespace tvk::render {

const char* GetMemoryProfileName(int32_t profile) {
    static const char* const NAMES[] = {"Low", "Medium", "High", "High + Uncompressed", "Ultra"};
    return profile >= 0 && profile < 5 ? NAMES[profile] : "";
}

namespace {
int32_t PickProfile(uint32_t memoryMB, const uint32_t (&thresholds)[5]) {
    // Entry i + 1 is the first size too large for profile i. A GPU with 1024 fails 512 and 1024,
    // passes 1536 and gets 2 (High). The CPU limits for 2 and 3 are equal, so 2047 gives 1 and
    // 2048 gives 3.
    for (int32_t i = 0; i < 4; ++i) {
        if (memoryMB < thresholds[i + 1]) return i;
    }
    return 4;
}
}  // namespace

void EvaluateMemoryProfiles(uint32_t cpuBaseMB, uint32_t gpuBaseMB, hardware::GPUVendor vendor,
                            bool hasPrimaryContext, int coreMajor, MemoryProfileInfo<CpuMemoryProfile>& cpu,
                            MemoryProfileInfo<GpuMemoryProfile>& gpu) {
    cpu.m_BaseMemoryMB = cpuBaseMB;
    gpu.m_BaseMemoryMB = gpuBaseMB;
    cpu.m_AdjustedMemoryMB = cpuBaseMB;
    gpu.m_AdjustedMemoryMB = gpuBaseMB;
    const bool intel = vendor == hardware::GPU_VENDOR_INTEL;
    if (intel || gpuBaseMB == 0) {
        // The share is cut to whole MiB and taken off the CPU's: 4096 gives the GPU 1351 (High)
        // and leaves the CPU 2745 (High + Uncompressed).
        gpu.m_AdjustedMemoryMB = static_cast<uint32_t>(static_cast<float>(cpu.m_AdjustedMemoryMB) * 0.33f);
        cpu.m_AdjustedMemoryMB -= gpu.m_AdjustedMemoryMB;
    }
    cpu.m_Profile = static_cast<CpuMemoryProfile>(PickProfile(cpu.m_AdjustedMemoryMB, MEMORY_PROFILE_CPU_THRESHOLDS));
    gpu.m_Profile = static_cast<GpuMemoryProfile>(PickProfile(gpu.m_AdjustedMemoryMB, MEMORY_PROFILE_GPU_THRESHOLDS));
    gpu.m_Limited = false;
    // Without a primary context the caller passes version 0, which would count as old; the flag
    // keeps that case out.
    if (intel && hasPrimaryContext && coreMajor <= 3) {
        gpu.m_Profile = GpuMemoryProfile::LOW;
        gpu.m_Limited = true;
    }
    LOG_INFO("Selected %s/%s CPU/GPU memory profiles with %u/%u Mb adjusted CPU/GPU memory (%u/%u Mb base "
             "CPU/GPU memory).",
             GetMemoryProfileName(static_cast<int32_t>(cpu.m_Profile)),
             GetMemoryProfileName(static_cast<int32_t>(gpu.m_Profile)), cpu.m_AdjustedMemoryMB,
             gpu.m_AdjustedMemoryMB, cpu.m_BaseMemoryMB, gpu.m_BaseMemoryMB);
    if (gpu.m_Profile < GpuMemoryProfile::MEDIUM) {
        LOG_INFO("Detected GPU with memory and/or shader limitations, disabling effects/textures.");
    }
}

}  // namespace tvk::render
