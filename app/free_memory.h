#pragma once
// The allocator keeps memory the program has freed for its next requests. After a large document
// has gone to the page, the megabytes its render and record took are handed back to the system,
// rather than held beside the web engine's own peak.

namespace app {

void return_free_memory();

}  // namespace app
