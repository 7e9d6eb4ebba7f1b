#pragma once
// ICoreWebView2_19, for how much memory the view aims to hold. It extends ICoreWebView2_16 by
// the rest of that version and three more; slots this program never calls are declared
// without parameters: only their number and place matter. Included only by Windows sources.

#include "webview/webview2_print.h"

namespace webview::wv2 {

// COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL
constexpr int memory_usage_normal = 0;
constexpr int memory_usage_low = 1;

struct ICoreWebView2_19 : ICoreWebView2_16 {
    static constexpr GUID iid = {
        0x6921f954, 0x79b0, 0x437f, {0xa9, 0x97, 0xc8, 0x58, 0x11, 0x89, 0x7c, 0x68}};
    // ICoreWebView2_16, after ShowPrintUI
    virtual HRESULT STDMETHODCALLTYPE PrintToPdfStream() = 0;
    // ICoreWebView2_17
    virtual HRESULT STDMETHODCALLTYPE PostSharedBufferToScript() = 0;
    // ICoreWebView2_18
    virtual HRESULT STDMETHODCALLTYPE add_LaunchingExternalUriScheme() = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_LaunchingExternalUriScheme() = 0;
    // ICoreWebView2_19
    virtual HRESULT STDMETHODCALLTYPE get_MemoryUsageTargetLevel(int* level) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_MemoryUsageTargetLevel(int level) = 0;
};

}  // namespace webview::wv2
