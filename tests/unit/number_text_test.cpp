#include <gtest/gtest.h>

#include "console/number_text.hpp"

namespace talmeron {
TEST(Smoke, Free) {
    EXPECT_EQ(format_free(30), " 30 ");
}
} // namespace talmeron
