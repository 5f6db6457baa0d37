// Vertex declarations: offsets, strides, the stored hash, layout rules and
// the manager that maps hashes back to declarations.
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

#include "assert_capture.h"
#include "hal/render/resources/vertex_declaration.h"
#include "log_capture.h"
#include "tvl/string/hashed_string.h"

namespace tvk::render {
namespace {

// One stream of 12 bytes of position and 8 of texture coordinates, giving offsets 0 and 12 and a
// stride of 20.
const VertexElementDesc kPosTex[] = {
    {0, "aPos", SHADER_INPUT_FORMAT_FLOAT3, false, VERTEX_USAGE_POSITION, 0},
    {0, "aTexCoord", SHADER_INPUT_FORMAT_FLOAT2, false, VERTEX_USAGE_TEXCOORD, 0},
};

TEST(VertexDeclarationTest, OffsetsStrideAndTheStoredHashes) {
    // Fixed values pin the hash functions themselves. Hashes are stored outside this code, so a
    // change in the combining order or in the string hash must fail here.
    EXPECT_EQ(HashedString32("aPos").GetHash(), 0x4A0E7622u);
    EXPECT_EQ(kPosTex[0].hash(), 0xAB3D7712u);
    VertexDeclaration decl;
    EXPECT_TRUE(decl.Create(kPosTex, 2));
    EXPECT_EQ(decl.GetVertexElementByteOffsets()[0], 0u);
    EXPECT_EQ(decl.GetVertexElementByteOffsets()[1], 12u);
    EXPECT_EQ(decl.GetVertexStride(0), 20u);
    EXPECT_EQ(decl.GetNumVertexStreams(), 1u);
    EXPECT_EQ(decl.hash(), 0x5BAA4E64u);
}

TEST(VertexDeclarationTest, EachStreamStartsAtOffsetZero) {
    const VertexElementDesc elements[] = {
        {0, "aPos", SHADER_INPUT_FORMAT_FLOAT3, false, VERTEX_USAGE_POSITION, 0},
        {1, "aColour", SHADER_INPUT_FORMAT_UBYTE4, true, VERTEX_USAGE_COLOUR, 0},
        {1, "aTexCoord", SHADER_INPUT_FORMAT_FLOAT2, false, VERTEX_USAGE_TEXCOORD, 0},
    };
    VertexDeclaration decl;
    decl.Create(elements, 3);
    EXPECT_EQ(decl.GetNumVertexStreams(), 2u);
    // Stream 1 starts its own count at 0. The four-byte colour puts the texture coordinates at 4,
    // and 4 + 8 makes the stride 12.
    EXPECT_EQ(decl.GetVertexElementByteOffsets()[1], 0u);
    EXPECT_EQ(decl.GetVertexElementByteOffsets()[2], 4u);
    EXPECT_EQ(decl.GetVertexStride(0), 12u);
    EXPECT_EQ(decl.GetVertexStride(1), 12u);
}

TEST(VertexDeclarationTest, RebuildDoesNotHashStaleStrides) {
    const VertexElementDesc twoStreams[] = {
        {0, "aPos", SHADER_INPUT_FORMAT_FLOAT3, false, VERTEX_USAGE_POSITION, 0},
        {1, "aTexCoord", SHADER_INPUT_FORMAT_FLOAT2, false, VERTEX_USAGE_TEXCOORD, 0},
    };
    const VertexElementDesc streamsZeroAndTwo[] = {
        {0, "aPos", SHADER_INPUT_FORMAT_FLOAT3, false, VERTEX_USAGE_POSITION, 0},
        {2, "aTexCoord", SHADER_INPUT_FORMAT_FLOAT2, false, VERTEX_USAGE_TEXCOORD, 0},
    };
    VertexDeclaration fresh;
    fresh.Create(streamsZeroAndTwo, 2);
    // The count is of streams in use, not the highest index plus one, so streams 0 and 2 count as
    // two.
    EXPECT_EQ(fresh.GetNumVertexStreams(), 2u);
    EXPECT_EQ(fresh.GetVertexStride(1), 0u);
    VertexDeclaration rebuilt;
    // Leaves a stride of 8 in slot 1. The second layout has no stream 1, yet its hash reads that
    // slot, so the rebuild must have set it to 0 to match the fresh declaration.
    rebuilt.Create(twoStreams, 2);
    rebuilt.Create(streamsZeroAndTwo, 2);
    EXPECT_EQ(rebuilt.GetVertexStride(1), 0u);
    EXPECT_EQ(rebuilt.hash(), fresh.hash());
    EXPECT_TRUE(rebuilt == fresh);
}

TEST(VertexDeclarationTest, LayoutRulesAssert) {
    // Goes back to stream 0 after stream 1. Each element is four bytes, so the order check is the
    // only one that fails.
    const VertexElementDesc backwards[] = {
        {0, "a", SHADER_INPUT_FORMAT_FLOAT1, false, 0, 0},
        {1, "b", SHADER_INPUT_FORMAT_FLOAT1, false, 0, 0},
        {0, "c", SHADER_INPUT_FORMAT_FLOAT1, false, 0, 0},
    };
    // The padding lands at 12 + 2 = 14, which is not a multiple of 4, but dummy elements are
    // exempt from that check.
    const VertexElementDesc dummyPad[] = {
        {0, "aPos", SHADER_INPUT_FORMAT_FLOAT3, false, 0, 0},
        {0, "aIndex", SHADER_INPUT_FORMAT_USHORT1, false, 0, 0},
        {0, "aPad", SHADER_INPUT_FORMAT_USHORT1, false, VERTEX_USAGE_DUMMY, 0},
    };
    // The same offsets as above without the dummy usage: 14 % 4 is 2, so the third element
    // asserts.
    const VertexElementDesc misaligned[] = {
        {0, "aPos", SHADER_INPUT_FORMAT_FLOAT3, false, 0, 0},
        {0, "aIndex", SHADER_INPUT_FORMAT_USHORT1, false, 0, 0},
        {0, "aMore", SHADER_INPUT_FORMAT_USHORT1, false, 0, 0},
    };
    // Offset 0 is aligned, so the single assert comes from the check on one- and two-byte formats.
    const VertexElementDesc oneByte[] = {{0, "aByte", SHADER_INPUT_FORMAT_UBYTE1, false, 0, 0}};
    // `asserts` is an exact count, and a null `expression` means that the text of the assert is
    // not checked.
    struct Case {
        const VertexElementDesc* elements;
        unsigned count;
        size_t asserts;
        const char* expression;
    } cases[] = {
        {backwards, 3, 1, "iStream > prevStream"},
        {dummyPad, 3, 0, nullptr},
        {misaligned, 3, 1, "m_VertexStrides[iStream] % 4 == 0"},
        {oneByte, 1, 1, nullptr},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the counts apart. Create() runs on after a failed
        // assert, so a layout with two faults would count two.
        test::AssertCapture capture;
        VertexDeclaration decl;
        decl.Create(c.elements, c.count);
        // Must be the fatal form, because the code below reads the first captured assert.
        ASSERT_EQ(capture.Count(), c.asserts);
        if (c.expression != nullptr) {
            EXPECT_NE(capture.Asserts()[0].expression.find(c.expression), std::string::npos)
                << capture.Asserts()[0].expression;
        }
    }
    VertexDeclaration padded;
    padded.Create(dummyPad, 3);
    EXPECT_EQ(padded.GetVertexElementByteOffsets()[2], 14u);
    EXPECT_EQ(padded.GetVertexStride(0), 16u);
}

TEST(VertexDeclarationTest, ManagerKeepsTheFirstOfAHash) {
    // Constructing the manager makes it the singleton, as the next line checks. Destroy() at the
    // end lets another test construct its own.
    VertexDeclarationManager& manager = *new VertexDeclarationManager(32);
    EXPECT_EQ(&VertexDeclarationManager::Instance(), &manager);
    EXPECT_EQ(manager.GetCapacity(), 32u);
    VertexDeclaration a;
    VertexDeclaration b;
    a.Create(kPosTex, 2);
    b.Create(kPosTex, 2);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.hash(), b.hash());
    manager.Register(&a);
    // An equal layout under a held hash changes nothing: the first pointer stays.
    manager.Register(&b);
    EXPECT_EQ(manager.GetVertexDeclaration(a.hash()), &a);
    // The entry is looked up by hash and not by pointer, so passing `b` removes the entry that
    // holds `a`.
    manager.Unregister(&b);
    EXPECT_EQ(manager.GetVertexDeclaration(a.hash()), nullptr);
    EXPECT_EQ(manager.GetVertexDeclaration(0x12345678u), nullptr);
    VertexDeclarationManager::Destroy();
}

TEST(VertexDeclarationTest, ManagerWarnsOfADifferentLayoutOfOneHash) {
    // Two attribute names of one 32-bit hash give two layouts of one hash,
    // found by trying names until two collide.
    std::unordered_map<uint32_t, unsigned> seen;
    std::string first;
    std::string second;
    // If the hash spreads names evenly over 32 bits, the first collision is expected after some
    // 80,000 names, not billions, so the search stays short.
    for (unsigned n = 0; first.empty(); ++n) {
        std::string name = "a" + std::to_string(n);
        // On a duplicate hash emplace keeps the old entry, so `it->second` is the number of the
        // earlier name.
        auto [it, added] = seen.emplace(HashedString32(name.c_str()).GetHash(), n);
        if (!added) {
            first = "a" + std::to_string(it->second);
            second = std::move(name);
        }
    }
    // The elements keep the name pointer and do not copy the text, so both strings must outlive
    // the declarations that are compared below.
    const VertexElementDesc elementsA[] = {
        {0, first.c_str(), SHADER_INPUT_FORMAT_FLOAT3, false, VERTEX_USAGE_POSITION, 0}};
    const VertexElementDesc elementsB[] = {
        {0, second.c_str(), SHADER_INPUT_FORMAT_FLOAT3, false, VERTEX_USAGE_POSITION, 0}};
    VertexDeclaration a;
    VertexDeclaration b;
    a.Create(elementsA, 1);
    b.Create(elementsB, 1);
    // Apart from the name the two elements are the same, and a name enters the hash only through
    // its own hash, so the declarations collide as well.
    ASSERT_EQ(a.hash(), b.hash());
    ASSERT_FALSE(a == b);
    VertexDeclarationManager& manager = *new VertexDeclarationManager(32);
    test::LogCapture log;
    manager.Register(&a);
    // Registering the same pointer twice is allowed and logs nothing.
    manager.Register(&a);
    EXPECT_TRUE(log.Lines().empty());
    // Same hash, but the names differ as text, so this one warns and `a` keeps the entry.
    manager.Register(&b);
    EXPECT_TRUE(log.Contains("is held by a different layout"));
    EXPECT_EQ(manager.GetVertexDeclaration(a.hash()), &a);
    VertexDeclarationManager::Destroy();
}

}  // namespace
}  // namespace tvk::render
