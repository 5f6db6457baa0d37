#pragma once
// The engine's debug-string pool files: type 1 holds an offset for every id
// from 0 (negative: no string), type 2 ascending (id, offset) pairs; both
// then the pool of zero-terminated strings. The pool is written as given, so
// a test can make one that is cut or unterminated.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tvk::cachegen {

std::vector<uint8_t> EncodeDenseStringPool(const std::vector<int32_t>& offsets, const std::vector<uint8_t>& pool);
std::vector<uint8_t> EncodeSparseStringPool(const std::vector<std::pair<int32_t, int32_t>>& entries,
                                            const std::vector<uint8_t>& pool);
// A file of another type: the type word and the given bytes.
std::vector<uint8_t> EncodeStringPoolOfType(uint32_t type, const std::vector<uint8_t>& rest);
// The strings one after another, each with its terminating zero.
std::vector<uint8_t> StringPoolBytes(const std::vector<std::string>& strings);

}  // namespace tvk::cachegen
