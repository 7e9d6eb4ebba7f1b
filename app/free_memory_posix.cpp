#include "app/free_memory.h"

#include <malloc.h>

namespace app {

void return_free_memory() {
    malloc_trim(0);
}

}  // namespace app
