#pragma once
// The browser seen from the host: records every operation, and can be told to fail one.

#include "webview/browser.h"

#include <memory>
#include <string>
#include <vector>

namespace webview {

struct Record {
    std::vector<std::string> ops;
    bool fail_init = false;
    bool fail_eval = false;
};

class RecordingBrowser : public Browser {
  public:
    explicit RecordingBrowser(std::shared_ptr<Record> record) : record_(std::move(record)) {}
    common::Result<void, HostError> init(const std::string& script) override {
        record_->ops.push_back("init:" + script);
        if (record_->fail_init) {
            return common::fail(HostError::browser(TaskCanceled{}));
        }
        return {};
    }
    common::Result<void, HostError> eval(const std::string& script) override {
        record_->ops.push_back("eval:" + script);
        if (record_->fail_eval) {
            return common::fail(HostError::system(SystemError::hresult(0x80004005u, "fail")));
        }
        return {};
    }
    common::Result<void, HostError> navigate_to_string(const std::string& html) override {
        record_->ops.push_back("navigate:" + html);
        return {};
    }

  private:
    std::shared_ptr<Record> record_;
};

}  // namespace webview
