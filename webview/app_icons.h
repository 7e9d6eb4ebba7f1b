#pragma once
// The program icon as PNG images, rendered from app/icon/quillory.svg at build time.

#include <cstddef>
#include <span>

namespace webview {

struct AppIcon {
    int size;
    const unsigned char* png;
    std::size_t length;
};

std::span<const AppIcon> app_icons();

}  // namespace webview
