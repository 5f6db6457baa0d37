/*
 * Holds two tables of slot size, slot count and alignment and feeds them to the bucket manager row
 * by row: the first as ordinary buckets, the second as safe ones.
 */
#include "game/marrow5/memory/memory_buckets.h"

#include "core/assert.h"
#include "hal/thread/this_thread.h"
#include "heap/bucket_manager.h"

namespace tvk::game {

const MemoryBucketSize kMainThreadBuckets[18] = {
    {4, 2048, 4},      {8, 2048, 8},      {16, 20480, 16},  {32, 10240, 32},  {48, 8192, 16},   {64, 20480, 64},
    // 16348 rather than 16384 slots of 96 bytes: the table has always been so.
    {96, 16348, 32},   {128, 8192, 64},   {192, 4096, 64},  {512, 2048, 64},  {768, 4096, 64},  {1024, 128, 64},
    {2048, 8192, 64},  {4096, 32, 64},    {8192, 128, 64},  {16384, 64, 64},  {32768, 6, 64},   {65536, 4, 64},
};

const MemoryBucketSize kSharedBuckets[10] = {
    {8, 256, 8},     {32, 4096, 32},  {48, 1024, 16},  {96, 2048, 32}, {512, 64, 64},
    {1024, 160, 64}, {2048, 32, 64},  {4096, 16, 64},  {8192, 8, 64},  {16384, 4, 64},
};

void CreateMemoryBuckets() {
    if (!TVK_VERIFY(this_thread::IsMainThread())) return;
    BucketManager::Init(512, 1024);
    // Creation order fixes the index. The tests look for row i at index i + 1 in both lists, so
    // reordering a table renumbers its buckets.
    for (const MemoryBucketSize& b : kMainThreadBuckets) BucketManager::CreateBucket(b.slotSize, b.slots, b.alignment);
    for (const MemoryBucketSize& b : kSharedBuckets) BucketManager::CreateSafeBucket(b.slotSize, b.slots, b.alignment);
}

}  // namespace tvk::game
