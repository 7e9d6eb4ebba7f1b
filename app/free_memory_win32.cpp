#include "app/free_memory.h"

#include <malloc.h>

namespace app {

void return_free_memory() {
    _heapmin();
}

}  // namespace app
