// The GTK host: one top-level window filled by a WebKitWebView, and the GLib main loop.
//
// The loop mirrors the Windows one: before every wait it drains the bridge's queues (tasks,
// then scripts). A wake-up from any thread is an idle source that does nothing but end the
// wait, so waits inside browser operations or dialogs never run queued work themselves.
// Closing the window hides it and queues the quit task, so every answer queued before the
// close still reaches the (hidden) page.

#include "common/version.h"
#include "webview/app_icons.h"
#include "webview/bridge_scripts.h"
#include "webview/browser_webkitgtk.h"
#include "webview/page_uri.h"
#include "webview/placement.h"
#include "webview/scheme_gtk.h"
#include "webview/webview.h"
#include "webview/window.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace webview {

namespace {

// The engine gives every block that scrolls sideways (each wide code block) a composited
// scrolling layer of its own, and every frame then walks all of them: on a long document each
// new part and each key press cost tens of milliseconds more per thousand wide blocks. Without
// it those blocks and the document area scroll as well, painted with the page.
void scroll_blocks_with_the_page(WebKitSettings* settings) {
    WebKitFeatureList* features = webkit_settings_get_all_features();
    for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
        WebKitFeature* feature = webkit_feature_list_get(features, i);
        if (std::string_view(webkit_feature_get_identifier(feature)) == "AsyncOverflowScrolling") {
            webkit_settings_set_feature_enabled(settings, feature, FALSE);
        }
    }
    webkit_feature_list_unref(features);
}

constexpr char window_title[] = "Tervo Quillory";

// Reached from other threads; outlives the window while an idle source still points at it.
struct WakeState {
    std::atomic<bool> pending{false};
};

gboolean on_wake(gpointer data) {
    (*static_cast<std::shared_ptr<WakeState>*>(data))->pending.store(false);
    return G_SOURCE_REMOVE;
}

// Set from the hand-off thread, read by the loop.
struct PresentState {
    std::atomic<bool> requested{false};
};

// The time a window manager weighs against the user's last input before it lets a window take
// the focus. A hand-off has no input event of its own, so on X11 it is the server's time now.
guint32 present_time(GtkWidget* window) {
#ifdef GDK_WINDOWING_X11
    GdkWindow* gdk = gtk_widget_get_window(window);
    if (gdk != nullptr && GDK_IS_X11_WINDOW(gdk)) {
        return gdk_x11_get_server_time(gdk);
    }
#endif
    (void)window;
    return GDK_CURRENT_TIME;
}

// Files dropped from a file manager arrive as a URI list.
GtkTargetList* file_drop_targets() {
    static const GtkTargetEntry entry{const_cast<gchar*>("text/uri-list"), 0, 0};
    return gtk_target_list_new(&entry, 1);
}

bool offers_files(GtkWidget* widget, GdkDragContext* context) {
    GtkTargetList* targets = file_drop_targets();
    const bool offers = gtk_drag_dest_find_target(widget, context, targets) != GDK_NONE;
    gtk_target_list_unref(targets);
    return offers;
}

// The local files among the dropped URIs, as UTF-8 paths; other URIs are left out.
std::vector<std::string> dropped_paths(GtkSelectionData* selection) {
    std::vector<std::string> paths;
    gchar** uris = gtk_selection_data_get_uris(selection);
    for (gchar** uri = uris; uri != nullptr && *uri != nullptr; ++uri) {
        gchar* name = g_filename_from_uri(*uri, nullptr, nullptr);
        if (name == nullptr) {
            continue;
        }
        gchar* text = g_filename_display_name(name);
        paths.emplace_back(text);
        g_free(text);
        g_free(name);
    }
    g_strfreev(uris);
    return paths;
}

void release_wake(gpointer data) {
    delete static_cast<std::shared_ptr<WakeState>*>(data);
}

// Callable from any thread, also while the window is being torn down: it holds only the state.
void wake(const std::shared_ptr<WakeState>& state) {
    // One pending wake-up is enough: the loop drains everything before its next wait.
    if (state->pending.exchange(true)) {
        return;
    }
    g_idle_add_full(G_PRIORITY_DEFAULT, on_wake, new std::shared_ptr<WakeState>(state),
                    release_wake);
}

// The pointer's monitor, in device pixels, as the placement arithmetic wants it.
Placement initial_placement() {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) {
        return place_window(std::nullopt, 96);
    }
    int px = 0, py = 0;
    if (GdkSeat* seat = gdk_display_get_default_seat(display)) {
        if (GdkDevice* pointer = gdk_seat_get_pointer(seat)) {
            gdk_device_get_position(pointer, nullptr, &px, &py);
        }
    }
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, px, py);
    if (monitor == nullptr) {
        monitor = gdk_display_get_primary_monitor(display);
    }
    if (monitor == nullptr) {
        return place_window(std::nullopt, 96);
    }
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
    const WorkArea device{area.x * scale, area.y * scale, (area.x + area.width) * scale,
                          (area.y + area.height) * scale};
    Placement p = place_window(device, static_cast<unsigned>(96 * scale));
    // GTK places and sizes in logical pixels.
    return {p.x / scale, p.y / scale, p.width / scale, p.height / scale};
}

// Every monitor's work area in GTK's logical pixels, the units a saved frame is in.
std::vector<WorkArea> monitor_work_areas() {
    std::vector<WorkArea> areas;
    GdkDisplay* display = gdk_display_get_default();
    const int count = display != nullptr ? gdk_display_get_n_monitors(display) : 0;
    for (int i = 0; i < count; ++i) {
        if (GdkMonitor* monitor = gdk_display_get_monitor(display, i)) {
            GdkRectangle area{};
            gdk_monitor_get_workarea(monitor, &area);
            areas.push_back({area.x, area.y, area.x + area.width, area.y + area.height});
        }
    }
    return areas;
}

class GtkHostWindow final : public Window {
  public:
    GtkHostWindow() = default;
    ~GtkHostWindow() override;

    common::Result<void, HostError> open(const WindowOptions& options);

    WebView& web_view() override { return *web_view_; }
    void* native_handle() override { return window_; }
    void set_title(const std::string& title) override {
        gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
    }
    void set_icons() override;
    void set_document_link_handler(std::function<void(const std::string&)> handler) override {
        link_handler_ = std::move(handler);
    }
    bool print() override;
    void close() override { on_delete(nullptr, nullptr, this); }
    std::function<void()> presenter() override {
        return [present = present_state_, state = wake_state_] {
            present->requested.store(true);
            wake(state);
        };
    }
    common::Result<void, HostError> run() override;

  private:
    // The normal frame is noted while the window is not maximized, so a maximized window
    // still remembers the place it returns to.
    static gboolean on_configure(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
    static void on_print_finished(WebKitPrintOperation* operation, gpointer) {
        g_object_unref(operation);
    }
    // The window and the web view paint the page's background until the page itself does.
    void show_background(Rgb rgb) {
        const GdkRGBA colour{rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0, 1.0};
        webkit_web_view_set_background_color(view_, &colour);
        char css[64];
        std::snprintf(css, sizeof(css), "window { background-color: #%02x%02x%02x; }", rgb.r, rgb.g,
                      rgb.b);
        GtkCssProvider* provider = gtk_css_provider_new();
        if (gtk_css_provider_load_from_data(provider, css, -1, nullptr)) {
            gtk_style_context_add_provider(gtk_widget_get_style_context(window_),
                                           GTK_STYLE_PROVIDER(provider),
                                           GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        }
        g_object_unref(provider);
    }
    // To the front, with the keyboard in the page.
    void present(guint32 time) {
        gtk_window_present_with_time(GTK_WINDOW(window_), time);
        gtk_widget_grab_focus(GTK_WIDGET(view_));
    }
    // Whenever the window is activated again, the keyboard goes back to the page.
    static void on_active_changed(GObject*, GParamSpec*, gpointer self) {
        auto* window = static_cast<GtkHostWindow*>(self);
        if (gtk_window_is_active(GTK_WINDOW(window->window_))) {
            gtk_widget_grab_focus(GTK_WIDGET(window->view_));
        }
    }
    // Dropped files go to the page, not to the web view, which would try to load them. Other
    // drags are the web view's.
    static gboolean on_drag_motion(GtkWidget* widget, GdkDragContext* context, gint, gint,
                                   guint time, gpointer) {
        if (!offers_files(widget, context)) {
            return FALSE;
        }
        gdk_drag_status(context, GDK_ACTION_COPY, time);
        return TRUE;
    }
    static gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time,
                                 gpointer self) {
        if (!offers_files(widget, context)) {
            return FALSE;
        }
        static_cast<GtkHostWindow*>(self)->drop_pending_ = true;
        gtk_drag_get_data(widget, context, gdk_atom_intern_static_string("text/uri-list"), time);
        return TRUE;
    }
    static void on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint,
                                      GtkSelectionData* selection, guint, guint time,
                                      gpointer self);

    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    // The page or an automation session asked to close: the same as closing the window.
    static void on_view_close(WebKitWebView*, gpointer self) { on_delete(nullptr, nullptr, self); }
    static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                    WebKitHitTestResult*, gpointer) {
        return TRUE;  // no browser menu
    }
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);
    static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
        serve_scheme_request(request, static_cast<GtkHostWindow*>(self)->view_);
    }
    static void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                           gpointer self);
    static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                      gpointer self);
    static WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer self) {
        return static_cast<GtkHostWindow*>(self)->view_;
    }

    GtkWidget* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    WebKitWebContext* context_ = nullptr;
    WebKitUserContentManager* content_ = nullptr;
    std::unique_ptr<WebView> web_view_;
    std::shared_ptr<WakeState> wake_state_ = std::make_shared<WakeState>();
    std::shared_ptr<PresentState> present_state_ = std::make_shared<PresentState>();
    // The data our own drop asked for is on its way (the web view asks for data while dragging).
    bool drop_pending_ = false;
    std::function<void(const std::string&)> link_handler_;
    std::function<void(const FrameState&)> on_close_;
    FrameState frame_;
    bool closing_ = false;
    bool quit_ = false;
};

GtkHostWindow::~GtkHostWindow() {
    web_view_.reset();
    if (content_ != nullptr) {
        g_signal_handlers_disconnect_by_data(content_, this);
    }
    if (context_ != nullptr) {
        g_signal_handlers_disconnect_by_data(context_, this);
    }
    if (window_ != nullptr) {
        if (view_ != nullptr) {
            g_signal_handlers_disconnect_by_data(view_, this);
        }
        g_signal_handlers_disconnect_by_data(window_, this);
        gtk_widget_destroy(window_);
    }
    if (content_ != nullptr) {
        g_object_unref(content_);
    }
    if (context_ != nullptr) {
        g_object_unref(context_);
    }
}

common::Result<void, HostError> GtkHostWindow::open(const WindowOptions& options) {
    if (!gtk_init_check(nullptr, nullptr)) {
        return common::fail(HostError::browser(CallbackError{"cannot open the display"}));
    }
    context_ = new_reader_web_context(options.data_dir);
    webkit_web_context_register_uri_scheme(context_, std::string(reader_scheme).c_str(),
                                           on_scheme_request, this, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
    webkit_security_manager_register_uri_scheme_as_secure(security,
                                                          std::string(reader_scheme).c_str());
    if (options.automation) {
        webkit_web_context_set_automation_allowed(context_, TRUE);
        g_signal_connect(context_, "automation-started", G_CALLBACK(on_automation_started), this);
    }

    content_ = webkit_user_content_manager_new();
    if (!webkit_user_content_manager_register_script_message_handler_in_world(
            content_, message_handler_name, host_world_name)) {
        return common::fail(
            HostError::browser(CallbackError{"script message handler not registered"}));
    }
    g_signal_connect(content_,
                     (std::string("script-message-received::") + message_handler_name).c_str(),
                     G_CALLBACK(on_message), this);

    view_ = WEBKIT_WEB_VIEW(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager", content_,
        "is-controlled-by-automation", options.automation ? TRUE : FALSE, nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    scroll_blocks_with_the_page(settings);
    g_signal_connect(view_, "context-menu", G_CALLBACK(on_context_menu), this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(view_, "close", G_CALLBACK(on_view_close), this);
    g_signal_connect(view_, "drag-motion", G_CALLBACK(on_drag_motion), this);
    g_signal_connect(view_, "drag-drop", G_CALLBACK(on_drag_drop), this);
    g_signal_connect(view_, "drag-data-received", G_CALLBACK(on_drag_data_received), this);

    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), window_title);
    Placement p = initial_placement();
    if (options.frame) {
        if (auto restored = restore_placement(options.frame->normal, monitor_work_areas())) {
            p = *restored;
        }
    }
    gtk_window_set_default_size(GTK_WINDOW(window_), p.width, p.height);
    gtk_window_move(GTK_WINDOW(window_), p.x, p.y);
    frame_.normal = p;
    if (options.frame && options.frame->maximized) {
        gtk_window_maximize(GTK_WINDOW(window_));
        frame_.maximized = true;
    }
    on_close_ = options.on_close;
    g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
    g_signal_connect(window_, "window-state-event", G_CALLBACK(on_window_state), this);
    if (options.background) {
        show_background(*options.background);
    }
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(window_, "notify::is-active", G_CALLBACK(on_active_changed), this);

    web_view_ = std::make_unique<WebView>(std::make_unique<WebKitBrowser>(view_),
                                          [state = wake_state_] { wake(state); });
    WebKitUserScript* relay = webkit_user_script_new_for_world(
        std::string(webkit_host_world_script).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, host_world_name, nullptr, nullptr);
    if (relay == nullptr) {
        return common::fail(HostError::browser(CallbackError{"host script not created"}));
    }
    webkit_user_content_manager_add_script(content_, relay);
    webkit_user_script_unref(relay);
    return web_view_->browser().init(std::string(webkit_external_invoke_script));
}

void GtkHostWindow::set_icons() {
    GList* list = nullptr;
    for (const AppIcon& icon : app_icons()) {
        GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
        if (loader == nullptr) {
            continue;
        }
        if (gdk_pixbuf_loader_write(loader, icon.png, icon.length, nullptr) &&
            gdk_pixbuf_loader_close(loader, nullptr)) {
            if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) {
                list = g_list_append(list, g_object_ref(pixbuf));
            }
        } else {
            gdk_pixbuf_loader_close(loader, nullptr);
        }
        g_object_unref(loader);
    }
    if (list != nullptr) {
        gtk_window_set_icon_list(GTK_WINDOW(window_), list);
        g_list_free_full(list, g_object_unref);
    }
}

common::Result<void, HostError> GtkHostWindow::run() {
    gtk_widget_show_all(window_);
    gtk_widget_grab_focus(GTK_WIDGET(view_));
    while (!quit_) {
        web_view_->drain();
        if (quit_) {
            break;
        }
        if (present_state_->requested.exchange(false) && !closing_) {
            present(present_time(window_));
        }
        g_main_context_iteration(nullptr, TRUE);
    }
    return {};
}

bool GtkHostWindow::print() {
    WebKitPrintOperation* operation = webkit_print_operation_new(view_);
    // The dialog runs its own loop; printing goes on after it, and the operation is released
    // when it has finished.
    const WebKitPrintOperationResponse response =
        webkit_print_operation_run_dialog(operation, GTK_WINDOW(window_));
    if (response == WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
        g_signal_connect(operation, "finished", G_CALLBACK(on_print_finished), nullptr);
    } else {
        g_object_unref(operation);
    }
    return true;
}

gboolean GtkHostWindow::on_configure(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<GtkHostWindow*>(data);
    if (!self->frame_.maximized) {
        Placement& p = self->frame_.normal;
        gtk_window_get_position(GTK_WINDOW(self->window_), &p.x, &p.y);
        gtk_window_get_size(GTK_WINDOW(self->window_), &p.width, &p.height);
    }
    return FALSE;
}

gboolean GtkHostWindow::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    static_cast<GtkHostWindow*>(data)->frame_.maximized =
        (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    return FALSE;
}

void GtkHostWindow::on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint,
                                          GtkSelectionData* selection, guint, guint time,
                                          gpointer data) {
    auto* self = static_cast<GtkHostWindow*>(data);
    if (!self->drop_pending_) {
        return;  // the web view's own request
    }
    self->drop_pending_ = false;
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    const std::vector<std::string> paths = dropped_paths(selection);
    gtk_drag_finish(context, !paths.empty(), FALSE, time);
    if (!paths.empty()) {
        self->web_view_->script_poster().post(dropped_files_script(paths));
        // The drop is the user's input: its time lets the window take the focus.
        self->present(time);
    }
}

gboolean GtkHostWindow::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<GtkHostWindow*>(data);
    if (!self->closing_) {
        self->closing_ = true;
        if (self->on_close_) {
            self->on_close_(self->frame_);
        }
        gtk_widget_hide(self->window_);
        // Runs after every task queued before the close.
        self->web_view_->dispatch([self](WebView&) { self->quit_ = true; });
    }
    return TRUE;  // destroyed after the loop, so queued answers still find the page
}

gboolean GtkHostWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                         WebKitPolicyDecisionType type, gpointer data) {
    auto* self = static_cast<GtkHostWindow*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        return FALSE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        webkit_policy_decision_ignore(decision);  // no new windows
        return TRUE;
    }
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string target = uri != nullptr ? uri : "";
    const WebKitNavigationType kind = webkit_navigation_action_get_navigation_type(action);
    // The page itself: its own load, or a jump within it. Loading it again from the scheme
    // would replace the page with an error.
    if (is_reader_page(target) &&
        (kind == WEBKIT_NAVIGATION_TYPE_OTHER || target.find('#') != std::string::npos)) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    webkit_policy_decision_ignore(decision);
    if (kind == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED && self->link_handler_) {
        const std::string link = relative_link_target(target);
        if (!link.empty()) {
            self->link_handler_(link);
        }
    }
    return TRUE;
}

void GtkHostWindow::on_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                               gpointer data) {
    auto* self = static_cast<GtkHostWindow*>(data);
    // Only the reader page may call the host: the handler exists only in the host's script
    // world, where nothing runs but the top frame's relay, and that frame must hold the page.
    const char* current = webkit_web_view_get_uri(self->view_);
    if (current == nullptr || !is_reader_page(current)) {
        return;
    }
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    // The page posts the JSON text itself: WebKit would reorder an object's members.
    if (value == nullptr || !jsc_value_is_string(value)) {
        return;
    }
    char* text = jsc_value_to_string(value);
    if (text != nullptr) {
        self->web_view_->handle_web_message(text);
        g_free(text);
    }
}

void GtkHostWindow::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                          gpointer data) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "quillory");
    webkit_application_info_set_version(info, common::program_version_major,
                                        common::program_version_minor,
                                        common::program_version_patch);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), data);
}

}  // namespace

common::Result<std::unique_ptr<Window>, HostError> create_window(const WindowOptions& options) {
    auto window = std::make_unique<GtkHostWindow>();
    if (auto opened = window->open(options); !opened) {
        return common::fail(opened.error());
    }
    return std::unique_ptr<Window>(std::move(window));
}

}  // namespace webview
