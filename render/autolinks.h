#pragma once
// Internal to the engine: addresses written bare in text (https://…, www.…, name@host), found
// the way GitHub readers expect them to end.

#include <cstddef>
#include <string_view>

namespace render::detail {

struct BareLink {
    enum class Kind { Url, Www, Email };
    std::size_t begin = 0;
    std::size_t end = 0;
    Kind kind = Kind::Url;
};

// What one scan of a domain found. Every position inside the scanned run ends at the same
// place, so a run of "www.www.www." is scanned once, not once per "www.".
struct DomainRun {
    std::size_t from = std::string_view::npos;
    std::size_t end = 0;
    std::size_t last_dot = std::string_view::npos;
    std::size_t second_dot = std::string_view::npos;
    std::size_t last_underscore = std::string_view::npos;

    void scan(std::string_view t, std::size_t p);
    // Whether t[p, end) is a domain: labels split by dots, at least one dot unless short ones
    // are allowed, and no underscore in the last two labels.
    bool valid_from(std::size_t p, bool allow_short) const;
};

// The first white space or '<' at or after a position: remembered, since every link of a run
// without white space ends at the same place.
struct StopFinder {
    std::size_t from = std::string_view::npos;
    std::size_t at = 0;

    std::size_t find(std::string_view t, std::size_t p);
};

// Where a leaf's triggers of bare links are ("www.", "://", "@"), found once for the whole
// leaf, so that its stretches that hold none are passed over without a search of their own.
class BareLinkTriggers {
  public:
    explicit BareLinkTriggers(std::string_view leaf);
    bool any() const;
    // Whether a trigger starts in a stretch of the leaf (it may run on past the stretch's end).
    // Asked in the order of the leaf, the leaf is searched once in all.
    bool within(std::string_view stretch);

  private:
    std::string_view leaf_;
    std::size_t from_ = 0;  // each trigger below is the first at or after this place
    std::size_t www_;
    std::size_t colon_;
    std::size_t at_;
};

// The bare links of a stretch of text, one call of next at a time, left to right, none
// overlapping. before is the character just before the stretch ('\n' at the start of a leaf).
// Linear in the length of the text over all the calls.
class BareLinkFinder {
  public:
    BareLinkFinder(std::string_view text, char before);
    // The next link, or false when there is none left.
    bool next(BareLink& link);

  private:
    bool try_web(std::size_t begin, std::size_t host, BareLink::Kind kind, BareLink& link);

    std::string_view t_;
    char before_;
    DomainRun domain_;
    StopFinder stop_;
    std::size_t done_ = 0;  // the end of the last link found
    // The next of each kind of trigger, each found with a fast search rather than byte by
    // byte: "www.", "://" (after http or https) and "@".
    std::size_t www_;
    std::size_t colon_;
    std::size_t at_;
};

}  // namespace render::detail
