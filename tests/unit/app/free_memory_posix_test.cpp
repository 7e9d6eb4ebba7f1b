#include "app/free_memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace app {
namespace {

// A sanitizer brings an allocator of its own, which holds freed blocks back on purpose.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitizer_allocator = true;
#else
constexpr bool sanitizer_allocator = false;
#endif

long resident_kib() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A block written to on every page, so that all of it is resident, and freed.
void use_and_free(std::size_t bytes) {
    auto* block = static_cast<char*>(std::malloc(bytes));
    ASSERT_NE(block, nullptr);
    volatile char* pages = block;
    for (std::size_t at = 0; at < bytes; at += 4096) {
        pages[at] = 1;
    }
    std::free(block);
}

// The reader renders a document on one thread and frees its text, HTML and record on others,
// after freeing larger blocks before: none of it may stay with the process.
TEST(FreeMemory, large_blocks_freed_on_any_thread_go_back_to_the_system) {
    if (sanitizer_allocator) {
        GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks in quarantine";
    }
    return_large_blocks_when_freed();
    use_and_free(std::size_t{14} << 20);
    const long before = resident_kib();
    std::thread([] { use_and_free(std::size_t{10} << 20); }).join();
    use_and_free(std::size_t{6} << 20);
    EXPECT_LT(resident_kib() - before, 2048);
}

}  // namespace
}  // namespace app
