#pragma once

#include "render/markdown.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace render {

// Elements that have a start and an end event.
enum class Element : std::uint8_t {
    Paragraph,
    Heading,
    BlockQuote,
    CodeBlock,
    List,
    Item,
    Table,
    TableHead,
    TableRow,
    TableCell,
    DefinitionList,
    DefinitionTerm,
    Definition,
    FootnoteDefinition,
    MetadataBlock,
    Emphasis,
    Strong,
    Strikethrough,
    Superscript,
    Subscript,
    Link,
    Image,
};

enum class EventKind : std::uint8_t {
    Start,       // element opens; data below
    End,         // element closes; same element and data as its start
    Text,        // body text, already unescaped
    Code,        // inline code span content
    Html,        // a block of raw HTML (one event per line)
    InlineHtml,  // a raw HTML tag, comment, declaration and so on
    SoftBreak,
    HardBreak,
    Rule,               // thematic break
    TaskMarker,         // checked says which
    FootnoteReference,  // text is the label
    InlineMath,         // text is the content
    DisplayMath,        // text is the content
    MetadataText,       // content line of a metadata block, never rendered
};

enum class Alignment : std::uint8_t { None, Left, Center, Right };
enum class AlertKind : std::uint8_t { None, Note, Tip, Important, Warning, Caution };
enum class LinkKind : std::uint8_t { Inline, Reference, Autolink, Email, Wiki };

struct HeadingAttribute {
    std::string_view key;
    std::string_view value;
};

// The attribute block of a heading, in the order it is written.
struct HeadingAttributes {
    std::string_view id;
    std::span<const std::string_view> classes;
    std::span<const HeadingAttribute> pairs;
};

// One event. Views point into the source or into the parser's scratch space and are valid only
// during the sink call that receives them: a consumer that keeps text copies it.
struct Event {
    EventKind kind = EventKind::Text;
    Element element = Element::Paragraph;
    AlertKind alert = AlertKind::None;  // block quote
    LinkKind link = LinkKind::Inline;   // link and image
    bool ordered = false;               // list
    bool checked = false;               // task marker
    std::uint8_t level = 0;             // heading level 1 to 6
    std::uint32_t start = 1;            // ordered list start number
    // Text, Code, Html, InlineHtml, math and metadata content; the code block language (the info
    // string up to its first space); the footnote label; the link or image destination.
    std::string_view text;
    std::string_view title;                         // link and image title
    std::span<const Alignment> alignments;          // table
    const HeadingAttributes* attributes = nullptr;  // heading with an attribute block
};

class EventSink {
  public:
    virtual ~EventSink() = default;
    virtual void on_event(const Event& event) = 0;
};

// Parses the document once and hands every event, in document order, to the sink.
void parse(std::string_view source, const Options& options, EventSink& sink);

// Hands every event to each sink in turn, so one parse can feed several consumers.
class FanOut : public EventSink {
  public:
    FanOut(EventSink& first, EventSink& second) : first_(first), second_(second) {}
    void on_event(const Event& event) override {
        first_.on_event(event);
        second_.on_event(event);
    }

  private:
    EventSink& first_;
    EventSink& second_;
};

}  // namespace render
