#pragma once
// How the Linux web view paints, chosen once at the start of the process, before any web view
// exists: its content processes take the environment they are started with.

#include <filesystem>

namespace webview {

// Without a GPU render node under `devices` the web view's painting would run through a software
// emulation of a GPU, which costs most of a second on the first frame alone, so it paints on the
// CPU instead. A choice already in the environment is kept. Call it before any thread starts.
void paint_on_cpu_without_gpu(const std::filesystem::path& devices = "/dev/dri");

}  // namespace webview
