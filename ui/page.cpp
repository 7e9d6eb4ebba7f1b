#include "ui/page.h"

#include "ui/page_texts.h"

namespace ui {

std::string build_page() {
    std::size_t size = 0;
    for (const auto& piece : texts::pieces) {
        for (std::string_view chunk : piece) {
            size += chunk.size();
        }
    }
    std::string page;
    page.reserve(size);
    for (const auto& piece : texts::pieces) {
        for (std::string_view chunk : piece) {
            page += chunk;
        }
    }
    return page;
}

}  // namespace ui
