// Numbers read from text alike in every build: integers by
// std::from_chars, floating-point numbers by strtod and strtof, which read
// the shortest text std::to_chars writes back to the same bits (the
// WebAssembly build's C++ library has no floating-point from_chars). Either
// way the whole word must be the number, in from_chars's plain form.
#pragma once

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

namespace busline {

template <class T>
bool parseNumber(std::string_view word, T& out, int base = 10) {
    if constexpr (std::is_floating_point_v<T>) {
        if (word.empty() || word.front() == '+' || word.front() == ' ' ||
            word.find_first_of("xX \t\n") != std::string_view::npos)
            return false;
        const std::string text(word);
        char* end = nullptr;
        const T value = std::is_same_v<T, float> ? T(std::strtof(text.c_str(), &end))
                                                 : T(std::strtod(text.c_str(), &end));
        if (end != text.c_str() + text.size()) return false;
        out = value;
        return true;
    } else {
        auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), out, base);
        return error == std::errc() && end == word.data() + word.size();
    }
}

}  // namespace busline
