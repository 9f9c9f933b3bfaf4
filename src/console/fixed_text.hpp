// A text of at most Capacity bytes held inline, so that number texts cost no allocation.
#pragma once

#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace talmeron {

// Text only grows, and every addition goes through push_back, so size_ never exceeds Capacity.
// Characters that no longer fit are dropped without a sign: FixedText<4> built from "12345" holds
// "1234".
template <std::size_t Capacity>
class FixedText {
public:
    constexpr FixedText() = default;
    constexpr FixedText(std::string_view text) {
        for (char c : text) {
            push_back(c);
        }
    }

    constexpr void push_back(char c) {
        if (size_ < Capacity) {
            bytes_[size_++] = c;
        }
    }
    constexpr void append(std::size_t count, char c) {
        for (std::size_t i = 0; i < count; ++i) {
            push_back(c);
        }
    }
    constexpr void append(std::string_view text) {
        for (char c : text) {
            push_back(c);
        }
    }

    constexpr std::size_t size() const { return size_; }
    constexpr bool empty() const { return size_ == 0; }
    // The index is not checked. It must stay below Capacity; from size_ up to there it reads a
    // zero byte.
    constexpr char operator[](std::size_t i) const { return bytes_[i]; }
    // Points into this object's own array, so the view must not outlive the object; str() gives an
    // independent copy.
    constexpr std::string_view view() const { return {bytes_.data(), size_}; }
    constexpr operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }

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
