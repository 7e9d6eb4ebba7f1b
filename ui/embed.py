#!/usr/bin/env python3
"""Builds the reader page's constant texts into a C++ source file.

Phases: read the template pieces, stylesheet, dictionaries and the bundled reader script; fill the
About dialog's values from the build configuration (HTML-escaped); join the script element's text
and hash it for the Content-Security-Policy; check that no text can end the script element early;
write the nine pieces as chunked string constants.
"""

import argparse
import base64
import hashlib
import html
import json
import re
import sys

# Small chunks keep every literal under the length ISO C++ compilers must accept.
CHUNK = 4000


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    text = data.decode("utf-8")
    if "\r" in text:
        sys.exit(f"{path}: carriage returns would change the script hash; use line feeds")
    return text


def fill_about(markup, config_path):
    with open(config_path, encoding="utf-8") as f:
        about = json.load(f)
    values = {k: str(v) for k, v in about.items()}
    values["phoneTel"] = values["phone"].replace(" ", "")
    values["accountNumberCopy"] = values["accountNumber"].replace(" ", "")

    def sub(m):
        key = m.group(1)
        if key not in values:
            sys.exit(f"{config_path}: no value for {key}")
        return html.escape(values[key], quote=True)

    return re.sub(r"\{\{(\w+)\}\}", sub, markup)


def strip_source_map(js):
    # The map file is not shipped; the comment would only make developer tools look for it.
    return re.sub(r"\n//# sourceMappingURL=\S*\s*$", "\n", js)


def script_element_fault(text):
    """Why text cannot be the content of a script element, or None.

    Follows the HTML tokenizer's script-data states: "</script" ends the element unless a
    "<!--" ... "<script" pair has put the tokenizer in its double-escaped state, where the closing
    tag is taken as text instead. The bundle holds both spellings inside the highlighter's HTML
    grammar, as regular expressions; they are harmless as long as no end tag comes early and the
    text does not finish double-escaped."""
    text = text.lower()
    state = "data"
    i = 0
    while i < len(text):
        def tag(name):
            end = i + len(name)
            return text.startswith(name, i) and (end == len(text) or text[end] in " \t\n\f\r/>")
        if state == "data" and text.startswith("<!--", i):
            state, i = "escaped", i + 2  # the dashes also count towards a closing "-->"
            continue
        if state != "data" and text.startswith("-->", i):
            state, i = "data", i + 3
            continue
        if tag("</script"):
            if state != "double":
                return f"ends the script element early at offset {i}"
            state = "escaped"
        elif state == "escaped" and tag("<script"):
            state = "double"
        i += 1
    if state == "double":
        return "leaves the page's closing script tag taken as text"
    return None


def csp(script_text, library_sources):
    digest = base64.b64encode(hashlib.sha256(script_text.encode("utf-8")).digest()).decode()
    return ("default-src 'none'; "
            # The page's one script, and the libraries it imports from the reader's own assets
            # (the lib/ folder of the private origin only: never a document's file).
            f"script-src 'sha256-{digest}' {' '.join(library_sources)}; "
            # The diagram library runs in a worker loaded from the reader's own assets; only the
            # page's script can start one, and the private scheme serves no other script.
            "worker-src 'self'; "
            "style-src 'unsafe-inline'; "
            # Pictures from the page's own origin (the private scheme's files) and https only;
            # sound and video only from the private scheme.
            "img-src 'self' quillory: https: data:; "
            "media-src 'self' quillory:; "
            "frame-src 'none'; child-src 'none'; object-src 'none'; "
            "form-action 'none'; base-uri 'none'")


def c_literal(text):
    out = []
    for b in text.encode("utf-8"):
        c = chr(b)
        if c == "\\":
            out.append("\\\\")
        elif c == '"':
            out.append('\\"')
        elif c == "\n":
            out.append("\\n")
        elif c == "?":
            out.append("\\?")  # no trigraph can form
        elif 32 <= b < 127:
            out.append(c)
        else:
            out.append("\\%03o" % b)
    return '"' + "".join(out) + '"'


def main():
    ap = argparse.ArgumentParser()
    for name in ("head", "style", "body", "en", "vi", "reader", "about", "out"):
        ap.add_argument("--" + name, required=True)
    ap.add_argument("--library-sources", required=True,
                    help="space-separated folders the page may import its libraries from")
    a = ap.parse_args()
    library_sources = a.library_sources.split()
    for source in library_sources:
        if not re.fullmatch(r"[a-z][a-z0-9+.-]*://[a-z0-9.-]+/lib/", source):
            sys.exit(f"--library-sources: {source!r} is not an origin's lib/ folder")

    body_markup = fill_about(read(a.body), a.about).rstrip("\n")
    reader = strip_source_map(read(a.reader)).strip("\n")
    en = read(a.en)
    vi = read(a.vi)

    # The script element's text as the pieces it is stored in: the dictionaries, then the program.
    # The policy hashes exactly their join, so the page cannot hold a script text other than the
    # one hashed.
    script = ["\nwindow.I18N = { en: ", en, ", vi: ", vi, " };\n",
              "\n" + reader + "\n", "\n"]
    script_text = "".join(script)
    fault = script_element_fault(script_text)
    if fault:
        sys.exit(f"script text {fault}")

    head = read(a.head)
    if head.count("{{csp}}") != 1:
        sys.exit(f"{a.head}: needs exactly one {{{{csp}}}} placeholder")
    policy = csp(script_text, library_sources)
    assert '"' not in policy and "&" not in policy
    head = head.replace("{{csp}}", policy)

    page_start = ("\n</style>\n</head>\n<body data-theme=\"light\">\n" + body_markup +
                  "\n\n<script>")
    pieces = [head, read(a.style), page_start + script[0], *script[1:6],
              script[6] + "</script>\n</body>\n</html>"]

    lines = ["// Generated by ui/embed.py from the files under ui/; do not edit.",
             '#include "ui/page_texts.h"', "", "namespace ui::texts {", ""]
    for i, piece in enumerate(pieces):
        chunks = [piece[j:j + CHUNK] for j in range(0, len(piece), CHUNK)] or [""]
        lines.append(f"static constexpr std::string_view piece{i}[] = {{")
        for chunk in chunks:
            # The length written out, so no compiler counts the bytes in a constant evaluation
            # (clang's step limit is smaller than the bundle).
            size = len(chunk.encode("utf-8"))
            lines.append(f"    std::string_view({c_literal(chunk)}, {size}),")
        lines.append("};")
    lines.append("")
    lines.append("const std::span<const std::string_view> pieces[piece_count] = {")
    lines.extend(f"    piece{i}," for i in range(len(pieces)))
    lines.append("};")
    lines.append("")
    lines.append("}  // namespace ui::texts")
    with open(a.out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
