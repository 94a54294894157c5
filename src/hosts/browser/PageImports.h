// The page's own functions the module imports (module "busline"): the
// settings blob in localStorage and window.open for the game's links.
// Only the WebAssembly module has them (PageImports.cpp).
#pragma once

#include <string>

#include "hosts/browser/PageStorage.h"

namespace busline::browser {

// The page's storage functions.
PageStorageCalls pageStorageCalls();
// Opens an http or https address in a new tab of the page.
void openPageLink(const std::string& address);

}  // namespace busline::browser
