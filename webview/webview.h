#pragma once
// The platform-free core of the web view host: the binding table, the page call protocol,
// and the two queues through which work reaches the main thread. The platform hosts own the
// window and the loop; they hand this core a Browser and a wake-up, feed it the browser's web
// messages, and call drain() before each wait.

#include "common/json.h"
#include "common/result.h"
#include "webview/browser.h"
#include "webview/host_answer.h"
#include "webview/host_error.h"
#include "webview/invoke_message.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace webview {

class WebView;

// Runs once, on the main thread, with the WebView.
using Task = std::function<void(WebView&)>;
// Called for a failure the program cannot go on after: the step's text and the error.
using FatalHandler = std::function<void(std::string_view step, const HostError& error)>;

namespace detail {
struct ScriptQueue;
struct TaskQueue;
}  // namespace detail

// The one handle another thread may hold to have a script run in the page. Copyable; after
// the WebView is gone, post() drops the script.
class ScriptPoster {
  public:
    void post(std::string_view script) const;

  private:
    friend class WebView;
    explicit ScriptPoster(std::weak_ptr<detail::ScriptQueue> queue) : queue_(std::move(queue)) {}
    std::weak_ptr<detail::ScriptQueue> queue_;
};

// The answer to one page call, given later and from any thread: `finish` runs on the main
// thread (for the work that belongs there) and its result answers the call. Copyable; give it
// once. After the WebView is gone the answer reaches nobody and `finish` does not run.
class Reply {
  public:
    void answer_on_loop(std::function<HostResult()> finish) const;

  private:
    friend class WebView;
    Reply(std::weak_ptr<detail::TaskQueue> queue, std::uint64_t id)
        : queue_(std::move(queue)), id_(id) {}
    std::weak_ptr<detail::TaskQueue> queue_;
    std::uint64_t id_;
};

// A bound page function that answers when it is ready, through its Reply.
using DeferredHostFunction = std::function<void(common::Json params, Reply reply)>;

class WebView {
  public:
    // `wake` posts a wake-up to the main thread; it is called from any thread and must not
    // fail loudly (a lost wake-up only delays the work to the next drain).
    WebView(std::unique_ptr<Browser> browser, std::function<void()> wake);
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // Enters `fn` under `name` (replacing an earlier one) and registers the name's shim.
    // When the registration fails the function stays bound and the error is returned.
    common::Result<void, HostError> bind(const std::string& name, HostFunction fn);
    // The same for a function that may answer later, e.g. from a worker thread.
    common::Result<void, HostError> bind_deferred(const std::string& name, DeferredHostFunction fn);
    // Queues the answer to call `id`: status 0 resolves, anything else rejects. JSON text is
    // inserted as it is.
    void resolve(std::uint64_t id, int status, HostAnswer result);
    // Queues a task for the main thread and wakes it. Callable from any thread.
    void dispatch(Task task);
    // The browser's web-message event body. Invalid messages and unbound names are dropped
    // silently. A call arriving while a host function runs a nested loop is held and run
    // after it, in arrival order.
    void handle_web_message(std::string_view json_text);
    ScriptPoster script_poster() const;
    // Posted scripts wait (tasks still run) until the page next calls the host: a page that is
    // still loading would lose them. Called before the page is loaded.
    void hold_scripts_until_page_calls() { scripts_held_ = true; }
    // Runs every queued task (including ones queued meanwhile), then every queued script;
    // repeats while tasks keep arriving. A drain entered from inside a drain returns at once:
    // the outer one picks up whatever was queued.
    void drain();

    Browser& browser() { return *browser_; }

    // Replaces the default fatal handler, which prints "step: error" to standard error and
    // ends the process with status 101.
    void set_fatal_handler(FatalHandler handler) { fatal_ = std::move(handler); }

  private:
    friend class Reply;
    // Evaluates the answer to call `id` now (on the main thread).
    void answer(std::uint64_t id, HostResult result);
    void eval_answer(std::uint64_t id, int status, std::string json_text);
    void run_call(InvokeMessage message);
    bool run_one_task();
    bool run_one_script();
    void wake() const;

    std::unique_ptr<Browser> browser_;
    std::function<void()> wake_;
    FatalHandler fatal_;
    std::map<std::string, std::shared_ptr<DeferredHostFunction>> bindings_;

    std::shared_ptr<detail::TaskQueue> tasks_;
    std::shared_ptr<detail::ScriptQueue> scripts_;

    bool in_call_ = false;
    std::deque<InvokeMessage> held_calls_;
    bool draining_ = false;
    bool scripts_held_ = false;
};

}  // namespace webview
