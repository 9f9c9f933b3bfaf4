// The terminal's keyboard buffer: what does not fit is dropped at once (for a beep), never waited
// for, so the input thread always goes on reading.
#include <gtest/gtest.h>

#include <vector>

#include "platform/posix/keyboard_buffer.hpp"

namespace talmeron {
namespace {

std::vector<Key> keys(int count, std::uint8_t code) {
    return std::vector<Key>(static_cast<std::size_t>(count), character_key(code));
}

TEST(KeyboardBuffer, KeepsWhatFitsInOrderAndDropsTheRest) {
    KeyboardBuffer buffer(4);
    EXPECT_EQ(buffer.push_all(keys(3, 'a')), 0u);
    EXPECT_EQ(buffer.push_all(keys(3, 'b')), 2u); // returns at once, full
    EXPECT_EQ(buffer.push_all(keys(1, 'c')), 1u);
    std::vector<Key> taken;
    while (const auto key = buffer.take()) {
        taken.push_back(*key);
    }
    EXPECT_EQ(taken, (std::vector<Key>{character_key('a'), character_key('a'), character_key('a'),
                                       character_key('b')}));
    EXPECT_EQ(buffer.push_all(keys(4, 'd')), 0u); // room again once taken
    buffer.close();
    EXPECT_EQ(buffer.push_all(keys(2, 'e')), 0u); // closed: nobody reads, nothing to beep for
}

} // namespace
} // namespace talmeron
