// The WebView2 browser layer under Wine, against a stand-in runtime (WebView2Loader.dll beside
// this program, built from webview2_double.cpp) in place of the one Wine lacks: the calls
// creation makes and their order, the waits for completions that arrive from message dispatch,
// the page served from the private origin, and the lock-down of navigation, new windows and
// page messages. Everything on the program's side is the real window, browser and bridge.

#include "webview/browser_webview2.h"

#include "common/wide.h"
#include "common/win32_module.h"
#include "webview/bridge_scripts.h"
#include "webview/resource_route.h"
#include "webview/scheme_webview2.h"
#include "webview/webview.h"
#include "webview/window.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The stand-in's controls, from the same module the program loads.
struct Runtime {
    Runtime() {
        const std::wstring path = std::filesystem::path(common::program_path().value_or(L""))
                                      .replace_filename(L"WebView2Loader.dll")
                                      .wstring();
        module = LoadLibraryW(path.c_str());
        set_mode = find<void (*)(const char*)>("QuilloryDoubleSetMode");
        take_log = find<const char* (*)()>("QuilloryDoubleTakeLog");
        post_message = find<void (*)(const char*, const char*)>("QuilloryDoublePostMessage");
        navigate = find<bool (*)(const char*)>("QuilloryDoubleNavigate");
        new_window = find<bool (*)()>("QuilloryDoubleNewWindow");
        fetch = find<int (*)(const char*, const char**, const char**)>("QuilloryDoubleFetch");
        fail_process = find<void (*)(int)>("QuilloryDoubleFailProcess");
    }
    ~Runtime() {
        if (set_mode != nullptr) {
            set_mode("");
        }
        FreeLibrary(module);
    }
    bool ready() const {
        return module != nullptr && set_mode != nullptr && take_log != nullptr &&
               post_message != nullptr && navigate != nullptr && new_window != nullptr &&
               fetch != nullptr && fail_process != nullptr;
    }
    template <class F>
    F find(const char* name) {
        return module == nullptr ? nullptr : common::module_function<F>(module, name);
    }
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        std::string log = take_log();
        for (std::size_t start = 0; start < log.size();) {
            const std::size_t end = log.find('\x1e', start);
            out.push_back(log.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }

    HMODULE module = nullptr;
    void (*set_mode)(const char*) = nullptr;
    const char* (*take_log)() = nullptr;
    void (*post_message)(const char*, const char*) = nullptr;
    bool (*navigate)(const char*) = nullptr;
    bool (*new_window)() = nullptr;
    int (*fetch)(const char*, const char**, const char**) = nullptr;
    void (*fail_process)(int) = nullptr;
};

// Runs what the runtime completes later: every message waiting for the thread.
void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

class WebView2Browser : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.ready()) << "WebView2Loader.dll (the stand-in) beside the tests";
        runtime.set_mode("");
        runtime.take_log();
    }

    std::unique_ptr<webview::Window> open() {
        webview::WindowOptions options;
        options.data_dir = std::filesystem::path(L"C:\\Người dùng\\Tervo Quillory");
        auto window = webview::create_window(options);
        EXPECT_TRUE(window.has_value()) << (window ? "" : window.error().compact());
        return window ? std::move(window.value()) : nullptr;
    }

    // Runs the loop until every task and script queued so far has run.
    static void settle(webview::Window& window) {
        auto hwnd = static_cast<HWND>(window.native_handle());
        window.web_view().dispatch(
            [hwnd](webview::WebView&) { PostMessageW(hwnd, WM_CLOSE, 0, 0); });
        ASSERT_TRUE(window.run().has_value());
    }

    Runtime runtime;
};

TEST_F(WebView2Browser, creation_makes_the_calls_in_order_and_closing_closes_the_controller) {
    auto window = open();
    ASSERT_NE(window, nullptr);
    RECT client{};
    ASSERT_TRUE(GetClientRect(static_cast<HWND>(window->native_handle()), &client));
    ASSERT_GT(client.right, 0);
    const std::vector<std::string> expected = {
        "environment installed C:\\Người dùng\\Tervo Quillory no options",
        "controller in window yes",
        "bounds 0 0 " + std::to_string(client.right) + " " + std::to_string(client.bottom),
        "visible 1",
        "context menus 0",
        "devtools 0",
        "browser accelerator keys 0",
        "document script " + std::string(webview::external_invoke_script),
        "event WebMessageReceived",
        "event NavigationStarting",
        "event NewWindowRequested",
        "event ProcessFailed",
        "resource filter https://quillory.invalid/* 0",
        "event WebResourceRequested",
    };
    EXPECT_EQ(runtime.lines(), expected);

    window.reset();
    EXPECT_EQ(runtime.lines(), std::vector<std::string>{"close"});
}

TEST_F(WebView2Browser, a_runtime_without_the_newer_settings_still_opens_the_window) {
    runtime.set_mode("old-runtime");
    auto window = open();
    ASSERT_NE(window, nullptr);
    const std::vector<std::string> calls = runtime.lines();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "devtools 0"), calls.end());
    EXPECT_EQ(
        std::count_if(calls.begin(), calls.end(),
                      [](const std::string& c) { return c.starts_with("browser accelerator"); }),
        0);
}

TEST_F(WebView2Browser, the_window_and_the_view_start_in_the_page_background) {
    struct Case {
        const char* mode;
        bool view_painted;  // an old runtime has no background setting
    };
    for (const Case& c : {Case{"", true}, Case{"old-runtime", false}}) {
        SCOPED_TRACE(c.mode);
        runtime.set_mode(c.mode);
        webview::WindowOptions options;
        options.background = webview::Rgb{0x1e, 0x1f, 0x22};
        auto window = webview::create_window(options);
        ASSERT_TRUE(window.has_value());
        const std::vector<std::string> calls = runtime.lines();
        const auto painted = std::find(calls.begin(), calls.end(), "background 255 30 31 34");
        EXPECT_EQ(painted != calls.end(), c.view_painted);
        if (c.view_painted) {
            EXPECT_LT(painted, std::find(calls.begin(), calls.end(), "visible 1"));
        }
        LOGBRUSH brush{};
        auto hwnd = static_cast<HWND>(window.value()->native_handle());
        ASSERT_TRUE(GetObjectW(reinterpret_cast<HBRUSH>(GetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND)),
                               sizeof(brush), &brush));
        EXPECT_EQ(brush.lbColor, RGB(0x1e, 0x1f, 0x22));
    }
}

TEST_F(WebView2Browser, the_page_gets_the_keyboard_focus_and_hears_when_the_window_moves) {
    auto window = open();
    ASSERT_NE(window, nullptr);
    auto hwnd = static_cast<HWND>(window->native_handle());
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 200, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    const auto count = [&](const std::string& line) {
        const std::vector<std::string> calls = runtime.lines();
        return std::count(calls.begin(), calls.end(), line);
    };
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* expected;
    };
    const Step steps[] = {
        {"activated again after another window",
         [&] {
             SetForegroundWindow(other);
             SetActiveWindow(other);
             runtime.take_log();
             SetForegroundWindow(hwnd);
             SetActiveWindow(hwnd);
         },
         "move focus 0"},
        {"the frame given the focus",
         [&] {
             SetFocus(other);
             runtime.take_log();
             SetFocus(hwnd);
         },
         "move focus 0"},
        {"moved",
         [&] {
             runtime.take_log();
             SetWindowPos(hwnd, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
         },
         "position changed"},
    };
    // Shown by the loop first, as start-up does.
    window->web_view().dispatch([&](webview::WebView&) {
        EXPECT_GE(count("move focus 0"), 1) << "shown and activated";
        for (const Step& step : steps) {
            step.act();
            EXPECT_GE(count(step.expected), 1) << step.name;
        }
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
    });
    ASSERT_TRUE(window->run().has_value());
    DestroyWindow(other);
}

TEST_F(WebView2Browser, a_minimised_window_hides_its_view_and_lowers_its_memory_target) {
    for (const char* mode : {"", "old-runtime"}) {
        SCOPED_TRACE(mode);
        runtime.set_mode(mode);
        const bool has_target = *mode == '\0';
        auto window = open();
        ASSERT_NE(window, nullptr);
        auto hwnd = static_cast<HWND>(window->native_handle());
        window->web_view().dispatch([&](webview::WebView&) {
            runtime.take_log();
            ShowWindow(hwnd, SW_MINIMIZE);
            std::vector<std::string> calls = runtime.lines();
            EXPECT_NE(std::find(calls.begin(), calls.end(), "visible 0"), calls.end());
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "memory target 1"), has_target);
            // The page keeps its width: laid out again at none, a long document would lose
            // its place and take seconds to come back.
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "bounds 0 0 0 0"), 0);
            runtime.take_log();
            ShowWindow(hwnd, SW_RESTORE);
            calls = runtime.lines();
            EXPECT_NE(std::find(calls.begin(), calls.end(), "visible 1"), calls.end());
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "memory target 0"), has_target);
            PostMessageW(hwnd, WM_CLOSE, 0, 0);
        });
        ASSERT_TRUE(window->run().has_value());
    }
}

TEST_F(WebView2Browser,
       a_page_whose_process_ended_is_loaded_again_after_its_first_document_is_set) {
    webview::WindowOptions options;
    int reloads = 0;
    options.before_page_reload = [&](webview::Browser& browser) {
        ++reloads;
        ASSERT_TRUE(browser.init("window.__INITIAL__ = \"again.md\";").has_value());
    };
    auto window = webview::create_window(options);
    ASSERT_TRUE(window.has_value());
    webview::WebView& view = window.value()->web_view();
    ASSERT_TRUE(view.browser().navigate_to_string("<!DOCTYPE html><p>page</p>").has_value());
    pump();
    runtime.take_log();
    const std::string page = webview::webview2_page_uri();
    struct Case {
        int kind;
        bool reloaded;
    };
    // 0: the browser process (nothing to load a page in); 1: the page's renderer ended;
    // 2: it hangs; 3: a frame's renderer (the page has no frames).
    const Case cases[] = {{0, false}, {1, true}, {2, true}, {3, false}};
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        runtime.fail_process(c.kind);
        expected.push_back("process failed " + std::to_string(c.kind));
    }
    for (const Case& c : cases) {
        if (c.reloaded) {
            expected.push_back("document script window.__INITIAL__ = \"again.md\";");
            expected.push_back("navigate " + page);
        }
    }
    // A script posted meanwhile waits until the new page calls the host.
    view.script_poster().post("handedOver();");
    auto hwnd = static_cast<HWND>(window.value()->native_handle());
    const auto kept = [](std::vector<std::string> lines) {
        std::erase_if(lines, [](const std::string& line) {
            return line.starts_with("bounds ") || line.starts_with("move focus") ||
                   line.starts_with("loaded ") || line == "position changed";
        });
        return lines;
    };
    std::vector<std::string> before_the_call;
    std::thread page_calls([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        view.dispatch([&](webview::WebView&) {
            before_the_call = kept(runtime.lines());
            runtime.post_message(page.c_str(), R"({"id":1,"method":"none","params":[]})");
            view.dispatch([hwnd](webview::WebView&) { PostMessageW(hwnd, WM_CLOSE, 0, 0); });
        });
    });
    const auto ran = window.value()->run();
    page_calls.join();
    ASSERT_TRUE(ran.has_value());
    EXPECT_EQ(before_the_call, expected);
    EXPECT_EQ(kept(runtime.lines()), std::vector<std::string>{"execute handedOver();"});
    EXPECT_EQ(reloads, 2);
}

TEST_F(WebView2Browser, creation_fails_with_the_runtime_error) {
    struct Case {
        const char* mode;
        std::string error;
        bool controller_made;  // and so closed again
    };
    const Case cases[] = {
        {"no-runtime",
         "WebView2Error(WindowsError(Error { code: HRESULT(0x80070002), message: ", false},
        {"no-environment", "WindowsError(Error { code: HRESULT(0x80004003), message: ", false},
        {"scripts-fail",
         "WebView2Error(WindowsError(Error { code: HRESULT(0x80004005), message: ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        runtime.set_mode(c.mode);
        auto window = webview::create_window(webview::WindowOptions{});
        ASSERT_FALSE(window.has_value());
        EXPECT_EQ(window.error().compact().rfind(c.error, 0), 0u) << window.error().compact();
        pump();
        const std::vector<std::string> calls = runtime.lines();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "close"), c.controller_made ? 1 : 0);
    }
}

TEST_F(WebView2Browser, a_quit_during_creation_cancels_it_and_the_late_completion_is_harmless) {
    // Posted ahead of the runtime's controller completion, so the wait reads it first.
    PostThreadMessageW(GetCurrentThreadId(), WM_QUIT, 0, 0);
    auto window = webview::create_window(webview::WindowOptions{});
    ASSERT_FALSE(window.has_value());
    EXPECT_EQ(window.error().compact(), "WebView2Error(TaskCanceled)");
    // The controller the runtime still delivers is closed, not left running.
    runtime.take_log();
    pump();
    EXPECT_EQ(runtime.lines(), std::vector<std::string>{"close"});
    // The next creation is not disturbed by the abandoned one.
    auto again = open();
    ASSERT_NE(again, nullptr);
}

TEST_F(WebView2Browser,
       scripts_wait_for_their_completions_and_the_page_comes_from_the_private_origin) {
    auto window = open();
    ASSERT_NE(window, nullptr);
    runtime.take_log();
    webview::Browser& browser = window->web_view().browser();

    ASSERT_TRUE(browser.init("first();").has_value());
    ASSERT_TRUE(browser.eval("second();").has_value());
    const std::string page = "<!DOCTYPE html><p>Người đọc</p>";
    ASSERT_TRUE(browser.navigate_to_string(page).has_value());
    const std::string address = webview::webview2_page_uri();
    EXPECT_EQ(runtime.lines(),
              (std::vector<std::string>{"document script first();", "execute second();",
                                        "navigate " + address}));

    // The load itself happens later, through the program's resource handler.
    pump();
    EXPECT_EQ(runtime.lines(),
              std::vector<std::string>{"loaded 200 Content-Type: text/html; charset=utf-8 " +
                                       page.substr(0, 15)});
    const char* body = nullptr;
    const char* headers = nullptr;
    struct Case {
        std::string uri;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {address, 200, page},
        {address + "style.css", 404, ""},
        {"https://quillory.invalid/", 404, ""},
        {"https://example.com/", 0, ""},  // outside the filter: the program is not asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        EXPECT_EQ(runtime.fetch(c.uri.c_str(), &body, &headers), c.status);
        EXPECT_EQ(std::string(body), c.body);
    }

    runtime.set_mode("scripts-fail");
    auto failed = browser.eval("third();");
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().compact().rfind(
                  "WebView2Error(WindowsError(Error { code: HRESULT(0x80004005)", 0),
              0u);
}

TEST_F(WebView2Browser, a_window_closed_while_scripts_wait_still_ends_the_loop) {
    auto window = open();
    ASSERT_NE(window, nullptr);
    auto hwnd = static_cast<HWND>(window->native_handle());
    webview::WebView& view = window->web_view();
    ASSERT_TRUE(view.bind("hostCallback",
                          [](common::Json) -> common::Result<common::Json, webview::HostError> {
                              return common::Json(true);
                          })
                    .has_value());
    // The close queues the quit behind everything already queued; a hand-off script and a page
    // call answered after the quit then wait for completions with the quit message pending.
    view.script_poster().post("handedOver();");
    view.dispatch([&](webview::WebView&) {
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
        runtime.post_message(webview::webview2_page_uri().c_str(),
                             R"({"id":7,"method":"hostCallback","params":["log"]})");
    });
    // A loop that lost its quit message would wait for ever: end it from outside after a while,
    // so the test fails instead of hanging.
    const DWORD main_thread = GetCurrentThreadId();
    std::atomic<bool> ended{false}, rescued{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 100 && !ended; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!ended) {
            rescued = true;
            PostThreadMessageW(main_thread, WM_QUIT, 0, 0);
        }
    });
    const auto ran = window->run();
    ended = true;
    watchdog.join();
    EXPECT_TRUE(ran.has_value());
    EXPECT_FALSE(rescued) << "the loop did not end by itself";
    const std::vector<std::string> calls = runtime.lines();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "execute handedOver();"), calls.end());
}

TEST_F(WebView2Browser, only_the_reader_page_reaches_the_host) {
    auto window = open();
    ASSERT_NE(window, nullptr);
    std::vector<std::string> calls;
    ASSERT_TRUE(
        window->web_view()
            .bind("hostCallback",
                  [&](common::Json params) -> common::Result<common::Json, webview::HostError> {
                      calls.push_back(params.dump());
                      return common::Json("answer");
                  })
            .has_value());
    runtime.take_log();

    const std::string page = webview::webview2_page_uri();
    struct Case {
        const char* name;
        std::string source;
        std::string json;
        bool reaches;
    };
    const Case cases[] = {
        {"the page", page, R"({"id":1,"method":"hostCallback","params":["a"]})", true},
        {"the page after a jump", page + "#intro",
         R"({"id":2,"method":"hostCallback","params":["b"]})", true},
        {"another page of the private host", "https://quillory.invalid/x",
         R"({"id":3,"method":"hostCallback","params":["c"]})", false},
        {"the web", "https://example.com/", R"({"id":4,"method":"hostCallback","params":["d"]})",
         false},
        {"a plain string", page, R"("hostCallback")", false},
    };
    for (const Case& c : cases) {
        runtime.post_message(c.source.c_str(), c.json.c_str());
    }
    // Never inside the browser's event: host methods open dialogs and wait for processes.
    EXPECT_TRUE(calls.empty());

    // Run by the loop, their answers going back as scripts in call order.
    settle(*window);
    EXPECT_EQ(calls, (std::vector<std::string>{R"(["a"])", R"(["b"])"}));
    std::vector<std::string> answers = runtime.lines();
    std::erase_if(answers, [](const std::string& line) {
        return line.starts_with("bounds ") || line.starts_with("move focus") ||
               line == "position changed";
    });
    EXPECT_EQ(answers,
              (std::vector<std::string>{"execute " + webview::answer_script(1, 0, R"("answer")"),
                                        "execute " + webview::answer_script(2, 0, R"("answer")")}));
}

TEST_F(WebView2Browser, navigation_away_and_new_windows_are_refused) {
    auto window = open();
    ASSERT_NE(window, nullptr);
    std::vector<std::string> links;
    window->set_document_link_handler([&](const std::string& link) { links.push_back(link); });

    const std::string page = webview::webview2_page_uri();
    struct Case {
        const char* name;
        std::string uri;
        bool refused;
    };
    const Case cases[] = {
        {"the page", page, false},
        {"a jump within the page", page + "#intro", false},
        // As the browser resolves "../notes/b.md" against the page address.
        {"a document link beside the document", page.substr(0, page.size() - 2) + "notes/b.md",
         true},
        {"another address of the private host", "https://quillory.invalid/other", true},
        {"the web", "https://example.com/", true},
        {"a local file", "file:///C:/notes.md", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runtime.navigate(c.uri.c_str()), c.refused);
    }
    // Only the relative document link is handed on, with its climb.
    EXPECT_EQ(links, std::vector<std::string>{"../notes/b.md"});
    EXPECT_TRUE(runtime.new_window());
}

}  // namespace

namespace {

// Document pictures through the private host: image files are served from the disk with the
// type their bytes show, everything else on the disk is refused.
TEST_F(WebView2Browser, the_private_host_serves_document_pictures_and_nothing_else) {
    auto window = open();
    ASSERT_NE(window, nullptr);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("quillory-pictures-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(dir / "img");
    const std::string png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    const std::string svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    const auto write = [&](const std::filesystem::path& path, const std::string& bytes) {
        FILE* f = _wfopen(path.c_str(), L"wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    };
    write(dir / "img" / L"my pic \u00e9\u4e2d.png", png);
    write(dir / "img" / "e.svg", svg);
    write(dir / "notes.md", "# Notes\n");
    write(dir / "img" / "fake.png", "# Not a picture\n");
    // "/C:/…/x.png" as a file: address's path, percent-encoded the way the page writes it.
    const auto address = [&](const std::filesystem::path& path) {
        std::string slashed(1, '/');
        slashed += common::narrow_lossy(path.wstring());
        std::replace(slashed.begin(), slashed.end(), '\\', '/');
        return webview::document_file_uri(webview::webview2_private_origin, slashed);
    };
    struct Case {
        const char* name;
        std::string uri;
        int status;
        std::string type;
    };
    const Case cases[] = {
        {"png with spaces and letters beyond ASCII",
         address(dir / "img" / L"my pic \u00e9\u4e2d.png"), 200, "image/png"},
        {"svg", address(dir / "img" / "e.svg"), 200, "image/svg+xml"},
        {"out of the folder", address(dir / "img" / ".." / "img" / "e.svg"), 200, "image/svg+xml"},
        {"markdown", address(dir / "notes.md"), 403, ""},
        {"text named png", address(dir / "img" / "fake.png"), 403, ""},
        {"folder", address(dir / "img"), 403, ""},
        {"missing", address(dir / "img" / "gone.png"), 404, ""},
        {"no drive", "https://quillory.invalid/file/Windows/win.ini", 404, ""},
        {"beside the page", "https://quillory.invalid/other.png", 404, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* body = nullptr;
        const char* headers = nullptr;
        EXPECT_EQ(runtime.fetch(c.uri.c_str(), &body, &headers), c.status);
        if (c.status == 200) {
            EXPECT_NE(std::string(headers).find("Content-Type: " + c.type), std::string::npos);
            // The body travels as a C string: the picture's bytes up to its first zero byte.
            EXPECT_EQ(std::string(body), std::string((c.type == "image/png" ? png : svg).c_str()));
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
