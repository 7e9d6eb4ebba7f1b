#include "ui/font_lists.h"

#include <algorithm>
#include <array>
#include <vector>

namespace ui {

namespace {

constexpr std::array<std::string_view, 13> generic_families = {
    "serif", "sans-serif", "monospace", "cursive",       "fantasy",      "system-ui", "math",
    "emoji", "fangsong",   "ui-serif",  "ui-sans-serif", "ui-monospace", "ui-rounded"};

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

// The list's entries as written, split at the commas outside quotes.
std::vector<std::string_view> entries(std::string_view list) {
    std::vector<std::string_view> out;
    char quote = 0;
    std::size_t from = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const char c = list[i];
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ',') {
            out.push_back(trimmed(list.substr(from, i - from)));
            from = i + 1;
        }
    }
    out.push_back(trimmed(list.substr(from)));
    return out;
}

// A bare generic family or a vendor keyword (-apple-system): no installed family is meant.
bool is_keyword(std::string_view entry) {
    if (entry.starts_with('-')) {
        return true;
    }
    for (std::string_view generic : generic_families) {
        if (entry == generic) {
            return true;
        }
    }
    return false;
}

std::string_view family_name(std::string_view entry) {
    if (entry.size() >= 2 && (entry.front() == '"' || entry.front() == '\'') &&
        entry.back() == entry.front()) {
        return entry.substr(1, entry.size() - 2);
    }
    return entry;
}

// A family name that can stand between double quotes in the page's style sheet as it is.
bool quotable(std::string_view name) {
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f ||
               std::string_view("\"'\\;{}<>").find(c) != std::string_view::npos;
    });
}

}  // namespace

std::string installed_families(std::string_view list, const FamilyInstalled& installed,
                               const GenericFamily& generic) {
    std::string kept;
    for (std::string_view entry : entries(list)) {
        if (entry.empty() || (!is_keyword(entry) && !installed(family_name(entry)))) {
            continue;
        }
        if (!kept.empty()) {
            kept += ", ";
        }
        const std::string meant = entry == "system-ui" && generic ? generic(entry) : std::string();
        if (quotable(meant)) {
            kept += '"' + meant + '"';
        } else {
            kept += entry;
        }
    }
    return kept.empty() ? std::string(list) : kept;
}

void keep_installed_fonts(std::string& page, const FamilyInstalled& installed,
                          const GenericFamily& generic) {
    for (std::string_view property : {"--font:", "--mono:"}) {
        const std::size_t at = page.find(property);
        if (at == std::string::npos) {
            continue;
        }
        const std::size_t from = at + property.size();
        const std::size_t end = page.find(';', from);
        if (end == std::string::npos) {
            continue;
        }
        std::string value(1, ' ');
        value +=
            installed_families(std::string_view(page).substr(from, end - from), installed, generic);
        page.replace(from, end - from, value);
    }
}

}  // namespace ui
