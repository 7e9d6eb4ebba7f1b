#include "render/html_writer.h"

#include "render/escape.h"

namespace render {

using namespace std::string_view_literals;

namespace {

std::string_view alert_class(AlertKind kind) {
    switch (kind) {
        case AlertKind::Note:
            return "markdown-alert-note";
        case AlertKind::Tip:
            return "markdown-alert-tip";
        case AlertKind::Important:
            return "markdown-alert-important";
        case AlertKind::Warning:
            return "markdown-alert-warning";
        case AlertKind::Caution:
            return "markdown-alert-caution";
        case AlertKind::None:
            break;
    }
    return {};
}

}  // namespace

void HtmlWriter::line_feed() {
    if (!out_.empty() && out_.back() != '\n') {
        out_.push_back('\n');
    }
}

void HtmlWriter::write_anchor(const Event& e) {
    if (anchor_at_ == no_anchor) {
        return;
    }
    const std::size_t at = anchor_at_;
    anchor_at_ = no_anchor;
    const std::string_view anchor = anchors_->closed_heading_anchor();
    const std::string_view own = e.attributes != nullptr ? e.attributes->id : std::string_view();
    if (anchor.empty() || anchor == own) {
        return;
    }
    std::string attribute = own.empty() ? " id=\"" : " data-toc-id=\"";
    escape_attribute(anchor, attribute);
    attribute.push_back('"');
    out_.insert(at, attribute);
}

int HtmlWriter::footnote_number(std::string_view label) {
    auto [it, inserted] =
        footnotes_.try_emplace(std::string(label), static_cast<int>(footnotes_.size()) + 1);
    return it->second;
}

void HtmlWriter::alt_text(const Event& e) {
    switch (e.kind) {
        case EventKind::Text:
        case EventKind::Code:
        case EventKind::InlineHtml:
            escape_attribute(e.text, out_);
            break;
        case EventKind::InlineMath:
            out_.push_back('$');
            escape_attribute(e.text, out_);
            out_.push_back('$');
            break;
        case EventKind::DisplayMath:
            out_.append("$$"sv);
            escape_attribute(e.text, out_);
            out_.append("$$"sv);
            break;
        case EventKind::SoftBreak:
        case EventKind::HardBreak:
            out_.push_back(' ');
            break;
        case EventKind::FootnoteReference:
            out_.push_back('[');
            out_.append(std::to_string(footnote_number(e.text)));
            out_.push_back(']');
            break;
        case EventKind::Start:
            if (e.element == Element::Image) {
                ++image_depth_;
            }
            break;
        case EventKind::End:
            if (e.element == Element::Image && --image_depth_ == 0) {
                if (!image_title_.empty()) {
                    out_.append("\" title=\""sv);
                    escape_attribute(image_title_, out_);
                }
                out_.append("\" />"sv);
            }
            break;
        default:
            break;
    }
}

void HtmlWriter::on_event(const Event& e) {
    // Text, starts and ends are most events: each is one tail call from here, so the call
    // that every event makes stays small.
    if (!in_metadata_ && image_depth_ == 0) {
        switch (e.kind) {
            case EventKind::Text:
                escape_text(e.text, out_);
                return;
            case EventKind::Start:
                start(e);
                return;
            case EventKind::End:
                end(e);
                return;
            default:
                break;
        }
    }
    other_event(e);
}

// Kept out of on_event, whose every call would otherwise pay for what these need.
[[gnu::noinline]] void HtmlWriter::other_event(const Event& e) {
    if (in_metadata_) {
        if (e.kind == EventKind::End && e.element == Element::MetadataBlock) {
            in_metadata_ = false;
        }
        return;
    }
    if (image_depth_ > 0) {
        alt_text(e);
        return;
    }
    switch (e.kind) {
        case EventKind::Start:
        case EventKind::End:
        case EventKind::Text:
            break;  // on_event has written these
        case EventKind::Code:
            out_.append("<code>"sv);
            escape_text(e.text, out_);
            out_.append("</code>"sv);
            break;
        case EventKind::Html:
        case EventKind::InlineHtml:
            out_.append(e.text);
            break;
        case EventKind::SoftBreak:
            out_.push_back('\n');
            break;
        case EventKind::HardBreak:
            out_.append("<br />\n"sv);
            break;
        case EventKind::Rule:
            line_feed();
            out_.append("<hr />\n"sv);
            break;
        case EventKind::TaskMarker:
            out_.append(e.checked ? "<input disabled=\"\" type=\"checkbox\" checked=\"\"/>\n"sv
                                  : "<input disabled=\"\" type=\"checkbox\"/>\n"sv);
            break;
        case EventKind::FootnoteReference: {
            out_.append("<sup class=\"footnote-reference\"><a href=\"#"sv);
            escape_attribute(e.text, out_);
            out_.append("\">"sv);
            out_.append(std::to_string(footnote_number(e.text)));
            out_.append("</a></sup>"sv);
            break;
        }
        case EventKind::InlineMath:
            out_.append("<span class=\"math math-inline\">"sv);
            escape_attribute(e.text, out_);
            out_.append("</span>"sv);
            break;
        case EventKind::DisplayMath:
            out_.append("<span class=\"math math-display\">"sv);
            escape_attribute(e.text, out_);
            out_.append("</span>"sv);
            break;
        case EventKind::MetadataText:
            break;
    }
}

void HtmlWriter::start(const Event& e) {
    switch (e.element) {
        case Element::Paragraph:
            line_feed();
            out_.append("<p>"sv);
            break;
        case Element::Heading:
            line_feed();
            out_.append("<h"sv);
            out_.push_back(static_cast<char>('0' + e.level));
            if (const HeadingAttributes* attrs = e.attributes) {
                if (!attrs->id.empty()) {
                    out_.append(" id=\""sv);
                    escape_attribute(attrs->id, out_);
                    out_.push_back('"');
                }
            }
            if (anchors_ != nullptr) {
                anchor_at_ = out_.size();
            }
            if (const HeadingAttributes* attrs = e.attributes) {
                if (!attrs->classes.empty()) {
                    out_.append(" class=\""sv);
                    for (std::size_t i = 0; i < attrs->classes.size(); ++i) {
                        if (i > 0) {
                            out_.push_back(' ');
                        }
                        escape_attribute(attrs->classes[i], out_);
                    }
                    out_.push_back('"');
                }
                for (const HeadingAttribute& a : attrs->pairs) {
                    out_.push_back(' ');
                    escape_attribute(a.key, out_);
                    out_.append("=\""sv);
                    escape_attribute(a.value, out_);
                    out_.push_back('"');
                }
            }
            out_.push_back('>');
            break;
        case Element::BlockQuote:
            line_feed();
            if (e.alert == AlertKind::None) {
                out_.append("<blockquote>\n"sv);
            } else {
                out_.append("<blockquote class=\""sv);
                out_.append(alert_class(e.alert));
                out_.append("\">\n"sv);
            }
            break;
        case Element::CodeBlock:
            line_feed();
            if (e.text.empty()) {
                out_.append("<pre><code>"sv);
            } else {
                out_.append("<pre><code class=\"language-"sv);
                escape_attribute(e.text, out_);
                out_.append("\">"sv);
            }
            break;
        case Element::List:
            line_feed();
            if (!e.ordered) {
                out_.append("<ul>\n"sv);
            } else if (e.start == 1) {
                out_.append("<ol>\n"sv);
            } else {
                out_.append("<ol start=\""sv);
                out_.append(std::to_string(e.start));
                out_.append("\">\n"sv);
            }
            break;
        case Element::Item:
            line_feed();
            out_.append("<li>"sv);
            break;
        case Element::Table:
            alignments_.assign(e.alignments.begin(), e.alignments.end());
            out_.append("<table>"sv);
            break;
        case Element::TableHead:
            table_head_ = true;
            cell_ = 0;
            out_.append("<thead><tr>"sv);
            break;
        case Element::TableRow:
            table_head_ = false;
            cell_ = 0;
            out_.append("<tr>"sv);
            break;
        case Element::TableCell: {
            out_.append(table_head_ ? "<th"sv : "<td"sv);
            Alignment a = cell_ < alignments_.size() ? alignments_[cell_] : Alignment::None;
            switch (a) {
                case Alignment::Left:
                    out_.append(" style=\"text-align: left\">"sv);
                    break;
                case Alignment::Center:
                    out_.append(" style=\"text-align: center\">"sv);
                    break;
                case Alignment::Right:
                    out_.append(" style=\"text-align: right\">"sv);
                    break;
                case Alignment::None:
                    out_.push_back('>');
                    break;
            }
            break;
        }
        case Element::DefinitionList:
            line_feed();
            out_.append("<dl>\n"sv);
            break;
        case Element::DefinitionTerm:
            line_feed();
            out_.append("<dt>"sv);
            break;
        case Element::Definition:
            line_feed();
            out_.append("<dd>"sv);
            break;
        case Element::FootnoteDefinition:
            line_feed();
            out_.append("<div class=\"footnote-definition\" id=\""sv);
            escape_attribute(e.text, out_);
            out_.append("\"><sup class=\"footnote-definition-label\">"sv);
            out_.append(std::to_string(footnote_number(e.text)));
            out_.append("</sup>"sv);
            break;
        case Element::MetadataBlock:
            in_metadata_ = true;
            break;
        case Element::Emphasis:
            out_.append("<em>"sv);
            break;
        case Element::Strong:
            out_.append("<strong>"sv);
            break;
        case Element::Strikethrough:
            out_.append("<del>"sv);
            break;
        case Element::Superscript:
            out_.append("<sup>"sv);
            break;
        case Element::Subscript:
            out_.append("<sub>"sv);
            break;
        case Element::Link:
            out_.append("<a href=\""sv);
            if (e.link == LinkKind::Email) {
                out_.append("mailto:"sv);
            }
            escape_url(e.text, out_);
            if (!e.title.empty()) {
                out_.append("\" title=\""sv);
                escape_attribute(e.title, out_);
            }
            out_.append("\">"sv);
            break;
        case Element::Image:
            out_.append("<img src=\""sv);
            escape_url(e.text, out_);
            out_.append("\" alt=\""sv);
            image_title_.assign(e.title);
            image_depth_ = 1;
            break;
    }
}

void HtmlWriter::end(const Event& e) {
    switch (e.element) {
        case Element::Paragraph:
            out_.append("</p>\n"sv);
            break;
        case Element::Heading:
            write_anchor(e);
            out_.append("</h"sv);
            out_.push_back(static_cast<char>('0' + e.level));
            out_.append(">\n"sv);
            break;
        case Element::BlockQuote:
            out_.append("</blockquote>\n"sv);
            break;
        case Element::CodeBlock:
            out_.append("</code></pre>\n"sv);
            break;
        case Element::List:
            out_.append(e.ordered ? "</ol>\n"sv : "</ul>\n"sv);
            break;
        case Element::Item:
            out_.append("</li>\n"sv);
            break;
        case Element::Table:
            out_.append("</tbody></table>\n"sv);
            break;
        case Element::TableHead:
            out_.append("</tr></thead><tbody>\n"sv);
            break;
        case Element::TableRow:
            out_.append("</tr>\n"sv);
            break;
        case Element::TableCell:
            out_.append(table_head_ ? "</th>"sv : "</td>"sv);
            ++cell_;
            break;
        case Element::DefinitionList:
            out_.append("</dl>\n"sv);
            break;
        case Element::DefinitionTerm:
            out_.append("</dt>\n"sv);
            break;
        case Element::Definition:
            out_.append("</dd>\n"sv);
            break;
        case Element::FootnoteDefinition:
            out_.append("</div>\n"sv);
            break;
        case Element::MetadataBlock:
            break;
        case Element::Emphasis:
            out_.append("</em>"sv);
            break;
        case Element::Strong:
            out_.append("</strong>"sv);
            break;
        case Element::Strikethrough:
            out_.append("</del>"sv);
            break;
        case Element::Superscript:
            out_.append("</sup>"sv);
            break;
        case Element::Subscript:
            out_.append("</sub>"sv);
            break;
        case Element::Link:
            out_.append("</a>"sv);
            break;
        case Element::Image:
            break;
    }
}

}  // namespace render
