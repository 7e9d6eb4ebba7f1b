#include "render/autolinks.h"

#include "render/inlines.h"

#include <algorithm>
#include <string_view>

namespace render::detail {

namespace {

constexpr std::size_t none = std::string_view::npos;

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Letters and digits of any script, '-' and '_' make up the labels of a domain.
bool is_label_char(char c) {
    return is_ascii_alnum(c) || c == '-' || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool is_email_local_char(char c) {
    return is_ascii_alnum(c) || c == '.' || c == '+' || c == '-' || c == '_';
}

// A www link starts a line or follows white space or one of these.
bool may_precede_www(char c) {
    return is_space(c) || c == '*' || c == '_' || c == '~' || c == '(';
}

// Drops what a sentence puts after an address: trailing punctuation, unmatched closing
// parentheses, and an entity-like "&name;".
std::size_t trim_trailing(std::string_view t, std::size_t begin, std::size_t end) {
    std::size_t opening = 0;
    std::size_t closing = 0;
    for (std::size_t i = begin; i < end; ++i) {
        opening += t[i] == '(';
        closing += t[i] == ')';
    }
    while (end > begin) {
        const char c = t[end - 1];
        if (std::string_view("?!.,:*_~'\"").find(c) != none) {
            --end;
        } else if (c == ';') {
            std::size_t k = end - 1;
            while (k > begin && is_ascii_alpha(t[k - 1])) {
                --k;
            }
            end = k > begin && k < end - 1 && t[k - 1] == '&' ? k - 1 : end - 1;
        } else if (c == ')' && closing > opening) {
            --end;
            --closing;
        } else {
            break;
        }
    }
    return end;
}

// The end of the e-mail address whose "@" is at at, or none: labels of ASCII letters, digits,
// '-' and '_', split by dots that are followed by a letter or digit; at least one dot; the
// last character a letter.
std::size_t email_end(std::string_view t, std::size_t at) {
    std::size_t i = at + 1;
    std::size_t dots = 0;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (is_ascii_alnum(c) || c == '-' || c == '_') {
            continue;
        }
        if (c == '.' && i + 1 < t.size() && is_ascii_alnum(t[i + 1])) {
            ++dots;
            continue;
        }
        break;
    }
    if (dots == 0 || i == at + 1 || !is_ascii_alpha(t[i - 1])) {
        return none;
    }
    return i;
}

}  // namespace

void DomainRun::scan(std::string_view t, std::size_t p) {
    if (from != none && p >= from && p < end) {
        return;
    }
    from = p;
    last_dot = second_dot = last_underscore = none;
    std::size_t i = p;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '.') {
            second_dot = last_dot;
            last_dot = i;
        } else if (c == '_') {
            last_underscore = i;
        } else if (!is_label_char(c)) {
            break;
        }
    }
    end = i;
}

bool DomainRun::valid_from(std::size_t p, bool allow_short) const {
    if (end == p) {
        return false;
    }
    const bool has_dot = last_dot != none && last_dot >= p;
    if (!allow_short && !has_dot) {
        return false;
    }
    const std::size_t last_two = second_dot != none && second_dot >= p ? second_dot + 1 : p;
    return last_underscore == none || last_underscore < last_two;
}

std::size_t StopFinder::find(std::string_view t, std::size_t p) {
    if (from != none && p >= from && p <= at) {
        return at;
    }
    from = p;
    at = p;
    while (at < t.size() && !is_space(t[at]) && t[at] != '<') {
        ++at;
    }
    return at;
}

BareLinkTriggers::BareLinkTriggers(std::string_view leaf)
    : leaf_(leaf), www_(leaf.find("www.")), colon_(leaf.find("://")), at_(leaf.find('@')) {}

bool BareLinkTriggers::any() const {
    return www_ != none || colon_ != none || at_ != none;
}

bool BareLinkTriggers::within(std::string_view stretch) {
    const auto begin = static_cast<std::size_t>(stretch.data() - leaf_.data());
    const std::size_t end = begin + stretch.size();
    // Each search resumes where the stretch starts, so in the order of the leaf it is searched
    // once in all; a stretch before the last one asked about searches again from its start.
    const bool again = begin < from_;
    from_ = begin;
    if (again || www_ < begin) {
        www_ = leaf_.find("www.", begin);
    }
    if (again || colon_ < begin) {
        colon_ = leaf_.find("://", begin);
    }
    if (again || at_ < begin) {
        at_ = leaf_.find('@', begin);
    }
    return www_ < end || colon_ < end || at_ < end;
}

BareLinkFinder::BareLinkFinder(std::string_view text, char before)
    : t_(text),
      before_(before),
      www_(text.find("www.")),
      colon_(text.find("://")),
      at_(text.find('@')) {}

// A URL or www link from begin whose domain starts at host.
bool BareLinkFinder::try_web(std::size_t begin, std::size_t host, BareLink::Kind kind,
                             BareLink& link) {
    domain_.scan(t_, host);
    if (!domain_.valid_from(host, kind == BareLink::Kind::Url)) {
        return false;
    }
    const std::size_t end = trim_trailing(t_, begin, stop_.find(t_, domain_.end));
    // Something must be left past "www." or the scheme.
    if (end <= (kind == BareLink::Kind::Www ? host + 4 : host)) {
        return false;
    }
    link = {begin, end, kind};
    done_ = end;
    return true;
}

bool BareLinkFinder::next(BareLink& link) {
    const std::string_view t = t_;
    const auto previous = [&](std::size_t i) { return i == 0 ? before_ : t[i - 1]; };
    while (true) {
        std::size_t scheme_begin = none;
        while (colon_ != none) {
            if (colon_ >= 5 && t.substr(colon_ - 5, 5) == "https") {
                scheme_begin = colon_ - 5;
            } else if (colon_ >= 4 && t.substr(colon_ - 4, 4) == "http") {
                scheme_begin = colon_ - 4;
            }
            if (scheme_begin != none && scheme_begin >= done_) {
                break;
            }
            scheme_begin = none;
            colon_ = t.find("://", colon_ + 1);
        }
        const std::size_t first = std::min({www_, scheme_begin, at_});
        if (first == none) {
            return false;
        }
        bool found = false;
        if (first == www_) {
            if (www_ >= done_ && may_precede_www(previous(www_))) {
                found = try_web(www_, www_, BareLink::Kind::Www, link);
            }
            www_ = t.find("www.", std::max(done_, www_ + 1));
        } else if (first == scheme_begin) {
            // Letters before the scheme make it another word ("xhttp://").
            if (!is_ascii_alpha(previous(scheme_begin))) {
                found = try_web(scheme_begin, colon_ + 3, BareLink::Kind::Url, link);
            }
            colon_ = t.find("://", std::max(done_, colon_ + 1));
        } else {
            std::size_t local = at_;
            while (local > done_ && is_email_local_char(t[local - 1])) {
                --local;
            }
            if (local < at_) {
                if (const std::size_t end = email_end(t, at_); end != none) {
                    link = {local, end, BareLink::Kind::Email};
                    done_ = end;
                    found = true;
                }
            }
            at_ = t.find('@', std::max(done_, at_ + 1));
        }
        if (www_ != none && www_ < done_) {
            www_ = t.find("www.", done_);
        }
        if (at_ != none && at_ < done_) {
            at_ = t.find('@', done_);
        }
        if (found) {
            return true;
        }
    }
}

}  // namespace render::detail
