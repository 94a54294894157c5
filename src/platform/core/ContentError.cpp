#include "platform/core/ContentError.h"

#include <string>

namespace busline {

void throwEmptyReference(const char* field) {
    throw ContentError(std::string("field ") + field + " is empty (no object set, or it is gone)");
}

void throwIndexOutOfRange(const char* field, long long index, size_t size) {
    throw ContentError(std::string("field ") + field + "[" + std::to_string(index) +
                       "] is out of range (the list has " + std::to_string(size) + " entries)");
}

}  // namespace busline
