#pragma once
// What a bound host function hands back to the bridge. Most answers are small JSON values; a
// large one (a rendered document) may come as text already written as compact JSON, so the
// bridge need not build a value only to print it again.

#include "common/json.h"
#include "common/result.h"
#include "webview/host_error.h"

#include <concepts>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace webview {

// Text that is already one compact JSON value, in valid UTF-8. The bridge inserts it into the
// answer script unchanged, so whoever makes one vouches for it.
struct JsonText {
    std::string text;
};

// A host function's successful answer: a JSON value or JSON text.
class HostAnswer {
  public:
    HostAnswer(common::Json value) : answer_(std::move(value)) {}
    HostAnswer(JsonText text) : answer_(std::move(text)) {}

    // The compact JSON text the page receives. A value holding text that is not UTF-8 gets
    // U+FFFD in its place rather than failing.
    std::string text() const&;
    std::string text() &&;

  private:
    std::variant<common::Json, JsonText> answer_;
};

using HostResult = common::Result<HostAnswer, HostError>;

namespace detail {
template <class T>
struct IsResult : std::false_type {};
template <class T>
struct IsResult<common::Result<T, HostError>> : std::true_type {};
}  // namespace detail

// A bound page function: takes the call's arguments array and answers or fails. Any callable
// answering a JSON value, JSON text, a HostResult or a Result<value, HostError> will do.
class HostFunction {
  public:
    HostFunction() = default;

    template <class F>
    requires std::invocable<const F&, common::Json> &&
        (!std::same_as<std::remove_cvref_t<F>, HostFunction>)HostFunction(F fn) {
        using R = std::remove_cvref_t<std::invoke_result_t<const F&, common::Json>>;
        if constexpr (std::is_convertible_v<R, HostResult>) {
            fn_ = std::move(fn);
        } else if constexpr (std::is_convertible_v<R, HostAnswer>) {
            fn_ = [fn = std::move(fn)](common::Json params) -> HostResult {
                return HostAnswer(fn(std::move(params)));
            };
        } else {
            static_assert(detail::IsResult<R>::value,
                          "a host function answers a JSON value, JSON text or a result");
            fn_ = [fn = std::move(fn)](common::Json params) -> HostResult {
                R result = fn(std::move(params));
                if (!result) {
                    return common::fail(std::move(result).error());
                }
                return HostAnswer(std::move(result).value());
            };
        }
    }

    HostResult operator()(common::Json params) const { return fn_(std::move(params)); }
    explicit operator bool() const { return static_cast<bool>(fn_); }

  private:
    std::function<HostResult(common::Json)> fn_;
};

}  // namespace webview
