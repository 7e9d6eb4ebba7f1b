#pragma once

#include "render/events.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace render {

// Names each heading's anchor: the contents builder of the document layer is one. It sees each
// heading's events before the writer does.
class HeadingAnchors {
  public:
    virtual ~HeadingAnchors() = default;
    // The anchor of the heading whose end was just seen; empty for a heading that has none.
    virtual std::string_view closed_heading_anchor() const = 0;
};

// Turns the event stream into the HTML fragment, appending to out as events arrive. With
// anchors, each heading element carries its anchor as its id (or, when the heading names an
// id of its own, as data-toc-id beside that id).
class HtmlWriter : public EventSink {
  public:
    explicit HtmlWriter(std::string& out, const HeadingAnchors* anchors = nullptr)
        : out_(out), anchors_(anchors) {}
    void on_event(const Event& event) override;
    // True while the writer may still change what it has written (a heading waiting for its
    // anchor): nothing of the output may be handed on meanwhile.
    bool holding() const { return anchor_at_ != no_anchor; }

  private:
    void other_event(const Event& event);
    void line_feed();
    void start(const Event& event);
    void end(const Event& event);
    void alt_text(const Event& event);
    int footnote_number(std::string_view label);

    void write_anchor(const Event& event);

    static constexpr std::size_t no_anchor = static_cast<std::size_t>(-1);

    std::string& out_;
    const HeadingAnchors* anchors_;
    std::size_t anchor_at_ = no_anchor;  // where the open heading's anchor goes
    bool in_metadata_ = false;
    int image_depth_ = 0;  // inside an image description: plain alt text only
    std::string image_title_;
    bool table_head_ = false;
    std::vector<Alignment> alignments_;
    std::size_t cell_ = 0;
    std::unordered_map<std::string, int> footnotes_;
};

}  // namespace render
