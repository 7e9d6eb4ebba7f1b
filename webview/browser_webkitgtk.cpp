// The three browser operations over a WebKitWebView. A script run completes asynchronously on
// the main context, so the wait pumps that context until the completion has arrived.

#include "webview/browser_webkitgtk.h"

namespace webview {

namespace {

struct EvalWait {
    bool done = false;
    GError* error = nullptr;
};

void on_eval_finished(GObject* source, GAsyncResult* result, gpointer data) {
    auto* wait = static_cast<EvalWait*>(data);
    JSCValue* value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &wait->error);
    if (value != nullptr) {
        g_object_unref(value);
    }
    wait->done = true;
}

// Above this footprint the web process releases what it can spare (the engine's caches of
// styles, glyphs and fonts, and the free memory its allocators keep) every poll. Showing a long
// document frees much of what it built on the way (the parser's and the sanitiser's work), and
// without the release the process keeps it: a 10 MB document peaked about 70 MB higher.
constexpr guint release_above_mb = 300;
constexpr double release_poll_seconds = 2.0;
// The strict release also drops every compiled script and collects synchronously, which slows
// the page down each poll; its threshold is kept out of reach (as a share of the limit).
constexpr guint memory_limit_mb = 64 * 1024;
constexpr double strict_share = 0.99;

HostError browser_failure(const char* what, const GError* error) {
    std::string text = what;
    if (error != nullptr && error->message != nullptr) {
        text += ": ";
        text += error->message;
    }
    return HostError::browser(CallbackError{text});
}

}  // namespace

WebKitWebContext* new_reader_web_context(const std::filesystem::path& data_dir) {
    const std::string data = (data_dir / "webkit").string();
    const std::string cache = (data_dir / "webkit-cache").string();
    WebKitWebsiteDataManager* data_manager = webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(pressure, memory_limit_mb);
    webkit_memory_pressure_settings_set_conservative_threshold(
        pressure, static_cast<double>(release_above_mb) / memory_limit_mb);
    webkit_memory_pressure_settings_set_strict_threshold(pressure, strict_share);
    webkit_memory_pressure_settings_set_kill_threshold(pressure, 0);  // never ended for its size
    webkit_memory_pressure_settings_set_poll_interval(pressure, release_poll_seconds);
    auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager",
                                                    data_manager, "memory-pressure-settings",
                                                    pressure, nullptr));
    webkit_memory_pressure_settings_free(pressure);
    g_object_unref(data_manager);
    return context;
}

common::Result<void, HostError> WebKitBrowser::init(const std::string& script) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    if (user_script == nullptr) {
        return common::fail(browser_failure("user script not created", nullptr));
    }
    webkit_user_content_manager_add_script(content, user_script);
    webkit_user_script_unref(user_script);
    return {};
}

common::Result<void, HostError> WebKitBrowser::eval(const std::string& script) {
    // The completion always arrives (with an error when the view goes away), and the wait
    // pumps until it has, so it may point at this frame.
    EvalWait wait;
    webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, on_eval_finished, &wait);
    while (!wait.done) {
        g_main_context_iteration(nullptr, TRUE);
    }
    // Script errors still mean the script ran: WebKit also reports them for a final value it
    // cannot hand back ("Unsupported result type", e.g. a promise or a node) and for a script
    // that threw, which the page sees for itself. Only the browser failing to run it counts.
    if (wait.error != nullptr && wait.error->domain != WEBKIT_JAVASCRIPT_ERROR) {
        HostError failure = browser_failure("script not run", wait.error);
        g_error_free(wait.error);
        return common::fail(std::move(failure));
    }
    g_clear_error(&wait.error);
    return {};
}

common::Result<void, HostError> WebKitBrowser::navigate_to_string(const std::string& html) {
    // The call only starts the load; the page loads while the loop runs.
    webkit_web_view_load_html(view_, html.c_str(), reader_page_uri().c_str());
    return {};
}

}  // namespace webview
