#pragma once
// The fixed page scripts of the bridge. Their texts are part of the page protocol: the page
// and the browser bindings rely on them byte for byte.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace webview {

// Registered once per browser, before any bind, by the WebView2 binding and the line-protocol
// host: the shim hands each call object to the browser, which serialises it to JSON.
inline constexpr std::string_view external_invoke_script =
    "window.external = { invoke: s => window.chrome.webview.postMessage(s) };";
// The WebKitGTK form: WebKit would reorder an object's members on the way, so the shim's object
// travels as the JSON text the page wrote. It is handed as an event to the host's own script
// world, where the "quillory" message handler lives.
inline constexpr std::string_view webkit_external_invoke_script =
    "window.external = { invoke: s => document.dispatchEvent("
    "new CustomEvent('quillory-invoke', { detail: JSON.stringify(s) })) };";
// Runs in the host's script world, in the top frame only: page scripts cannot reach that world,
// and no other frame has a relay, so nothing else has a way to post.
inline constexpr std::string_view webkit_host_world_script =
    "document.addEventListener('quillory-invoke', e => { if (typeof e.detail === 'string') "
    "window.webkit.messageHandlers.quillory.postMessage(e.detail); });";

// The document-start script that defines window[name] as a promise-returning page function.
// The name is inserted as given: only the host chooses bound names.
std::string shim_script(std::string_view name);

// Hands files dropped onto the window to the page: "window.quilloryDropped &&
// window.quilloryDropped([<paths as JSON strings>]);".
std::string dropped_files_script(const std::vector<std::string>& paths);

// Settles entry `id` of window._rpc with `json_text` (resolve for status 0, reject otherwise)
// and then clears the entry. A large object or array is handed to JSON.parse as a string.
std::string answer_script(std::uint64_t id, int status, std::string json_text);

}  // namespace webview
