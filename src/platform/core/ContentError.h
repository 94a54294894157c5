// A content error is a fault in the scene data, not in the code: an empty
// reference, a list index out of range, a missing component. Scripts do not
// check for them; the access throws, the engine catches it at the boundary of
// the callback that was running, reports it with scene, object, script and
// field, ends that callback and keeps the game running.
#pragma once

#include <stdexcept>
#include <string>

namespace busline {

class ContentError : public std::runtime_error {
  public:
    explicit ContentError(std::string what) : std::runtime_error(std::move(what)) {}
};

[[noreturn]] void throwEmptyReference(const char* field);
[[noreturn]] void throwIndexOutOfRange(const char* field, long long index, size_t size);

}  // namespace busline
