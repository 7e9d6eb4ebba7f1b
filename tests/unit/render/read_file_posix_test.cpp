#include "tests/unit/scratch_folder.h"

#include "render/read_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

TEST(ReadFile, SpecialFilesAreRefusedWithoutBlocking) {
    const ScratchFolder scratch;
    const fs::path& dir = scratch.path();
    const std::string fifo = (dir / "pipe.md").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A pipe without a writer would block a plain open; a device would never end.
    for (const std::string& path : {fifo, std::string("/dev/zero"), dir.string()}) {
        SCOPED_TRACE(path);
        const auto text = render::read_file(path);
        ASSERT_FALSE(text.has_value());
        EXPECT_EQ(text.error(), render::ReadError::NotAFile);
    }
}

}  // namespace
