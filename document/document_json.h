#pragma once
// The document record as JSON text, written straight from the parse: no JSON value is built and
// the HTML is never held twice. The text is exactly what dumping load_document's value gives
// (compact, with the lenient handler that writes U+FFFD for a path that is not UTF-8).

#include "document/read_failure.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace document {

// Receives the record's text piece by piece, in order. On a large document the HTML's pieces
// come from a thread of the writer's own: never two calls at once, and all of them before
// write_document_json returns. Of a record, the first piece ends with the opening quote of the
// HTML's string and the last one starts with its closing quote.
using JsonOutput = std::function<void(std::string_view)>;

// Writes the record of a text already read, or the read-failure object naming NotUtf8 (and
// returns false) when the text is not valid UTF-8. The HTML goes out in pieces as the parse makes
// it. Out of memory part-way leaves the record unfinished and returns false.
bool write_document_json(const std::string& file_path, std::string_view text,
                         const JsonOutput& out);

// A record as JSON text, and which record it is: false for the read-failure object, whose
// reason is failure.
struct DocumentJson {
    std::string text;
    bool readable = false;
    ReadFailure failure = ReadFailure::Unreadable;
    // Where the HTML's string characters sit in text, between its quotes; both 0 when unknown.
    std::size_t html_begin = 0;
    std::size_t html_end = 0;
};

// render_document's answer as JSON text, for a text already read.
DocumentJson render_document_json(const std::string& file_path, std::string_view text);

// load_document's answer as JSON text; the read-failure object for an unreadable file.
DocumentJson load_document_json(const std::string& path);

// Appends text as the inside of a JSON string (no quotes). Valid UTF-8 is copied as it is; text
// that is not gets the lenient handler's U+FFFD replacements.
void append_json_chars(std::string_view text, std::string& out);

}  // namespace document
