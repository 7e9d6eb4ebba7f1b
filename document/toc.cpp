#include "document/toc.h"

#include "document/slug.h"

#include "common/utf8.h"
#include "common/white_space.h"

namespace document {

namespace {

// Removes White_Space characters from both ends.
std::string_view trim_white_space(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        std::size_t next = begin;
        if (!common::is_white_space(common::decode_utf8(s, next))) {
            break;
        }
        begin = next;
    }
    std::size_t end = s.size();
    while (end > begin) {
        // Step back to the start of the last character.
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) {
            --start;
        }
        std::size_t next = start;
        if (!common::is_white_space(common::decode_utf8(s, next)) || next != end) {
            break;
        }
        end = start;
    }
    return s.substr(begin, end - begin);
}

}  // namespace

std::string TocBuilder::unique_id(const std::string& base) {
    std::string candidate = base;
    unsigned n = 1;
    if (const auto it = last_suffix_.find(base); it != last_suffix_.end()) {
        n = it->second;
        candidate = n == 1 ? base : base + "-" + std::to_string(n);
    }
    while (used_ids_.contains(candidate)) {
        ++n;
        candidate = base + "-" + std::to_string(n);
    }
    last_suffix_[base] = n;
    used_ids_.insert(candidate);
    return candidate;
}

void TocBuilder::on_event(const render::Event& event) {
    switch (event.kind) {
        case render::EventKind::Start:
            if (event.element == render::Element::Heading) {
                open_ = true;
                level_ = event.level;
                pieces_.clear();
            }
            break;
        case render::EventKind::End:
            if (event.element == render::Element::Heading && open_) {
                open_ = false;
                const std::string_view text = trim_white_space(pieces_);
                closed_anchor_.clear();
                if (!text.empty()) {
                    entries_.push_back({unique_id(heading_slug(text)), level_, std::string(text)});
                    closed_anchor_ = entries_.back().id;
                }
            }
            break;
        // Inline HTML tags are markup, not text: `<a name="usage"></a>Usage` is listed as what the
        // heading shows, "Usage"; the text between a pair of tags still counts.
        case render::EventKind::Text:
        case render::EventKind::Code:
            if (open_) {
                pieces_ += event.text;
            }
            break;
        case render::EventKind::SoftBreak:
        case render::EventKind::HardBreak:
            // The lines of a heading are words apart, not glued together.
            if (open_) {
                pieces_ += ' ';
            }
            break;
        default:
            break;
    }
}

std::vector<TocEntry> build_toc(std::string_view text) {
    TocBuilder builder;
    render::parse(text, render::Options::reader(), builder);
    return builder.take();
}

}  // namespace document
