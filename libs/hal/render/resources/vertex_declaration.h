#pragma once
// The layout of the vertices a draw reads: named shader inputs in up to
// eight vertex streams, with each element's offset, each stream's stride and
// a 32-bit hash of the layout. The hash is stored by the graphics engine's
// shader cache and must stay exactly as computed here.
#include <cstdint>

#include "hal/render/resources/render_resource.h"
#include "hal/render/utils/render_types.h"
#include "tvl/array.h"
#include "tvl/containers/resource_list.h"
#include "tvl/singleton.h"

namespace tvk::render {

using VertexUsage = int32_t;
constexpr VertexUsage VERTEX_USAGE_UNSET = -1;
constexpr VertexUsage VERTEX_USAGE_POSITION = 0;
constexpr VertexUsage VERTEX_USAGE_TEXCOORD = 5;
constexpr VertexUsage VERTEX_USAGE_COLOUR = 10;
constexpr VertexUsage VERTEX_USAGE_CASCADE_INDEX = 14;
// Padding: exempt from the layout rules, disabled in vertex arrays.
constexpr VertexUsage VERTEX_USAGE_DUMMY = 15;

struct VertexElementDesc {
    VertexElementDesc() = default;
    VertexElementDesc(uint32_t stream, const char* name, ShaderInputFormat format, bool normalised,
                      VertexUsage usage, uint32_t usageIndex);

    uint32_t hash() const { return m_hash; }
    // All fields but the hash; names by content.
    bool operator==(const VertexElementDesc& rhs) const;

    uint32_t m_Stream = 0;
    const char* m_Name = nullptr;
    ShaderInputFormat m_Format = ShaderInputFormat(-1);
    bool m_Normalised = false;
    VertexUsage m_UsageSemantic = VERTEX_USAGE_UNSET;
    uint32_t m_UsageIndex = 0;
    uint32_t m_hash = 0;
};

class VertexDeclaration : public RenderResource {
public:
    static constexpr unsigned MAX_STREAMS = 8;

    VertexDeclaration() = default;
    ~VertexDeclaration();

    // Builds offsets, strides and the hash. The last two arguments are unused.
    bool Create(const VertexElementDesc* pVertexElemDescs, unsigned long numElements, const void* = nullptr,
                unsigned long = 0);
    // Marks the resource dead and zeroes strides, stream count and hash; the
    // element and offset arrays keep their contents.
    void Destroy();

    const Array<VertexElementDesc>& GetVertexElemDescs() const { return m_VertexElemDescs; }
    const Array<unsigned int>& GetVertexElementByteOffsets() const { return m_ByteOffsets; }
    uint32_t GetVertexStride(unsigned stream) const { return stream < MAX_STREAMS ? m_VertexStrides[stream] : 0; }
    uint32_t GetNumVertexStreams() const { return m_NumStreams; }
    uint32_t hash() const { return m_hash; }

    bool operator==(const VertexDeclaration& rhs) const;

private:
    Array<VertexElementDesc> m_VertexElemDescs;
    Array<unsigned int> m_ByteOffsets;
    uint32_t m_VertexStrides[MAX_STREAMS] = {};
    uint32_t m_NumStreams = 0;
    uint32_t m_hash = 0;
};

// Maps layout hashes back to declarations (not owned), main thread only.
class VertexDeclarationManager : public Singleton<VertexDeclarationManager> {
public:
    explicit VertexDeclarationManager(size_t reserveCount) { m_declarations.reserve(reserveCount); }
    virtual ~VertexDeclarationManager() = default;

    // The first declaration of a hash stays; a different layout under a hash
    // already held is warned about and not entered.
    void Register(const VertexDeclaration* declaration);
    void Unregister(const VertexDeclaration* declaration);
    const VertexDeclaration* GetVertexDeclaration(uint32_t hash) const;
    size_t GetCapacity() const { return m_declarations.capacity(); }

private:
    SortedVectorMap<uint32_t, const VertexDeclaration*> m_declarations;
};

}  // namespace tvk::render
