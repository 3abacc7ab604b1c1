// Writes the page's offer (the dialog's lists and the group's address) as JSON on standard output,
// run at build time so that the page carries the lists before the program is in.
#include "platform/web/page_options.h"

#include <cstdio>

int main() {
    std::puts(pageOfferJson().c_str());
    return 0;
}
