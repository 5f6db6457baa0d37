/*
 * Remembers the constant values last set for a program, so that a setter can answer whether an
 * upload is needed: true when a value is new or changed, false when the cache already holds it.
 * Values are kept as raw 32-bit words in chunks of 16, keyed by location, with a bit per word
 * telling whether it is known. The array and vector setters reduce to a word count and end in
 * StoreWords. A cache set up as thread-safe locks its mutex; otherwise these calls belong to the
 * main thread, which is asserted.
 */
#include "hal/render/shaders/shader_program_state_cache.h"

#include <cstring>

#include "core/assert.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/thread/this_thread.h"

namespace tvk::render {
namespace {

// StoreWords tracks a chunk's known words in a 16-bit mask, so a larger chunk would need a wider
// mask too.
constexpr unsigned WORDS_PER_CHUNK = 16;

bool is_aligned(const void* pSrcData) { return (reinterpret_cast<uintptr_t>(pSrcData) & 15u) == 0; }

}  // namespace

void ShaderProgramStateCache::ShaderConstMapValue::Reset() {
    for (uint32_t& word : m_words) word = UNKNOWN;
    // This mask, not the fill pattern, decides whether a word is known, so a real value with the
    // same bits as UNKNOWN is still reported as a change the first time.
    m_known = 0;
}

ShaderProgramStateCache::ShaderProgramStateCache(const ShaderProgramStateCache& rhs) {
    TVK_ASSERT(rhs.m_isThreadSafe || rhs.IsOwnerThread());
    // Guards the source only; the copy has a mutex of its own and keeps pointing at the same
    // owner.
    std::unique_lock<std::mutex> lock = rhs.Lock();
    m_constants = rhs.m_constants;
    m_owner = rhs.m_owner;
    m_isThreadSafe = rhs.m_isThreadSafe;
}

bool ShaderProgramStateCache::IsOwnerThread() { return this_thread::IsMainThread(); }

std::unique_lock<std::mutex> ShaderProgramStateCache::Lock() const {
    // The empty lock owns nothing, so callers can hold the result for their scope in either mode.
    // The mutex is not recursive: code that already holds it must not call Lock again.
    return m_isThreadSafe ? std::unique_lock<std::mutex>(m_mutex) : std::unique_lock<std::mutex>();
}

bool ShaderProgramStateCache::Initialise(const ShaderProgram& owner) {
    // Locked unconditionally, because the flag that Lock consults is itself being rewritten here.
    // The owner's compile flags must be set before this call, as they are read only now.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_owner = &owner;
    m_isThreadSafe = (owner.GetCompileFlags() & SHADER_THREAD_SAFE_CACHE) != 0;
    m_constants.clear();
    return true;
}

void ShaderProgramStateCache::Clear() {
    TVK_ASSERT(m_isThreadSafe || IsOwnerThread());
    std::unique_lock<std::mutex> lock = Lock();
    // With nothing known any more, the next set of a constant reports a change and is sent again.
    m_constants.clear();
}

void ShaderProgramStateCache::ClearShaderConst(unsigned location, unsigned componentCount) {
    TVK_ASSERT(m_isThreadSafe || IsOwnerThread());
    std::unique_lock<std::mutex> lock = Lock();
    // Whole chunks are forgotten, even for a partial count: 3 components reset all 16 words at the
    // location, 20 reset the chunks at location and location + 1, and 0 resets nothing.
    for (unsigned offset = 0; offset < componentCount; offset += WORDS_PER_CHUNK) {
        m_constants[location + offset / WORDS_PER_CHUNK].Reset();
    }
}

bool ShaderProgramStateCache::StoreWords(unsigned key, unsigned first, unsigned count, const void* src) {
    ShaderConstMapValue& chunk = m_constants[key];
    // One bit per word written: first 4 and count 3 give 7 << 4 = 0x70. The caller holds the lock
    // and keeps first + count within 16, or the copy would run past the chunk.
    const uint16_t mask = uint16_t(((1u << count) - 1u) << first);
    uint32_t* dst = chunk.m_words + first;
    // Every word must be known and equal bit for bit. Thus 0.0 and -0.0 count as different, while
    // a NaN with unchanged bits counts as equal.
    if ((chunk.m_known & mask) == mask && std::memcmp(dst, src, count * sizeof(uint32_t)) == 0) return false;
    std::memcpy(dst, src, count * sizeof(uint32_t));
    chunk.m_known |= mask;
    return true;
}

bool ShaderProgramStateCache::SetConstData1(unsigned location, const float* src) {
    TVK_ASSERT(m_isThreadSafe || IsOwnerThread());
    std::unique_lock<std::mutex> lock = Lock();
    // A lone word needs no alignment, unlike the vector forms below.
    return StoreWords(location, 0, 1, src);
}

bool ShaderProgramStateCache::SetConstData3(unsigned location, const float* src) {
    TVK_ASSERT(m_isThreadSafe || IsOwnerThread());
    TVK_ASSERT_MSG(is_aligned(src), "Non-scalar shader input data should be aligned 16.");
    std::unique_lock<std::mutex> lock = Lock();
    return StoreWords(location, 0, 3, src);
}

bool ShaderProgramStateCache::SetConstData4(unsigned location, const float* src) {
    TVK_ASSERT(m_isThreadSafe || IsOwnerThread());
    TVK_ASSERT_MSG(is_aligned(src), "Non-scalar shader input data should be aligned 16.");
    std::unique_lock<std::mutex> lock = Lock();
    return StoreWords(location, 0, 4, src);
}

bool ShaderProgramStateCache::SetConstData(unsigned location, unsigned floatCount, const float* src, bool packed) {
    TVK_ASSERT(m_isThreadSafe || IsOwnerThread());
    std::unique_lock<std::mutex> lock = Lock();
    // The lock is taken once here; SetConstDataLocked relies on it being held and does not take it
    // itself.
    return SetConstDataLocked(location, floatCount, src, packed);
}

bool ShaderProgramStateCache::SetConstDataLocked(unsigned location, unsigned floatCount, const float* src,
                                                 bool packed) {
    // A single value has to go through SetConstData1 instead.
    TVK_ASSERT(floatCount > 1);
    // True for 3, 6 or 9 floats but not for 12; only a count of exactly 3 takes the short path
    // below, where the source must be aligned even though it is no full group of four.
    const bool threeComponent = !packed && floatCount % 3 == 0 && floatCount % 4 != 0;
    if (threeComponent && floatCount == 3) {
        TVK_ASSERT_MSG(is_aligned(src), "Non-scalar shader input data should be aligned 16.");
        return StoreWords(location, 0, 3, src);
    }
    // The general layout; longer three-component runs take it as well, which
    // keeps them inside the chunks of their own locations.
    bool changed = false;
    // Walks in groups of four, which never straddle a chunk since 16 is a multiple of 4. For 18
    // floats, components 0 to 15 fill the chunk at location and the last two become words 0 and 1
    // of the chunk at location + 1.
    for (unsigned component = 0; component < floatCount; component += 4) {
        const unsigned count = floatCount - component < 4 ? floatCount - component : 4;
        const float* group = src + component;
        if (count == 4) {
            // Groups lie 16 bytes apart, so an aligned start aligns them all. Packed data of four
            // or more floats is held to this too; a shorter tail is not checked.
            TVK_ASSERT_MSG(is_aligned(group), "Non-scalar shader input data should be aligned 16.");
        }
        // The |= keeps storing after the first difference; a short-circuiting || would skip the
        // later groups and leave old values in the cache.
        changed |= StoreWords(location + component / WORDS_PER_CHUNK, component % WORDS_PER_CHUNK, count, group);
    }
    return changed;
}

bool ShaderProgramStateCache::SetShaderConstFloat1(unsigned location, float x) {
    return SetShaderConstScalars(location, x);
}

bool ShaderProgramStateCache::SetShaderConstInt1(unsigned location, int x) { return SetShaderConstScalars(location, x); }

bool ShaderProgramStateCache::SetShaderConstFloat2(unsigned location, float x, float y) {
    return SetShaderConstScalars(location, x, y);
}

bool ShaderProgramStateCache::SetShaderConstInt2(unsigned location, int x, int y) {
    return SetShaderConstScalars(location, x, y);
}

bool ShaderProgramStateCache::SetShaderConstFloat3(unsigned location, float x, float y, float z) {
    return SetShaderConstScalars(location, x, y, z);
}

bool ShaderProgramStateCache::SetShaderConstInt3(unsigned location, int x, int y, int z) {
    return SetShaderConstScalars(location, x, y, z);
}

bool ShaderProgramStateCache::SetShaderConstFloat4(unsigned location, float x, float y, float z, float w) {
    return SetShaderConstScalars(location, x, y, z, w);
}

bool ShaderProgramStateCache::SetShaderConstInt4(unsigned location, int x, int y, int z, int w) {
    return SetShaderConstScalars(location, x, y, z, w);
}

bool ShaderProgramStateCache::SetShaderConstVector3(unsigned location, const math::Vector3T<float>* v) {
    return SetConstData3(location, reinterpret_cast<const float*>(v));
}

bool ShaderProgramStateCache::SetShaderConstVector4(unsigned location, const math::Vector4T<float>* v) {
    return SetConstData4(location, reinterpret_cast<const float*>(v));
}

bool ShaderProgramStateCache::SetShaderConstFloat1Array(unsigned location, unsigned count, const float* data) {
    // SetConstData accepts only counts above 1, so one element takes the scalar path.
    if (count == 1) return SetConstData1(location, data);
    return SetConstData(location, count, data, true);
}

bool ShaderProgramStateCache::SetShaderConstInt1Array(unsigned location, unsigned count, const int* data) {
    // Only the pointer type changes: the bits are compared and copied as words, with no conversion
    // to float.
    return SetShaderConstFloat1Array(location, count, reinterpret_cast<const float*>(data));
}

bool ShaderProgramStateCache::SetShaderConstUInt1Array(unsigned location, unsigned count, const unsigned* data) {
    return SetShaderConstFloat1Array(location, count, reinterpret_cast<const float*>(data));
}

bool ShaderProgramStateCache::SetShaderConstFloat2Array(unsigned location, unsigned count, const float* data) {
    // Three pairs make 6 floats, stored as a group of four and a tail of two.
    return SetConstData(location, 2 * count, data, true);
}

bool ShaderProgramStateCache::SetShaderConstInt2Array(unsigned location, unsigned count, const int* data) {
    return SetConstData(location, 2 * count, reinterpret_cast<const float*>(data), true);
}

bool ShaderProgramStateCache::SetShaderConstVector2(unsigned location, unsigned count,
                                                    const math::Vector2T<float>* v) {
    return SetConstData(location, 2 * count, reinterpret_cast<const float*>(v), true);
}

bool ShaderProgramStateCache::SetShaderConstFloat3Array(unsigned location, unsigned count, const float* data) {
    // Not packed, so a single element takes the aligned three-word path; two elements make 6
    // floats and take the general layout.
    return SetConstData(location, 3 * count, data, false);
}

bool ShaderProgramStateCache::SetShaderConstInt3Array(unsigned location, unsigned count, const int* data) {
    return SetConstData(location, 3 * count, reinterpret_cast<const float*>(data), false);
}

bool ShaderProgramStateCache::SetShaderConstVector3(unsigned location, unsigned count,
                                                    const math::Vector3T<float>* v) {
    return SetConstData(location, 3 * count, reinterpret_cast<const float*>(v), false);
}

bool ShaderProgramStateCache::SetShaderConstFloat4Array(unsigned location, unsigned count, const float* data) {
    // Each element is one full group, so the data must be 16-byte aligned, and four elements share
    // a chunk.
    return SetConstData(location, 4 * count, data, false);
}

bool ShaderProgramStateCache::SetShaderConstInt4Array(unsigned location, unsigned count, const int* data) {
    return SetConstData(location, 4 * count, reinterpret_cast<const float*>(data), false);
}

bool ShaderProgramStateCache::SetShaderConstVector4(unsigned location, unsigned count,
                                                    const math::Vector4T<float>* v) {
    return SetConstData(location, 4 * count, reinterpret_cast<const float*>(v), false);
}

bool ShaderProgramStateCache::SetShaderConstMatrix2(unsigned location, unsigned count,
                                                    const math::Matrix22T<float>* m) {
    return SetConstData(location, 4 * count, reinterpret_cast<const float*>(m), false);
}

bool ShaderProgramStateCache::SetShaderConstMatrix3(unsigned location, unsigned count,
                                                    const math::Matrix33T<float>* m) {
    // One matrix is 9 consecutive floats, stored as groups of 4, 4 and 1; a second one starts at
    // word 9 and runs on into the next chunk.
    return SetConstData(location, 9 * count, reinterpret_cast<const float*>(m), false);
}

bool ShaderProgramStateCache::SetShaderConstMatrix4(unsigned location, unsigned count,
                                                    const math::Matrix44T<float>* m) {
    // A matrix fills exactly one chunk, so matrix i is kept under location + i.
    return SetConstData(location, 16 * count, reinterpret_cast<const float*>(m), false);
}

}  // namespace tvk::render
