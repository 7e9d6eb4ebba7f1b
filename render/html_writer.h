#pragma once

#include "render/events.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace render {

// Turns the event stream into the HTML fragment, appending to out as events arrive.
class HtmlWriter : public EventSink {
  public:
    explicit HtmlWriter(std::string& out) : out_(out) {}
    void on_event(const Event& event) override;

  private:
    void line_feed();
    void start(const Event& event);
    void end(const Event& event);
    void alt_text(const Event& event);
    int footnote_number(std::string_view label);

    std::string& out_;
    bool in_metadata_ = false;
    int image_depth_ = 0;  // inside an image description: plain alt text only
    std::string image_title_;
    bool table_head_ = false;
    std::vector<Alignment> alignments_;
    std::size_t cell_ = 0;
    std::unordered_map<std::string, int> footnotes_;
};

}  // namespace render
