#include "ui/page.h"

#include "common/json.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string read_ui_file(const std::string& name) {
    return read_text(std::string(QUILLORY_UI_DIR) + "/" + name);
}

std::string escape_html(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#x27;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// Keys of a dictionary text in file order, checking the one-entry-per-line layout as it goes.
std::vector<std::string> dictionary_keys(const std::string& text) {
    std::vector<std::string> keys;
    EXPECT_TRUE(text.starts_with("{\n"));
    EXPECT_TRUE(text.ends_with("\n}"));
    std::istringstream lines(text.substr(2, text.size() - 4));
    const std::regex entry(R"re(  ("[a-z]+\.[A-Za-z]+"): "[^"\\]*",?)re");
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, entry)) << line;
        if (!m.empty()) {
            keys.push_back(m[1].str());
        }
        EXPECT_EQ(line.back() == ',', !lines.eof()) << line;
    }
    return keys;
}

TEST(BuildPage, is_one_document_with_one_script_that_loads_nothing_from_outside) {
    const std::string page = ui::build_page();
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"));
    EXPECT_TRUE(page.ends_with("\n</script>\n</body>\n</html>"));
    // A script element opens where "<script" is followed by a space, "/" or ">"; the bundled
    // highlighter's HTML grammar holds the bare word in a regular expression.
    const std::regex script_tag("<script[\\s/>]");
    EXPECT_EQ(std::distance(std::sregex_iterator(page.begin(), page.end(), script_tag),
                            std::sregex_iterator()),
              1);
    EXPECT_EQ(count(page, "</script"), 1u);
    EXPECT_EQ(page, ui::build_page());

    // The dictionaries come first inside the script element, then the bundled reader with its
    // sanitizer.
    const std::size_t script = page.find("<script>\nwindow.I18N = { en: {\n");
    const std::size_t vi = page.find("}, vi: {\n");
    const std::size_t end = page.find("\n} };\n");
    const std::size_t purify = page.find("@license DOMPurify");
    const std::size_t reader = page.find("window.openPath=function");
    ASSERT_NE(script, std::string::npos);
    EXPECT_LT(script, vi);
    EXPECT_LT(vi, end);
    EXPECT_LT(end, purify);
    EXPECT_LT(end, reader);
    EXPECT_NE(reader, std::string::npos);

    // Only the About dialog's contact links carry addresses; nothing is fetched.
    const std::regex address(R"re(\b(src|href|action|data)\s*=\s*"([^"]*)")re");
    for (auto it = std::sregex_iterator(page.begin(), page.begin() + script, address);
         it != std::sregex_iterator(); ++it) {
        const std::string value = (*it)[2].str();
        EXPECT_TRUE(value.starts_with("tel:") || value.starts_with("mailto:")) << value;
    }
    EXPECT_EQ(page.find("<link"), std::string::npos);
    EXPECT_EQ(page.find("sourceMappingURL"), std::string::npos);
}

TEST(BuildPage, content_security_policy_allows_only_the_pages_own_script) {
    const std::string page = ui::build_page();
    const std::regex csp(R"re(<meta http-equiv="Content-Security-Policy" content="([^"]*)">)re");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(page, m, csp));
    const std::string policy = m[1].str();
    // The page's one script, and the libraries it imports from the lib/ folder of either host's
    // private origin; no other origin, and none of a document's files.
    EXPECT_TRUE(std::regex_search(
        policy, std::regex("script-src 'sha256-[A-Za-z0-9+/]{43}=' quillory://app/lib/ "
                           "https://quillory.invalid/lib/;")));
    for (const char* rule :
         {"default-src 'none'", "object-src 'none'", "frame-src 'none'", "form-action 'none'",
          "base-uri 'none'", "style-src 'unsafe-inline'"}) {
        EXPECT_NE(policy.find(rule), std::string::npos) << rule;
    }
    EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos);
    // Workers only from the reader's own origin (the diagram library), never from a blob or data.
    EXPECT_NE(policy.find("worker-src 'self';"), std::string::npos);
    // The policy must come before anything it governs.
    EXPECT_LT(page.find("Content-Security-Policy"), page.find("<style>"));
}

TEST(BuildPage, dictionaries_share_their_keys_in_order_and_are_embedded_unchanged) {
    const std::string en = read_ui_file("en.json");
    const std::string vi = read_ui_file("vi.json");
    const auto en_keys = dictionary_keys(en);
    EXPECT_EQ(en_keys, dictionary_keys(vi));
    EXPECT_EQ(en_keys.front(), "\"app.title\"");
    EXPECT_EQ(en_keys[40], "\"recent.empty\"");

    const common::Json en_json = common::Json::parse(en);
    const common::Json vi_json = common::Json::parse(vi);
    for (const char* key : {"app.title", "about.title", "about.winNote", "about.regOk"}) {
        EXPECT_NE(en_json[key].get<std::string>().find("Tervo Quillory"), std::string::npos) << key;
        EXPECT_NE(vi_json[key].get<std::string>().find("Tervo Quillory"), std::string::npos) << key;
    }

    const std::string page = ui::build_page();
    EXPECT_NE(page.find("window.I18N = { en: " + en + ", vi: " + vi + " };\n"), std::string::npos);
}

TEST(BuildPage, about_values_come_from_the_build_configuration) {
    const std::string page = ui::build_page();
    const common::Json about = common::Json::parse(read_text(QUILLORY_ABOUT_CONFIG));
    const auto value = [&](const char* key) { return escape_html(about[key].get<std::string>()); };
    const auto without_spaces = [](std::string s) {
        std::erase(s, ' ');
        return s;
    };
    EXPECT_NE(page.find("<dd>" + value("ownerName") + "</dd>"), std::string::npos);
    EXPECT_NE(page.find("href=\"tel:" + without_spaces(value("phone")) + "\">" + value("phone")),
              std::string::npos);
    EXPECT_NE(page.find("href=\"mailto:" + value("email") + "\""), std::string::npos);
    EXPECT_NE(page.find("<strong>" + value("accountNumber") +
                        "</strong> <button class=\"copy-btn\" "
                        "data-copy=\"" +
                        without_spaces(value("accountNumber")) + "\""),
              std::string::npos);
    EXPECT_NE(page.find("<strong>" + value("transferMessage") + "</strong>"), std::string::npos);
    EXPECT_NE(page.find("<dd>" + value("bank") + "</dd>"), std::string::npos);
    EXPECT_EQ(page.substr(0, page.find("<script>")).find("{{"), std::string::npos);
}

// The stored theme is on the body from the first byte, so no frame is painted in the other one;
// the rest of the page is the same text.
TEST(BuildPage, starts_in_the_given_theme) {
    const std::string light = ui::build_page();
    const std::string dark = ui::build_page("dark");
    ASSERT_EQ(light.find("<body data-theme=\"dark\">"), std::string::npos);
    const std::size_t body = dark.find("<body data-theme=\"dark\">");
    ASSERT_NE(body, std::string::npos);
    EXPECT_EQ(light.substr(0, body), dark.substr(0, body));
    EXPECT_EQ(light.size(), dark.size() + 1);  // "dark" for "light", nothing else
    EXPECT_EQ(ui::build_page("purple"), light);
}

}  // namespace
