#include "webview/invoke_message.h"

#include <gtest/gtest.h>

#include <string>

namespace webview {
namespace {

using common::Json;

std::string nested(std::size_t depth) {
    // The message object is level 1; params adds one more; the rest are arrays inside params.
    std::string inner;
    for (std::size_t i = 2; i < depth; ++i) {
        inner += '[';
    }
    for (std::size_t i = 2; i < depth; ++i) {
        inner += ']';
    }
    return R"({"id":1,"method":"m","params":[)" + inner + "]}";
}

TEST(InvokeMessage, accepted_forms) {
    struct Case {
        std::string name, text;
        std::uint64_t id;
        std::string method;
        Json params;
    };
    const Case cases[] = {
        {"page's own call", R"({"id":1,"method":"hostCallback","params":["readPath","C:\\a.md"]})",
         1, "hostCallback", Json::array({"readPath", "C:\\a.md"})},
        {"keys reordered with an extra key",
         R"({"params":[],"other":{"id":2},"method":"m","id":7})", 7, "m", Json::array()},
        {"white space around", " \n\t{\"id\":0,\"method\":\"\",\"params\":[]}\r\n ", 0, "",
         Json::array()},
        {"largest id", R"({"id":18446744073709551615,"method":"m","params":[]})",
         18446744073709551615u, "m", Json::array()},
        {"minus zero is zero", R"({"id":-0,"method":"m","params":[]})", 0, "m", Json::array()},
        {"array form", R"([5,"m",[1,{"k":[true,null]},"s"]])", 5, "m",
         Json::array({1, Json::object({{"k", Json::array({true, nullptr})}}), "s"})},
        {"skipped members may repeat and nest",
         R"({"x":1,"x":[[{}]],"id":3,"method":"m","params":[]})", 3, "m", Json::array()},
        {"nested keys keep their values", R"({"id":1,"method":"m","params":[{"b":1,"a":[2]}]})", 1,
         "m", Json::array({Json::object({{"a", Json::array({2})}, {"b", 1}})})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = parse_invoke_message(c.text);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->id, c.id);
        EXPECT_EQ(m->method, c.method);
        EXPECT_EQ(m->params, c.params);
    }
}

TEST(InvokeMessage, refused_messages) {
    struct Case {
        std::string name, text;
    };
    const Case cases[] = {
        {"not JSON", "hello"},
        {"empty", ""},
        {"truncated", R"({"id":1,"method":"m","params":[)"},
        {"negative id", R"({"id":-1,"method":"m","params":[]})"},
        {"fractional id", R"({"id":1.5,"method":"m","params":[]})"},
        {"integral float id", R"({"id":1.0,"method":"m","params":[]})"},
        {"id above 64 bits", R"({"id":18446744073709551616,"method":"m","params":[]})"},
        {"id as text", R"({"id":"1","method":"m","params":[]})"},
        {"method not a string", R"({"id":1,"method":5,"params":[]})"},
        {"missing params", R"({"id":1,"method":"m"})"},
        {"missing id", R"({"method":"m","params":[]})"},
        {"params as object", R"({"id":1,"method":"m","params":{}})"},
        {"params as null", R"({"id":1,"method":"m","params":null})"},
        {"repeated id", R"({"id":1,"id":1,"method":"m","params":[]})"},
        {"repeated params", R"({"id":1,"method":"m","params":[],"params":[]})"},
        {"trailing value", R"({"id":1,"method":"m","params":[]} {})"},
        {"trailing garbage", R"({"id":1,"method":"m","params":[]}x)"},
        {"top-level scalar", "7"},
        {"array of two", R"([1,"m"])"},
        {"array of four", R"([1,"m",[],0])"},
        {"array form with wrong types", R"(["m",1,[]])"},
        {"invalid UTF-8 in a string", "{\"id\":1,\"method\":\"\xFF\",\"params\":[]}"},
        {"comment", R"({"id":1,/*c*/"method":"m","params":[]})"},
        {"too deep", nested(max_message_depth + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(parse_invoke_message(c.text).has_value());
    }
}

TEST(InvokeMessage, depth_limit_counts_the_message_itself) {
    EXPECT_TRUE(parse_invoke_message(nested(max_message_depth)).has_value());
    EXPECT_FALSE(parse_invoke_message(nested(max_message_depth + 1)).has_value());
    // Depth inside a skipped member counts too.
    std::string deep_skip = R"({"id":1,"method":"m","params":[],"x":)";
    deep_skip += std::string(max_message_depth, '[') + std::string(max_message_depth, ']') + "}";
    EXPECT_FALSE(parse_invoke_message(deep_skip).has_value());
    // A very deep input is refused without running out of stack.
    EXPECT_FALSE(parse_invoke_message(std::string(1'000'000, '[')).has_value());
}

}  // namespace
}  // namespace webview
