// A content error is a fault in the scene data, not in the code: an empty
// reference, a list index out of range, a missing component. Scripts do not
// check for them; the access raises one, the engine catches it at the
// boundary of the callback that was running, reports it with scene, object,
// script and field, ends that callback and keeps the game running.
//
// A build without C++ exceptions (WebAssembly) has no way back out of the
// callback: there the error goes to the sink the engine set, which reports it
// the same way, and the run ends with that report.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace busline {

class ContentError : public std::runtime_error {
  public:
    explicit ContentError(std::string what) : std::runtime_error(std::move(what)) {}
};

[[noreturn]] void raiseContentError(std::string what);
[[noreturn]] void raiseEmptyReference(const char* field);
[[noreturn]] void raiseIndexOutOfRange(const char* field, long long index, size_t size);

// Where content errors go in a build without exceptions; the engine sets it.
using ContentErrorSink = void (*)(void* context, const std::string& what);
void setContentErrorSink(ContentErrorSink sink, void* context);
// Forgets the sink if `context` set it (its engine is going away).
void clearContentErrorSink(void* context);

// The words of the error the exception in flight carries; called only while
// one is being handled (a coroutine's unhandled_exception).
std::string currentErrorText();

// Runs `fn`; the content error (or any other error) it raised, if one did.
template <class Fn>
std::optional<std::string> errorRaisedBy(Fn&& fn) {
#if __cpp_exceptions
    try {
        fn();
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
#else
    fn();
#endif
    return std::nullopt;
}

}  // namespace busline
