#include "hal/securerandom/secure_random.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "encryption/isaac.h"
#include "file_test_folder.h"
#include "hal/thread/thread.h"
#include "log_capture.h"

namespace {

using tvk::SecureRandom;

// A secure random source reading a file of known bytes instead of the device,
// so a thread's seed and its sequence can be predicted.
class FileRandom : public SecureRandom {
public:
    explicit FileRandom(const char* path) : SecureRandom(path) {}
};

class EntropyFile {
public:
    explicit EntropyFile(const std::vector<unsigned char>& bytes) {
        std::string name = tvk::test::TemporaryFilesFolder() + "/securerandom_test_XXXXXX";
        const int fd = mkstemp(name.data());
        EXPECT_GE(fd, 0);
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
        m_path = name;
    }
    ~EntropyFile() { std::remove(m_path.c_str()); }
    const char* Path() const { return m_path.c_str(); }

private:
    std::string m_path;
};

std::vector<unsigned char> Bytes(size_t n, unsigned char first) {
    std::vector<unsigned char> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(first + 13 * i);
    return b;
}

// The seed a thread gets from 16 bytes: four native-order words.
std::array<int, 4> SeedFrom(const unsigned char* p) {
    std::array<int, 4> seed;
    for (int i = 0; i < 4; ++i) {
        uint32_t w;
        std::memcpy(&w, p + 4 * i, 4);
        seed[i] = static_cast<int>(w);
    }
    return seed;
}

// Runs f on a new thread, which has no generator yet, and waits for it.
template <class F>
void OnFreshThread(F f) {
    tvk::Thread t("SecureRandomTest", f);
    ASSERT_TRUE(t.Joinable());
    t.Join();
}

class SecureRandomTest : public ::testing::Test {
protected:
    void TearDown() override { SecureRandom::Destroy(); }
};

TEST_F(SecureRandomTest, EachThreadSeedsItsOwnGeneratorFromFourDeviceWords) {
    const std::vector<unsigned char> bytes = Bytes(32, 5);
    EntropyFile file(bytes);
    new FileRandom(file.Path());
    ASSERT_NE(SecureRandom::InstancePtr(), nullptr);

    // The first thread takes more than one batch of values: it reads its
    // 16 seed bytes once, and nothing more.
    std::vector<uint32_t> first;
    OnFreshThread([&] {
        for (int i = 0; i < 600; ++i) first.push_back(static_cast<uint32_t>(SecureRandom::Instance().GetInt()));
    });
    std::vector<uint32_t> second;
    OnFreshThread([&] {
        for (int i = 0; i < 10; ++i) second.push_back(static_cast<uint32_t>(SecureRandom::Instance().GetInt()));
    });

    tvk::Isaac a(SeedFrom(bytes.data()));
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], a.TakeNextValue()) << "value " << i;
    tvk::Isaac b(SeedFrom(bytes.data() + 16));  // the second thread's seed follows the first's
    for (size_t i = 0; i < second.size(); ++i) ASSERT_EQ(second[i], b.TakeNextValue()) << "value " << i;
}

TEST_F(SecureRandomTest, Int64AndByteAreMadeOfGeneratorValues) {
    const std::vector<unsigned char> bytes = Bytes(16, 200);
    EntropyFile file(bytes);
    new FileRandom(file.Path());
    int64_t wide = 0;
    uint8_t byte = 0;
    OnFreshThread([&] {
        wide = SecureRandom::Instance().GetInt64();
        byte = SecureRandom::Instance().GetByte();
    });
    tvk::Isaac isaac(SeedFrom(bytes.data()));
    const uint32_t high = isaac.TakeNextValue();
    const uint32_t low = isaac.TakeNextValue();
    ASSERT_NE(low & 0x80000000u, 0u) << "pick bytes whose second value has its top bit set";
    EXPECT_EQ(static_cast<uint64_t>(wide), (uint64_t(high) << 32) + low);
    EXPECT_EQ(byte, static_cast<uint8_t>(isaac.TakeNextValue()));
}

TEST_F(SecureRandomTest, SystemDeviceGivesDifferentStreamsToTwoThreads) {
    new SecureRandom();
    const uint32_t e1 = SecureRandom::Instance().GetEntropy();
    const uint32_t e2 = SecureRandom::Instance().GetEntropy();
    const uint32_t e3 = SecureRandom::Instance().GetEntropy();
    EXPECT_FALSE(e1 == e2 && e2 == e3);

    std::vector<int32_t> a, b;
    tvk::Thread ta("SecureRandomA", [&] {
        for (int i = 0; i < 8; ++i) a.push_back(SecureRandom::Instance().GetInt());
    });
    tvk::Thread tb("SecureRandomB", [&] {
        for (int i = 0; i < 8; ++i) b.push_back(SecureRandom::Instance().GetInt());
    });
    ta.Join();
    tb.Join();
    EXPECT_NE(a, b);
}

TEST_F(SecureRandomTest, MissingDeviceIsLoggedAndTheSingletonStillExists) {
    tvk::test::LogCapture log;
    new FileRandom("/nonexistent/random-device");
    EXPECT_NE(SecureRandom::InstancePtr(), nullptr);
    EXPECT_TRUE(log.Contains("Failed to open random device"));
}

TEST(SecureRandomDeathTest, EntropyReadFailureIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No device: nothing can be read.
    EXPECT_DEATH(
        {
            new FileRandom("/nonexistent/random-device");
            SecureRandom::Instance().GetEntropy();
        },
        "Failed to read from random device");
    // A device that runs dry after six bytes: the second word is partial, and
    // no generator is seeded from it.
    EntropyFile file(Bytes(6, 1));
    EXPECT_DEATH(
        {
            new FileRandom(file.Path());
            SecureRandom::Instance().GetInt();
        },
        "Failed to read from random device \\(2 of 4 bytes\\)");
}

TEST(SecureRandomDeathTest, InstanceBeforeCreationAsserts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EQ(SecureRandom::InstancePtr(), nullptr);
    EXPECT_DEATH((void)SecureRandom::Instance(), "m_pSingleton != nullptr");
}

}  // namespace
