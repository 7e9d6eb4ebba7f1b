// The floor for the start-up benchmark: a window of the reader's size with a bare WebKit web view
// set up as the reader's is (its web context, no developer tools), without the reader page.
// It shows a given HTML file either handed over as one string, as the reader hands over its page,
// or loaded from the file, so that the engine parses and paints it while the bytes stream in, as
// a plain browser does. The page reports its own moments ("first", "shown") through a message
// handler, and each report is printed with the monotonic clock's time, which the benchmark
// compares with the time it started this process.
//
//   quillory-startup-floor (--string | --uri) FILE

#include "app/data_dir.h"
#include "common/path.h"
#include "webview/browser_webkitgtk.h"
#include "webview/page_uri.h"
#include "webview/painting.h"
#include "webview/window.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

void on_report(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
    const gint64 now = g_get_monotonic_time();
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    char* text = value != nullptr ? jsc_value_to_string(value) : nullptr;
    std::printf("%s %.6f\n", text != nullptr ? text : "?", static_cast<double>(now) / 1e6);
    std::fflush(stdout);
    g_free(text);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc == 3 ? argv[1] : "";
    if (mode != "--uri" && mode != "--string") {
        std::fprintf(stderr, "usage: quillory-startup-floor (--string | --uri) FILE\n");
        return 2;
    }
    // The reader's painter, chosen as the reader chooses it.
    webview::paint_on_cpu_without_gpu();
    // The reader's own window, created only for its placement, so both lay out the same width.
    int width = 1024, height = 768;
    {
        webview::WindowOptions options;
        options.data_dir = common::utf8_path(app::app_data_dir());
        auto created = webview::create_window(options);
        if (!created) {
            return 1;
        }
        gtk_window_get_default_size(GTK_WINDOW((*created)->native_handle()), &width, &height);
    }

    // The reader's own web context: the same profile layout and process settings.
    WebKitWebContext* context =
        webview::new_reader_web_context(common::utf8_path(app::app_data_dir()));
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler(content, "floor");
    g_signal_connect(content, "script-message-received::floor", G_CALLBACK(on_report), nullptr);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                              "user-content-manager", content, nullptr));
    webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view), FALSE);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    if (mode == "--uri") {
        const std::string path = std::filesystem::absolute(argv[2]).string();
        gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
        if (uri == nullptr) {
            return 2;
        }
        webkit_web_view_load_uri(view, uri);
        g_free(uri);
    } else {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) {
            return 2;
        }
        const std::string page{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        webkit_web_view_load_html(view, page.c_str(), webview::reader_page_uri().c_str());
    }
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
