#include "app/free_memory.h"

#include <malloc.h>

namespace app {

void return_large_blocks_when_freed() {
    // Nothing to set: the process heap already gives a block of about a megabyte or more back
    // to the system when it is freed.
}

void return_free_memory() {
    _heapmin();
}

}  // namespace app
