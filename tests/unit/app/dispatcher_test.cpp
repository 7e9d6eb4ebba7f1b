#include "app/dispatcher.h"

#include "document/document.h"
#include "tests/oracle/document_value.h"
#include "tests/unit/scratch_folder.h"
#include "tests/unit/webview/recording_browser.h"

#include "webview/bridge_scripts.h"
#include "webview/webview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace app {
namespace {

using common::Json;

TEST(Dispatcher, argument_text_rule) {
    struct Case {
        std::string name;
        Json args;
        std::string text;
    };
    const Case cases[] = {
        {"string content without quotes", Json::array({"m", "a \"b\"\n"}), "a \"b\"\n"},
        {"missing argument reads as null", Json::array({"m"}), "null"},
        {"null", Json::array({"m", nullptr}), "null"},
        {"number", Json::array({"m", 42}), "42"},
        {"negative and fractional", Json::array({"m", -1.5}), "-1.5"},
        {"true", Json::array({"m", true}), "true"},
        {"array as compact JSON", Json::array({"m", Json::array({1, "x", nullptr})}),
         R"([1,"x",null])"},
        {"object with members sorted", Json::array({"m", Json{{"b", 1}, {"a", Json::object()}}}),
         R"({"a":{},"b":1})"},
        {"empty string stays empty", Json::array({"m", ""}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(argument_text(c.args, 1), c.text);
    }
}

// A desktop that records what the methods asked of it.
struct RecordingDesktop : Desktop {
    std::optional<std::string> picked;
    bool takes_targets = true;
    std::vector<std::string> calls;

    shell::DesktopOpen opens = shell::DesktopOpen::Opened;

    std::optional<std::string> pick_file(const std::string& start_folder) override {
        calls.push_back("pick:" + start_folder);
        return picked;
    }
    shell::DesktopOpen open_with_desktop(const std::string& path) override {
        calls.push_back("desktop:" + path);
        return opens;
    }
    void add_recent_document(const std::string& path) override {
        calls.push_back("recent:" + path);
    }
    void set_title(const std::string& title) override { calls.push_back("title:" + title); }
    bool open_target(const std::string& target) override {
        calls.push_back("open:" + target);
        return takes_targets;
    }
    Json register_file_association() override {
        calls.push_back("register");
        return Json{{"ok", false}, {"reason", "r"}};
    }
    Json unregister_file_association() override {
        calls.push_back("unregister");
        return Json{{"ok", true}};
    }
};

TEST(Dispatcher, desktop_methods_answer_with_their_outcome) {
    struct Case {
        std::string name;
        Json args;
        Json result;
        std::vector<std::string> calls;
        std::optional<std::string> picked = std::nullopt;
        bool takes_targets = true;
        shell::DesktopOpen opens = shell::DesktopOpen::Opened;
    };
    using shell::DesktopOpen;
    const Json refused_executable = {{"ok", false}, {"reason", "executable"}};
    const Case cases[] = {
        {"pick cancelled is null, not empty text", {"pickFile"}, nullptr, {"pick:"}},
        // The dialog's folder comes from an existing folder of the open document only.
        {"picked path", {"pickFile", "/no/such/folder/c.md"}, "/a b/c.md", {"pick:"}, "/a b/c.md"},
        {"document path that is no text", {"pickFile", 5}, nullptr, {"pick:"}},
        {"other file opened",
         {"openWithDesktop", "/d/r.pdf"},
         {{"ok", true}},
         {"desktop:/d/r.pdf"}},
        {"program refused with its reason",
         {"openWithDesktop", "/d/x.sh"},
         refused_executable,
         {"desktop:/d/x.sh"},
         std::nullopt,
         true,
         DesktopOpen::Executable},
        {"missing file",
         {"openWithDesktop", "/d/gone.pdf"},
         {{"ok", false}, {"reason", "notFound"}},
         {"desktop:/d/gone.pdf"},
         std::nullopt,
         true,
         DesktopOpen::NotFound},
        {"desktop failing",
         {"openWithDesktop"},
         {{"ok", false}, {"reason", "failed"}},
         {"desktop:null"},
         std::nullopt,
         true,
         DesktopOpen::Failed},
        {"title uses the argument text", {"setTitle", 5}, true, {"title:5"}},
        {"title without argument", {"setTitle"}, true, {"title:null"}},
        {"version", {"appVersion", 1}, "0.1.0", {}},
        {"link is trimmed before it is opened",
         {"openExternal", " https://x/ "},
         true,
         {"open:https://x/"}},
        {"refused link never reaches the desktop", {"openExternal", "file:///x"}, false, {}},
        {"capital scheme taken in lower case",
         {"openExternal", "HTTP://x"},
         true,
         {"open:http://x"}},
        {"telephone", {"openExternal", "tel:+15550100"}, true, {"open:tel:+15550100"}},
        {"non-text target uses its JSON text", {"openExternal", 42}, false, {}},
        {"desktop declining gives false",
         {"openExternal", "mailto:a"},
         false,
         {"open:mailto:a"},
         std::nullopt,
         false},
        {"default apps page", {"openDefaultApps"}, true, {"open:ms-settings:defaultapps"}},
        {"registration object passed through",
         {"registerAssoc"},
         Json{{"ok", false}, {"reason", "r"}},
         {"register"}},
        {"undoing the registration", {"unregisterAssoc"}, Json{{"ok", true}}, {"unregister"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto desktop = std::make_shared<RecordingDesktop>();
        desktop->picked = c.picked;
        desktop->takes_targets = c.takes_targets;
        desktop->opens = c.opens;
        const HostDispatcher dispatcher(desktop);
        const auto result = dispatcher.call(c.args);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result.value().text(), c.result.dump());
        EXPECT_EQ(desktop->calls, c.calls);
    }
}

TEST(Dispatcher, unknown_names_are_the_only_failure) {
    struct Case {
        std::string name;
        Json args;
        std::string error;
    };
    const Case cases[] = {
        {"name differing in case", {"GetRecentFiles"}, "unknown method GetRecentFiles"},
        {"name with a space", {"appVersion "}, "unknown method appVersion "},
        {"number as the name", {5, "x"}, "unknown method "},
        {"null as the name", {nullptr}, "unknown method "},
        {"empty name", {""}, "unknown method "},
        {"no arguments at all", Json::array(), "unknown method "},
    };
    auto desktop = std::make_shared<RecordingDesktop>();
    const HostDispatcher dispatcher(desktop);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = dispatcher.call(c.args);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), c.error);
    }
    EXPECT_TRUE(desktop->calls.empty());
}

// The page checks its calls against the same list (tests/ui).
TEST(Dispatcher, answers_exactly_the_listed_host_methods) {
    std::ifstream in(QUILLORY_HOST_METHODS);
    ASSERT_TRUE(in) << QUILLORY_HOST_METHODS;
    const Json listed = Json::parse(in);
    ASSERT_TRUE(listed.is_array());
    std::vector<std::string> want;
    for (const Json& name : listed) {
        want.push_back(name.get<std::string>());
    }
    std::vector<std::string> have;
    for (std::string_view name : HostDispatcher::method_names()) {
        have.emplace_back(name);
    }
    std::sort(want.begin(), want.end());
    std::sort(have.begin(), have.end());
    EXPECT_EQ(have, want);
    EXPECT_EQ(std::adjacent_find(want.begin(), want.end()), want.end()) << "a name listed twice";
}

TEST(Dispatcher, bound_function_rejects_with_the_callback_error) {
    const HostDispatcher dispatcher(std::make_shared<RecordingDesktop>());
    const webview::HostFunction fn = dispatcher.host_function();
    const auto failed = fn(Json::array({"nope"}));
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().multiline(),
              "WebView2Error(\n    CallbackError(\n        \"unknown method nope\",\n    ),\n)");
    const auto version = fn(Json::array({"appVersion"}));
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version.value().text(), R"("0.1.0")");
}

TEST(Dispatcher, read_path_reads_the_argument_text_as_a_path) {
    namespace fs = std::filesystem;
    const fs::path previous = fs::current_path();
    const ScratchFolder scratch;
    fs::current_path(scratch.path());
    const HostDispatcher dispatcher(std::make_shared<RecordingDesktop>());
    const auto missing = dispatcher.call({"readPath", "missing.md"});
    // No argument reads the file named null in the current folder.
    const auto no_argument_missing = dispatcher.call({"readPath"});
    std::ofstream("null") << "# Title\n\nTwo words\n";
    const auto no_argument = dispatcher.call({"readPath"});
    fs::current_path(previous);

    const std::string failure = R"({"error":"cannot read file","reason":"notFound"})";
    ASSERT_TRUE(missing.has_value() && no_argument_missing.has_value() && no_argument.has_value());
    EXPECT_EQ(missing.value().text(), failure);
    EXPECT_EQ(no_argument_missing.value().text(), failure);
    const Json record = Json::parse(no_argument.value().text());
    EXPECT_EQ(record.value("filePath", ""), "null");
    EXPECT_NE(record.value("html", "").find("Title"), std::string::npos);
}

TEST(Dispatcher, bound_read_path_answers_with_the_dumped_record) {
    namespace fs = std::filesystem;
    const ScratchFolder scratch;
    const fs::path& dir = scratch.path();
    const auto write = [&](const std::string& name, const std::string& bytes) {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    struct Case {
        std::string name;
        std::string path;
        bool from_page = true;
    };
    const Case cases[] = {
        {"document with contents, quotes and control characters",
         write("doc.md", "# Intro\n\nSome \"quoted\" \\ text\x01 `code`\n\n## Intro\n")},
        {"missing file", (dir / "missing.md").string()},
        {"content that is not UTF-8", write("latin1.md", "caf\xE9\n")},
        {"non-ASCII name and text",
         write("Vi\xE1\xBB\x87t \xE6\x96\x87.md", "# Caf\xC3\xA9 \xF0\x9F\x98\x80\n")},
        {"name with a quote and a backslash", write("a \"b\\c.md", "x\n")},
        // No page can send such a path (its message would not parse), but the record must still
        // be written as the serializer writes it.
        {"name that is not UTF-8", write("odd\xFF.md", "# Odd\n"), false},
    };

    const auto record = std::make_shared<webview::Record>();
    webview::WebView view(std::make_unique<webview::RecordingBrowser>(record), [] {});
    const webview::HostFunction fn =
        HostDispatcher(std::make_shared<RecordingDesktop>()).host_function();
    ASSERT_TRUE(view.bind("hostCallback", fn));
    std::uint64_t id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record->ops.clear();
        const Json params = {"readPath", c.path};
        ++id;
        if (c.from_page) {
            view.handle_web_message(
                Json{{"id", id}, {"method", "hostCallback"}, {"params", params}}.dump());
        } else {
            // The bridge's own steps for a call, with the arguments as they stand.
            auto answer = fn(params);
            ASSERT_TRUE(answer.has_value());
            view.resolve(id, 0, std::move(answer).value());
        }
        view.drain();
        const std::string dumped =
            oracle::load_document(c.path).dump(-1, ' ', false, Json::error_handler_t::replace);
        EXPECT_EQ(record->ops,
                  std::vector<std::string>{"eval:" + webview::answer_script(id, 0, dumped)});
    }
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// Bound deferred, readPath reads on a thread of its own: the loop answers other calls meanwhile,
// and when reads end out of order, the one a later request overtook is not taken as the open
// document.
TEST(Dispatcher, deferred_read_path_leaves_the_loop_free_and_knows_the_newest_read) {
    struct Gate {
        std::promise<void> open;
        std::shared_future<void> opened = open.get_future().share();
    };
    auto gates = std::make_shared<std::map<std::string, Gate>>();
    (*gates)["big.md"];
    (*gates)["small.md"];
    std::vector<std::pair<std::string, bool>> accepted;
    std::thread::id accepted_on;
    const HostDispatcher dispatcher(
        std::make_shared<RecordingDesktop>(),
        [gates](const std::string& path) {
            // Bounded, so that a read that never ends fails the test rather than hanging it.
            gates->at(path).opened.wait_for(std::chrono::seconds(20));
            return document::render_document_json(path, "# " + path + "\n");
        },
        max_document_answer_bytes,
        [&](const std::string& path, const document::DocumentJson& record, bool newest) {
            accepted_on = std::this_thread::get_id();
            EXPECT_TRUE(record.readable);
            accepted.emplace_back(path, newest);
        });
    const auto record = std::make_shared<webview::Record>();
    webview::WebView view(std::make_unique<webview::RecordingBrowser>(record), [] {});
    ASSERT_TRUE(view.bind_deferred("hostCallback", dispatcher.deferred_host_function()));
    record->ops.clear();
    const auto send = [&](std::uint64_t id, const Json& params) {
        view.handle_web_message(
            Json{{"id", id}, {"method", "hostCallback"}, {"params", params}}.dump());
    };
    // Drains until `count` answers are in, for a bounded time.
    const auto answers = [&](std::size_t count) {
        for (int i = 0; i < 2000 && record->ops.size() < count; ++i) {
            view.drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return record->ops.size();
    };
    send(1, {"readPath", "big.md"});
    send(2, {"appVersion"});
    ASSERT_EQ(answers(1), 1u);
    EXPECT_EQ(record->ops[0], "eval:" + webview::answer_script(2, 0, R"("0.1.0")"));
    send(3, {"readPath", "small.md"});
    gates->at("small.md").open.set_value();
    ASSERT_EQ(answers(2), 2u);
    EXPECT_NE(record->ops[1].find("window._rpc[3].resolve({"), std::string::npos);
    EXPECT_NE(record->ops[1].find("small.md"), std::string::npos);
    gates->at("big.md").open.set_value();
    ASSERT_EQ(answers(3), 3u);
    EXPECT_NE(record->ops[2].find("window._rpc[1].resolve({"), std::string::npos);
    EXPECT_NE(record->ops[2].find("big.md"), std::string::npos);
    const std::vector<std::pair<std::string, bool>> want = {{"small.md", true}, {"big.md", false}};
    EXPECT_EQ(accepted, want);
    EXPECT_EQ(accepted_on, std::this_thread::get_id());
}

// Past the limit the page gets the TooLarge failure, never the record: a file larger than it
// is not even read, and a record that grows past it (HTML outgrows its source) is dropped.
TEST(Dispatcher, read_path_refuses_records_larger_than_the_page_takes) {
    const ScratchFolder scratch;
    const auto write = [&](const std::string& name, const std::string& bytes) {
        const std::string path = (scratch.path() / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    constexpr std::size_t limit = 4000;
    const std::string small = write("small.md", "# Small\n\nText.\n");
    const std::string large_source = write("large.md", std::string(limit + 1, 'a'));
    // Well under the limit as Markdown; each "<" becomes "&lt;" and the record outgrows it.
    const std::string growing = write("growing.md", std::string(limit / 2, '<'));
    std::vector<std::string> reads;
    const HostDispatcher dispatcher(
        std::make_shared<RecordingDesktop>(),
        [&](const std::string& path) {
            reads.push_back(path);
            return document::load_document_json(path);
        },
        limit);
    const std::string too_large = R"({"error":"cannot read file","reason":"tooLarge"})";
    EXPECT_EQ(dispatcher.call({"readPath", large_source}).value().text(), too_large);
    EXPECT_EQ(dispatcher.call({"readPath", growing}).value().text(), too_large);
    EXPECT_EQ(
        Json::parse(dispatcher.call({"readPath", small}).value().text()).value("filePath", ""),
        small);
    EXPECT_EQ(reads, (std::vector<std::string>{growing, small}));
}

}  // namespace
}  // namespace app
