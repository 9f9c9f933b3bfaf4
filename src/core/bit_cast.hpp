// std::bit_cast, which the C++ library of some toolchains (emscripten's) does not have yet.
#pragma once

namespace talmeron {

template <typename To, typename From>
constexpr To bit_cast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}

} // namespace talmeron
