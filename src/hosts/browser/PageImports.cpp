/*
 * Declares the functions the module imports from the page and wraps them for the rest of the host.
 */
#include "hosts/browser/PageImports.h"

#define BUSLINE_PAGE_IMPORT(name) __attribute__((import_module("busline"), import_name(name)))

extern "C" {
BUSLINE_PAGE_IMPORT("storage_size") int busline_page_storage_size();
BUSLINE_PAGE_IMPORT("storage_read") int busline_page_storage_read(char* to, int capacity);
BUSLINE_PAGE_IMPORT("storage_write") int busline_page_storage_write(const char* from, int length);
BUSLINE_PAGE_IMPORT("storage_move_aside") int busline_page_storage_move_aside();
BUSLINE_PAGE_IMPORT("open_link") void busline_page_open_link(const char* address, int length);
}

namespace busline::browser {

PageStorageCalls pageStorageCalls() {
    // Filled by position, so the order must be that of PageStorageCalls; size and moveAside share
    // a type, and swapping them would still compile.
    return {&busline_page_storage_size, &busline_page_storage_read, &busline_page_storage_write,
            &busline_page_storage_move_aside};
}

void openPageLink(const std::string& address) {
    busline_page_open_link(address.data(), int(address.size()));
}

}  // namespace busline::browser
