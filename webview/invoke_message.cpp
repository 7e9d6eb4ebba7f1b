// A single SAX pass: it tracks the nesting depth (refusing past the limit before anything
// deeper is built), sees every top-level key (which a DOM parse would fold together), and
// builds only the values of the three known members; other members are read and dropped.

#include "webview/invoke_message.h"

#include <vector>

namespace webview {
namespace {

using Json = common::Json;

// Collects the message from the parser's callbacks, any of which ends the parse by returning
// false. depth_ counts the open containers, slot_ tells which member the current top-level value
// belongs to, and stack_ holds the open containers from params inwards; it is empty outside
// params, also within skipped members.
class MessageReader : public nlohmann::json_sax<Json> {
  public:
    std::optional<InvokeMessage> finish() {
        // Extra array elements are only skipped while reading, so an array of four is refused
        // here; an object may carry extra members.
        if (!id_ || !method_ || !params_ || (form_ == Form::Array && elements_ != 3)) {
            return std::nullopt;
        }
        return InvokeMessage{*id_, std::move(*method_), std::move(*params_)};
    }

    bool null() override { return scalar(Json(nullptr)); }
    bool boolean(bool v) override { return scalar(Json(v)); }
    bool number_integer(number_integer_t v) override { return scalar(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return scalar(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return scalar(Json(v)); }
    bool string(string_t& v) override { return scalar(Json(std::move(v))); }
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override { return open(Json::object(), Form::Object); }
    bool start_array(std::size_t) override { return open(Json::array(), Form::Array); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& k) override {
        // Below the top level the name is kept for add(). One string is enough, because it is used
        // as soon as the value starts, before a deeper key can overwrite it.
        if (depth_ != 1) {
            key_ = std::move(k);
            return true;
        }
        slot_ = k == "id"       ? Slot::Id
                : k == "method" ? Slot::Method
                : k == "params" ? Slot::Params
                                : Slot::Skip;
        if (slot_ == Slot::Skip) {
            return true;
        }
        // The first three values of Slot index seen_, so their order and the array's size must
        // agree.
        bool& seen = seen_[static_cast<int>(slot_)];
        if (seen) {
            return false;  // a repeated key
        }
        seen = true;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    enum class Form { None, Object, Array };
    enum class Slot { Id, Method, Params, Skip };

    // Called when a value starts directly inside the message: in the array form the
    // element's position picks its slot; in the object form the key already did.
    void member_start() {
        if (form_ == Form::Array) {
            ++elements_;
            slot_ = elements_ == 1   ? Slot::Id
                    : elements_ == 2 ? Slot::Method
                    : elements_ == 3 ? Slot::Params
                                     : Slot::Skip;
        }
    }

    bool scalar(Json v) {
        if (depth_ == 0) {
            return false;  // the message is no container
        }
        if (depth_ > 1) {
            // An empty stack at this depth means the value sits inside a skipped member.
            if (!stack_.empty()) {
                add(std::move(v));
            }
            return true;
        }
        member_start();
        switch (slot_) {
            // 1.0 arrives as a float and is refused, and so is an integer too large for 64 bits.
            case Slot::Id:
                // A negative integer arrives as number_integer; "-0" is zero and fits.
                if (v.is_number_unsigned()) {
                    id_ = v.get<std::uint64_t>();
                    return true;
                }
                if (v.is_number_integer() && v.get<std::int64_t>() == 0) {
                    id_ = 0;
                    return true;
                }
                return false;
            case Slot::Method:
                if (!v.is_string()) {
                    return false;
                }
                method_ = std::move(v.get_ref<std::string&>());
                return true;
            // params must be an array, so even null ends the parse.
            case Slot::Params:
                return false;
            case Slot::Skip:
                return true;
        }
        return false;
    }

    // Returns where the value now lives, for open() to push. Those pointers stay valid because a
    // container grows only while it is the innermost open one, when no pointer to its elements is
    // on the stack. A key repeated inside params overwrites the earlier value.
    Json* add(Json v) {
        Json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        return &(top[key_] = std::move(v));
    }

    bool open(Json container, Form form) {
        if (depth_ == 0) {
            form_ = form;
            ++depth_;
            return true;
        }
        // The message itself is level 1 and params level 2; containers in skipped members count
        // too.
        if (++depth_ > max_message_depth) {
            return false;
        }
        if (depth_ == 2) {
            member_start();
            if (slot_ == Slot::Skip) {
                return true;
            }
            if (slot_ != Slot::Params || form != Form::Array) {
                return false;
            }
            params_ = std::move(container);
            stack_.push_back(&*params_);
            return true;
        }
        if (!stack_.empty()) {
            stack_.push_back(add(std::move(container)));
        }
        return true;
    }

    bool close() {
        // The close at depth 2 takes params itself off the stack; skipped containers never pushed
        // anything, so there is nothing to pop.
        if (depth_ >= 2 && !stack_.empty()) {
            stack_.pop_back();
        }
        --depth_;
        return true;
    }

    std::size_t depth_ = 0;
    Form form_ = Form::None;
    std::size_t elements_ = 0;
    Slot slot_ = Slot::Skip;
    bool seen_[3] = {false, false, false};
    std::string key_;
    std::vector<Json*> stack_;
    std::optional<std::uint64_t> id_;
    std::optional<std::string> method_;
    std::optional<Json> params_;
};

}  // namespace

std::optional<InvokeMessage> parse_invoke_message(std::string_view text) {
    MessageReader reader;
    try {
        // The last two arguments demand that nothing follows the message and refuse comments in
        // it.
        if (!Json::sax_parse(text, &reader, Json::input_format_t::json, true, false)) {
            return std::nullopt;
        }
    } catch (const std::exception&) {
        // Building values can throw, for instance when memory runs out; the caller sees that as an
        // unreadable message.
        return std::nullopt;
    }
    return reader.finish();
}

}  // namespace webview
