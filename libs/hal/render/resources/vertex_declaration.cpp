/*
 * Turns a list of vertex elements into byte offsets, strides per stream and a 32-bit hash, and
 * finds declarations again by that hash. Each element hashes itself when constructed; Create()
 * lays the elements out in one pass and then folds their hashes together with the layout. The
 * manager stores plain pointers and owns nothing, so a declaration has to be unregistered while it
 * is alive and still has its hash. Equal hashes do not prove equal layouts, which is why
 * comparison goes through every field.
 */
#include "hal/render/resources/vertex_declaration.h"

#include <cstring>

#include "core/assert.h"
#include "logger/logger.h"
#include "tvl/string/hash_combine.h"
#include "tvl/string/hashed_string.h"

namespace tvk::render {

VertexElementDesc::VertexElementDesc(uint32_t stream, const char* name, ShaderInputFormat format, bool normalised,
                                     VertexUsage usage, uint32_t usageIndex)
    : m_Stream(stream), m_Name(name), m_Format(format), m_Normalised(normalised), m_UsageSemantic(usage),
      m_UsageIndex(usageIndex) {
    hash_combine_32(m_hash, stream);
    // The name goes in by its text and not its address, so equal names from different string
    // literals give equal hashes.
    hash_combine_32(m_hash, HashedString32(name).GetHash());
    hash_combine_32(m_hash, uint32_t(format));
    hash_combine_32(m_hash, normalised ? 1u : 0u);
    hash_combine_32(m_hash, uint32_t(usage));
    hash_combine_32(m_hash, usageIndex);
}

bool VertexElementDesc::operator==(const VertexElementDesc& rhs) const {
    // Equal pointers cover a shared literal and two null names; strcmp runs only when neither is
    // null.
    const bool sameName = m_Name == rhs.m_Name ||
                          (m_Name != nullptr && rhs.m_Name != nullptr && std::strcmp(m_Name, rhs.m_Name) == 0);
    return m_Stream == rhs.m_Stream && sameName && m_Format == rhs.m_Format && m_Normalised == rhs.m_Normalised &&
           m_UsageSemantic == rhs.m_UsageSemantic && m_UsageIndex == rhs.m_UsageIndex;
}

VertexDeclaration::~VertexDeclaration() { Destroy(); }

bool VertexDeclaration::Create(const VertexElementDesc* pVertexElemDescs, unsigned long numElements, const void*,
                               unsigned long) {
    TVK_ASSERT(pVertexElemDescs);
    TVK_ASSERT(pVertexElemDescs && (numElements > 0));
    // Returns before anything is changed, so an earlier layout and its hash stay as they were.
    if (pVertexElemDescs == nullptr || numElements == 0) return true;
    m_VertexElemDescs.set_max_size(numElements, 0);
    m_ByteOffsets.set_max_size(numElements, 0);
    // Guards the indexed writes below, in case either array did not get the size asked for.
    if (m_VertexElemDescs.size() != numElements || m_ByteOffsets.size() != numElements) return true;
    // Every stride starts again from 0: a rebuild must not hash the strides
    // of a stream this layout no longer uses.
    std::memset(m_VertexStrides, 0, sizeof(m_VertexStrides));
    m_NumStreams = 0;

    // -1 lies below every stream number, so stream 0 also counts as a change. 64 bits keep a large
    // unsigned stream number from turning negative and passing the range check.
    int64_t prevStream = -1;
    for (unsigned long i = 0; i < numElements; ++i) {
        const VertexElementDesc& elemDesc = pVertexElemDescs[i];
        m_VertexElemDescs[i] = elemDesc;
        const int64_t iStream = int64_t(elemDesc.m_Stream);
        // A stream number past the limit would index outside m_VertexStrides, so the element adds
        // nothing to any stride.
        if (!TVK_VERIFY(iStream < int64_t(MAX_STREAMS))) continue;
        if (iStream != prevStream) {
            // Streams must come in ascending groups, because each change restarts the stride at 0
            // and counts a stream. The order 0, 1, 0 would count three and lose the first stride
            // of stream 0.
            TVK_ASSERT(iStream > prevStream);
            m_VertexStrides[iStream] = 0;
            ++m_NumStreams;
            prevStream = iStream;
        }
        // The stride so far is the offset of the next element: a FLOAT3 and a FLOAT2 get 0 and 12
        // and leave a stride of 20.
        m_ByteOffsets[i] = m_VertexStrides[iStream];
        // Padding may start off a 4-byte boundary, as its job is to reach the next one: after a
        // USHORT1 at 12, a dummy USHORT1 at 14 brings the stride to 16.
        TVK_ASSERT_MSG(m_VertexStrides[iStream] % 4 == 0 || elemDesc.m_UsageSemantic == VERTEX_USAGE_DUMMY,
                       "Vertex decl attribute %s is not 4 byte aligned. This may crash some drivers in certain "
                       "situations and will reduce performance.",
                       elemDesc.m_Name);
        TVK_ASSERT_MSG((elemDesc.m_Format != SHADER_INPUT_FORMAT_BYTE1 &&
                        elemDesc.m_Format != SHADER_INPUT_FORMAT_BYTE2 &&
                        elemDesc.m_Format != SHADER_INPUT_FORMAT_UBYTE1 &&
                        elemDesc.m_Format != SHADER_INPUT_FORMAT_UBYTE2) ||
                           elemDesc.m_UsageSemantic == VERTEX_USAGE_DUMMY,
                       "Vertex decl attribute %s is of type BYTE1, BYTE2, UBYTE1 or UBYTE2 - these should not be "
                       "used due to incompatibility. Consider padding to SHORT1, SHORT2 or BYTE4.",
                       elemDesc.m_Name);
        m_VertexStrides[iStream] += GetShaderInputElementSize(elemDesc.m_Format);
    }

    // Combining folds into the old value, so without this reset a rebuilt declaration would hash
    // differently from a fresh one. The order of the steps below is part of the result.
    m_hash = 0;
    hash_combine_32(m_hash, uint32_t(numElements));
    for (unsigned long i = 0; i < numElements; ++i) hash_combine_32(m_hash, m_VertexElemDescs[i].hash());
    for (unsigned long i = 0; i < numElements; ++i) hash_combine_32(m_hash, m_ByteOffsets[i]);
    hash_combine_32(m_hash, m_NumStreams);
    for (uint32_t s = 0; s < m_NumStreams && s < MAX_STREAMS; ++s) hash_combine_32(m_hash, m_VertexStrides[s]);
    return true;
}

void VertexDeclaration::Destroy() {
    MarkAsDead();
    std::memset(m_VertexStrides, 0, sizeof(m_VertexStrides));
    m_NumStreams = 0;
    // Unregister() looks up by this hash, so it has to run before Destroy().
    m_hash = 0;
}

bool VertexDeclaration::operator==(const VertexDeclaration& rhs) const {
    if (m_NumStreams != rhs.m_NumStreams) return false;
    // Compares all slots, used or not, which works because Create() and Destroy() set the whole
    // array to 0 first.
    if (std::memcmp(m_VertexStrides, rhs.m_VertexStrides, sizeof(m_VertexStrides)) != 0) return false;
    if (m_VertexElemDescs.size() != rhs.m_VertexElemDescs.size()) return false;
    if (m_ByteOffsets.size() != rhs.m_ByteOffsets.size()) return false;
    for (size_t i = 0; i < m_VertexElemDescs.size(); ++i) {
        if (m_VertexElemDescs[i] != rhs.m_VertexElemDescs[i]) return false;
    }
    for (size_t i = 0; i < m_ByteOffsets.size(); ++i) {
        if (m_ByteOffsets[i] != rhs.m_ByteOffsets[i]) return false;
    }
    return true;
}

void VertexDeclarationManager::Register(const VertexDeclaration* declaration) {
    if (!TVK_VERIFY(declaration)) return;
    // Leaves an existing entry alone and otherwise adds a null one, which the next lines fill in.
    auto [it, inserted] = m_declarations.try_emplace(declaration->hash());
    if (inserted || it->second == nullptr) {
        it->second = declaration;
    } else if (it->second != declaration && *it->second != *declaration) {
        // The hash is stored by others and cannot change: the first layout
        // keeps it, and the caller learns that its own is not reachable.
        TVK_LOG(logger::LOGLEVEL_WARN, "Vertex declaration hash 0x%08X is held by a different layout",
                declaration->hash());
    }
}

void VertexDeclarationManager::Unregister(const VertexDeclaration* declaration) {
    if (!TVK_VERIFY(declaration)) return;
    auto it = m_declarations.find(declaration->hash());
    // Matches by hash alone, so a declaration with an equal hash also clears the entry. An unknown
    // hash is ignored.
    if (it != m_declarations.end() && it->second != nullptr) m_declarations.erase(it);
}

const VertexDeclaration* VertexDeclarationManager::GetVertexDeclaration(uint32_t hash) const {
    auto it = m_declarations.find(hash);
    // An unknown hash gives null, so callers must check the result.
    return it != m_declarations.end() ? it->second : nullptr;
}

}  // namespace tvk::render
