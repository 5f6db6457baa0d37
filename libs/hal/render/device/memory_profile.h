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
