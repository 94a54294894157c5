/*
 * Raises content errors in the way the build allows. With exceptions it throws a ContentError;
 * without them it hands the text to the sink, or to stderr if none is set, and exits with code 3.
 * The helpers for empty references and bad indexes only word the message and pass it on.
 */
#include "platform/core/ContentError.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace busline {

namespace {

ContentErrorSink sink_ = nullptr;
void* sinkContext_ = nullptr;

}  // namespace

void setContentErrorSink(ContentErrorSink sink, void* context) {
    sink_ = sink;
    sinkContext_ = context;
}

void clearContentErrorSink(void* context) {
    // When a second engine has set its own sink since, the first one going away must leave that
    // sink in place.
    if (sinkContext_ != context) return;
    sink_ = nullptr;
    sinkContext_ = nullptr;
}

void raiseContentError(std::string what) {
#if __cpp_exceptions
    throw ContentError(std::move(what));
#else
    if (sink_)
        sink_(sinkContext_, what);
    else
        std::fprintf(stderr, "content error: %s\n", what.c_str());
    std::fprintf(stderr, "the run ends here: this build cannot end one callback alone\n");
    std::exit(3);
#endif
}

void raiseEmptyReference(const char* field) {
    raiseContentError(std::string("field ") + field + " is empty (no object set, or it is gone)");
}

void raiseIndexOutOfRange(const char* field, long long index, size_t size) {
    raiseContentError(std::string("field ") + field + "[" + std::to_string(index) +
                      "] is out of range (the list has " + std::to_string(size) + " entries)");
}

std::string currentErrorText() {
#if __cpp_exceptions
    try {
        // Rethrows the exception being handled to learn its type; with none in flight, this would
        // end the program.
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an error that is not a content error";
    }
#else
    return "an error";
#endif
}

}  // namespace busline
