#pragma once
// How the device rates the machine's CPU and GPU memory: the reported and the
// adjusted size in MiB and the chosen profile. Graphics options, effect
// support checks and atlas sizing read the GPU record.
#include <cstdint>

namespace tvk::render {

enum class CpuMemoryProfile : int32_t { LOW = 0, MEDIUM = 1, HIGH = 2, HIGH_UNCOMPRESSED = 3, ULTRA = 4 };
enum class GpuMemoryProfile : int32_t { LOW = 0, MEDIUM = 1, HIGH = 2, HIGH_UNCOMPRESSED = 3, ULTRA = 4 };

// "Low", "Medium", "High", "High + Uncompressed", "Ultra"; "" outside 0..4.
const char* GetMemoryProfileName(int32_t profile);

template <class Profile>
struct MemoryProfileInfo {
    uint32_t m_BaseMemoryMB = 0;
    uint32_t m_AdjustedMemoryMB = 0;
    Profile m_Profile = Profile::MEDIUM;
    // The GPU profile was forced down to Low for an old OpenGL core profile.
    bool m_Limited = false;
};

}  // namespace tvk::render

namespace tvk::hardware {
enum GPUVendor : int32_t;
}

namespace tvk::render {

// MiB limits of the profiles; entry 0 of each is never compared.
inline constexpr uint32_t MEMORY_PROFILE_CPU_THRESHOLDS[5] = {1024, 1536, 2048, 2048, 3072};
inline constexpr uint32_t MEMORY_PROFILE_GPU_THRESHOLDS[5] = {128, 512, 1024, 1536, 2048};

// Chooses both profiles from the base memory sizes and logs the choice. A
// GPU sharing the system's memory (Intel, or no GPU figure) is given a third
// of it; Intel on an OpenGL 3 core profile is forced to Low.
void EvaluateMemoryProfiles(uint32_t cpuBaseMB, uint32_t gpuBaseMB, hardware::GPUVendor vendor,
                            bool hasPrimaryContext, int coreMajor, MemoryProfileInfo<CpuMemoryProfile>& cpu,
                            MemoryProfileInfo<GpuMemoryProfile>& gpu);

}  // namespace tvk::render
