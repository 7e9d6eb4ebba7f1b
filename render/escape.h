#pragma once

#include <string>
#include <string_view>

namespace render {

// Body text and code: & < > only; quotes stay.
void escape_text(std::string_view text, std::string& out);
// Everything the writer inserts into an attribute: as body text, plus " and '.
void escape_attribute(std::string_view text, std::string& out);
// Link and image destinations: a safe set passes, & and ' become references, the rest %XX.
void escape_url(std::string_view url, std::string& out);

}  // namespace render
