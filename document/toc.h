#pragma once
// The table of contents: every heading with its level, plain text and a unique anchor id.

#include "render/events.h"
#include "render/html_writer.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace document {

struct TocEntry {
    std::string id;
    int level = 0;
    std::string text;

    bool operator==(const TocEntry&) const = default;
};

// Consumes one document's event stream and collects its headings, so it can share a parse
// with the HTML writer. As the writer's heading anchors it must see each event first.
class TocBuilder : public render::EventSink, public render::HeadingAnchors {
  public:
    void on_event(const render::Event& event) override;
    // Whether the event can change the contents: only a heading's start and what follows up
    // to its end do. Cheap, so that a shared parse need not hand every event over.
    bool wants(const render::Event& event) const {
        return open_ || (event.kind == render::EventKind::Start &&
                         event.element == render::Element::Heading);
    }
    std::string_view closed_heading_anchor() const override { return closed_anchor_; }
    std::vector<TocEntry> take() { return std::move(entries_); }

  private:
    std::string unique_id(const std::string& base);

    std::vector<TocEntry> entries_;
    std::unordered_set<std::string> used_ids_;
    // The last suffix issued per base id. Suffixes below it are all taken, and the set only
    // grows, so the search resumes there: many equal headings stay linear.
    std::unordered_map<std::string, unsigned> last_suffix_;
    std::string closed_anchor_;
    bool open_ = false;
    int level_ = 0;
    std::string pieces_;
};

// One parse feeding the contents and a second sink: the builder sees what it wants, first (it
// is that sink's heading anchors), and the second sink, called directly rather than through
// its table, sees every event.
template <class Next>
class TocFanOut final : public render::EventSink {
  public:
    TocFanOut(TocBuilder& toc, Next& next) : toc_(toc), next_(next) {}
    void on_event(const render::Event& event) override {
        if (toc_.wants(event)) {
            toc_.on_event(event);
        }
        next_.Next::on_event(event);
    }

  private:
    TocBuilder& toc_;
    Next& next_;
};

// Parses the text with the reader's options and returns its headings in document order.
std::vector<TocEntry> build_toc(std::string_view text);

}  // namespace document
