// A text of at most Capacity bytes held inline, so that number texts cost no allocation.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <ostream>
#include <string_view>

namespace talmeron {

template <std::size_t Capacity>
class FixedText {
public:
    constexpr FixedText() = default;
    constexpr FixedText(std::string_view text) { append(text); }

    constexpr void push_back(char c) {
        if (size_ < Capacity) {
            bytes_[size_++] = c;
        }
    }
    // Whatever goes beyond the capacity is cut off.
    constexpr void append(std::size_t count, char c) {
        const std::size_t n = std::min(count, Capacity - size_);
        std::fill_n(bytes_.begin() + size_, n, c);
        size_ += n;
    }
    constexpr void append(std::string_view text) {
        const std::size_t n = std::min(text.size(), Capacity - size_);
        std::copy_n(text.begin(), n, bytes_.begin() + size_);
        size_ += n;
    }

    constexpr std::size_t size() const { return size_; }
    // For writers that fill the bytes in place: at most Capacity of them.
    char* data() { return bytes_.data(); }
    void set_size(std::size_t n) { size_ = std::min(n, Capacity); }
    constexpr bool empty() const { return size_ == 0; }
    constexpr char operator[](std::size_t i) const { return bytes_[i]; }
    constexpr std::string_view view() const { return {bytes_.data(), size_}; }
    constexpr operator std::string_view() const { return view(); }

    friend constexpr bool operator==(const FixedText& a, std::string_view b) {
        return a.view() == b;
    }
    friend std::ostream& operator<<(std::ostream& out, const FixedText& text) {
        return out << text.view();
    }

private:
    std::array<char, Capacity> bytes_{};
    std::size_t size_ = 0;
};

} // namespace talmeron
