// WebView2 behind the bridge. Creation runs in a fixed order: the loader from beside the
// program, the environment, the controller in the window, bounds and visibility, settings,
// the external-invoke script, then the events. Every asynchronous completion is waited for on
// the main thread by pumping its messages, since the browser completes from message dispatch.
//
// Lock-down: the page is served from a private https host (a page given as a bare string has an
// opaque origin, whose local storage the browser refuses); every navigation away from it and
// every new window is refused, and only messages from the page itself reach the bridge.

#include "webview/browser_webview2.h"

#include "common/wide.h"
#include "common/win32_module.h"
#include "webview/bridge_scripts.h"
#include "webview/host_error_win32.h"
#include "webview/page_uri.h"
#include "webview/scheme_webview2.h"
#include "webview/webview2_com.h"
#include "webview/webview2_memory.h"

#include <atomic>
#include <functional>
#include <optional>

namespace webview {

namespace {

constexpr std::string_view shared_origin = "quillory://app/";
constexpr std::string_view private_origin = webview2_private_origin;

HostError hresult_error(HRESULT hr) {
    return HostError::system(hresult_system_error(hr));
}

std::string take_string(LPWSTR text) {
    if (text == nullptr) {
        return "";
    }
    std::string out = common::narrow_lossy(text);
    CoTaskMemFree(text);
    return out;
}

template <class T>
void release(T*& pointer) {
    if (pointer != nullptr) {
        pointer->Release();
        pointer = nullptr;
    }
}

// A COM object for one handler interface that forwards Invoke to a callable and always answers
// S_OK to the browser.
template <class Interface, class A, class B>
class Callback final : public Interface {
  public:
    explicit Callback(std::function<void(A, B)> fn) : fn_(std::move(fn)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, Interface::iid)) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE Invoke(A a, B b) override {
        fn_(a, b);
        return S_OK;
    }

  private:
    std::atomic<ULONG> refs_{1};
    std::function<void(A, B)> fn_;
};

// Holds one reference to a freshly made handler for the duration of a call that takes it.
template <class Interface, class A, class B>
struct HandlerRef {
    explicit HandlerRef(std::function<void(A, B)> fn)
        : handler(new Callback<Interface, A, B>(std::move(fn))) {}
    ~HandlerRef() { handler->Release(); }
    HandlerRef(const HandlerRef&) = delete;
    HandlerRef& operator=(const HandlerRef&) = delete;
    Callback<Interface, A, B>* handler;
};

void complete(const std::shared_ptr<Pending>& pending, HRESULT hr) {
    if (FAILED(hr)) {
        pending->error = hresult_system_error(hr);
    }
    pending->done = true;
}

// WebView2Loader.dll from the program's own folder only, never from the search path.
common::Result<wv2::CreateEnvironmentWithOptions, HostError> load_loader() {
    std::optional<std::wstring> path = common::program_path();
    if (!path) {
        return common::fail(hresult_error(HRESULT_FROM_WIN32(GetLastError())));
    }
    *path = path->substr(0, path->find_last_of(L"\\/") + 1) + L"WebView2Loader.dll";
    HMODULE loader = LoadLibraryExW(path->c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (loader == nullptr) {
        return common::fail(
            HostError::browser(hresult_system_error(HRESULT_FROM_WIN32(GetLastError()))));
    }
    auto entry = common::module_function<wv2::CreateEnvironmentWithOptions>(
        loader, "CreateCoreWebView2EnvironmentWithOptions");
    if (entry == nullptr) {
        return common::fail(
            HostError::browser(hresult_system_error(HRESULT_FROM_WIN32(GetLastError()))));
    }
    return entry;
}

}  // namespace

// Starts an operation and pumps the thread's messages until its completion has run. The
// outcome is looked at before each message is read, so a completion that ran inside the start
// call ends the wait at once. The quit message ends the wait and is posted again for the loop.
common::Result<void, HostError> wait_for_completion(const std::shared_ptr<Pending>& pending,
                                                    HRESULT started) {
    if (FAILED(started)) {
        return common::fail(HostError::browser(hresult_system_error(started)));
    }
    for (;;) {
        if (pending->done) {
            if (pending->error) {
                return common::fail(HostError::browser(*pending->error));
            }
            return {};
        }
        MSG msg;
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == -1) {
            return common::fail(
                HostError::browser(hresult_system_error(HRESULT_FROM_WIN32(GetLastError()))));
        }
        if (got == 0) {
            // The quit belongs to the main loop: put it back, or the loop would wait for ever.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return common::fail(HostError::browser(TaskCanceled{}));
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

const std::string& webview2_page_uri() {
    static const std::string uri =
        std::string(private_origin) + reader_page_uri().substr(shared_origin.size());
    return uri;
}

std::string shared_page_uri(const std::string& uri) {
    if (uri.compare(0, private_origin.size(), private_origin) != 0) {
        return "";
    }
    return std::string(shared_origin) + uri.substr(private_origin.size());
}

struct WebView2Browser::State {
    wv2::ICoreWebView2Environment* environment = nullptr;
    wv2::ICoreWebView2Controller* controller = nullptr;
    wv2::ICoreWebView2* core = nullptr;
    BrowserEvents events;
    std::string page;

    ~State() {
        if (controller != nullptr) {
            controller->Close();
        }
        release(core);
        release(controller);
        release(environment);
    }

    // Registers a document-start script and waits for the browser's confirmation.
    common::Result<void, HostError> add_script(const std::string& script) {
        auto pending = std::make_shared<Pending>();
        HandlerRef<wv2::ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT,
                   LPCWSTR>
            done([pending](HRESULT hr, LPCWSTR) { complete(pending, hr); });
        const std::wstring wide = common::widen(script);
        return wait_for_completion(
            pending, core->AddScriptToExecuteOnDocumentCreated(wide.c_str(), done.handler));
    }

    // Starts the creation of one browser object and waits for it; the object goes into `slot`
    // of `state` with a reference of its own, and a success that hands over none is E_POINTER.
    // The browser may still invoke the completion after the wait has given up (the quit
    // message), so the handler holds what it fills in, never the caller's frame.
    template <class Handler, class Object, class Start>
    static common::Result<void, HostError> create_object(const std::shared_ptr<State>& state,
                                                         Object* State::*slot, Start start) {
        auto pending = std::make_shared<Pending>();
        auto missing = std::make_shared<HRESULT>(S_OK);
        HandlerRef<Handler, HRESULT, Object*> done(
            [state, slot, missing, pending](HRESULT hr, Object* object) {
                if (SUCCEEDED(hr)) {
                    if (object != nullptr) {
                        object->AddRef();
                        (*state).*slot = object;
                    } else {
                        *missing = E_POINTER;
                    }
                }
                complete(pending, hr);
            });
        if (auto waited = wait_for_completion(pending, start(done.handler)); !waited) {
            return common::fail(waited.error());
        }
        if (FAILED(*missing)) {
            return common::fail(hresult_error(*missing));
        }
        if ((*state).*slot == nullptr) {
            return common::fail(HostError::browser(SendError{}));
        }
        return {};
    }

    common::Result<void, HostError> wire_events(const std::shared_ptr<State>& self);
};

common::Result<void, HostError> WebView2Browser::State::wire_events(
    const std::shared_ptr<State>& self) {
    // Handlers hold the state weakly: the browser may keep them past the program's interest.
    std::weak_ptr<State> weak = self;
    wv2::EventRegistrationToken token{};

    HandlerRef<wv2::ICoreWebView2WebMessageReceivedEventHandler, wv2::ICoreWebView2*,
               wv2::ICoreWebView2WebMessageReceivedEventArgs*>
        message([weak](wv2::ICoreWebView2*, wv2::ICoreWebView2WebMessageReceivedEventArgs* args) {
            auto state = weak.lock();
            if (!state || args == nullptr) {
                return;
            }
            LPWSTR source = nullptr;
            if (FAILED(args->get_Source(&source)) ||
                !is_reader_page(shared_page_uri(take_string(source)))) {
                return;  // only the reader page may call the host
            }
            LPWSTR json = nullptr;
            if (FAILED(args->get_WebMessageAsJson(&json)) || json == nullptr) {
                return;
            }
            const std::string text = take_string(json);
            if (state->events.message) {
                state->events.message(text);
            }
        });
    if (HRESULT hr = core->add_WebMessageReceived(message.handler, &token); FAILED(hr)) {
        return common::fail(hresult_error(hr));
    }

    HandlerRef<wv2::ICoreWebView2NavigationStartingEventHandler, wv2::ICoreWebView2*,
               wv2::ICoreWebView2NavigationStartingEventArgs*>
        navigation(
            [weak](wv2::ICoreWebView2*, wv2::ICoreWebView2NavigationStartingEventArgs* args) {
                if (args == nullptr) {
                    return;
                }
                LPWSTR uri = nullptr;
                const std::string target = SUCCEEDED(args->get_Uri(&uri)) ? take_string(uri) : "";
                if (is_reader_page(shared_page_uri(target))) {
                    return;
                }
                args->put_Cancel(TRUE);
                if (auto state = weak.lock(); state && state->events.refused_navigation) {
                    state->events.refused_navigation(target);
                }
            });
    if (HRESULT hr = core->add_NavigationStarting(navigation.handler, &token); FAILED(hr)) {
        return common::fail(hresult_error(hr));
    }

    // Handled without a new view: the window is not opened.
    HandlerRef<wv2::ICoreWebView2NewWindowRequestedEventHandler, wv2::ICoreWebView2*,
               wv2::ICoreWebView2NewWindowRequestedEventArgs*>
        new_window([](wv2::ICoreWebView2*, wv2::ICoreWebView2NewWindowRequestedEventArgs* args) {
            if (args != nullptr) {
                args->put_Handled(TRUE);
            }
        });
    if (HRESULT hr = core->add_NewWindowRequested(new_window.handler, &token); FAILED(hr)) {
        return common::fail(hresult_error(hr));
    }

    // The page's renderer ended or hung: the view is blank until the page is loaded again.
    // (When the browser process itself ends, the whole view is gone; nothing here revives it.)
    HandlerRef<wv2::ICoreWebView2ProcessFailedEventHandler, wv2::ICoreWebView2*,
               wv2::ICoreWebView2ProcessFailedEventArgs*>
        failed([weak](wv2::ICoreWebView2*, wv2::ICoreWebView2ProcessFailedEventArgs* args) {
            int kind = wv2::process_failed_browser_exited;
            if (args == nullptr || FAILED(args->get_ProcessFailedKind(&kind))) {
                return;
            }
            auto state = weak.lock();
            if (state && state->events.page_lost &&
                (kind == wv2::process_failed_render_exited ||
                 kind == wv2::process_failed_render_unresponsive)) {
                state->events.page_lost();
            }
        });
    if (HRESULT hr = core->add_ProcessFailed(failed.handler, &token); FAILED(hr)) {
        return common::fail(hresult_error(hr));
    }

    const std::wstring filter = common::widen(std::string(private_origin) + "*");
    if (HRESULT hr =
            core->AddWebResourceRequestedFilter(filter.c_str(), wv2::web_resource_context_all);
        FAILED(hr)) {
        return common::fail(hresult_error(hr));
    }
    HandlerRef<wv2::ICoreWebView2WebResourceRequestedEventHandler, wv2::ICoreWebView2*,
               wv2::ICoreWebView2WebResourceRequestedEventArgs*>
        resource(
            [weak](wv2::ICoreWebView2*, wv2::ICoreWebView2WebResourceRequestedEventArgs* args) {
                auto state = weak.lock();
                if (!state || args == nullptr) {
                    return;
                }
                wv2::ICoreWebView2WebResourceRequest* request = nullptr;
                std::string uri;
                if (SUCCEEDED(args->get_Request(&request)) && request != nullptr) {
                    LPWSTR text = nullptr;
                    if (SUCCEEDED(request->get_Uri(&text))) {
                        uri = take_string(text);
                    }
                    request->Release();
                }
                if (wv2::ICoreWebView2WebResourceResponse* response =
                        private_host_response(state->environment, uri, state->page)) {
                    args->put_Response(response);
                    response->Release();
                }
            });
    if (HRESULT hr = core->add_WebResourceRequested(resource.handler, &token); FAILED(hr)) {
        return common::fail(hresult_error(hr));
    }
    return {};
}

common::Result<std::unique_ptr<WebView2Browser>, HostError> WebView2Browser::create(
    HWND window, const std::filesystem::path& data_dir, std::optional<Rgb> background,
    BrowserEvents events) {
    auto loader = load_loader();
    if (!loader) {
        return common::fail(loader.error());
    }
    auto state = std::make_shared<State>();
    state->events = std::move(events);

    const std::u8string folder_utf8 = data_dir.u8string();
    const std::wstring folder = common::widen(
        std::string_view(reinterpret_cast<const char*>(folder_utf8.data()), folder_utf8.size()));

    if (auto made =
            State::create_object<wv2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
                state, &State::environment,
                [&](auto* done) { return (*loader)(nullptr, folder.c_str(), nullptr, done); });
        !made) {
        return common::fail(made.error());
    }
    if (auto made =
            State::create_object<wv2::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
                state, &State::controller,
                [&](auto* done) {
                    return state->environment->CreateCoreWebView2Controller(window, done);
                });
        !made) {
        return common::fail(made.error());
    }

    // Before it is shown: the view is white until the page paints otherwise.
    wv2::ICoreWebView2Controller2* painted = nullptr;
    if (background &&
        SUCCEEDED(state->controller->QueryInterface(wv2::ICoreWebView2Controller2::iid,
                                                    reinterpret_cast<void**>(&painted))) &&
        painted != nullptr) {
        painted->put_DefaultBackgroundColor(
            wv2::Color{255, background->r, background->g, background->b});
        painted->Release();
    }

    RECT client{};
    if (!GetClientRect(window, &client)) {
        client = RECT{};
    }
    if (HRESULT hr = state->controller->put_Bounds(
            RECT{0, 0, client.right - client.left, client.bottom - client.top});
        FAILED(hr)) {
        return common::fail(hresult_error(hr));
    }
    if (HRESULT hr = state->controller->put_IsVisible(TRUE); FAILED(hr)) {
        return common::fail(hresult_error(hr));
    }
    if (HRESULT hr = state->controller->get_CoreWebView2(&state->core);
        FAILED(hr) || state->core == nullptr) {
        return common::fail(hresult_error(FAILED(hr) ? hr : E_POINTER));
    }

    wv2::ICoreWebView2Settings* settings = nullptr;
    if (HRESULT hr = state->core->get_Settings(&settings); FAILED(hr) || settings == nullptr) {
        return common::fail(hresult_error(FAILED(hr) ? hr : E_POINTER));
    }
    HRESULT hr = settings->put_AreDefaultContextMenusEnabled(FALSE);
    if (SUCCEEDED(hr)) {
        hr = settings->put_AreDevToolsEnabled(FALSE);
    }
    // F5 and Ctrl+R would reload the page itself, Ctrl+F and Ctrl+P open the browser's own
    // find and print: off, so the page sees these keys and handles them as the program's. A
    // runtime too old for the setting keeps its keys.
    wv2::ICoreWebView2Settings3* keys = nullptr;
    if (SUCCEEDED(hr) &&
        SUCCEEDED(settings->QueryInterface(wv2::ICoreWebView2Settings3::iid,
                                           reinterpret_cast<void**>(&keys))) &&
        keys != nullptr) {
        keys->put_AreBrowserAcceleratorKeysEnabled(FALSE);
        keys->Release();
    }
    settings->Release();
    if (FAILED(hr)) {
        return common::fail(hresult_error(hr));
    }

    if (auto added = state->add_script(std::string(external_invoke_script)); !added) {
        return common::fail(added.error());
    }
    if (auto wired = state->wire_events(state); !wired) {
        return common::fail(wired.error());
    }
    return std::unique_ptr<WebView2Browser>(new WebView2Browser(std::move(state)));
}

WebView2Browser::~WebView2Browser() = default;

common::Result<void, HostError> WebView2Browser::init(const std::string& script) {
    return state_->add_script(script);
}

common::Result<void, HostError> WebView2Browser::eval(const std::string& script) {
    auto pending = std::make_shared<Pending>();
    HandlerRef<wv2::ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR> done(
        [pending](HRESULT hr, LPCWSTR) { complete(pending, hr); });
    const std::wstring wide = common::widen(script);
    return wait_for_completion(pending, state_->core->ExecuteScript(wide.c_str(), done.handler));
}

common::Result<void, HostError> WebView2Browser::navigate_to_string(const std::string& html) {
    state_->page = html;
    const std::wstring uri = common::widen(webview2_page_uri());
    if (HRESULT hr = state_->core->Navigate(uri.c_str()); FAILED(hr)) {
        return common::fail(hresult_error(hr));
    }
    return {};
}

void WebView2Browser::put_bounds(int width, int height) {
    if (state_->controller != nullptr) {
        state_->controller->put_Bounds(RECT{0, 0, width, height});  // a refusal is ignored
    }
}

void WebView2Browser::move_focus() {
    if (state_->controller != nullptr) {
        state_->controller->MoveFocus(wv2::move_focus_programmatic);  // a refusal is ignored
    }
}

void WebView2Browser::notify_moved() {
    if (state_->controller != nullptr) {
        state_->controller->NotifyParentWindowPositionChanged();
    }
}

void WebView2Browser::reload_page() {
    if (!state_->page.empty()) {
        (void)navigate_to_string(state_->page);  // a refusal leaves the window empty, not gone
    }
}

void WebView2Browser::set_shown(bool shown) {
    if (state_->controller == nullptr) {
        return;
    }
    state_->controller->put_IsVisible(shown ? TRUE : FALSE);  // a refusal is ignored
    wv2::ICoreWebView2_19* memory = nullptr;
    if (state_->core != nullptr &&
        SUCCEEDED(state_->core->QueryInterface(wv2::ICoreWebView2_19::iid,
                                               reinterpret_cast<void**>(&memory))) &&
        memory != nullptr) {
        memory->put_MemoryUsageTargetLevel(shown ? wv2::memory_usage_normal
                                                 : wv2::memory_usage_low);
        memory->Release();
    }
}

bool WebView2Browser::show_print_dialog() {
    if (state_->core == nullptr) {
        return false;
    }
    wv2::ICoreWebView2_16* printing = nullptr;
    if (FAILED(state_->core->QueryInterface(wv2::ICoreWebView2_16::iid,
                                            reinterpret_cast<void**>(&printing))) ||
        printing == nullptr) {
        return false;
    }
    const HRESULT shown = printing->ShowPrintUI(wv2::print_dialog_kind_browser);
    printing->Release();
    return SUCCEEDED(shown);
}

}  // namespace webview
