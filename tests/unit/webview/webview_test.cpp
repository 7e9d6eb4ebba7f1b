#include "webview/webview.h"

#include "tests/unit/webview/recording_browser.h"

#include "webview/bridge_scripts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace webview {
namespace {

using common::Json;

struct Fixture {
    std::shared_ptr<Record> record = std::make_shared<Record>();
    std::shared_ptr<std::atomic<int>> wakes = std::make_shared<std::atomic<int>>(0);
    WebView view{std::make_unique<RecordingBrowser>(record), [w = wakes] { ++*w; }};
    std::vector<std::string> fatal;
    Fixture() {
        view.set_fatal_handler([this](std::string_view step, const HostError& e) {
            fatal.push_back(std::string(step) + ": " + e.compact());
        });
    }
    std::string call(std::uint64_t id, const Json& params, std::string method = "f") {
        return Json{{"id", id}, {"method", method}, {"params", params}}.dump();
    }
};

std::string answer(std::uint64_t id, const std::string& method, const std::string& json) {
    return "eval:\n                window._rpc[" + std::to_string(id) + "]." + method + "(" + json +
           ");\n                window._rpc[" + std::to_string(id) + "] = undefined;";
}

TEST(WebView, bind_registers_the_exact_shim) {
    const std::string shim = shim_script("hostCallback");
    EXPECT_EQ(shim.size(), 55 + std::string("hostCallback").size() + 696);
    EXPECT_EQ(shim.substr(0, 55 + 12),
              "\n            (function() {\n                var name = 'hostCallback");
    const std::string tail = "return promise;\n                }\n            })()";
    EXPECT_EQ(shim.substr(shim.size() - tail.size()), tail);
    EXPECT_NE(shim.find("params: Array.prototype.slice.call(arguments),\n"), std::string::npos);
    EXPECT_EQ(external_invoke_script.size(), 72u);

    Fixture f;
    ASSERT_TRUE(f.view.bind("hostCallback", [](Json) { return Json(true); }));
    EXPECT_EQ(f.record->ops, std::vector<std::string>{"init:" + shim});
}

TEST(WebView, answers_run_from_the_drain_in_answer_order) {
    Fixture f;
    std::vector<Json> seen;
    ASSERT_TRUE(f.view.bind("f", [&](Json params) -> common::Result<Json, HostError> {
        seen.push_back(params);
        if (params.at(0) == "obj") {
            return Json{{"b", "x"}, {"a", 1}};
        }
        if (params.at(0) == "fail") {
            return common::fail(HostError::callback("bad \"x\""));
        }
        return Json(nullptr);
    }));
    f.record->ops.clear();
    f.view.handle_web_message(f.call(1, {"obj"}));
    f.view.handle_web_message(f.call(2, {"null"}));
    f.view.handle_web_message(f.call(3, {"fail"}));
    // Never answered inside the browser event itself.
    EXPECT_TRUE(f.record->ops.empty());
    EXPECT_EQ(seen, (std::vector<Json>{{"obj"}, {"null"}, {"fail"}}));
    EXPECT_EQ(*f.wakes, 3);
    f.view.drain();
    const std::vector<std::string> expected = {
        answer(1, "resolve", R"({"a":1,"b":"x"})"),
        answer(2, "resolve", "null"),
        answer(3, "reject",
               R"x("WebView2Error(\n    CallbackError(\n        \"bad \\\"x\\\"\",\n    ),\n)")x"),
    };
    EXPECT_EQ(f.record->ops, expected);
    f.view.drain();
    EXPECT_EQ(f.record->ops.size(), 3u);
}

TEST(WebView, json_text_answers_are_inserted_as_they_are) {
    Fixture f;
    // Members out of byte order: a value would be written sorted, so only the text itself
    // comes out like this.
    const std::string text = R"({"z":"\u00e9","a":[1,2]})";
    ASSERT_TRUE(f.view.bind("text", [&](Json) { return JsonText{text}; }));
    ASSERT_TRUE(f.view.bind("result", [&](Json params) -> HostResult {
        if (params.at(0) == "fail") {
            return common::fail(HostError::callback("no"));
        }
        return HostAnswer(JsonText{text});
    }));
    f.record->ops.clear();
    f.view.handle_web_message(f.call(1, Json::array(), "text"));
    f.view.handle_web_message(f.call(2, {"ok"}, "result"));
    f.view.handle_web_message(f.call(3, {"fail"}, "result"));
    f.view.drain();
    const std::vector<std::string> expected = {
        answer(1, "resolve", text),
        answer(2, "resolve", text),
        answer(3, "reject",
               R"x("WebView2Error(\n    CallbackError(\n        \"no\",\n    ),\n)")x"),
    };
    EXPECT_EQ(f.record->ops, expected);
}

TEST(WebView, dropped_calls_get_no_answer) {
    Fixture f;
    int calls = 0;
    ASSERT_TRUE(f.view.bind("f", [&](Json) {
        ++calls;
        return Json(1);
    }));
    f.record->ops.clear();
    for (const std::string& text : {std::string("not json"), f.call(1, {}, "g"), f.call(1, {}, "F"),
                                    std::string(R"({"id":-1,"method":"f","params":[]})")}) {
        f.view.handle_web_message(text);
    }
    f.view.drain();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(f.record->ops.empty());
}

TEST(WebView, second_bind_replaces_the_function_and_keeps_both_shims) {
    Fixture f;
    ASSERT_TRUE(f.view.bind("f", [](Json) { return Json("first"); }));
    ASSERT_TRUE(f.view.bind("f", [](Json) { return Json("second"); }));
    EXPECT_EQ(f.record->ops.size(), 2u);
    f.record->ops.clear();
    f.view.handle_web_message(f.call(4, Json::array()));
    f.view.drain();
    EXPECT_EQ(f.record->ops, std::vector<std::string>{answer(4, "resolve", R"("second")")});
}

TEST(WebView, failed_shim_registration_keeps_the_binding) {
    Fixture f;
    f.record->fail_init = true;
    const auto bound = f.view.bind("f", [](Json) { return Json(2); });
    ASSERT_FALSE(bound);
    EXPECT_EQ(bound.error().compact(), "WebView2Error(TaskCanceled)");
    f.record->ops.clear();
    f.view.handle_web_message(f.call(1, Json::array()));
    f.view.drain();
    EXPECT_EQ(f.record->ops, std::vector<std::string>{answer(1, "resolve", "2")});
}

TEST(WebView, call_arriving_during_a_nested_loop_is_answered_after_the_running_one) {
    Fixture f;
    std::vector<std::string> order;
    ASSERT_TRUE(f.view.bind("f", [&](Json params) {
        const std::string what = params.at(0);
        order.push_back("start " + what);
        if (what == "dialog") {
            // The modal dialog's own loop delivers two more page calls.
            f.view.handle_web_message(f.call(2, {"second"}));
            f.view.handle_web_message(f.call(3, {"third"}));
        }
        order.push_back("end " + what);
        return Json(what);
    }));
    f.record->ops.clear();
    f.view.handle_web_message(f.call(1, {"dialog"}));
    EXPECT_EQ(order, (std::vector<std::string>{"start dialog", "end dialog", "start second",
                                               "end second", "start third", "end third"}));
    f.view.drain();
    EXPECT_EQ(f.record->ops, (std::vector<std::string>{answer(1, "resolve", R"("dialog")"),
                                                       answer(2, "resolve", R"("second")"),
                                                       answer(3, "resolve", R"("third")")}));
    // The bridge is usable again afterwards.
    f.view.handle_web_message(f.call(4, {"later"}));
    f.view.drain();
    EXPECT_EQ(f.record->ops.back(), answer(4, "resolve", R"("later")"));
}

TEST(WebView, drain_runs_all_tasks_before_scripts) {
    Fixture f;
    ScriptPoster poster = f.view.script_poster();
    poster.post("s1");
    f.view.dispatch([&](WebView& v) {
        (void)v.browser().eval("t1");
        // Queued by a task: still runs before any script.
        v.dispatch([](WebView& w) { (void)w.browser().eval("t3"); });
    });
    poster.post("s2");
    f.view.dispatch([](WebView& v) {
        (void)v.browser().eval("t2");
        // A drain entered from a task (a nested loop) leaves the work to the outer one.
        v.drain();
    });
    f.view.drain();
    EXPECT_EQ(f.record->ops,
              (std::vector<std::string>{"eval:t1", "eval:t2", "eval:t3", "eval:s1", "eval:s2"}));
    EXPECT_EQ(*f.wakes, 5);
}

TEST(WebView, scripts_posted_from_many_threads_all_run_in_each_senders_order) {
    Fixture f;
    constexpr int threads = 4, per_thread = 500;
    std::vector<std::thread> senders;
    for (int t = 0; t < threads; ++t) {
        senders.emplace_back([poster = f.view.script_poster(), t] {
            for (int i = 0; i < per_thread; ++i) {
                poster.post(std::to_string(t) + ":" + std::to_string(i));
            }
        });
    }
    // Drain while the senders run, then once more after them.
    for (int i = 0; i < 50; ++i) {
        f.view.drain();
    }
    for (std::thread& s : senders) {
        s.join();
    }
    f.view.drain();
    ASSERT_EQ(f.record->ops.size(), std::size_t{threads * per_thread});
    std::vector<int> next(threads, 0);
    for (const std::string& op : f.record->ops) {
        const int t = op[5] - '0';
        EXPECT_EQ(op, "eval:" + std::to_string(t) + ":" + std::to_string(next[t]));
        ++next[t];
    }
    EXPECT_EQ(*f.wakes, threads * per_thread);
}

TEST(WebView, poster_outliving_the_view_drops_its_script) {
    std::optional<ScriptPoster> poster;
    auto wakes = std::make_shared<std::atomic<int>>(0);
    {
        Fixture f;
        poster = f.view.script_poster();
        wakes = f.wakes;
    }
    poster->post("late");
    EXPECT_EQ(*wakes, 0);
}

TEST(WebView, failed_answer_eval_is_fatal_and_failed_posted_script_is_not) {
    Fixture f;
    ASSERT_TRUE(f.view.bind("f", [](Json) { return Json(1); }));
    f.record->fail_eval = true;
    f.view.script_poster().post("x");
    f.view.drain();
    EXPECT_TRUE(f.fatal.empty());
    f.view.handle_web_message(f.call(1, Json::array()));
    f.view.drain();
    EXPECT_EQ(
        f.fatal,
        std::vector<std::string>{
            R"(eval return script: WindowsError(Error { code: HRESULT(0x80004005), message: "fail" }))"});
}

TEST(WebView, host_value_with_invalid_utf8_is_answered) {
    Fixture f;
    ASSERT_TRUE(f.view.bind("f", [](Json) { return Json("a\xFF"); }));
    f.record->ops.clear();
    f.view.handle_web_message(f.call(1, Json::array()));
    f.view.drain();
    EXPECT_EQ(f.record->ops, std::vector<std::string>{answer(1, "resolve", "\"a\xEF\xBF\xBD\"")});
}

// A deferred call answers whenever and from whichever thread it is ready; the main thread's work
// runs in the drain, and an answer given once the WebView is gone reaches nobody.
TEST(WebView, deferred_answers_come_from_any_thread_through_the_drain) {
    std::optional<Reply> later;
    std::thread::id finished_on;
    {
        Fixture f;
        ASSERT_TRUE(f.view.bind_deferred("slow", [&](Json, Reply reply) { later = reply; }));
        ASSERT_TRUE(f.view.bind("quick", [](Json) { return Json("quick"); }));
        f.record->ops.clear();
        f.view.handle_web_message(f.call(1, Json::array(), "slow"));
        f.view.handle_web_message(f.call(2, Json::array(), "quick"));
        f.view.drain();
        // The slow call holds nothing up.
        EXPECT_EQ(f.record->ops, std::vector<std::string>{answer(2, "resolve", "\"quick\"")});
        ASSERT_TRUE(later.has_value());
        const int wakes = *f.wakes;
        std::thread([&] {
            later->answer_on_loop([&]() -> HostResult {
                finished_on = std::this_thread::get_id();
                return HostAnswer(JsonText{R"({"html":"<p>x</p>"})"});
            });
        }).join();
        EXPECT_GT(*f.wakes, wakes);
        EXPECT_EQ(f.record->ops.size(), 1u);  // nothing runs before the drain
        f.view.drain();
        EXPECT_EQ(finished_on, std::this_thread::get_id());
        EXPECT_EQ(f.record->ops.back(), answer(1, "resolve", R"({"html":"<p>x</p>"})"));
        EXPECT_TRUE(f.fatal.empty());
    }
    bool ran = false;
    later->answer_on_loop([&]() -> HostResult {
        ran = true;
        return HostAnswer(Json(true));
    });
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace webview
