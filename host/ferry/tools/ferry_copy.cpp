// ferry-copy SOURCE TARGET: one copy through libferry, for tests and benchmarks. Each progress
// report is a line "PERCENT TEXT" on standard output; the exit status is the transfer's result.
#include "ferry.h"
#include "velmora/attrs.h"

#include <cstdio>

namespace {

void show(std::int16_t percent, const char* text)
{
    std::printf("%d %s\n", percent, text);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: ferry-copy SOURCE TARGET\n");
        return 2;
    }
    auto list = velmora::AttrList::make();
    if (!list || !list->add_uint32(TM_ATTR_MECHANISM, TM_MECHANISM_CPIO) ||
        !list->add_uint32(TM_CPIO_ACTION, TM_CPIO_ENTIRE) ||
        !list->add_string(TM_CPIO_SRC_MNTPT, argv[1]) ||
        !list->add_string(TM_CPIO_DST_MNTPT, argv[2]))
        return TM_E_NO_MEMORY;
    return TM_perform_transfer(list->get(), show);
}
