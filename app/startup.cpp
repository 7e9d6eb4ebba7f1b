// Start-up in its fixed order: initial document, single instance (a second start hands its
// document over and ends, or opens it itself when nobody takes it), hand-off server, process
// setup, window and browser, hostCallback, title, icons, the initial-file script, the page, and
// the loop. Each failing step has its own text and exit status.

#include "app/startup.h"

#include "document/document_json.h"

#include "app/data_dir.h"
#include "app/debug_log.h"
#include "app/dispatcher.h"
#include "app/document_link.h"
#include "app/document_prefetch.h"
#include "app/free_memory.h"
#include "app/handoff.h"
#include "app/initial_document.h"
#include "app/instance.h"
#include "app/native_desktop.h"
#include "app/process.h"
#include "app/program_options.h"
#include "app/theme_store.h"
#include "app/window_state.h"
#include "common/path.h"
#include "ui/font_lists.h"
#include "ui/page.h"
#include "webview/file_watch.h"
#include "webview/font_families.h"
#include "webview/webview.h"
#include "webview/window.h"

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace app {

namespace {

constexpr std::string_view window_title = "Tervo Quillory";

int fatal(std::string_view step, const webview::HostError& error) {
    std::cerr << step << ": " << error.compact() << std::endl;
    return 101;
}

// A relative path typed here names a file only from this folder: the running instance may have
// another one, and the page resolves a document's pictures from its folder. Both get the path
// made absolute.
std::string absolute_path_text(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(common::utf8_path(path), ec);
    return ec ? path : common::path_utf8(absolute);
}

// Hand-off scripts received before the browser exists wait here; once a poster is attached
// they go to it in arrival order, and later ones go straight through.
class HandoffInbox {
  public:
    void post(std::string script) {
        const std::lock_guard lock(mutex_);
        if (poster_) {
            poster_->post(script);
            present_();
        } else {
            waiting_.push_back(std::move(script));
        }
    }
    void attach(webview::ScriptPoster poster, std::function<void()> present) {
        const std::lock_guard lock(mutex_);
        for (const std::string& script : waiting_) {
            poster.post(script);
        }
        if (!waiting_.empty()) {
            present();
        }
        waiting_.clear();
        poster_ = std::move(poster);
        present_ = std::move(present);
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> waiting_;
    std::optional<webview::ScriptPoster> poster_;
    std::function<void()> present_;
};

}  // namespace

int run_program(const std::vector<std::string>& args) {
    return_large_blocks_when_freed();
    const ProgramOptions program = parse_program_options(args);
    switch (program.action) {
        case ProgramAction::Help:
            std::cout << program_usage() << std::flush;
            return 0;
        case ProgramAction::Version:
            std::cout << program_version_text() << std::flush;
            return 0;
        case ProgramAction::Misuse:
            std::cerr << "quillory: " << program.problem << "\n" << program_usage() << std::flush;
            return 2;
        case ProgramAction::Run:
            break;
    }
    const std::optional<std::string> initial = initial_document(program.operands);

    // A later start hands its document to the running reader. When nobody takes it, the
    // document still opens, in a window of this start's own (which serves no hand-offs).
    const bool first = claim_single_instance() == InstanceRole::First;
    if (!first) {
        if (!initial) {
            return 0;
        }
        switch (send_to_running_instance(absolute_path_text(*initial))) {
            case HandoffResult::Delivered:
                return 0;
            case HandoffResult::Refused:
                std::cerr << "the running reader refused " << *initial << std::endl;
                return 1;
            case HandoffResult::NoAnswer:
                std::cerr << "the running reader does not answer; opening " << *initial
                          << " in a window of its own" << std::endl;
                break;
        }
    }

    // Serving starts before the window and browser exist, so that documents handed over while
    // they start up wait in the inbox instead of being turned away.
    auto inbox = std::make_shared<HandoffInbox>();
    try {
        if (first) {
            std::thread([inbox] {
                serve_handoffs([inbox](std::string script) { inbox->post(std::move(script)); });
            }).detach();
        }
    } catch (const std::system_error& e) {
        return fatal("failed to spawn thread", webview::HostError::system(webview::SystemError::os(
                                                   e.code().value(), e.code().message())));
    }

    // The page asks for the first document only once it has loaded: render it meanwhile.
    std::shared_ptr<DocumentPrefetch> prefetch;
    if (initial) {
        prefetch = std::make_shared<DocumentPrefetch>(absolute_path_text(*initial));
    }

    if (auto prepared = prepare_process(); !prepared) {
        return fatal(prepared.error().step, prepared.error().error);
    }

    // The open document, as the page last read it: relative document links start from its
    // folder, it is the file watched, and a page loaded again after its process ended opens it.
    // A readable record echoes the path it was read from, so that path is the one.
    auto current_document = std::make_shared<std::string>();

    webview::WindowOptions options;
    // Document-start scripts run in the order registered, so this one overrides the first
    // document for the page loaded again. Failing, the page opens empty.
    options.before_page_reload = [current_document](webview::Browser& browser) {
        (void)browser.init(initial_file_script(*current_document));
    };
    options.data_dir = common::utf8_path(app_data_dir());
    options.automation = program.automation;
    options.frame = load_window_state();
    // The theme the page last showed, from the first frame on.
    const std::string theme = load_theme();
    options.background = theme_background(theme);
    options.on_close = [](const webview::FrameState& frame) { save_window_state(frame); };
    auto created = webview::create_window(options);
    if (!created) {
        const std::string line = "webview create failed: " + created.error().compact();
        replace_debug_log(line);
        std::cerr << line << std::endl;
        tell_user_window_failed(created.error());
        return 1;
    }
    std::unique_ptr<webview::Window> window = std::move(created.value());
    webview::WebView& web_view = window->web_view();

    // A handed-over document comes to the front with its window.
    inbox->attach(web_view.script_poster(), window->presenter());

    // Saves of the open document by other programs reach the page as calls, from any thread.
    std::shared_ptr<webview::FileWatch> watch = webview::make_file_watch(
        [poster = web_view.script_poster()](webview::FileEvent event, const std::string& path) {
            poster.post(webview::file_event_script(event, path));
        });

    const std::shared_ptr<Desktop> desktop = make_native_desktop(*window);
    // The record names the file by its absolute path, also when the page asked for it as typed.
    // Read on a worker thread; what follows a readable read happens on the main loop.
    const auto read_document = [prefetch](const std::string& requested) {
        const std::string path = absolute_path_text(requested);
        std::optional<document::DocumentJson> ready;
        if (prefetch) {
            ready = prefetch->take(path);
        }
        return ready ? std::move(*ready) : document::load_document_json(path);
    };
    // A read that a later request overtook is still a recent document, but not the open one.
    const auto accepted = [current_document, watch, desktop](const std::string& requested,
                                                             const document::DocumentJson& record,
                                                             bool newest) {
        if (record.readable) {
            const std::string path = absolute_path_text(requested);
            if (newest) {
                *current_document = path;
                watch->watch(path);
            }
            desktop->add_recent_document(path);
        }
    };
    const HostDispatcher dispatcher(desktop, read_document, max_document_answer_bytes, accepted);
    auto bound = web_view.bind_deferred("hostCallback", dispatcher.deferred_host_function());
    if (!bound) {
        return fatal("bind hostCallback", bound.error());
    }
    window->set_document_link_handler([&web_view, current_document](const std::string& link) {
        if (auto target = resolve_document_link(*current_document, link)) {
            web_view.script_poster().post(open_path_script(*target));
        }
    });

    window->set_title(std::string(window_title));
    window->set_icons();

    if (initial) {
        if (auto registered = web_view.browser().init(initial_file_script(*initial)); !registered) {
            return fatal("init initial-file script", registered.error());
        }
    }

    {
        std::string page = ui::build_page(theme);
        ui::keep_installed_fonts(page, webview::font_family_installed,
                                 webview::font_family_for_generic);
        web_view.hold_scripts_until_page_calls();
        if (auto loaded = web_view.browser().navigate_to_string(page); !loaded) {
            return fatal("navigate_to_string failed", loaded.error());
        }
    }

    if (auto ran = window->run(); !ran) {
        return fatal("webview run failed", ran.error());
    }
    return 0;
}

}  // namespace app
