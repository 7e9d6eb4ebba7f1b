#include "app/free_memory.h"

#include <malloc.h>

namespace app {

void return_large_blocks_when_freed() {
    // Blocks from 256 KiB on are mapped on their own and unmapped when freed, and a heap keeps at
    // most 1 MiB free at its end. Set, the limits also stay put: glibc otherwise raises them to
    // the size of each large block freed, and a reading thread's heap then kept 10 MiB of a
    // document's text long after it was freed (a heap of a thread other than the first is not
    // shortened by malloc_trim).
    mallopt(M_MMAP_THRESHOLD, 256 << 10);
    mallopt(M_TRIM_THRESHOLD, 1 << 20);
}

void return_free_memory() {
    malloc_trim(0);
}

}  // namespace app
