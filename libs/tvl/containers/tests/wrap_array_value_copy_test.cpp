// The byte view that copies its bytes only when it is itself copied, and
// only when asked to.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tvl/containers/wrap_array_value_copy.h"

namespace tvk {
namespace {

TEST(WrapArrayValueCopy, ConstructingNeverCopies) {
    std::vector<uint8_t> bytes = {1, 2, 3};
    const WrapArrayValueCopy view(bytes.data(), bytes.size(), true);
    EXPECT_EQ(view.data(), bytes.data());
    EXPECT_FALSE(view.IsOwner());
}

TEST(WrapArrayValueCopy, CopiesOwnTheirBytesWhenAsked) {
    std::vector<uint8_t> bytes = {1, 2, 3};
    const WrapArrayValueCopy view(bytes.data(), bytes.size(), true);
    const WrapArrayValueCopy copy(view);
    ASSERT_TRUE(copy.IsOwner());
    EXPECT_NE(copy.data(), bytes.data());
    bytes.assign(3, 9);  // the caller's buffer changes afterwards
    EXPECT_EQ(std::vector<uint8_t>(copy.data(), copy.data() + copy.size()), (std::vector<uint8_t>{1, 2, 3}));
    // A copy of the owning copy shares its array.
    const WrapArrayValueCopy again(copy);
    EXPECT_EQ(again.data(), copy.data());
}

TEST(WrapArrayValueCopy, WithoutTheFlagCopiesSharePointers) {
    std::vector<uint8_t> bytes = {4, 5};
    const WrapArrayValueCopy view(bytes.data(), bytes.size(), false);
    WrapArrayValueCopy copy;
    copy = view;
    EXPECT_EQ(copy.data(), bytes.data());
    EXPECT_FALSE(copy.IsOwner());
    const WrapArrayValueCopy empty(nullptr, 0, true);
    const WrapArrayValueCopy emptyCopy(empty);
    EXPECT_TRUE(emptyCopy.empty());
    EXPECT_FALSE(emptyCopy.IsOwner());
}

}  // namespace
}  // namespace tvk
