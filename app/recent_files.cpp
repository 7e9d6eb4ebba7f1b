#include "app/recent_files.h"

#include "app/data_dir.h"
#include "app/file_io.h"
#include "render/read_file.h"

#include <cstdio>

namespace app {
namespace {

using Json = common::Json;

// Accepts only [ "…", "…" ] and keeps the strings; any other event ends the parse.
class ListReader : public nlohmann::json_sax<Json> {
  public:
    std::vector<std::string> entries;

    bool null() override { return false; }
    bool boolean(bool) override { return false; }
    bool number_integer(number_integer_t) override { return false; }
    bool number_unsigned(number_unsigned_t) override { return false; }
    bool number_float(number_float_t, const string_t&) override { return false; }
    bool string(string_t& v) override {
        if (depth_ != 1) {
            return false;
        }
        entries.push_back(std::move(v));
        return true;
    }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return false; }
    bool key(string_t&) override { return false; }
    bool end_object() override { return false; }
    bool start_array(std::size_t) override { return ++depth_ == 1; }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    int depth_ = 0;
};

void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case 8:
                out += "\\b";
                break;
            case 9:
                out += "\\t";
                break;
            case 10:
                out += "\\n";
                break;
            case 12:
                out += "\\f";
                break;
            case 13:
                out += "\\r";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

}  // namespace

std::optional<std::vector<std::string>> parse_recent_files(std::string_view bytes) {
    // The JSON reader would skip a byte-order mark; the file format has none.
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        return std::nullopt;
    }
    ListReader reader;
    try {
        if (!Json::sax_parse(bytes, &reader, Json::input_format_t::json, true, false)) {
            return std::nullopt;
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return std::move(reader.entries);
}

std::string format_recent_files(const std::vector<std::string>& entries) {
    if (entries.empty()) {
        return "[]";
    }
    std::string out = "[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        out += i == 0 ? "\n  " : ",\n  ";
        append_quoted(out, entries[i]);
    }
    out += "\n]";
    return out;
}

std::vector<std::string> load_recent_files() {
    const auto bytes = render::read_file(app_data_file("recentFiles.json"));
    if (!bytes) {
        return {};
    }
    return parse_recent_files(bytes.value()).value_or(std::vector<std::string>{});
}

void save_recent_files(const common::Json::array_t* elements) {
    std::vector<std::string> entries;
    if (elements != nullptr) {
        for (const Json& element : *elements) {
            if (entries.size() == recent_files_capacity) {
                break;
            }
            if (element.is_string()) {
                entries.push_back(element.get<std::string>());
            }
        }
    }
    (void)create_data_dir(app_data_dir());
    // Written beside the real file and renamed over it, so a crash or a full disk mid-write
    // leaves the previous list in place instead of a truncated file.
    const std::string target = app_data_file("recentFiles.json");
    const std::string temporary = app_data_file("recentFiles.json.tmp");
    if (!write_file(temporary, format_recent_files(entries), true) ||
        !replace_file(temporary, target)) {
        (void)remove_file(temporary);
    }
}

}  // namespace app
