#pragma once
// The allocator keeps memory the program has freed for its next requests. After a large document
// has gone to the page, the megabytes its render and record took are handed back to the system,
// rather than held beside the web engine's own peak.

namespace app {

// Large blocks (a document's text, its HTML, its record and its parts) go back to the system as
// soon as they are freed. Called once, first thing.
void return_large_blocks_when_freed();

void return_free_memory();

}  // namespace app
