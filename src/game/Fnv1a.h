// FNV-1a, 64 bits: the hash of the game's state, of its content folder and of
// each recording line. Fed piece by piece; numbers go in by their exact bits,
// texts with their length first so "ab"+"c" and "a"+"bc" differ.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace busline {

class Fnv1a {
  public:
    static constexpr uint64_t kOffset = 0xcbf29ce484222325ull;
    static constexpr uint64_t kPrime = 0x100000001b3ull;

    void bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value_ ^= p[i];
            value_ *= kPrime;
        }
    }
    void raw(std::string_view s) { bytes(s.data(), s.size()); }
    void text(std::string_view s) {
        integer(s.size());
        raw(s);
    }
    void integer(uint64_t v) { bytes(&v, sizeof v); }
    void flag(bool b) { integer(b ? 1 : 0); }
    void number(float f) { integer(std::bit_cast<uint32_t>(f)); }
    void number(double d) { integer(std::bit_cast<uint64_t>(d)); }

    uint64_t value() const { return value_; }

    // Sixteen lower-case hex digits.
    static std::string hex(uint64_t v) {
        char out[17];
        std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(v));
        return out;
    }

  private:
    uint64_t value_ = kOffset;
};

}  // namespace busline
