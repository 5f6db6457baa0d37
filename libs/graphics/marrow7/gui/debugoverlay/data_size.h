#pragma once
// Byte counts as the overlay's texts show them.
#include <cstdint>

#include "hal/render/renderstats/gpu_memory_zone.h"
#include "tvl/memory/pool_debug.h"

namespace tvk {

// "%.3fMB" from one mebibyte and one byte, "%.3fKB" from 1025 bytes, else "%d bytes".
using shareduniquedebug::DataSizeString;
using render::Bytes2Megabytes;

inline float Bytes2Kilobytes(uint64_t bytes) { return float(bytes) * (1.0f / 1024.0f); }

}  // namespace tvk
