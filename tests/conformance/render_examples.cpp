// Renders a batch of examples for the conformance runner, in process.
// Standard input: a JSON array of {"markdown": text, "options": [flag names] | "reader"}.
// Standard output: a JSON array of the HTML fragments, in the same order.

#include "common/json.h"
#include "render/markdown.h"

#include <iostream>
#include <iterator>
#include <string>

namespace {

bool set_flag(render::Options& o, const std::string& name) {
    struct Flag {
        const char* name;
        bool render::Options::*member;
    };
    static constexpr Flag flags[] = {
        {"tables", &render::Options::tables},
        {"footnotes", &render::Options::footnotes},
        {"strikethrough", &render::Options::strikethrough},
        {"subscript", &render::Options::subscript},
        {"superscript", &render::Options::superscript},
        {"task_lists", &render::Options::task_lists},
        {"smart_punctuation", &render::Options::smart_punctuation},
        {"heading_attributes", &render::Options::heading_attributes},
        {"metadata_blocks", &render::Options::metadata_blocks},
        {"math", &render::Options::math},
        {"alerts", &render::Options::alerts},
        {"definition_lists", &render::Options::definition_lists},
        {"wiki_links", &render::Options::wiki_links},
    };
    for (const Flag& f : flags) {
        if (name == f.name) {
            o.*f.member = true;
            return true;
        }
    }
    return false;
}

}  // namespace

int main() {
    const std::string input{std::istreambuf_iterator<char>(std::cin),
                            std::istreambuf_iterator<char>()};
    common::Json batch;
    try {
        batch = common::Json::parse(input);
    } catch (const common::Json::exception& e) {
        std::cerr << "render_examples: bad input: " << e.what() << '\n';
        return 2;
    }
    common::Json out = common::Json::array();
    for (const common::Json& example : batch) {
        render::Options options = render::Options::commonmark();
        const common::Json& names = example.at("options");
        if (names.is_string() && names.get<std::string>() == "reader") {
            options = render::Options::reader();
        } else {
            for (const common::Json& name : names) {
                if (!set_flag(options, name.get<std::string>())) {
                    std::cerr << "render_examples: unknown option " << name << '\n';
                    return 2;
                }
            }
        }
        out.push_back(render::markdown_to_html(example.at("markdown").get<std::string>(), options));
    }
    // Invalid UTF-8 in an output is replaced rather than thrown on: the runner then reports a
    // mismatch for that example.
    std::cout << out.dump(-1, ' ', false, common::Json::error_handler_t::replace) << '\n';
    return 0;
}
