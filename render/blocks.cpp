// The block pass and the event driver. Phases:
//  1. line by line, in three steps: the line continues the open containers (block quotes, list
//     items, footnote and definition bodies), may open new blocks, and adds its rest to the
//     deepest open block, or lazily to an open paragraph. Blocks live in one flat vector linked by
//     indices; leaf lines are views into the source collected in one vector. Reference definitions
//     are taken off the start of each paragraph as it closes.
//  2. one walk over the finished tree, with parent links instead of recursion, emits the block
//     events and runs the inline pass on each leaf.

#include "render/byte_scan.h"
#include "render/events.h"
#include "render/inlines.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace render {
namespace {

using detail::ascii_lower;
using detail::InlineParser;
using detail::is_ascii_alnum;
using detail::is_ascii_alpha;
using detail::is_ascii_digit;
using detail::is_space_or_tab;
using detail::ReferenceMap;
using detail::trim_spaces;

// Tabs advance to the next multiple of this many columns when they take part in block structure.
constexpr int tab_stop = 4;
// Marks nonspace_from_ as unset. process_line stores it at the start of each line; offset_ never
// exceeds the line's length, so it can't equal this value and the first look on a line really
// scans.
constexpr std::size_t no_offset = static_cast<std::size_t>(-1);
// An ordered list marker has at most nine digits, so its number always fits 32 bits.
constexpr std::size_t max_ordered_digits = 9;

// Document, BlockQuote, List, Item, FootnoteDefinition, DefinitionList and Definition hold other
// blocks; the rest are leaves that hold lines. A type isn't fixed at creation: a Paragraph may
// become a Heading, a Table or a DefinitionTerm in place once a later line shows what it was.
enum class BlockType : std::uint8_t {
    Document,
    BlockQuote,
    List,
    Item,
    Paragraph,
    Heading,
    ThematicBreak,
    CodeBlock,
    HtmlBlock,
    Table,
    FootnoteDefinition,
    DefinitionList,
    DefinitionTerm,
    Definition,
};

// One leaf line, a view of the source, and the spaces left over from a tab that was partly
// consumed (0 to 3). The spaces sit in the two low bits of the length, so a line takes two
// words: a large document holds one line for every line it has.
class Line {
  public:
    // A text of 10 bytes with pad 3 is stored as 10 * 4 + 3 = 43; 43 >> 2 gives back 10 and 43 & 3
    // gives back 3. A pad of 4 or more would spill into the length, hence the assert.
    Line(std::string_view text, unsigned pad) : data_(text.data()), bits_(text.size() << 2 | pad) {
        assert(pad < 4);
    }
    std::string_view text() const { return {data_, bits_ >> 2}; }
    unsigned pad() const { return static_cast<unsigned>(bits_ & 3); }

  private:
    // Not owned. The bytes belong to the text being parsed, which has to stay alive and in place
    // until the last event has gone out.
    const char* data_;
    std::size_t bits_;
};

// One node of the tree. Links are indices into blocks_ with -1 for none, so they survive the
// vector growing, which a pointer would not. Index 0 is the Document. The meaning of several
// fields depends on the type, and a block that is retyped keeps its links and its lines.
struct Block {
    BlockType type = BlockType::Document;
    bool open = true;
    // Written by add_line_text: set on the blocks a blank line ends and cleared on the ancestors
    // of whichever block takes a line. compute_tight reads it to tell loose lists from tight ones.
    bool last_line_blank = false;
    bool child_ends_blank = false;  // set when a list or item closes
    bool fenced = false;
    // Computed for List and DefinitionList when they close. A paragraph inside an item finds it
    // two levels up, through in_tight_list.
    bool tight = true;
    bool ordered = false;
    // An ATX heading stores '#' here, while a setext heading keeps 0; emit_heading uses the
    // difference to decide whether closing #s may still have to come off.
    char marker = 0;                  // list bullet or ordered delimiter; fence character
    std::uint8_t level = 0;           // heading level; HTML block kind 1 to 7
    std::uint8_t fence_indent = 0;    // 0 to 3
    // The maximum comes from a list item: 3 columns of indent, a marker of 9 digits and a
    // delimiter (10), and 4 spaces make 17.
    std::uint8_t content_indent = 0;  // columns a continuation line needs; at most 17
    AlertKind alert = AlertKind::None;
    // The length of the opening run. A closing fence needs at least as many of the same character,
    // so a fence of four can hold a line of three.
    std::uint32_t fence_length = 0;
    std::uint32_t start = 1;  // ordered list start
    // Compared with line_number_ in add_line_text, so that an item whose own marker line is
    // otherwise empty isn't taken to contain a blank line.
    std::uint32_t start_line = 0;
    // Only the Document keeps -1. Closing it therefore sets tip_ to -1, which is what ends the
    // closing loop in run.
    std::int32_t parent = -1;
    std::int32_t first_child = -1;
    std::int32_t last_child = -1;
    std::int32_t next = -1;
    std::int32_t prev = -1;
    // A half-open range in lines_. Lines leave a leaf by narrowing the range, never by erasing:
    // definitions and alert markers move the start forward, trailing blank lines of indented code
    // move the end back.
    std::uint32_t line_begin = 0;
    std::uint32_t line_end = 0;
    // A table's slice of aligns_, one entry per column; the count also fixes how many cells each
    // row is given on output.
    std::uint32_t align_begin = 0;
    std::uint32_t align_count = 0;
    // Fenced code info string, footnote label: 1 + its index in the parser's infos_, 0 for
    // none; few blocks have one, and every block is smaller for it.
    std::uint32_t info = 0;
};

// Only s is folded to lower case, so the prefix has to be lower case already or its capitals would
// never match.
bool iequals_prefix(std::string_view s, std::string_view lower_prefix) {
    if (s.size() < lower_prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < lower_prefix.size(); ++i) {
        if (ascii_lower(s[i]) != lower_prefix[i]) {
            return false;
        }
    }
    return true;
}

// A key of a heading-attributes block: an HTML attribute name in its plain ASCII form, so
// braces written as prose ("# Sets {a, b}") stay part of the heading.
bool is_attribute_key(std::string_view key) {
    // The empty key arises from a token such as "=x", which has nothing before the equals sign. A
    // first digit is refused as well: "2x" is no key, "x2" is.
    if (key.empty() || !(is_ascii_alpha(key[0]) || key[0] == '_' || key[0] == ':')) {
        return false;
    }
    return std::all_of(key.begin(), key.end(), [](char c) {
        return is_ascii_alnum(c) || c == '-' || c == '_' || c == ':' || c == '.';
    });
}

// Empty text counts as blank. The callers depend on it: a closing fence, a setext underline and a
// bare list marker may all end right at the end of the line.
bool is_blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return is_space_or_tab(c); });
}

// Compared with a name already folded to lower case, so entries have to be lower case. The array's
// size is written out, so a new name needs the count raised too.
constexpr std::array<std::string_view, 62> block_tag_names = {
    "address",  "article",  "aside",    "base",       "basefont", "blockquote", "body",   "caption",
    "center",   "col",      "colgroup", "dd",         "details",  "dialog",     "dir",    "div",
    "dl",       "dt",       "fieldset", "figcaption", "figure",   "footer",     "form",   "frame",
    "frameset", "h1",       "h2",       "h3",         "h4",       "h5",         "h6",     "head",
    "header",   "hr",       "html",     "iframe",     "legend",   "li",         "link",   "main",
    "menu",     "menuitem", "nav",      "noframes",   "ol",       "optgroup",   "option", "p",
    "param",    "search",   "section",  "summary",    "table",    "tbody",      "td",     "tfoot",
    "th",       "thead",    "title",    "tr",         "track",    "ul"};

// The tags whose content may hold blank lines: their HTML block runs to the closing tag.
constexpr std::array<std::string_view, 4> raw_text_tag_names = {"pre", "script", "style",
                                                                "textarea"};

// Which HTML block kind (1 to 7) the text starting with '<' opens, or 0.
int html_block_start(std::string_view s, bool can_interrupt_paragraph) {
    // The caller guarantees that s starts with '<'; a lone '<' has nothing after it to choose a
    // kind by. The kinds are tried in rising order and the first match wins.
    if (s.size() < 2) {
        return 0;
    }
    std::string_view rest = s.substr(1);
    for (std::string_view name : raw_text_tag_names) {
        if (iequals_prefix(rest, name)) {
            std::size_t e = name.size();
            // The byte after the name must end it, otherwise "<prefix>" would open a block as
            // "pre" does. Closing tags don't match here, because rest still carries their slash.
            if (rest.size() == e || rest[e] == ' ' || rest[e] == '\t' || rest[e] == '>') {
                return 1;
            }
        }
    }
    if (rest.starts_with("!--")) {
        return 2;
    }
    if (rest.starts_with("?")) {
        return 3;
    }
    // The letter after '!' is what separates this kind from "<![CDATA[", which is tested next, and
    // from "<!--", which was taken above.
    if (rest.size() >= 2 && rest[0] == '!' && is_ascii_alpha(rest[1])) {
        return 4;
    }
    if (rest.starts_with("![CDATA[")) {
        return 5;
    }
    // With the slash removed, "</div>" opens a kind 6 block just as "<div>" does.
    std::string_view tag = rest.starts_with("/") ? rest.substr(1) : rest;
    std::size_t name_end = 0;
    while (name_end < tag.size() && is_ascii_alnum(tag[name_end])) {
        ++name_end;
    }
    // The scan took every letter and digit, so the name is compared whole: "h1" keeps its digit,
    // and "divx" isn't mistaken for "div".
    if (name_end > 0) {
        std::string lower;
        for (std::size_t i = 0; i < name_end; ++i) {
            lower.push_back(ascii_lower(tag[i]));
        }
        if (std::find(block_tag_names.begin(), block_tag_names.end(), lower) !=
            block_tag_names.end()) {
            std::string_view after = tag.substr(name_end);
            if (after.empty() || after[0] == ' ' || after[0] == '\t' || after[0] == '>' ||
                after.starts_with("/>")) {
                return 6;
            }
        }
    }
    // The flag is what permits kind 7. open_new_blocks passes false when the line could belong to
    // an open paragraph or table, so a line holding just an inline tag such as "<b>" stays part of
    // that text.
    if (!can_interrupt_paragraph) {
        return 0;
    }
    // Kind 7: one complete open or closing tag, then only white space.
    std::size_t len = detail::scan_complete_tag(s);
    if (len == 0) {
        return 0;
    }
    for (std::string_view name : raw_text_tag_names) {
        if (iequals_prefix(tag, name) &&
            (tag.size() == name.size() ||
             !(is_ascii_alnum(tag[name.size()]) || tag[name.size()] == '-'))) {
            // Keeps the raw text tags out of kind 7. A line with just "</pre>" gets here, since
            // kind 1 matches opening tags only, and opens nothing. A longer name such as "pre-x"
            // isn't held back by this test.
            return 0;
        }
    }
    return is_blank(s.substr(len)) ? 7 : 0;
}

// Tells whether a line holds the end of a block of kind 1 to 5. The line that opened the block is
// tested too, so "<!-- a -->" opens and closes on one line. Kinds 6 and 7 get false: a blank line
// ends them, in match_continuation.
bool html_block_ends(int kind, std::string_view line) {
    auto contains_ci = [&](std::string_view needle) {
        if (line.size() < needle.size()) {
            return false;
        }
        for (std::size_t i = 0; i + needle.size() <= line.size(); ++i) {
            if (line[i] == '<' && iequals_prefix(line.substr(i), needle)) {
                return true;
            }
        }
        return false;
    };
    switch (kind) {
        case 1:
            // Any of the four closing tags ends the block, not just the one that pairs with its
            // opening tag.
            return contains_ci("</pre>") || contains_ci("</script>") || contains_ci("</style>") ||
                   contains_ci("</textarea>");
        case 2:
            return line.find("-->") != std::string_view::npos;
        case 3:
            return line.find("?>") != std::string_view::npos;
        case 4:
            return line.find('>') != std::string_view::npos;
        case 5:
            return line.find("]]>") != std::string_view::npos;
        default:
            return false;
    }
}

// Cells of a table row, split at unescaped pipes, outer pipes dropped, each trimmed.
void split_row(std::string_view row, std::vector<std::string_view>& cells) {
    // The cells are views into row, so they are good only as long as the row's text. The vector is
    // scratch space that the callers hand in again and again, so the cells of the previous row
    // have to go first.
    cells.clear();
    row = trim_spaces(row);
    if (row.starts_with("|")) {
        row.remove_prefix(1);
    }
    std::size_t start = 0;
    std::size_t i = 0;
    bool trailing_pipe = false;
    while (i < row.size()) {
        char c = row[i];
        // Steps over the escaped byte so that its pipe doesn't split. The backslash stays in the
        // cell: "a \| b | c" gives "a \| b" and "c", and emit_table drops the backslash later.
        if (c == '\\' && i + 1 < row.size()) {
            i += 2;
            continue;
        }
        if (c == '|') {
            cells.push_back(trim_spaces(row.substr(start, i - start)));
            start = i + 1;
            // A pipe that ends the row closes the last cell and doesn't begin another: "| a | b |"
            // has two cells, not three. An empty cell before the final pipe does count, so "a||"
            // gives "a" and an empty cell.
            trailing_pipe = start == row.size();
        }
        ++i;
    }
    // When the row is empty or a single pipe, the test for no cells still yields one empty cell,
    // so the result is never an empty vector.
    if (!trailing_pipe && (start < row.size() || cells.empty())) {
        cells.push_back(trim_spaces(row.substr(start)));
    }
}

// A delimiter row: cells of -, optionally with colons at either end, and at least one pipe.
bool parse_delimiter_row(std::string_view line, std::vector<Alignment>& aligns,
                         std::vector<std::string_view>& cells) {
    aligns.clear();
    line = trim_spaces(line);
    // Without a pipe, "---" below a paragraph would read as a table of one column. start_table is
    // tried before setext_underline, so this test is what leaves such lines to the headings.
    if (line.find('|') == std::string_view::npos) {
        return false;
    }
    split_row(line, cells);
    for (std::string_view cell : cells) {
        if (cell.empty()) {
            return false;
        }
        bool left = cell.front() == ':';
        bool right = cell.back() == ':';
        // A cell of one ':' is both its front and its back. Taking the left colon leaves nothing,
        // so the right one isn't removed again and the cell fails below as having no dash. ":-:"
        // leaves "-" and is centred.
        std::string_view dashes = cell.substr(left ? 1 : 0);
        if (right && !dashes.empty()) {
            dashes.remove_suffix(1);
        }
        if (dashes.empty() || dashes.find_first_not_of('-') != std::string_view::npos) {
            return false;
        }
        aligns.push_back(left && right ? Alignment::Center
                         : left        ? Alignment::Left
                         : right       ? Alignment::Right
                                       : Alignment::None);
    }
    return !aligns.empty();
}

// Holds the state of one document and is used for one call of run. Lines, labels and info strings
// are views, so the source must outlive the parser. The whole tree is closed before the first leaf
// is emitted, so refs_ then also holds the definitions that stand below their uses.
class Parser {
  public:
    // inlines_ is built from refs_, which is declared before it and so already exists; swapping
    // the two members would break that.
    Parser(const Options& options, EventSink& sink)
        : options_(options), sink_(sink), inlines_(options, refs_) {}

    void run(std::string_view source) {
        // References may expand to about the document's own size (never less than this), so
        // the output stays proportional to the input however often they are used.
        constexpr std::size_t least_reference_budget = 100 * 1024;
        // A document of 10 KB gets 102400 and one of 1 MB gets its own size. The size is taken
        // before the metadata is cut off.
        inlines_.set_reference_budget(std::max(source.size(), least_reference_budget));
        // Sends the metadata events itself, so they reach the sink ahead of those of any block.
        source = strip_metadata(source);
        // Must be the same buffer the lines are cut from: emit_code turns a line's address into an
        // offset by subtracting the start of source_.
        source_ = source;
        // One line adds at most one leaf line and, outside nesting on one line, about one block:
        // sizing both by the line count avoids regrowing them (pages never touched cost nothing).
        const std::size_t line_count = 1 + detail::count_byte(source, '\n');
        // An estimate, not a limit. Line ends that are a lone CR aren't counted, and one line can
        // open many blocks; the vectors then grow, so a Block reference must not be held across
        // add_block.
        blocks_.reserve(line_count + 16);
        lines_.reserve(line_count);
        // The Document sits at index 0. The walks rely on it: continue_open_blocks starts there,
        // and emit_all takes index 0 to mean that it has climbed out of the tree.
        blocks_.push_back(Block{});
        tip_ = 0;
        std::size_t pos = 0;
        std::size_t n = source.size();
        const bool has_cr = std::memchr(source.data(), '\r', n) != nullptr;
        // A final line end doesn't produce an empty line after it, since pos then equals n. An
        // empty source runs no line at all.
        while (pos < n) {
            const char* nl =
                static_cast<const char*>(std::memchr(source.data() + pos, '\n', n - pos));
            std::size_t end = nl ? static_cast<std::size_t>(nl - source.data()) : n;
            // A lone CR also ends a line; most documents have none, and then nothing is searched.
            if (const void* cr =
                    has_cr ? std::memchr(source.data() + pos, '\r', end - pos) : nullptr) {
                end = static_cast<std::size_t>(static_cast<const char*>(cr) - source.data());
            }
            process_line(source.substr(pos, end - pos));
            // In "a\r\nb" the CR at 1 ends the line, and pos has to move to 3. Moving by one would
            // make the LF a blank line of its own and split every paragraph.
            if (end < n && source[end] == '\r' && end + 1 < n && source[end + 1] == '\n') {
                pos = end + 2;
            } else {
                pos = end + 1;
            }
        }
        // finalize moves tip_ to the parent, so blocks close from the deepest outwards. A list
        // needs that order, because it reads what its children stored when they closed.
        while (tip_ >= 0) {
            finalize(tip_);
        }
        emit_all();
    }

  private:
    const Options& options_;
    EventSink& sink_;
    ReferenceMap refs_;
    InlineParser inlines_;
    std::vector<Block> blocks_;
    std::vector<Line> lines_;
    std::vector<std::string_view> infos_;
    std::vector<Alignment> aligns_;
    // The deepest open block, and the one block that may receive lines. -1 once the Document is
    // closed.
    std::int32_t tip_ = 0;
    std::string_view source_;
    // Current line state.
    std::string_view line_;
    std::uint32_t line_number_ = 0;
    // offset_ counts bytes and column_ counts columns with tabs expanded, so the two part ways
    // after the first tab. Indents are measured in columns, text is cut by bytes.
    std::size_t offset_ = 0;
    int column_ = 0;
    // True while offset_ still points at a tab of which some columns are already used up. What is
    // left of it is the distance from column_ to the next tab stop.
    bool partial_tab_ = false;
    std::size_t next_nonspace_ = 0;
    int next_nonspace_column_ = 0;
    std::size_t nonspace_from_ = no_offset;  // where the last look for it started, this line
    int nonspace_from_column_ = 0;
    int indent_ = 0;
    bool blank_ = false;
    bool unmatched_closed_ = false;
    // Where the last failed scan for a thematic break met a byte that ruled it out, and for which
    // marker. Reset for each line, since it is an offset in the line.
    std::size_t break_fail_at_ = 0;
    char break_fail_char_ = 0;
    // Scratch space reused for every leaf.
    std::string leaf_;
    // Shared by the delimiter row, the header row and the rows on output, so its contents don't
    // outlast the next call of split_row.
    std::vector<std::string_view> cells_;
    std::vector<Alignment> aligns_scratch_;  // a delimiter row's, before it is known to fit
    std::vector<std::string_view> classes_;
    std::vector<HeadingAttribute> attributes_;
    // A member rather than a local because the heading's events carry a pointer to it, from its
    // Start to its End.
    HeadingAttributes heading_attributes_;

    // The reference dies when blocks_ grows. After add_block, call this again instead of using one
    // taken before.
    Block& at(std::int32_t i) { return blocks_[static_cast<std::size_t>(i)]; }

    std::string_view info_of(const Block& b) const {
        return b.info == 0 ? std::string_view() : infos_[b.info - 1];
    }
    // Pushing first makes the new size equal to the index plus one: the first info string gets 1,
    // which leaves 0 free to mean none.
    void set_info(Block& b, std::string_view info) {
        infos_.push_back(info);
        b.info = static_cast<std::uint32_t>(infos_.size());
    }

    std::string_view strip_metadata(std::string_view source) {
        // The UTF-8 byte order mark goes even when metadata blocks are off. Left in place, it
        // would hide a marker such as '#' at the start of the first line.
        if (source.starts_with("\xEF\xBB\xBF")) {
            source.remove_prefix(3);
        }
        if (!options_.metadata_blocks) {
            return source;
        }
        // Returns the line at p without its line end and outer spaces, and sets next to where the
        // following line starts, or to the end of the source. Only '\n' ends a line here, with a
        // CR before it dropped.
        auto line_at = [&](std::size_t p, std::size_t& next) {
            std::size_t e = source.find('\n', p);
            next = e == std::string_view::npos ? source.size() : e + 1;
            std::string_view l =
                source.substr(p, (e == std::string_view::npos ? source.size() : e) - p);
            if (l.ends_with("\r")) {
                l.remove_suffix(1);
            }
            return trim_spaces(l);
        };
        std::size_t next;
        std::string_view first = line_at(0, next);
        // Metadata is looked for on the very first line only; further down the same marks are read
        // as ordinary blocks.
        if (first != "---" && first != "+++") {
            return source;
        }
        std::size_t content_start = next;
        std::size_t p = next;
        while (p < source.size()) {
            std::size_t after;
            std::string_view l = line_at(p, after);
            // A block opened by "---" may also close with "...", one opened by "+++" only with
            // "+++". The text between goes out raw with its line ends: for "---\ntitle: x\n---" it
            // is bytes 4 to 13, "title: x\n".
            if (l == first || (first == "---" && l == "...")) {
                Event e;
                e.kind = EventKind::Start;
                e.element = Element::MetadataBlock;
                sink_.on_event(e);
                Event text;
                text.kind = EventKind::MetadataText;
                text.text = source.substr(content_start, p - content_start);
                sink_.on_event(text);
                e.kind = EventKind::End;
                sink_.on_event(e);
                return source.substr(after);
            }
            p = after;
        }
        // Nothing closed the block, and no event has been sent yet, so the whole text is parsed as
        // a normal document, first line included.
        return source;
    }

    // ---- line state ----

    void find_next_nonspace() {
        // Each phase of a line asks again; from where the last look started it finds the same.
        if (offset_ == nonspace_from_ && column_ == nonspace_from_column_) {
            // Both values have to agree, because taking part of a tab moves column_ and leaves
            // offset_ where it is. The results stay good since line_ doesn't change within a line.
            return;
        }
        nonspace_from_ = offset_;
        nonspace_from_column_ = column_;
        std::size_t i = offset_;
        int cols = column_;
        while (i < line_.size()) {
            char c = line_[i];
            if (c == ' ') {
                ++i;
                ++cols;
            } else if (c == '\t') {
                // From column 1 a tab moves on 3 columns to 4; from column 4 it moves a full 4 to
                // 8.
                cols += tab_stop - (cols % tab_stop);
                ++i;
            } else {
                break;
            }
        }
        blank_ = i >= line_.size();
        next_nonspace_ = i;
        next_nonspace_column_ = cols;
        // Relative to the current position, not to the line's start. After a container has taken
        // its prefix, this is the indent within that container.
        indent_ = cols - column_;
    }

    // With columns set, count is in columns and a tab can be taken in part; otherwise it is in
    // bytes, which suits markers. From column 2, taking one column of a tab moves to column 3 and
    // keeps the offset on the tab; one more reaches column 4 and passes the tab. It stops quietly
    // at the end of the line.
    void advance_offset(int count, bool columns) {
        while (count > 0 && offset_ < line_.size()) {
            char c = line_[offset_];
            if (c == '\t' && columns) {
                int to_tab = tab_stop - (column_ % tab_stop);
                if (to_tab > count) {
                    partial_tab_ = true;
                    column_ += count;
                    count = 0;
                } else {
                    partial_tab_ = false;
                    column_ += to_tab;
                    ++offset_;
                    count -= to_tab;
                }
            } else {
                partial_tab_ = false;
                ++offset_;
                ++column_;
                --count;
            }
        }
    }

    // Uses the result of the last find_next_nonspace, so that must have been called since the
    // position last moved. Otherwise this could jump back to an earlier place.
    void advance_to_nonspace() {
        offset_ = next_nonspace_;
        column_ = next_nonspace_column_;
        partial_tab_ = false;
    }

    // '\0' stands for the end of the line. It can't be confused with a byte of the text, because
    // parse replaces NULs before any line is read.
    char peek() const { return next_nonspace_ < line_.size() ? line_[next_nonspace_] : '\0'; }

    // ---- tree ----

    std::int32_t add_block(std::int32_t parent, BlockType type) {
        // Close whatever cannot hold the new block.
        while (!can_contain(at(parent).type, type)) {
            // The parent's index is read before finalize and becomes the next candidate. A
            // paragraph that a new block interrupts is closed here, and so is a list that meets
            // something other than an item.
            std::int32_t up = at(parent).parent;
            finalize(parent);
            parent = up;
        }
        auto index = static_cast<std::int32_t>(blocks_.size());
        Block b;
        b.type = type;
        b.parent = parent;
        b.start_line = line_number_;
        // The range starts out empty at the end of lines_, where the next line will go. add_line
        // checks that this still holds.
        b.line_begin = b.line_end = static_cast<std::uint32_t>(lines_.size());
        // The links through p are all made before the push below, which may move the blocks and
        // leave p dangling.
        Block& p = at(parent);
        b.prev = p.last_child;
        if (p.last_child >= 0) {
            at(p.last_child).next = index;
        } else {
            p.first_child = index;
        }
        p.last_child = index;
        blocks_.push_back(b);
        tip_ = index;
        return index;
    }

    // Leaves hold nothing, and items, terms and definitions fit only in their own kind of list.
    // add_block climbs until this says yes, so a caller has to open the List or DefinitionList
    // before adding an Item or Definition: the Document refuses those, and there is nothing above
    // it.
    static bool can_contain(BlockType parent, BlockType child) {
        switch (parent) {
            case BlockType::Document:
            case BlockType::BlockQuote:
            case BlockType::Item:
            case BlockType::FootnoteDefinition:
            case BlockType::Definition:
                return child != BlockType::Item && child != BlockType::Definition &&
                       child != BlockType::DefinitionTerm;
            case BlockType::List:
                return child == BlockType::Item;
            case BlockType::DefinitionList:
                return child == BlockType::Definition || child == BlockType::DefinitionTerm;
            default:
                return false;
        }
    }

    void add_line(std::int32_t b) {
        unsigned pad = 0;
        std::size_t from = offset_;
        if (partial_tab_) {
            // Inside a tab at column 3, 4 - 3 % 4 = 1 column is left, at column 1 it is 3. A tab
            // taken in part never leaves the column on a tab stop, so the pad is 1 to 3. The tab
            // itself is skipped, as the pad stands in for it.
            pad = static_cast<unsigned>(tab_stop - (column_ % tab_stop));
            ++from;
        }
        // Lines of one leaf are contiguous: only the tip ever receives lines.
        assert(b == tip_ && at(b).line_end == lines_.size());
        lines_.emplace_back(line_.substr(std::min(from, line_.size())), pad);
        at(b).line_end = static_cast<std::uint32_t>(lines_.size());
    }

    // Closes the blocks this line did not continue; only the first call of a line does work,
    // so blocks opened by the line itself stay open.
    void close_unmatched(std::int32_t last_matched) {
        // The start functions call this as soon as they know their block is valid, and
        // add_line_text calls it again at the end. Without the flag that second call would close
        // the blocks just opened.
        if (unmatched_closed_) {
            return;
        }
        unmatched_closed_ = true;
        while (tip_ != last_matched && tip_ > 0) {
            finalize(tip_);
        }
    }

    // Closes block i and makes its parent the tip, so i should be the deepest open block. What a
    // type needs once its content is complete happens here; setext_underline and start_definition,
    // which retype a paragraph, close it by hand instead.
    void finalize(std::int32_t i) {
        Block& b = at(i);
        b.open = false;
        tip_ = b.parent;
        if (is_list_like(b.type)) {
            // The last child closed earlier, so its own stored value is ready and one look is
            // enough, however deep the nesting.
            b.child_ends_blank = b.last_child >= 0 && ends_with_blank_line(b.last_child);
        }
        switch (b.type) {
            case BlockType::Paragraph:
                take_reference_definitions(i);
                break;
            case BlockType::CodeBlock:
                // Blank lines between two parts of indented code belong to it, but that shows only
                // when more code follows; those still at the end are cut here. A fenced block
                // keeps its blank lines, since its end is marked.
                if (!b.fenced) {
                    while (b.line_end > b.line_begin && lines_[b.line_end - 1].pad() == 0 &&
                           is_blank(lines_[b.line_end - 1].text())) {
                        --b.line_end;
                    }
                }
                break;
            case BlockType::List:
            case BlockType::DefinitionList:
                b.tight = compute_tight(i);
                break;
            case BlockType::BlockQuote:
                if (options_.alerts) {
                    detect_alert(i);
                }
                break;
            default:
                break;
        }
    }

    static bool is_list_like(BlockType t) {
        return t == BlockType::List || t == BlockType::Item || t == BlockType::DefinitionList ||
               t == BlockType::Definition;
    }

    // Whether a block ends with a blank line, looking into lists and items through the value
    // cached when they closed, so deep nesting costs one step per block.
    bool ends_with_blank_line(std::int32_t i) {
        const Block& b = at(i);
        return b.last_line_blank || (is_list_like(b.type) && b.child_ends_blank);
    }

    // A list is loose when a blank line separates two items or two blocks within one item. "- a",
    // blank, "- b" is loose. In "- a", "- b", blank, "text" the blank line follows the last item,
    // so the list stays tight.
    bool compute_tight(std::int32_t list) {
        for (std::int32_t item = at(list).first_child; item >= 0; item = at(item).next) {
            if (at(item).last_line_blank && at(item).next >= 0) {
                return false;
            }
            for (std::int32_t c = at(item).first_child; c >= 0; c = at(c).next) {
                if (ends_with_blank_line(c) && (at(item).next >= 0 || at(c).next >= 0)) {
                    return false;
                }
            }
        }
        return true;
    }

    void detect_alert(std::int32_t quote) {
        std::int32_t p = at(quote).first_child;
        // The paragraph can have lost all its lines to reference definitions, and then there is no
        // first line to read.
        if (p < 0 || at(p).type != BlockType::Paragraph || at(p).line_begin == at(p).line_end) {
            return;
        }
        std::string_view first = trim_spaces(lines_[at(p).line_begin].text());
        static constexpr std::array<std::pair<std::string_view, AlertKind>, 5> kinds = {{
            {"[!note]", AlertKind::Note},
            {"[!tip]", AlertKind::Tip},
            {"[!important]", AlertKind::Important},
            {"[!warning]", AlertKind::Warning},
            {"[!caution]", AlertKind::Caution},
        }};
        for (const auto& [marker, kind] : kinds) {
            // Equal sizes mean the marker stands alone on its line: "[!NOTE]" makes an alert,
            // "[!NOTE] text" stays an ordinary quote.
            if (first.size() == marker.size() && iequals_prefix(first, marker)) {
                at(quote).alert = kind;
                // Takes the marker line out of the paragraph. If it was the only line, the
                // paragraph is left empty and emit_leaf sends nothing for it.
                ++at(p).line_begin;
                return;
            }
        }
    }

    // Joins a leaf's lines into leaf_, leading white space of each line removed.
    std::string_view join_lines(const Block& b) {
        if (b.line_begin == b.line_end) {
            return {};
        }
        // Lines that follow each other in the source with nothing to strip between them are
        // one view of the source: no copy.
        std::string_view first = lines_[b.line_begin].text();
        // Spaces left from a tab aren't in the source as such, so a line that has them can't be
        // part of one view.
        bool contiguous = lines_[b.line_begin].pad() == 0;
        const char* end = first.data() + first.size();
        for (std::uint32_t k = b.line_begin + 1; contiguous && k < b.line_end; ++k) {
            const Line& l = lines_[k];
            // The addresses are compared before *end is read, so that byte is known to lie between
            // two lines of the source. Lines of a quote fail, because "> " stands between them,
            // and so do CRLF files, where the next line starts two bytes on.
            contiguous = l.pad() == 0 && l.text().data() == end + 1 && *end == '\n' &&
                         (l.text().empty() || !is_space_or_tab(l.text()[0]));
            end = l.text().data() + l.text().size();
        }
        if (contiguous) {
            return trim_spaces(
                std::string_view(first.data(), static_cast<std::size_t>(end - first.data())));
        }
        // The copy is overwritten by the next leaf that needs one, so the returned view has to be
        // used before then.
        leaf_.clear();
        for (std::uint32_t k = b.line_begin; k < b.line_end; ++k) {
            std::string_view t = lines_[k].text();
            std::size_t s = 0;
            // The pad isn't added, as it would be leading white space too. White space at the end
            // of inner lines stays; just the end of the whole text is trimmed.
            while (s < t.size() && is_space_or_tab(t[s])) {
                ++s;
            }
            if (k > b.line_begin) {
                leaf_.push_back('\n');
            }
            leaf_.append(t.substr(s));
        }
        while (!leaf_.empty() && is_space_or_tab(leaf_.back())) {
            leaf_.pop_back();
        }
        return leaf_;
    }

    // Strips definitions from the front of a paragraph and narrows its line range to match. It may
    // run twice on one paragraph, from setext_underline and again when it closes; the second run
    // starts after what the first removed.
    void take_reference_definitions(std::int32_t i) {
        Block& b = at(i);
        if (b.line_begin == b.line_end) {
            return;
        }
        // Most paragraphs don't start with '[', and this spares them the joining of their lines.
        if (trim_spaces(lines_[b.line_begin].text()).substr(0, 1) != "[") {
            return;
        }
        std::string_view text = join_lines(b);
        std::size_t consumed = 0;
        while (consumed < text.size()) {
            std::size_t len = detail::parse_reference_definition(text.substr(consumed), refs_);
            if (len == 0) {
                break;
            }
            if (consumed == 0) {
                // A paragraph that opens with a definition is often all definitions: room for
                // one per line spares regrowing the table many times over.
                refs_.reserve(refs_.size() + (b.line_end - b.line_begin));
            }
            consumed += len;
        }
        if (consumed == 0) {
            return;
        }
        auto lines_used = static_cast<std::uint32_t>(
            std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(consumed), '\n'));
        // join_lines puts a newline between lines but none after the last. When all the text is
        // used, the count is therefore one short and would leave the last definition behind as
        // text. Otherwise the count fits: two newlines consumed move the start on by two lines.
        if (consumed >= text.size()) {
            b.line_begin = b.line_end;
        } else {
            b.line_begin += lines_used;
        }
    }

    // ---- one line ----

    enum class Match : std::uint8_t { Yes, No, LineDone };

    // Tests whether the current line goes on with open block i, and takes the block's prefix off
    // the line if so. find_next_nonspace must have run for the current position. On No the
    // position hasn't moved, so the line can be tried for new blocks from the same place.
    Match match_continuation(std::int32_t i) {
        Block& b = at(i);
        switch (b.type) {
            case BlockType::BlockQuote:
                if (indent_ <= 3 && peek() == '>') {
                    advance_to_nonspace();
                    advance_offset(1, false);
                    // One column of white space after '>' belongs to the marker. In ">\tx" the tab
                    // spans columns 1 to 4; one is taken, and the other two count as indent of
                    // what follows.
                    if (offset_ < line_.size() && is_space_or_tab(line_[offset_])) {
                        advance_offset(1, true);
                    }
                    return Match::Yes;
                }
                return Match::No;
            case BlockType::Item:
            case BlockType::Definition:
            case BlockType::FootnoteDefinition:
                if (blank_) {
                    // An item may start with one blank line at most; a footnote's body may
                    // start on a later line after blank ones.
                    if (b.first_child < 0 && b.type != BlockType::FootnoteDefinition) {
                        return Match::No;
                    }
                    // Only the body's own indent is taken: spaces past it belong to a fenced
                    // block's white-space line.
                    advance_offset(std::min(indent_, static_cast<int>(b.content_indent)), true);
                    return Match::Yes;
                }
                // indent_ counts from where the enclosing containers stopped, so the items of a
                // nested list need their own indent on top of the outer ones.
                if (indent_ >= b.content_indent) {
                    advance_offset(b.content_indent, true);
                    return Match::Yes;
                }
                return Match::No;
            case BlockType::List:
            case BlockType::DefinitionList:
                // A list has no prefix of its own, so whether it goes on is settled later. If the
                // line then holds neither an item nor anything for the current one, add_block
                // finds that the list can't contain the new block and closes it.
                return Match::Yes;
            case BlockType::CodeBlock:
                if (b.fenced) {
                    if (indent_ <= 3 && peek() == b.marker) {
                        std::size_t e = next_nonspace_;
                        while (e < line_.size() && line_[e] == b.marker) {
                            ++e;
                        }
                        // The run must be at least as long as the opening one, with only blanks
                        // after it. LineDone ends the work on the line, so the fence isn't stored
                        // as code.
                        if (e - next_nonspace_ >= b.fence_length && is_blank(line_.substr(e))) {
                            finalize(i);
                            return Match::LineDone;
                        }
                    }
                    // Content loses as much indent as the opening fence had, and no more: below a
                    // fence indented by 2, a line with 5 spaces keeps 3.
                    int skip = b.fence_indent;
                    while (skip > 0 && offset_ < line_.size() && is_space_or_tab(line_[offset_])) {
                        advance_offset(1, true);
                        --skip;
                    }
                    return Match::Yes;
                }
                if (indent_ >= 4) {
                    advance_offset(4, true);
                    return Match::Yes;
                }
                // A blank line with fewer than 4 columns still goes on with the block, as an empty
                // line of code. Should no code follow, finalize removes it.
                if (blank_) {
                    advance_to_nonspace();
                    return Match::Yes;
                }
                return Match::No;
            case BlockType::HtmlBlock:
                // Kinds 6 and 7 end at a blank line. The others run through blank lines until
                // html_block_ends finds their end.
                return (blank_ && b.level >= 6) ? Match::No : Match::Yes;
            case BlockType::Paragraph:
            case BlockType::Table:
                // Any line that isn't blank matches, with nothing taken off. The container is then
                // the paragraph itself, and open_new_blocks still gets to see whether the line
                // interrupts it.
                return blank_ ? Match::No : Match::Yes;
            default:
                return Match::No;
        }
    }

    // Where a line stands after each phase of its step.
    struct LineState {
        std::int32_t container = 0;     // the deepest block the line is in so far
        std::int32_t last_matched = 0;  // the deepest open block the line continued
        bool all_matched = true;        // every open block was continued
        bool maybe_lazy = false;        // an open paragraph or table could take the line lazily
        bool started = false;           // the line opened a block
    };

    // One line in three phases: continue the open blocks, open new ones, add the rest of the
    // line's text where it belongs.
    void process_line(std::string_view line) {
        line_ = line;
        ++line_number_;
        offset_ = 0;
        column_ = 0;
        nonspace_from_ = no_offset;
        partial_tab_ = false;
        unmatched_closed_ = false;
        break_fail_at_ = 0;

        LineState state;
        if (continue_open_blocks(state) && open_new_blocks(state)) {
            add_line_text(state);
        }
    }

    // Matches the line against each open block, deepest last. False when the line is done
    // (it closed a fence).
    bool continue_open_blocks(LineState& state) {
        std::int32_t container = 0;
        while (true) {
            std::int32_t child = at(container).last_child;
            // Just the last child of a block can be open, so following open last children visits
            // the whole chain of open blocks, from the Document down to the tip.
            if (child < 0 || !at(child).open) {
                break;
            }
            find_next_nonspace();
            Match m = match_continuation(child);
            if (m == Match::LineDone) {
                return false;
            }
            if (m == Match::No) {
                state.all_matched = false;
                break;
            }
            container = child;
        }
        state.container = state.last_matched = container;
        // An indented line cannot interrupt a paragraph, nor a table: it is one of its rows.
        state.maybe_lazy =
            at(tip_).type == BlockType::Paragraph || at(tip_).type == BlockType::Table;
        return true;
    }

    // Opens the blocks the line starts (quotes, headings, fences, lists, ...). False when the
    // line is done (a heading, a rule, a table's delimiter row, a setext underline).
    bool open_new_blocks(LineState& state) {
        std::int32_t& container = state.container;
        const std::int32_t last_matched = state.last_matched;
        while (at(container).type != BlockType::CodeBlock &&
               at(container).type != BlockType::HtmlBlock) {
            find_next_nonspace();
            if (indent_ >= 4) {
                // A block this line opened (a list marker) ends any paragraph before it.
                if ((!state.maybe_lazy || state.started) && !blank_) {
                    // Taking 4 columns here leaves any further indent in the code. The line's text
                    // isn't stored yet: the loop breaks and add_line_text adds it.
                    close_unmatched(last_matched);
                    advance_offset(4, true);
                    container = add_block(container, BlockType::CodeBlock);
                    state.started = true;
                }
                break;
            }
            if (blank_) {
                break;
            }
            char c = peek();
            std::string_view rest = line_.substr(next_nonspace_);
            // True if the line continued the paragraph itself. When an enclosing quote or item
            // wasn't continued, the container lies further out and just maybe_lazy tells of the
            // paragraph.
            const bool in_paragraph = at(container).type == BlockType::Paragraph;
            if (c == '>') {
                close_unmatched(last_matched);
                advance_to_nonspace();
                advance_offset(1, false);
                if (offset_ < line_.size() && is_space_or_tab(line_[offset_])) {
                    advance_offset(1, true);
                }
                container = add_block(container, BlockType::BlockQuote);
                state.started = true;
                // Goes round again from behind the marker, so that one line can open several
                // blocks, such as "> - # a".
                continue;
            }
            if (c == '#' && start_atx_heading(container, last_matched, rest)) {
                return false;
            }
            if ((c == '`' || c == '~') && start_fence(container, last_matched, rest)) {
                return false;
            }
            if (c == '<') {
                int kind = html_block_start(rest, !state.maybe_lazy && !in_paragraph);
                if (kind) {
                    close_unmatched(last_matched);
                    // The position isn't moved, so the block's first line keeps its indent and its
                    // tag. add_line_text stores it and checks at once whether it also ends the
                    // block.
                    container = add_block(container, BlockType::HtmlBlock);
                    at(container).level = static_cast<std::uint8_t>(kind);
                    state.started = true;
                    break;
                }
            }
            // Has to come before the list test: below "a | b", the row "- | -" would otherwise
            // open a list item.
            if (in_paragraph && options_.tables && state.all_matched &&
                (c == '|' || c == ':' || c == '-') && start_table(container, rest)) {
                return false;
            }
            // Tried before the thematic break, so "---" below a paragraph makes a heading of it
            // and isn't a rule.
            if (in_paragraph && (c == '=' || c == '-') && setext_underline(container, rest)) {
                return false;
            }
            // Tried before list items, so "- - -" is a rule and not three nested lists.
            if ((c == '*' || c == '-' || c == '_') && is_thematic_break(rest)) {
                close_unmatched(last_matched);
                std::int32_t b = add_block(container, BlockType::ThematicBreak);
                finalize(b);
                return false;
            }
            if (c == '[' && options_.footnotes && rest.starts_with("[^")) {
                if (start_footnote(container, last_matched, rest)) {
                    container = tip_;
                    state.started = true;
                    continue;
                }
            }
            if (c == ':' && options_.definition_lists &&
                start_definition(container, last_matched, in_paragraph, rest)) {
                container = tip_;
                state.started = true;
                continue;
            }
            // Comes last because its markers overlap with those above. -1 means that nothing was
            // changed, and the line is then plain text.
            if (std::int32_t item = start_list_item(container, last_matched, in_paragraph, rest);
                item >= 0) {
                container = item;
                state.started = true;
                continue;
            }
            break;
        }
        return true;
    }

    // Gives what is left of the line to the deepest block, or lazily to an open paragraph, or
    // to a new paragraph; a blank line is recorded on the blocks it ends.
    void add_line_text(const LineState& state) {
        const std::int32_t container = state.container;
        find_next_nonspace();
        // In "> a" followed by "b", the quote doesn't match but its paragraph is still open, so
        // "b" joins it. Returning before close_unmatched is what keeps the quote open.
        if (!state.started && !state.all_matched && !blank_ &&
            at(tip_).type == BlockType::Paragraph && at(tip_).open) {
            add_line(tip_);  // lazy continuation
            return;
        }
        close_unmatched(state.last_matched);
        // The reference isn't used after the add_block further down, which can move the blocks.
        Block& cb = at(container);
        if (blank_ && cb.last_child >= 0) {
            at(cb.last_child).last_line_blank = true;
        }
        // In a quote the blank line still carried a '>', in fenced code it is content, and on an
        // item's own marker line it means that the item starts empty. None of these separates two
        // blocks, so none may make a list loose.
        bool lb = blank_ && !(cb.type == BlockType::BlockQuote ||
                              (cb.type == BlockType::CodeBlock && cb.fenced) ||
                              ((cb.type == BlockType::Item || cb.type == BlockType::Definition) &&
                               cb.first_child < 0 && cb.start_line == line_number_));
        cb.last_line_blank = lb;
        // Leaves the mark on the innermost container alone. Lists further out learn of it through
        // child_ends_blank when the inner ones close.
        for (std::int32_t p = cb.parent; p >= 0; p = at(p).parent) {
            at(p).last_line_blank = false;
        }
        switch (cb.type) {
            case BlockType::CodeBlock:
                add_line(container);
                break;
            case BlockType::HtmlBlock:
                add_line(container);
                if (cb.level <= 5 && html_block_ends(cb.level, line_.substr(offset_))) {
                    finalize(container);
                }
                break;
            case BlockType::Paragraph:
            case BlockType::Table:
                add_line(container);
                break;
            default:
                // The container holds other blocks, so text needs a paragraph of its own. Leading
                // white space is dropped first. A blank line adds nothing.
                if (!blank_) {
                    advance_to_nonspace();
                    std::int32_t p = add_block(container, BlockType::Paragraph);
                    add_line(p);
                }
                break;
        }
    }

    // A closing sequence of #s is dropped when white space precedes it (or it is all).
    static std::string_view drop_closing_sequence(std::string_view content) {
        // "Title ##" becomes "Title", "C#" stays since no space comes before the '#', and "###"
        // alone leaves an empty heading.
        std::size_t e = content.size();
        while (e > 0 && content[e - 1] == '#') {
            --e;
        }
        if (e == 0) {
            return {};
        }
        if (e < content.size() && is_space_or_tab(content[e - 1])) {
            return trim_spaces(content.substr(0, e));
        }
        return content;
    }

    bool start_atx_heading(std::int32_t container, std::int32_t last_matched,
                           std::string_view rest) {
        std::size_t level = 0;
        while (level < rest.size() && rest[level] == '#') {
            ++level;
        }
        // "#tag" is text because a letter follows directly, and so is a run of seven. A bare "#"
        // passes, as the run reaches the end of the line.
        if (level > 6 || (level < rest.size() && !is_space_or_tab(rest[level]))) {
            return false;
        }
        std::string_view content = drop_closing_sequence(trim_spaces(rest.substr(level)));
        // Called once the heading is certain. Returning false after this would leave blocks closed
        // by a line that may be lazy text.
        close_unmatched(last_matched);
        std::int32_t h = add_block(container, BlockType::Heading);
        at(h).level = static_cast<std::uint8_t>(level);
        at(h).marker = '#';
        // Stored directly, not through add_line, which would take everything from offset_ on, #s
        // included. The range has to be set by hand to match.
        lines_.emplace_back(content, 0);
        at(h).line_end = static_cast<std::uint32_t>(lines_.size());
        finalize(h);
        return true;
    }

    bool start_fence(std::int32_t container, std::int32_t last_matched, std::string_view rest) {
        char c = rest[0];
        std::size_t len = 0;
        while (len < rest.size() && rest[len] == c) {
            ++len;
        }
        if (len < 3) {
            return false;
        }
        std::string_view info = trim_spaces(rest.substr(len));
        // A backtick after the opening run means inline code that starts a line, such as three
        // backticks, "a" and three more. Tilde fences have no such limit.
        if (c == '`' && info.find('`') != std::string_view::npos) {
            return false;
        }
        close_unmatched(last_matched);
        std::int32_t b = add_block(container, BlockType::CodeBlock);
        Block& cb = at(b);
        cb.fenced = true;
        cb.marker = c;
        cb.fence_length = static_cast<std::uint32_t>(len);
        // At most 3, because open_new_blocks deals with an indent of 4 or more before it looks for
        // fences.
        cb.fence_indent = static_cast<std::uint8_t>(indent_);
        set_info(cb, info);
        return true;
    }

    bool is_thematic_break(std::string_view rest) {
        char c = rest[0];
        // Markers nested on one line ("- - - a") would rescan the rest of the line at every
        // level: a failed scan is remembered for the rest of the line.
        if (next_nonspace_ < break_fail_at_ && c == break_fail_char_) {
            // In "- - - a" the first scan fails at offset 6. The nested scans from 2 and 4 would
            // run into the same 'a', so they are answered here. A different marker character still
            // needs its own scan.
            return false;
        }
        int count = 0;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            char d = rest[i];
            if (d == c) {
                ++count;
            } else if (!is_space_or_tab(d)) {
                break_fail_at_ = next_nonspace_ + i;
                break_fail_char_ = c;
                return false;
            }
        }
        // Blanks between the markers aren't counted: "* * *" has three and is a rule, "--" has two
        // and isn't.
        return count >= 3;
    }

    // Turns the open paragraph into a heading if the line is a run of one character followed by
    // blanks. All its lines become the heading's text; the underline isn't stored.
    bool setext_underline(std::int32_t para, std::string_view rest) {
        char c = rest[0];
        std::size_t e = 0;
        while (e < rest.size() && rest[e] == c) {
            ++e;
        }
        if (!is_blank(rest.substr(e))) {
            return false;
        }
        // Done first because a paragraph of nothing but definitions has no text to make a heading
        // from. In that case "---" goes on to be tested as a rule, and "===" becomes text of the
        // paragraph.
        take_reference_definitions(para);
        Block& b = at(para);
        if (b.line_begin == b.line_end) {
            return false;
        }
        b.type = BlockType::Heading;
        b.level = c == '=' ? 1 : 2;
        b.open = false;
        tip_ = b.parent;
        return true;
    }

    // Makes a table when rest is a delimiter row and the paragraph's last line has the same number
    // of cells. The delimiter row isn't stored as a line; only its alignments are kept.
    bool start_table(std::int32_t para, std::string_view rest) {
        if (!parse_delimiter_row(rest, aligns_scratch_, cells_)) {
            return false;
        }
        Block& b = at(para);
        if (b.line_begin == b.line_end) {
            return false;
        }
        // The delimiter row's cells are no longer needed here, so cells_ can be used again for the
        // header.
        split_row(lines_[b.line_end - 1].text(), cells_);
        if (cells_.size() != aligns_scratch_.size()) {
            return false;
        }
        // Read now, since add_block below may move the blocks and b can't be used after it.
        std::int32_t parent = b.parent;
        std::int32_t table;
        if (b.line_end - b.line_begin == 1) {
            table = para;
            b.type = BlockType::Table;
        } else {
            // The lines before the header stay a paragraph.
            std::uint32_t header = b.line_end - 1;
            // The header has to leave the range before finalize, which looks for reference
            // definitions in all the paragraph's lines. With "intro" above "a | b", the paragraph
            // keeps "intro".
            b.line_end = header;
            finalize(para);
            table = add_block(parent, BlockType::Table);
            // add_block gave the table an empty range after the header. Pulled back by one, it
            // ends at the size of lines_ again, so the rows that follow can be added to it.
            at(table).line_begin = header;
            at(table).line_end = header + 1;
        }
        Block& t = at(table);
        t.align_begin = static_cast<std::uint32_t>(aligns_.size());
        t.align_count = static_cast<std::uint32_t>(aligns_scratch_.size());
        aligns_.insert(aligns_.end(), aligns_scratch_.begin(), aligns_scratch_.end());
        tip_ = table;
        return true;
    }

    // "[^a]:" has its ']' at 3, the smallest position that leaves a label between "[^" and "]".
    // The checks come before any change, so a line refused here is still tried as something else.
    bool start_footnote(std::int32_t container, std::int32_t last_matched, std::string_view rest) {
        std::size_t close = rest.find(']');
        if (close == std::string_view::npos || close < 3 || close + 1 >= rest.size() ||
            rest[close + 1] != ':' || close > detail::max_link_label) {
            return false;
        }
        std::string_view label = rest.substr(2, close - 2);
        for (char c : label) {
            if (c == ' ' || c == '\t' || c == '[') {
                return false;
            }
        }
        close_unmatched(last_matched);
        advance_to_nonspace();
        // Two more than the position of ']' passes the colon: 5 bytes for "[^a]:". What follows on
        // the line becomes the first block of the body.
        advance_offset(static_cast<int>(close + 2), false);
        std::int32_t f = add_block(container, BlockType::FootnoteDefinition);
        set_info(at(f), label);
        // Lines after the first need 4 columns of indent, however long the label is.
        at(f).content_indent = 4;
        return true;
    }

    // Opens a definition for ": text". The term is the paragraph directly above, or, when the line
    // follows an earlier definition, the one that already stands in the list. A ':' anywhere else
    // is text.
    bool start_definition(std::int32_t container, std::int32_t last_matched, bool in_paragraph,
                          std::string_view rest) {
        if (rest.size() < 2 || !is_space_or_tab(rest[1])) {
            return false;
        }
        std::int32_t list = -1;
        if (in_paragraph) {
            close_unmatched(last_matched);
            // The paragraph just above is the term.
            std::int32_t para = container;
            std::int32_t parent = at(para).parent;
            // Closed by hand and kept out of finalize, since the block lives on as a term. The tip
            // moves to the parent so that the list is opened there.
            at(para).open = false;
            tip_ = parent;
            std::int32_t before = at(para).prev;
            if (before >= 0 && at(before).type == BlockType::DefinitionList) {
                list = before;
                // Two terms with just closed definitions between them share one list. Taking the
                // paragraph off first makes that list its parent's last child again, and it is
                // reopened because continue_open_blocks follows open last children only.
                detach_last(parent);
                attach(list, para);
                at(list).open = true;
            } else {
                // Removed before the list is added, so that the list takes the paragraph's place
                // in the order of the document.
                detach_last(parent);
                list = add_block(parent, BlockType::DefinitionList);
                attach(list, para);
            }
            at(para).type = BlockType::DefinitionTerm;
            tip_ = list;
        } else if (at(container).type == BlockType::DefinitionList) {
            close_unmatched(last_matched);
            list = container;
        } else {
            return false;
        }
        // Taken before the marker, so that content_indent covers indent, colon and spaces: in ":
        // text" the text stands at column 2, and later lines need 2.
        int base = column_;
        advance_to_nonspace();
        advance_offset(1, false);
        find_next_nonspace();
        if (indent_ > 4) {
            // An indent of 5 gives up one column and keeps the 4 that indented code needs.
            advance_offset(1, true);  // the rest starts an indented code block
        } else {
            advance_to_nonspace();
        }
        std::int32_t d = add_block(list, BlockType::Definition);
        at(d).content_indent = static_cast<std::uint8_t>(column_ - base);
        return true;
    }

    // Unlinks the last child and leaves its parent field as it was; attach sets that. The parent
    // must have a child.
    void detach_last(std::int32_t parent) {
        Block& p = at(parent);
        std::int32_t last = p.last_child;
        std::int32_t prev = at(last).prev;
        p.last_child = prev;
        if (prev >= 0) {
            at(prev).next = -1;
        } else {
            p.first_child = -1;
        }
        at(last).prev = -1;
        at(last).next = -1;
    }

    // Adds a detached block as the last child. The list made for a term has a higher index than
    // the term, so the order of blocks_ isn't the order of the tree: walk it by its links.
    void attach(std::int32_t parent, std::int32_t child) {
        Block& p = at(parent);
        at(child).parent = parent;
        at(child).prev = p.last_child;
        at(child).next = -1;
        if (p.last_child >= 0) {
            at(p.last_child).next = child;
        } else {
            p.first_child = child;
        }
        p.last_child = child;
    }

    // Opens an item, and a list around it if needed, and returns the item's index. Returns -1 with
    // the position and the tree unchanged when the line holds no marker.
    std::int32_t start_list_item(std::int32_t container, std::int32_t last_matched,
                                 bool in_paragraph, std::string_view rest) {
        char c = rest[0];
        bool ordered = false;
        std::uint32_t number = 0;
        std::size_t marker_len = 0;
        char delimiter = c;
        if (c == '-' || c == '+' || c == '*') {
            marker_len = 1;
        } else if (is_ascii_digit(c)) {
            while (marker_len < rest.size() && is_ascii_digit(rest[marker_len]) &&
                   marker_len < max_ordered_digits + 1) {
                // Up to ten digits are read, the tenth just to reject the marker. The unsigned
                // number may wrap there, but it is then dropped unused.
                number = number * 10 + static_cast<std::uint32_t>(rest[marker_len] - '0');
                ++marker_len;
            }
            if (marker_len > max_ordered_digits || marker_len >= rest.size() ||
                (rest[marker_len] != '.' && rest[marker_len] != ')')) {
                return -1;
            }
            delimiter = rest[marker_len];
            ++marker_len;
            ordered = true;
        } else {
            return -1;
        }
        // "-a" and "1.5" are text. A marker at the very end of the line is accepted and gives an
        // empty item.
        if (marker_len < rest.size() && !is_space_or_tab(rest[marker_len])) {
            return -1;
        }
        bool empty_after = is_blank(rest.substr(marker_len));
        // Within a paragraph, a line that happens to begin with "1999." or holds a lone "-"
        // shouldn't cut the text. After "1. a" the line "2. b" isn't affected, because there the
        // container is the list and not a paragraph.
        if (in_paragraph && (empty_after || (ordered && number != 1))) {
            return -1;
        }
        close_unmatched(last_matched);
        // Kept now, since find_next_nonspace overwrites indent_ below.
        int marker_offset = indent_;
        advance_to_nonspace();
        advance_offset(static_cast<int>(marker_len), false);
        // Spaces after the marker: 1 to 4 belong to it; 5 or more mean one, and the rest
        // starts an indented code block.
        int saved_column = column_;
        std::size_t saved_offset = offset_;
        bool saved_partial = partial_tab_;
        int spaces = 0;
        // Counts columns, not bytes, as a tab can be worth several, and stops at 5 because more
        // makes no difference.
        while (spaces < 5 && offset_ < line_.size() && is_space_or_tab(line_[offset_])) {
            int before = column_;
            advance_offset(1, true);
            spaces += column_ - before;
        }
        find_next_nonspace();
        int padding;
        // For "- a" the padding is 1 + 1 = 2, for "-   a" it is 1 + 3 = 4. With "-" and 6 spaces
        // the position goes back to behind the marker and one column is taken; the padding is 2,
        // and the 5 columns left open indented code. An empty item also gets 2.
        if (spaces >= 5 || spaces < 1 || blank_) {
            column_ = saved_column;
            offset_ = saved_offset;
            partial_tab_ = saved_partial;
            padding = static_cast<int>(marker_len) + 1;
            if (offset_ < line_.size() && is_space_or_tab(line_[offset_])) {
                advance_offset(1, true);
            }
        } else {
            padding = static_cast<int>(marker_len) + spaces;
        }
        Block& cont = at(container);
        // A change of marker starts a new list: "+" after "-", or "1)" after "1.". add_block then
        // closes the old list, since a list can't hold a list. The item's number plays no part.
        bool same_list =
            cont.type == BlockType::List && cont.ordered == ordered && cont.marker == delimiter;
        std::int32_t list = container;
        if (!same_list) {
            list = add_block(container, BlockType::List);
            at(list).ordered = ordered;
            at(list).marker = delimiter;
            at(list).start = number;
        }
        std::int32_t item = add_block(list, BlockType::Item);
        // Relative to the container, like indent_: for " 1. a" it is 1 + 2 + 1 = 4.
        at(item).content_indent = static_cast<std::uint8_t>(marker_offset + padding);
        return item;
    }

    // ---- emission ----

    void emit(EventKind kind, Element element) {
        Event e;
        e.kind = kind;
        e.element = element;
        sink_.on_event(e);
    }

    // The text may lie in a scratch buffer that the next leaf or line overwrites, so a sink that
    // needs it beyond the call has to copy it.
    void emit_text(EventKind kind, std::string_view text) {
        Event e;
        e.kind = kind;
        e.text = text;
        sink_.on_event(e);
    }

    // Meant for the container types. Leaves name their element where they are emitted, and the
    // Document has no events.
    static Element element_of(BlockType t) {
        switch (t) {
            case BlockType::BlockQuote:
                return Element::BlockQuote;
            case BlockType::List:
                return Element::List;
            case BlockType::Item:
                return Element::Item;
            case BlockType::FootnoteDefinition:
                return Element::FootnoteDefinition;
            case BlockType::DefinitionList:
                return Element::DefinitionList;
            case BlockType::Definition:
                return Element::Definition;
            default:
                return Element::Paragraph;
        }
    }

    bool is_container(BlockType t) const {
        return t == BlockType::BlockQuote || t == BlockType::List || t == BlockType::Item ||
               t == BlockType::FootnoteDefinition || t == BlockType::DefinitionList ||
               t == BlockType::Definition || t == BlockType::Document;
    }

    // Start and End carry the same details, so a sink can close an ordered list or an alert
    // without remembering how it was opened.
    Event container_event(std::int32_t i, EventKind kind) {
        const Block& b = at(i);
        Event e;
        e.kind = kind;
        e.element = element_of(b.type);
        e.ordered = b.ordered;
        e.start = b.start;
        e.alert = b.alert;
        e.text = info_of(b);
        return e;
    }

    // The flag sits on the list, two levels above the paragraph. A paragraph in a quote inside an
    // item isn't affected, since its parent is the quote. An item's parent is a list by the rules
    // of can_contain.
    bool in_tight_list(std::int32_t para) {
        std::int32_t parent = at(para).parent;
        if (parent < 0) {
            return false;
        }
        const Block& p = at(parent);
        if (p.type != BlockType::Item && p.type != BlockType::Definition) {
            return false;
        }
        return at(p.parent).tight;
    }

    void emit_all() {
        // An empty document has no first child, and no event is sent for it.
        std::int32_t i = at(0).first_child;
        while (i >= 0) {
            const BlockType t = at(i).type;
            if (is_container(t)) {
                sink_.on_event(container_event(i, EventKind::Start));
                if (t == BlockType::Item && options_.task_lists) {
                    // Must come before the walk goes down to the item's paragraph, because it
                    // takes the "[x]" off that paragraph's first line.
                    emit_task_marker(i);
                }
                if (at(i).first_child >= 0) {
                    i = at(i).first_child;
                    continue;
                }
                sink_.on_event(container_event(i, EventKind::End));
            } else {
                emit_leaf(i);
            }
            // Leave: climb until a sibling exists.
            while (i > 0) {
                if (at(i).next >= 0) {
                    i = at(i).next;
                    break;
                }
                // With no sibling left the parent is finished too, so its End goes out before the
                // parent's own siblings are tried. At index 0 the tree is done, and no event is
                // sent for the Document.
                i = at(i).parent;
                if (i > 0) {
                    sink_.on_event(container_event(i, EventKind::End));
                }
            }
            if (i <= 0) {
                break;
            }
        }
    }

    void emit_task_marker(std::int32_t item) {
        std::int32_t p = at(item).first_child;
        if (p < 0 || at(p).type != BlockType::Paragraph || at(p).line_begin == at(p).line_end) {
            return;
        }
        Line& first = lines_[at(p).line_begin];
        std::string_view t = first.text();
        std::size_t s = 0;
        while (s < t.size() && is_space_or_tab(t[s])) {
            ++s;
        }
        t = t.substr(s);
        // "[x] done" and "[ ] done" pass. "[x]done" fails for want of a space, and "[x] " alone
        // because no text follows; it then stays text.
        if (t.size() < 4 || t[0] != '[' || t[2] != ']' || !is_space_or_tab(t[3]) ||
            (t[1] != ' ' && t[1] != 'x' && t[1] != 'X') || is_blank(t.substr(4))) {
            return;
        }
        Event e;
        e.kind = EventKind::TaskMarker;
        e.checked = t[1] != ' ';
        sink_.on_event(e);
        // The line in the tree is replaced, so join_lines later sees "done" without its marker.
        // Emitting the same tree twice would therefore not give the same events.
        first = Line(t.substr(4), 0);
    }

    void emit_leaf(std::int32_t i) {
        const Block& b = at(i);
        switch (b.type) {
            case BlockType::Paragraph: {
                // Happens when all the lines were definitions or the alert marker; an empty
                // paragraph must not show up in the output.
                if (b.line_begin == b.line_end) {
                    return;
                }
                // In a tight list the text goes straight into the item, with no paragraph events
                // around it.
                bool tight = in_tight_list(i);
                if (!tight) {
                    emit(EventKind::Start, Element::Paragraph);
                }
                inlines_.parse(join_lines(b), sink_);
                if (!tight) {
                    emit(EventKind::End, Element::Paragraph);
                }
                return;
            }
            case BlockType::DefinitionTerm:
                emit(EventKind::Start, Element::DefinitionTerm);
                inlines_.parse(join_lines(b), sink_);
                emit(EventKind::End, Element::DefinitionTerm);
                return;
            case BlockType::Heading:
                emit_heading(i);
                return;
            case BlockType::ThematicBreak:
                // The kind says it all; the element is there to fill the argument.
                emit(EventKind::Rule, Element::Paragraph);
                return;
            case BlockType::CodeBlock:
                emit_code(i);
                return;
            case BlockType::HtmlBlock:
                for (std::uint32_t k = b.line_begin; k < b.line_end; ++k) {
                    // One event per line. The rest of a split tab becomes spaces, and the line
                    // always ends in '\n', whatever ended it in the source.
                    leaf_.assign(lines_[k].pad(), ' ');
                    leaf_.append(lines_[k].text());
                    leaf_.push_back('\n');
                    emit_text(EventKind::Html, leaf_);
                }
                return;
            case BlockType::Table:
                emit_table(i);
                return;
            default:
                return;
        }
    }

    void emit_code(std::int32_t i) {
        const Block& b = at(i);
        Event start;
        start.kind = EventKind::Start;
        start.element = Element::CodeBlock;
        std::string info;
        if (b.fenced && !info_of(b).empty()) {
            // Unescaped first and then cut at the first space, so "cpp numbered" names the
            // language "cpp".
            detail::append_unescaped(info_of(b), info);
            std::size_t space = info.find(' ');
            if (space != std::string::npos) {
                info.resize(space);
            }
        }
        // A view of the local info, which lives until the End event has gone out as well.
        start.text = info;
        static constexpr std::string_view spaces = "    ";
        if (options_.math && info == "math") {
            // A fenced block of math is display math, as "$$...$$" standing alone is.
            std::string formula;
            for (std::uint32_t k = b.line_begin; k < b.line_end; ++k) {
                if (k > b.line_begin) {
                    formula.push_back('\n');
                }
                formula.append(spaces.substr(0, lines_[k].pad()));
                formula.append(lines_[k].text());
            }
            emit(EventKind::Start, Element::Paragraph);
            emit_text(EventKind::DisplayMath, formula);
            emit(EventKind::End, Element::Paragraph);
            return;
        }
        sink_.on_event(start);
        // Pieces that follow each other in the source go out as one text: most code blocks
        // are a single event, not three a line.
        std::string_view run;
        // Grows the current run when the piece starts just where the run ends in memory; otherwise
        // it sends the run and starts anew with the piece. The caller has to send the last run
        // itself.
        const auto put = [&](std::string_view piece) {
            if (!run.empty() && run.data() + run.size() == piece.data()) {
                run = std::string_view(run.data(), run.size() + piece.size());
                return;
            }
            if (!run.empty()) {
                emit_text(EventKind::Text, run);
            }
            run = piece;
        };
        for (std::uint32_t k = b.line_begin; k < b.line_end; ++k) {
            const Line& l = lines_[k];
            if (l.pad()) {
                put(spaces.substr(0, l.pad()));
            }
            if (!l.text().empty()) {
                put(l.text());
            }
            // The line's own line end, when it is a lone "\n" of the source.
            const std::size_t at =
                static_cast<std::size_t>(l.text().data() - source_.data()) + l.text().size();
            // After a CRLF line the byte here is '\r', and at the end of the source there is none.
            // Both get a literal "\n", so code comes out with plain line ends and its last line is
            // always ended.
            put(at < source_.size() && source_[at] == '\n' ? source_.substr(at, 1) : "\n");
        }
        if (!run.empty()) {
            emit_text(EventKind::Text, run);
        }
        Event end = start;
        end.kind = EventKind::End;
        sink_.on_event(end);
    }

    // Parses a trailing "{#id .class key=value}" off the heading text.
    bool take_heading_attributes(std::string_view& text, std::string_view& id) {
        // On false, text is unchanged, but id, classes_ and attributes_ may be partly filled and
        // must not be used. On true, text has lost the block.
        std::string_view t = trim_spaces(text);
        if (!t.ends_with("}")) {
            return false;
        }
        std::size_t open = t.rfind('{');
        if (open == std::string_view::npos) {
            return false;
        }
        // "\{" is a literal brace: the writer's way to keep a trailing block as text.
        std::size_t slashes = 0;
        while (slashes < open && t[open - 1 - slashes] == '\\') {
            ++slashes;
        }
        // An odd number means the brace itself is escaped. With two, the first backslash escapes
        // the second, and the block counts.
        if (slashes % 2 == 1) {
            return false;
        }
        // Without its two braces: for "T {#a}", 6 bytes with the '{' at 2, this is the 2 bytes
        // from 3, "#a".
        std::string_view body = t.substr(open + 1, t.size() - open - 2);
        // The block belongs to the last line of a setext heading; one spanning lines is text.
        if (body.find_first_of("\r\n") != std::string_view::npos) {
            return false;
        }
        classes_.clear();
        attributes_.clear();
        id = {};
        std::size_t p = 0;
        bool any = false;
        while (p < body.size()) {
            while (p < body.size() && is_space_or_tab(body[p])) {
                ++p;
            }
            if (p >= body.size()) {
                break;
            }
            std::size_t e = p;
            while (e < body.size() && !is_space_or_tab(body[e])) {
                // A quoted part is passed over whole, so the space in title="a b" doesn't end the
                // token. A quote that isn't closed makes the whole block text.
                if (body[e] == '"') {
                    std::size_t q = body.find('"', e + 1);
                    if (q == std::string_view::npos) {
                        return false;
                    }
                    e = q;
                }
                ++e;
            }
            std::string_view token = body.substr(p, e - p);
            p = e;
            any = true;
            if (token[0] == '#') {
                if (token.size() < 2) {
                    return false;
                }
                // A second id replaces the first, while classes and attributes add up in their
                // order.
                id = token.substr(1);
            } else if (token[0] == '.') {
                if (token.size() < 2) {
                    return false;
                }
                classes_.push_back(token.substr(1));
            } else {
                std::size_t eq = token.find('=');
                // Without '=' the whole token is the key and its value is empty.
                std::string_view key = token.substr(0, eq);
                if (!is_attribute_key(key)) {
                    return false;
                }
                std::string_view value =
                    eq == std::string_view::npos ? std::string_view{} : token.substr(eq + 1);
                if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                    value = value.substr(1, value.size() - 2);
                }
                attributes_.push_back({key, value});
            }
        }
        // "{}" and "{ }" hold nothing and stay part of the heading.
        if (!any) {
            return false;
        }
        text = trim_spaces(t.substr(0, open));
        return true;
    }

    void emit_heading(std::int32_t i) {
        const Block& b = at(i);
        std::string_view text = join_lines(b);
        Event e;
        e.kind = EventKind::Start;
        e.element = Element::Heading;
        e.level = b.level;
        if (options_.heading_attributes) {
            std::string_view id;
            if (take_heading_attributes(text, id)) {
                // The block may also follow the closing #s: "## Title ## {#id}".
                if (b.marker == '#') {
                    // For "## Title ## {#id}" the heading's line ended in '}' when it was read, so
                    // its closing #s were still hidden. They come off now. A setext heading keeps
                    // them as text.
                    text = drop_closing_sequence(text);
                }
                heading_attributes_ = HeadingAttributes{id, classes_, attributes_};
                e.attributes = &heading_attributes_;
            }
        }
        sink_.on_event(e);
        inlines_.parse(text, sink_);
        Event end;
        end.kind = EventKind::End;
        end.element = Element::Heading;
        end.level = b.level;
        // Still good here, since parsing the heading's text doesn't touch heading_attributes_; the
        // next heading with attributes overwrites it.
        end.attributes = e.attributes;
        sink_.on_event(end);
    }

    void emit_table(std::int32_t i) {
        const Block& b = at(i);
        // The span stays valid because aligns_ stops growing once the lines have been read.
        std::span<const Alignment> aligns(aligns_.data() + b.align_begin, b.align_count);
        Event start;
        start.kind = EventKind::Start;
        start.element = Element::Table;
        start.alignments = aligns;
        sink_.on_event(start);
        std::string cell_text;
        for (std::uint32_t k = b.line_begin; k < b.line_end; ++k) {
            bool head = k == b.line_begin;
            emit(EventKind::Start, head ? Element::TableHead : Element::TableRow);
            split_row(lines_[k].text(), cells_);
            // The delimiter row sets the number of columns: a short row is filled up with empty
            // cells, and cells beyond the count are dropped.
            for (std::size_t c = 0; c < b.align_count; ++c) {
                emit(EventKind::Start, Element::TableCell);
                if (c < cells_.size()) {
                    // An escaped pipe is a pipe, in code spans too.
                    cell_text.clear();
                    std::string_view v = cells_[c];
                    for (std::size_t j = 0; j < v.size(); ++j) {
                        if (v[j] == '\\' && j + 1 < v.size() && v[j + 1] == '|') {
                            // Skips the backslash alone; the pipe after it is added in the next
                            // round. Other backslashes stay for the inline pass to read.
                            continue;
                        }
                        cell_text.push_back(v[j]);
                    }
                    inlines_.parse(cell_text, sink_);
                }
                emit(EventKind::End, Element::TableCell);
            }
            emit(EventKind::End, head ? Element::TableHead : Element::TableRow);
        }
        Event end = start;
        end.kind = EventKind::End;
        sink_.on_event(end);
    }
};

}  // namespace

void parse(std::string_view source, const Options& options, EventSink& sink) {
    // Declared before the parser because the parser's lines are views of it when a NUL was found;
    // it must not go away or change while parsing.
    std::string cleaned;
    if (source.find('\0') != std::string_view::npos) {
        // NUL is never passed through: it becomes U+FFFD.
        cleaned.reserve(source.size() + 16);
        for (char c : source) {
            if (c == '\0') {
                cleaned.append("\xEF\xBF\xBD");
            } else {
                cleaned.push_back(c);
            }
        }
        // From here on all views point into the copy. Text without a NUL is parsed where it lies,
        // without copying.
        source = cleaned;
    }
    Parser parser(options, sink);
    parser.run(source);
}

}  // namespace render
