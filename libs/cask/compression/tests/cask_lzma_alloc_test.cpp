/*
 * Checks which memory a request gets, that threads do not share buffers and that the real decoder
 * returns what it takes. Take and Give call the decoder's hooks directly, and a block is told
 * apart by comparing its address with GetSmallBuffer and GetLargeBuffer. The buffers live as long
 * as the thread that runs the tests, so a test has to give back what it took or later ones would
 * find them in use.
 */
#include "cask/compression/cask_lzma_alloc.h"

#include <gtest/gtest.h>

#include <thread>

#include "cachegen/group_encoder.h"
#include "cask/compression/cask_compression.h"

namespace tvk {
namespace {

using Alloc = CaskLzmaAlloc;

void* Take(size_t n) { return Alloc::SzAlloc(Alloc::Get(), n); }
void Give(void* p) { Alloc::SzFree(Alloc::Get(), p); }

TEST(CaskLzmaAlloc, EachSizeTakesItsBufferWhileItIsFree) {
    enum Where { SMALL, LARGE, ELSEWHERE };
    struct Case {
        size_t size;
        Where where;
    };
    // Sizes sit on both sides of each limit: 32768 still fits the small buffer, 32769 needs the
    // large one.
    const Case cases[] = {
        {1, SMALL},
        {Alloc::SMALL_BUFFER_SIZE, SMALL},
        {Alloc::SMALL_BUFFER_SIZE + 1, LARGE},
        {Alloc::LARGE_BUFFER_SIZE, LARGE},
        {Alloc::LARGE_BUFFER_SIZE + 1, ELSEWHERE},
    };
    for (const Case& c : cases) {
        void* p = Take(c.size);
        ASSERT_NE(p, nullptr) << c.size;
        EXPECT_EQ(p == Alloc::GetSmallBuffer(), c.where == SMALL) << c.size;
        EXPECT_EQ(p == Alloc::GetLargeBuffer(), c.where == LARGE) << c.size;
        // A second block of the same size while the first is held.
        void* q = Take(c.size);
        ASSERT_NE(q, nullptr) << c.size;
        EXPECT_NE(q, Alloc::GetSmallBuffer()) << c.size;
        EXPECT_NE(q, Alloc::GetLargeBuffer()) << c.size;
        static_cast<uint8_t*>(q)[c.size - 1] = 1;  // the whole block is there
        Give(q);
        Give(p);
        // Given back, the buffer serves the next request again.
        void* again = Take(c.size);
        // The heap may return any address, so only buffer sizes can expect the same block.
        if (c.where != ELSEWHERE) {
            EXPECT_EQ(again, p) << c.size;
        }
        Give(again);
    }
    Give(nullptr);
}

TEST(CaskLzmaAlloc, EveryThreadHasBuffersOfItsOwn) {
    // Made before the other thread starts and kept alive, so the two small buffers cannot share an
    // address by reuse.
    const void* mine = Alloc::GetSmallBuffer();
    const void* theirs = nullptr;
    const void* theirsLarge = nullptr;
    std::thread other([&] {
        theirs = Alloc::GetSmallBuffer();
        theirsLarge = Alloc::GetLargeBuffer();
    });
    other.join();
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(theirs, nullptr);
    EXPECT_NE(theirs, mine);
    EXPECT_NE(theirsLarge, Alloc::GetLargeBuffer());
}

TEST(CaskLzmaAlloc, TheDecoderGivesTheBuffersBackAndManagesWithoutThem) {
    cachegen::Bytes data(200000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t((i * 7) ^ (i >> 9));
    const cachegen::Bytes container = cachegen::EncodeContainer(cachegen::Compression::LZMA, data);
    for (const bool buffersTaken : {false, true}) {
        // Holding both buffers forces the decoder's requests onto the heap in the second pass.
        void* small = buffersTaken ? Take(1) : nullptr;
        void* large = buffersTaken ? Take(Alloc::LARGE_BUFFER_SIZE) : nullptr;
        PacketBytes out;
        EXPECT_EQ(CaskCompression::Decompress(container.data(), container.size(), out),
                  CaskCompression::DECOMPRESSION_SUCCEEDED);
        // Sizes are compared first so that std::equal does not read past out.
        EXPECT_TRUE(out.size() == data.size() && std::equal(data.begin(), data.end(), out.data())) << buffersTaken;
        Give(large);
        Give(small);
        // Both free again: the decoder released what it took.
        void* p = Take(1);
        // The smallest size that goes to the large buffer.
        void* q = Take(Alloc::SMALL_BUFFER_SIZE + 1);
        EXPECT_EQ(p, Alloc::GetSmallBuffer());
        EXPECT_EQ(q, Alloc::GetLargeBuffer());
        Give(p);
        Give(q);
    }
}

}  // namespace
}  // namespace tvk
