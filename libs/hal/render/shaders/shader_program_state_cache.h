#pragma once
// A program's shadow of the values last sent to its uniforms, kept on the
// thread that sets constants: only a change (or a first use) lets an upload
// go out. Values are compared as raw bits, never as floats.
//
// Component k of a constant at location L lives in the chunk keyed L + k / 16,
// word k mod 16. Each chunk records which of its words are known, so a value
// that happens to equal the fill pattern is still a change on its first set.
#include <cstdint>
#include <mutex>

#include "math/matrix/matrix22.h"
#include "math/matrix/matrix33.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector2.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"
#include "tvl/containers/resource_list.h"

namespace tvk::render {

class ShaderProgram;

class ShaderProgramStateCache {
public:
    struct alignas(16) ShaderConstMapValue {
        static constexpr uint32_t UNKNOWN = 0xDDDDDDDDu;
        ShaderConstMapValue() { Reset(); }
        void Reset();
        uint32_t m_words[16];
        // Bit i: word i holds a value that was set.
        uint16_t m_known = 0;
    };

    ShaderProgramStateCache() = default;
    ShaderProgramStateCache(const ShaderProgramStateCache& rhs);
    ShaderProgramStateCache& operator=(const ShaderProgramStateCache&) = delete;

    // Stores the owner and its thread-safe flag and forgets every value.
    bool Initialise(const ShaderProgram& owner);
    void Clear();
    // Forgets the chunks that components 0 .. componentCount - 1 occupy.
    void ClearShaderConst(unsigned location, unsigned componentCount);
    // The main thread.
    static bool IsOwnerThread();
    bool IsThreadSafe() const { return m_isThreadSafe; }
    size_t GetChunkCount() const { return m_constants.size(); }

    bool SetConstData1(unsigned location, const float* src);
    bool SetConstData3(unsigned location, const float* src);
    bool SetConstData4(unsigned location, const float* src);
    bool SetConstData(unsigned location, unsigned floatCount, const float* src, bool packed);

    // One to four scalars of one 32-bit type at a location: one, three and
    // four fill a chunk's first words, two go the general way.
    template <class T, class... V>
    bool SetShaderConstScalars(unsigned location, T x, V... rest) {
        static_assert(sizeof(T) == 4 && sizeof...(V) < 4, "one to four 32-bit scalars");
        alignas(16) const T v[] = {x, T(rest)...};
        const float* words = reinterpret_cast<const float*>(v);
        if constexpr (sizeof...(V) == 0) return SetConstData1(location, words);
        if constexpr (sizeof...(V) == 1) return SetConstData(location, 2, words, false);
        if constexpr (sizeof...(V) == 2) return SetConstData3(location, words);
        if constexpr (sizeof...(V) == 3) return SetConstData4(location, words);
    }

    bool SetShaderConstFloat1(unsigned location, float x);
    bool SetShaderConstInt1(unsigned location, int x);
    bool SetShaderConstFloat2(unsigned location, float x, float y);
    bool SetShaderConstInt2(unsigned location, int x, int y);
    bool SetShaderConstFloat3(unsigned location, float x, float y, float z);
    bool SetShaderConstInt3(unsigned location, int x, int y, int z);
    bool SetShaderConstFloat4(unsigned location, float x, float y, float z, float w);
    bool SetShaderConstInt4(unsigned location, int x, int y, int z, int w);
    bool SetShaderConstVector3(unsigned location, const math::Vector3T<float>* v);
    bool SetShaderConstVector4(unsigned location, const math::Vector4T<float>* v);

    bool SetShaderConstFloat1Array(unsigned location, unsigned count, const float* data);
    bool SetShaderConstInt1Array(unsigned location, unsigned count, const int* data);
    bool SetShaderConstUInt1Array(unsigned location, unsigned count, const unsigned* data);
    bool SetShaderConstFloat2Array(unsigned location, unsigned count, const float* data);
    bool SetShaderConstInt2Array(unsigned location, unsigned count, const int* data);
    bool SetShaderConstVector2(unsigned location, unsigned count, const math::Vector2T<float>* v);
    bool SetShaderConstFloat3Array(unsigned location, unsigned count, const float* data);
    bool SetShaderConstInt3Array(unsigned location, unsigned count, const int* data);
    bool SetShaderConstVector3(unsigned location, unsigned count, const math::Vector3T<float>* v);
    bool SetShaderConstFloat4Array(unsigned location, unsigned count, const float* data);
    bool SetShaderConstInt4Array(unsigned location, unsigned count, const int* data);
    bool SetShaderConstVector4(unsigned location, unsigned count, const math::Vector4T<float>* v);
    bool SetShaderConstMatrix2(unsigned location, unsigned count, const math::Matrix22T<float>* m);
    bool SetShaderConstMatrix3(unsigned location, unsigned count, const math::Matrix33T<float>* m);
    bool SetShaderConstMatrix4(unsigned location, unsigned count, const math::Matrix44T<float>* m);

private:
    // Compares words [first, first + count) of the location's chunk with
    // `src` and stores them when they differ or are not all known.
    bool StoreWords(unsigned key, unsigned first, unsigned count, const void* src);
    bool SetConstDataLocked(unsigned location, unsigned floatCount, const float* src, bool packed);
    std::unique_lock<std::mutex> Lock() const;

    SortedVectorMap<uint32_t, ShaderConstMapValue> m_constants;
    const ShaderProgram* m_owner = nullptr;
    mutable std::mutex m_mutex;
    bool m_isThreadSafe = false;
};

}  // namespace tvk::render
