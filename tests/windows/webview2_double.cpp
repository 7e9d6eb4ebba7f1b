// A stand-in for WebView2Loader.dll and the browser runtime behind it, which Wine does not
// have. It answers the program's calls the way the published interfaces describe, records
// each call, and lets a test play the page's side: post a web message, start a navigation,
// ask for a new window, request an address of the page's host. It runs no page: the page's
// scripts are only recorded. Only the methods the program calls do anything; the rest answer
// E_NOTIMPL.
//
// Completions come as the runtime's do: the environment's inside the start call, the
// controller's later from the thread's message dispatch, and each script's after a round trip
// through another thread (the page's process), so other messages may come first.
//
// Environment, read when the environment is created:
//   QUILLORY_DOUBLE_LOG      also append every recorded line to this file
//   QUILLORY_DOUBLE_MESSAGE  once the page has been served, the page posts these JSON messages,
//                            one a line
//   QUILLORY_DOUBLE_MODE     the mode, as QuilloryDoubleSetMode takes it

#include "common/wide.h"
#include "webview/webview2_com.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

using namespace webview::wv2;

namespace {

std::string g_log;
std::string g_mode;

std::string env_value(const wchar_t* name) {
    wchar_t buffer[4096];
    const DWORD length = GetEnvironmentVariableW(name, buffer, 4096);
    return length > 0 && length < 4096 ? common::narrow_lossy(std::wstring(buffer, length)) : "";
}

// Entries are kept apart by the record separator: scripts hold line feeds of their own.
void note(const std::string& line) {
    g_log += line + "\x1e";
    const std::string file = env_value(L"QUILLORY_DOUBLE_LOG");
    if (file.empty()) {
        return;
    }
    HANDLE out = CreateFileW(common::widen(file).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ,
                             nullptr, OPEN_ALWAYS, 0, nullptr);
    if (out != INVALID_HANDLE_VALUE) {
        const std::string text = line + "\n";
        DWORD written = 0;
        WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(out);
    }
}

std::string text(LPCWSTR wide) {
    return wide == nullptr ? "(null)" : common::narrow_lossy(wide);
}

// Work the runtime does later, from the thread's message dispatch.
LRESULT CALLBACK later_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_USER) {
        auto* work = reinterpret_cast<std::function<void()>*>(lparam);
        (*work)();
        delete work;
        return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

// The message-only window that runs deferred work, made on the thread that first asks (the
// program's main thread).
HWND later_window() {
    static HWND window = [] {
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = later_procedure;
        window_class.lpszClassName = L"QuilloryDoubleLater";
        RegisterClassW(&window_class);
        return CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                               nullptr, nullptr, nullptr);
    }();
    return window;
}

void later(std::function<void()> work) {
    PostMessageW(later_window(), WM_USER, 0,
                 reinterpret_cast<LPARAM>(new std::function<void()>(std::move(work))));
}

// Work whose answer comes back from the page's process: the request leaves the thread, and the
// completion arrives some milliseconds later, so the program's thread may meanwhile read
// anything else that is queued for it, its quit message included.
void after_round_trip(std::function<void()> work) {
    constexpr DWORD round_trip_ms = 15;
    HWND window = later_window();
    auto* pending = new std::function<void()>(std::move(work));
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* parameter) -> DWORD {
            auto* job = static_cast<std::pair<HWND, std::function<void()>*>*>(parameter);
            Sleep(round_trip_ms);
            PostMessageW(job->first, WM_USER, 0, reinterpret_cast<LPARAM>(job->second));
            delete job;
            return 0;
        },
        new std::pair<HWND, std::function<void()>*>(window, pending), 0, nullptr);
    if (thread != nullptr) {
        CloseHandle(thread);
    }
}

template <class Interface>
class Object : public Interface {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, Interface::iid)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    // The objects are static or on the caller's stack: counted, never freed.
    ULONG STDMETHODCALLTYPE Release() override { return --refs_; }

  private:
    ULONG refs_ = 1;
};

LPWSTR co_string(const std::string& value) {
    const std::wstring wide = common::widen(value);
    auto* out = static_cast<LPWSTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(wchar_t)));
    wcscpy(out, wide.c_str());
    return out;
}

#define NOTIMPL(name, ...)                                 \
    HRESULT STDMETHODCALLTYPE name(__VA_ARGS__) override { \
        return E_NOTIMPL;                                  \
    }
#define NOEVENT(name)                                       \
    NOTIMPL(add_##name, IUnknown*, EventRegistrationToken*) \
    NOTIMPL(remove_##name, EventRegistrationToken)

// The newest settings interface; a runtime older than it ("old-runtime") has only the first.
struct Settings : Object<ICoreWebView2Settings3> {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        const bool newer = IsEqualGUID(riid, ICoreWebView2Settings2::iid) ||
                           IsEqualGUID(riid, ICoreWebView2Settings3::iid);
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, ICoreWebView2Settings::iid) ||
            (newer && g_mode != "old-runtime")) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    NOTIMPL(get_IsScriptEnabled, BOOL*)
    NOTIMPL(put_IsScriptEnabled, BOOL)
    NOTIMPL(get_IsWebMessageEnabled, BOOL*)
    NOTIMPL(put_IsWebMessageEnabled, BOOL)
    NOTIMPL(get_AreDefaultScriptDialogsEnabled, BOOL*)
    NOTIMPL(put_AreDefaultScriptDialogsEnabled, BOOL)
    NOTIMPL(get_IsStatusBarEnabled, BOOL*)
    NOTIMPL(put_IsStatusBarEnabled, BOOL)
    NOTIMPL(get_AreDevToolsEnabled, BOOL*)
    HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL value) override {
        note("devtools " + std::to_string(value));
        return S_OK;
    }
    NOTIMPL(get_AreDefaultContextMenusEnabled, BOOL*)
    HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL value) override {
        note("context menus " + std::to_string(value));
        return S_OK;
    }
    NOTIMPL(get_AreHostObjectsAllowed, BOOL*)
    NOTIMPL(put_AreHostObjectsAllowed, BOOL)
    NOTIMPL(get_IsZoomControlEnabled, BOOL*)
    NOTIMPL(put_IsZoomControlEnabled, BOOL)
    NOTIMPL(get_IsBuiltInErrorPageEnabled, BOOL*)
    NOTIMPL(put_IsBuiltInErrorPageEnabled, BOOL)
    NOTIMPL(get_UserAgent, LPWSTR*)
    NOTIMPL(put_UserAgent, LPCWSTR)
    NOTIMPL(get_AreBrowserAcceleratorKeysEnabled, BOOL*)
    HRESULT STDMETHODCALLTYPE put_AreBrowserAcceleratorKeysEnabled(BOOL value) override {
        note("browser accelerator keys " + std::to_string(value));
        return S_OK;
    }
};

struct Response : Object<ICoreWebView2WebResourceResponse> {
    int status = 0;
    std::string headers;
    std::string body;
};

struct Request : Object<ICoreWebView2WebResourceRequest> {
    std::string uri;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* out) override {
        *out = co_string(uri);
        return S_OK;
    }
};

struct ResourceArgs : Object<ICoreWebView2WebResourceRequestedEventArgs> {
    Request request;
    Response* response = nullptr;
    HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** out) override {
        request.AddRef();
        *out = &request;
        return S_OK;
    }
    NOTIMPL(get_Response, ICoreWebView2WebResourceResponse**)
    HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* value) override {
        response = static_cast<Response*>(value);
        return S_OK;
    }
};

struct NavigationArgs : Object<ICoreWebView2NavigationStartingEventArgs> {
    std::string uri;
    BOOL cancel = FALSE;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* out) override {
        *out = co_string(uri);
        return S_OK;
    }
    NOTIMPL(get_IsUserInitiated, BOOL*)
    NOTIMPL(get_IsRedirected, BOOL*)
    NOTIMPL(get_RequestHeaders, IUnknown**)
    NOTIMPL(get_Cancel, BOOL*)
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override {
        cancel = value;
        return S_OK;
    }
};

struct NewWindowArgs : Object<ICoreWebView2NewWindowRequestedEventArgs> {
    BOOL handled = FALSE;
    bool new_window_given = false;
    NOTIMPL(get_Uri, LPWSTR*)
    HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2*) override {
        new_window_given = true;
        return S_OK;
    }
    NOTIMPL(get_NewWindow, ICoreWebView2**)
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override {
        handled = value;
        return S_OK;
    }
};

struct MessageArgs : Object<ICoreWebView2WebMessageReceivedEventArgs> {
    std::string source, json;
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* out) override {
        *out = co_string(source);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* out) override {
        *out = co_string(json);
        return S_OK;
    }
};

// ICoreWebView2_19, handed out by the view beside its first interface (an old runtime has
// none). Only its memory target answers; it is built on a table of its own because the
// interface extends the first by a hundred slots the program never calls, and on Win64 one
// "not implemented" function serves any of them. The slot numbers are the published ones.
// {6921F954-79B0-437F-A997-C85811897C68}, written out here rather than taken from the
// program's declaration, so a wrong identifier there fails the test.
constexpr GUID memory_target_iid = {
    0x6921f954, 0x79b0, 0x437f, {0xa9, 0x97, 0xc8, 0x58, 0x11, 0x89, 0x7c, 0x68}};
namespace memory_target {
constexpr std::size_t get_slot = 119;
constexpr std::size_t put_slot = 120;
using Slot = void (*)();
struct Object {
    const Slot* table;
};
HRESULT STDMETHODCALLTYPE not_implemented() {
    return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE query(Object* self, REFIID riid, void** out);
ULONG STDMETHODCALLTYPE add_ref(Object*) {
    return 2;  // static: counted by nobody
}
ULONG STDMETHODCALLTYPE release(Object*) {
    return 1;
}
int g_level = 0;
HRESULT STDMETHODCALLTYPE get_level(Object*, int* level) {
    *level = g_level;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE put_level(Object*, int level) {
    g_level = level;
    note("memory target " + std::to_string(level));
    return S_OK;
}
const std::array<Slot, put_slot + 1> table = [] {
    std::array<Slot, put_slot + 1> slots{};
    slots.fill(reinterpret_cast<Slot>(&not_implemented));
    slots[0] = reinterpret_cast<Slot>(&query);
    slots[1] = reinterpret_cast<Slot>(&add_ref);
    slots[2] = reinterpret_cast<Slot>(&release);
    slots[get_slot] = reinterpret_cast<Slot>(&get_level);
    slots[put_slot] = reinterpret_cast<Slot>(&put_level);
    return slots;
}();
Object object{table.data()};
HRESULT STDMETHODCALLTYPE query(Object* self, REFIID riid, void** out) {
    *out = IsEqualGUID(riid, IID_IUnknown) ? self : nullptr;
    return *out != nullptr ? S_OK : E_NOINTERFACE;
}
}  // namespace memory_target

struct Core;
int fetch(Core& core, const std::string& uri, std::string* body, std::string* headers);
void post_message(Core& core, const std::string& source, const std::string& json);
void fail_process(Core& core, int kind);

struct Core : Object<ICoreWebView2> {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (IsEqualGUID(riid, memory_target_iid) && g_mode != "old-runtime") {
            *out = &memory_target::object;
            return S_OK;
        }
        return Object<ICoreWebView2>::QueryInterface(riid, out);
    }
    Settings settings;
    ICoreWebView2WebMessageReceivedEventHandler* message = nullptr;
    ICoreWebView2NavigationStartingEventHandler* navigation = nullptr;
    ICoreWebView2NewWindowRequestedEventHandler* new_window = nullptr;
    ICoreWebView2WebResourceRequestedEventHandler* resource = nullptr;
    ICoreWebView2ProcessFailedEventHandler* process_failed = nullptr;
    std::string filter;

    HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** out) override {
        settings.AddRef();
        *out = &settings;
        return S_OK;
    }
    NOTIMPL(get_Source, LPWSTR*)
    // Loads the address as the runtime would: the request goes through the program's filter
    // and resource handler, and the page that comes back is recorded by its first bytes.
    HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
        const std::string target = text(uri);
        note("navigate " + target);
        if (g_mode == "navigation-fails") {
            return E_FAIL;
        }
        later([this, target] {
            std::string body, headers;
            const int status = fetch(*this, target, &body, &headers);
            note("loaded " + std::to_string(status) + " " + headers + " " + body.substr(0, 15));
            const std::string messages = env_value(L"QUILLORY_DOUBLE_MESSAGE");
            for (std::size_t start = 0; status == 200 && start < messages.size();) {
                const std::size_t end = std::min(messages.find('\n', start), messages.size());
                post_message(*this, target, messages.substr(start, end - start));
                start = end + 1;
            }
        });
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) override {
        note("navigate to string " + text(html).substr(0, 15));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* h,
                                                     EventRegistrationToken*) override {
        note("event NavigationStarting");
        h->AddRef();
        navigation = h;
        return S_OK;
    }
    NOTIMPL(remove_NavigationStarting, EventRegistrationToken)
    NOEVENT(ContentLoading)
    NOEVENT(SourceChanged)
    NOEVENT(HistoryChanged)
    NOEVENT(NavigationCompleted)
    NOEVENT(FrameNavigationStarting)
    NOEVENT(FrameNavigationCompleted)
    NOEVENT(ScriptDialogOpening)
    NOEVENT(PermissionRequested)
    HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* h,
                                                EventRegistrationToken*) override {
        note("event ProcessFailed");
        h->AddRef();
        process_failed = h;
        return S_OK;
    }
    NOTIMPL(remove_ProcessFailed, EventRegistrationToken)
    HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
        LPCWSTR script,
        ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* done) override {
        note("document script " + text(script));
        done->AddRef();
        after_round_trip([done] {
            done->Invoke(g_mode == "scripts-fail" ? E_FAIL : S_OK, L"id");
            done->Release();
        });
        return S_OK;
    }
    NOTIMPL(RemoveScriptToExecuteOnDocumentCreated, LPCWSTR)
    HRESULT STDMETHODCALLTYPE
    ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* done) override {
        note("execute " + text(script));
        done->AddRef();
        after_round_trip([done] {
            done->Invoke(g_mode == "scripts-fail" ? E_FAIL : S_OK, L"null");
            done->Release();
        });
        return S_OK;
    }
    NOTIMPL(CapturePreview, int, IStream*, IUnknown*)
    NOTIMPL(Reload)
    NOTIMPL(PostWebMessageAsJson, LPCWSTR)
    NOTIMPL(PostWebMessageAsString, LPCWSTR)
    HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* h,
                                                     EventRegistrationToken*) override {
        note("event WebMessageReceived");
        h->AddRef();
        message = h;
        return S_OK;
    }
    NOTIMPL(remove_WebMessageReceived, EventRegistrationToken)
    NOTIMPL(CallDevToolsProtocolMethod, LPCWSTR, LPCWSTR, IUnknown*)
    NOTIMPL(get_BrowserProcessId, UINT32*)
    NOTIMPL(get_CanGoBack, BOOL*)
    NOTIMPL(get_CanGoForward, BOOL*)
    NOTIMPL(GoBack)
    NOTIMPL(GoForward)
    NOTIMPL(GetDevToolsProtocolEventReceiver, LPCWSTR, IUnknown**)
    NOTIMPL(Stop)
    HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* h,
                                                     EventRegistrationToken*) override {
        note("event NewWindowRequested");
        h->AddRef();
        new_window = h;
        return S_OK;
    }
    NOTIMPL(remove_NewWindowRequested, EventRegistrationToken)
    NOEVENT(DocumentTitleChanged)
    NOTIMPL(get_DocumentTitle, LPWSTR*)
    NOTIMPL(AddHostObjectToScript, LPCWSTR, VARIANT*)
    NOTIMPL(RemoveHostObjectFromScript, LPCWSTR)
    NOTIMPL(OpenDevToolsWindow)
    NOEVENT(ContainsFullScreenElementChanged)
    NOTIMPL(get_ContainsFullScreenElement, BOOL*)
    HRESULT STDMETHODCALLTYPE add_WebResourceRequested(
        ICoreWebView2WebResourceRequestedEventHandler* h, EventRegistrationToken*) override {
        note("event WebResourceRequested");
        h->AddRef();
        resource = h;
        return S_OK;
    }
    NOTIMPL(remove_WebResourceRequested, EventRegistrationToken)
    HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, int context) override {
        filter = text(uri);
        note("resource filter " + filter + " " + std::to_string(context));
        return S_OK;
    }
};

// Whether `uri` matches the filter: its text, with a trailing "*" matching any rest.
bool filtered(const std::string& filter, const std::string& uri) {
    if (!filter.empty() && filter.back() == '*') {
        return uri.compare(0, filter.size() - 1, filter, 0, filter.size() - 1) == 0;
    }
    return uri == filter;
}

// The status the program answered for a request of `uri` (0: no answer, or not filtered).
int fetch(Core& core, const std::string& uri, std::string* body, std::string* headers) {
    if (core.resource == nullptr || !filtered(core.filter, uri)) {
        return 0;
    }
    ResourceArgs args;
    args.request.uri = uri;
    core.resource->Invoke(&core, &args);
    if (args.response == nullptr) {
        return 0;
    }
    *body = args.response->body;
    *headers = args.response->headers;
    return args.response->status;
}

struct ProcessFailedArgs : Object<ICoreWebView2ProcessFailedEventArgs> {
    int kind = 0;
    HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(int* out) override {
        *out = kind;
        return S_OK;
    }
};

void fail_process(Core& core, int kind) {
    note("process failed " + std::to_string(kind));
    if (core.process_failed != nullptr) {
        ProcessFailedArgs args;
        args.kind = kind;
        core.process_failed->Invoke(&core, &args);
    }
}

void post_message(Core& core, const std::string& source, const std::string& json) {
    if (core.message == nullptr) {
        return;
    }
    MessageArgs args;
    args.source = source;
    args.json = json;
    core.message->Invoke(&core, &args);
}

struct Controller : Object<ICoreWebView2Controller2> {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, ICoreWebView2Controller::iid) ||
            (IsEqualGUID(riid, ICoreWebView2Controller2::iid) && g_mode != "old-runtime")) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    Core core;
    NOTIMPL(get_IsVisible, BOOL*)
    HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL value) override {
        note("visible " + std::to_string(value));
        return S_OK;
    }
    NOTIMPL(get_Bounds, RECT*)
    HRESULT STDMETHODCALLTYPE put_Bounds(RECT r) override {
        note("bounds " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
             std::to_string(r.right) + " " + std::to_string(r.bottom));
        return S_OK;
    }
    NOTIMPL(get_ZoomFactor, double*)
    NOTIMPL(put_ZoomFactor, double)
    NOEVENT(ZoomFactorChanged)
    NOTIMPL(SetBoundsAndZoomFactor, RECT, double)
    HRESULT STDMETHODCALLTYPE MoveFocus(int reason) override {
        note("move focus " + std::to_string(reason));
        return S_OK;
    }
    NOEVENT(MoveFocusRequested)
    NOEVENT(GotFocus)
    NOEVENT(LostFocus)
    NOEVENT(AcceleratorKeyPressed)
    NOTIMPL(get_ParentWindow, HWND*)
    NOTIMPL(put_ParentWindow, HWND)
    HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override {
        note("position changed");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() override {
        note("close");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** out) override {
        core.AddRef();
        *out = &core;
        return S_OK;
    }
    NOTIMPL(get_DefaultBackgroundColor, Color*)
    HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(Color color) override {
        note("background " + std::to_string(color.A) + " " + std::to_string(color.R) + " " +
             std::to_string(color.G) + " " + std::to_string(color.B));
        return S_OK;
    }
};

Controller g_controller;

struct Environment : Object<ICoreWebView2Environment> {
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* done) override {
        note(std::string("controller in window ") + (IsWindow(parent) ? "yes" : "no"));
        if (!IsWindow(parent)) {
            return E_INVALIDARG;
        }
        done->AddRef();
        later([done] {
            done->Invoke(S_OK, &g_controller);
            done->Release();
        });
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE
    CreateWebResourceResponse(IStream* content, int status, LPCWSTR, LPCWSTR headers,
                              ICoreWebView2WebResourceResponse** out) override {
        auto* response = new Response();  // kept for the process, as the objects above
        response->status = status;
        response->headers = text(headers);
        if (content != nullptr) {
            char buffer[4096];
            ULONG read = 0;
            while (SUCCEEDED(content->Read(buffer, sizeof(buffer), &read)) && read > 0) {
                response->body.append(buffer, read);
            }
        }
        *out = response;
        return S_OK;
    }
};

Environment g_environment;

}  // namespace

extern "C" {

__declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    LPCWSTR browser_folder, LPCWSTR user_data_folder, IUnknown* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
    if (const std::string mode = env_value(L"QUILLORY_DOUBLE_MODE"); !mode.empty()) {
        g_mode = mode;
    }
    note(std::string("environment ") + (browser_folder == nullptr ? "installed" : "given") + " " +
         text(user_data_folder) + (options == nullptr ? " no options" : " options"));
    if (g_mode == "no-runtime") {
        // What the loader reports when no runtime is installed.
        done->Invoke(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), nullptr);
    } else {
        done->Invoke(S_OK, g_mode == "no-environment" ? nullptr : &g_environment);
    }
    return S_OK;
}

// "" behaves as the runtime does; "old-runtime": no interface newer than the first settings,
// controller and view ones; "no-runtime": the environment completion fails;
// "no-environment": it succeeds but hands over nothing; "scripts-fail": every script
// registration and script run completes with E_FAIL; "navigation-fails": Navigate refuses.
__declspec(dllexport) void QuilloryDoubleSetMode(const char* mode) {
    g_mode = mode;
}

// The calls recorded so far, each ended by the record separator (0x1e); the record starts
// again empty.
__declspec(dllexport) const char* QuilloryDoubleTakeLog() {
    static std::string taken;
    taken = g_log;
    g_log.clear();
    return taken.c_str();
}

// The page's process (or the browser's, kind 0) ends: the program hears of it as of a crash.
__declspec(dllexport) void QuilloryDoubleFailProcess(int kind) {
    fail_process(g_controller.core, kind);
}

// The page at `source` posts `json` (the text get_WebMessageAsJson hands over).
__declspec(dllexport) void QuilloryDoublePostMessage(const char* source, const char* json) {
    post_message(g_controller.core, source, json);
}

// A navigation to `uri` starts; true when the program cancelled it.
__declspec(dllexport) bool QuilloryDoubleNavigate(const char* uri) {
    NavigationArgs args;
    args.uri = uri;
    if (g_controller.core.navigation != nullptr) {
        g_controller.core.navigation->Invoke(&g_controller.core, &args);
    }
    return args.cancel != FALSE;
}

// The page asks for a new window; true when the program handled it without giving one.
__declspec(dllexport) bool QuilloryDoubleNewWindow() {
    NewWindowArgs args;
    if (g_controller.core.new_window != nullptr) {
        g_controller.core.new_window->Invoke(&g_controller.core, &args);
    }
    return args.handled != FALSE && !args.new_window_given;
}

// The page requests `uri`: the status the program answered (0 for none, or when the address
// is outside the program's filter), with the body and headers through the pointers.
__declspec(dllexport) int QuilloryDoubleFetch(const char* uri, const char** body,
                                              const char** headers) {
    static std::string kept_body, kept_headers;
    kept_body.clear();
    kept_headers.clear();
    const int status = fetch(g_controller.core, uri, &kept_body, &kept_headers);
    *body = kept_body.c_str();
    *headers = kept_headers.c_str();
    return status;
}
}
