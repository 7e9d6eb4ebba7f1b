#pragma once
// The host function bound as hostCallback: element 0 of the call's arguments names the host
// method, the rest are its arguments. Methods answer with values that carry their own
// outcome; the only failure is an unknown method name.

#include "document/document_json.h"

#include "app/answer_limit.h"
#include "app/desktop.h"
#include "app/document_parts.h"
#include "common/json.h"
#include "common/result.h"
#include "webview/host_answer.h"
#include "webview/webview.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The text of argument n: a string's content, otherwise the value's compact JSON text; a
// missing argument reads as null.
std::string argument_text(const common::Json& args, std::size_t n);

// How readPath gets the record for a path. The default reads and renders the file. Called on a
// worker thread when the call is bound deferred.
using DocumentReader = std::function<document::DocumentJson(const std::string& path)>;
// What follows a read on the main thread, before the page gets the record (the path as asked).
// `newest` is false for a read that a later request has overtaken: the page will not show it.
using DocumentAccepted =
    std::function<void(const std::string& path, const document::DocumentJson& record, bool newest)>;

class HostDispatcher {
  public:
    // readPath refuses a record larger than `max_answer_bytes` (answer_limit.h) as TooLarge.
    explicit HostDispatcher(std::shared_ptr<Desktop> desktop,
                            DocumentReader read_document = document::load_document_json,
                            std::size_t max_answer_bytes = max_document_answer_bytes,
                            DocumentAccepted accepted = {});

    // A JSON value (readPath: the record's JSON text), or the failure text "unknown method " +
    // name.
    common::Result<webview::HostAnswer, std::string> call(common::Json args) const;

    // The names call() answers, in the order of ui/host_methods.json.
    static std::vector<std::string_view> method_names();

    // call() in the bridge's shape: a failure text travels as a callback error.
    webview::HostFunction host_function() const;

    // The same, except that readPath reads and renders on a thread of its own and answers from
    // the main loop, which stays free meanwhile (a second open is answered while a large first
    // one is still read; the page shows only the newest). Without a thread it answers at once.
    webview::DeferredHostFunction deferred_host_function() const;

  private:
    std::shared_ptr<Desktop> desktop_;
    DocumentReader read_document_;
    DocumentAccepted accepted_;
    // The number of the last readPath asked for, and of the last one answered (main thread).
    struct ReadOrder {
        std::uint64_t asked = 0;
        std::uint64_t answered = 0;
    };
    std::shared_ptr<ReadOrder> order_ = std::make_shared<ReadOrder>();
    // The rest of the newest large document's HTML, until the page has asked for all of it.
    std::shared_ptr<DocumentParts> parts_ = std::make_shared<DocumentParts>();
};

}  // namespace app
