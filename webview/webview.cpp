#include "webview/webview.h"

#include "webview/bridge_scripts.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace webview {

namespace detail {
// Shared with every ScriptPoster; the WebView owns the only strong reference, so a poster
// that outlives it finds nothing to lock and drops its script.
struct ScriptQueue {
    std::mutex mutex;
    std::deque<std::string> scripts;
    std::function<void()> wake;
};
// Shared the same way with every Reply, so an answer given after the WebView is gone is dropped.
struct TaskQueue {
    std::mutex mutex;
    std::deque<Task> tasks;
    std::function<void()> wake;
};
}  // namespace detail

namespace {

void default_fatal(std::string_view step, const HostError& error) {
    std::string text(step);
    text += ": " + error.compact() + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    std::exit(101);
}

// Sets the flag for as long as it lives.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
};

bool is_task_canceled(const HostError& error) {
    const auto* browser = std::get_if<WebView2Error>(&error.value());
    return browser != nullptr && std::holds_alternative<TaskCanceled>(browser->error);
}

void call_wake(const std::function<void()>& wake) {
    if (!wake) {
        return;
    }
    try {
        wake();
    } catch (...) {
        // A lost wake-up only delays the work until the next drain.
    }
}

// False when the queue cannot take the task.
bool push_task(detail::TaskQueue& queue, Task task) {
    try {
        const std::lock_guard lock(queue.mutex);
        queue.tasks.push_back(std::move(task));
    } catch (const std::bad_alloc&) {
        return false;
    }
    call_wake(queue.wake);
    return true;
}

}  // namespace

void ScriptPoster::post(std::string_view script) const {
    const std::shared_ptr<detail::ScriptQueue> queue = queue_.lock();
    if (!queue) {
        return;
    }
    try {
        const std::lock_guard lock(queue->mutex);
        queue->scripts.emplace_back(script);
    } catch (const std::bad_alloc&) {
        return;  // a script the queue cannot take is dropped
    }
    call_wake(queue->wake);
}

void Reply::answer_on_loop(std::function<HostResult()> finish) const {
    const std::shared_ptr<detail::TaskQueue> queue = queue_.lock();
    if (!queue) {
        return;
    }
    const std::uint64_t id = id_;
    // A queue that cannot take the task loses the answer, as it would lose any task.
    (void)push_task(*queue,
                    [id, finish = std::move(finish)](WebView& view) { view.answer(id, finish()); });
}

WebView::WebView(std::unique_ptr<Browser> browser, std::function<void()> wake)
    : browser_(std::move(browser)),
      wake_(std::move(wake)),
      fatal_(default_fatal),
      tasks_(std::make_shared<detail::TaskQueue>()),
      scripts_(std::make_shared<detail::ScriptQueue>()) {
    tasks_->wake = wake_;
    scripts_->wake = wake_;
}

WebView::~WebView() = default;

common::Result<void, HostError> WebView::bind(const std::string& name, HostFunction fn) {
    return bind_deferred(name, [fn = std::move(fn)](common::Json params, const Reply& reply) {
        HostResult result = fn(std::move(params));
        reply.answer_on_loop([result = std::move(result)]() mutable { return std::move(result); });
    });
}

common::Result<void, HostError> WebView::bind_deferred(const std::string& name,
                                                       DeferredHostFunction fn) {
    bindings_[name] = std::make_shared<DeferredHostFunction>(std::move(fn));
    return browser_->init(shim_script(name));
}

void WebView::resolve(std::uint64_t id, int status, HostAnswer result) {
    dispatch([id, status, text = std::move(result).text()](WebView& view) mutable {
        view.eval_answer(id, status, std::move(text));
    });
}

void WebView::answer(std::uint64_t id, HostResult result) {
    if (result) {
        eval_answer(id, 0, std::move(result).value().text());
    } else {
        eval_answer(id, 1, HostAnswer(common::Json(result.error().multiline())).text());
    }
}

void WebView::eval_answer(std::uint64_t id, int status, std::string json_text) {
    auto done = browser_->eval(answer_script(id, status, std::move(json_text)));
    // Cancelled: the loop is ending, and the page with it; the answer has nobody to reach.
    if (!done && !is_task_canceled(done.error())) {
        fatal_("eval return script", done.error());
    }
}

void WebView::dispatch(Task task) {
    if (!push_task(*tasks_, std::move(task))) {
        fatal_("send the fn", HostError::browser(SendError{}));
    }
}

void WebView::handle_web_message(std::string_view json_text) {
    std::optional<InvokeMessage> message = parse_invoke_message(json_text);
    if (!message) {
        return;
    }
    if (scripts_held_) {
        scripts_held_ = false;  // the page is there to run them now
        wake();
    }
    if (in_call_) {
        // A host function is running a nested loop; this call waits its turn.
        held_calls_.push_back(std::move(*message));
        return;
    }
    const FlagScope scope(in_call_);
    run_call(std::move(*message));
    while (!held_calls_.empty()) {
        InvokeMessage next = std::move(held_calls_.front());
        held_calls_.pop_front();
        run_call(std::move(next));
    }
}

void WebView::run_call(InvokeMessage message) {
    const auto found = bindings_.find(message.method);
    if (found == bindings_.end()) {
        return;
    }
    // Held by value: a bind from inside the call may replace the entry meanwhile.
    const std::shared_ptr<DeferredHostFunction> fn = found->second;
    (*fn)(std::move(message.params), Reply(tasks_, message.id));
}

ScriptPoster WebView::script_poster() const {
    return ScriptPoster(scripts_);
}

bool WebView::run_one_task() {
    Task task;
    {
        const std::lock_guard lock(tasks_->mutex);
        if (tasks_->tasks.empty()) {
            return false;
        }
        task = std::move(tasks_->tasks.front());
        tasks_->tasks.pop_front();
    }
    task(*this);
    return true;
}

bool WebView::run_one_script() {
    std::string script;
    {
        const std::lock_guard lock(scripts_->mutex);
        if (scripts_->scripts.empty()) {
            return false;
        }
        script = std::move(scripts_->scripts.front());
        scripts_->scripts.pop_front();
    }
    // A posted script's failure is not the poster's concern.
    (void)browser_->eval(script);
    return true;
}

void WebView::drain() {
    if (draining_) {
        return;
    }
    const FlagScope scope(draining_);
    for (;;) {
        while (run_one_task()) {
        }
        while (!scripts_held_ && run_one_script()) {
        }
        const std::lock_guard lock(tasks_->mutex);
        if (tasks_->tasks.empty()) {
            return;
        }
    }
}

void WebView::wake() const {
    call_wake(wake_);
}

}  // namespace webview
