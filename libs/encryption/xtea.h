#pragma once
// XTEA (64 Feistel rounds, delta 0x9E3779B9) over runs of 8-byte blocks whose
// two 32-bit words are big-endian, as the asset groups and the login exchange
// carry them. Keys are four words used as unsigned; they come from the callers
// at run time.
#include <array>
#include <cstddef>
#include <cstdint>

namespace tvk::xtea {

using Key = std::array<int, 4>;

void EncipherBlock(uint32_t& v0, uint32_t& v1, const Key& key);
void DecipherBlock(uint32_t& v0, uint32_t& v1, const Key& key);

// In place over `blocks` whole blocks starting at data.
void EncryptBlocks(unsigned char* data, size_t blocks, const Key& key);
void DecryptBlocks(unsigned char* data, size_t blocks, const Key& key);

}  // namespace tvk::xtea
