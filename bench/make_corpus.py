#!/usr/bin/env python3
"""Writes a deterministic Markdown corpus of about SIZE bytes for the benchmarks.

  make_corpus.py SIZE OUT      (SIZE like 1M, 10M, 200K or a plain byte count)

The mix follows ordinary documents: headings, paragraphs with inline markup and links, nested
lists and task lists, block quotes, fenced and indented code, pipe tables, raw HTML blocks and
spans, reference links, and non-ASCII text (Vietnamese, German, Greek, CJK, emoji).
"""

import random
import sys

WORDS = (
    "the reader opens a file and shows it as a styled page with contents counts themes "
    "markdown parser renders headings lists quotes tables code blocks links images inline "
    "emphasis strong text words line paragraph document section window browser host engine "
    "fast exact linear memory stack input output value error result option flag table"
).split()
FOREIGN = (
    "Giới thiệu tài liệu được hiển thị tiếng Việt đọc nhanh chóng "
    "Größe Übersicht straße Ärger ελληνικά κείμενο 日本語の文章 中文文本 한국어 😀 🚀 café naïve"
).split()


def words(rng, n):
    out = []
    for _ in range(n):
        w = rng.choice(FOREIGN) if rng.random() < 0.08 else rng.choice(WORDS)
        r = rng.random()
        if r < 0.05:
            w = "*%s*" % w
        elif r < 0.08:
            w = "**%s**" % w
        elif r < 0.11:
            w = "`%s()`" % w
        elif r < 0.13:
            w = "[%s](https://example.com/%s?id=%d)" % (w, w, rng.randrange(1000))
        elif r < 0.14:
            w = "[%s][ref%d]" % (w, rng.randrange(50))
        elif r < 0.15:
            w = "<span class=\"k\">%s</span>" % w
        elif r < 0.155:
            w = "&amp; %s &copy;" % w
        elif r < 0.16:
            w = "<https://example.org/%s>" % w
        elif r < 0.165:
            w = "_%s_" % w
        elif r < 0.17:
            w = "![%s](img/%s.png \"%s\")" % (w, w, w)
        out.append(w)
    return " ".join(out)


def paragraph(rng):
    lines = []
    for _ in range(rng.randint(1, 5)):
        lines.append(words(rng, rng.randint(6, 16)))
    return "\n".join(lines) + "\n"


def bullet_list(rng, depth=0):
    out = []
    marker = rng.choice("-*+") if depth == 0 else "-"
    for _ in range(rng.randint(2, 5)):
        task = "[%s] " % rng.choice(" x") if rng.random() < 0.2 else ""
        out.append("  " * depth + "%s %s%s\n" % (marker, task, words(rng, rng.randint(3, 10))))
        if depth < 3 and rng.random() < 0.3:
            out.append(bullet_list(rng, depth + 1))
    return "".join(out)


def ordered_list(rng):
    start = rng.choice([1, 1, 1, 3])
    return "".join("%d. %s\n" % (start + i, words(rng, rng.randint(3, 10)))
                   for i in range(rng.randint(2, 6)))


def quote(rng):
    body = paragraph(rng).splitlines()
    if rng.random() < 0.3:
        body += [""] + ["> " + l for l in paragraph(rng).splitlines()]
    return "".join("> %s\n" % l if l else ">\n" for l in body)


def fenced(rng):
    lang = rng.choice(["cpp", "python", "js", "", "text"])
    lines = ["    " * rng.randint(0, 2) + "x = f(%d); // <b> & \"q\"" % i
             for i in range(rng.randint(3, 12))]
    return "```%s\n%s\n```\n" % (lang, "\n".join(lines))


def indented(rng):
    return "".join("    line %d <tag> & more\n" % i for i in range(rng.randint(2, 6)))


def table(rng):
    cols = rng.randint(2, 6)
    head = "| " + " | ".join(rng.choice(WORDS) for _ in range(cols)) + " |\n"
    delim = "|" + "|".join(rng.choice([" --- ", ":---", "---:", ":-:"]) for _ in range(cols)) + "|\n"
    rows = "".join("| " + " | ".join(words(rng, rng.randint(1, 3)) for _ in range(cols)) + " |\n"
                   for _ in range(rng.randint(2, 8)))
    return head + delim + rows


def html_block(rng):
    return "<div class=\"note\">\n<p>%s</p>\n</div>\n" % " ".join(rng.choice(WORDS) for _ in range(8))


def heading(rng):
    return "%s %s\n" % ("#" * rng.randint(1, 4), words(rng, rng.randint(2, 6)))


def references(rng):
    return "".join("[ref%d]: https://example.net/ref/%d \"Ref %d\"\n" % (i, i, i) for i in range(50))


def generate(size, seed=20261230):
    rng = random.Random(seed)
    blocks = [heading, paragraph, paragraph, paragraph, bullet_list, ordered_list, quote,
              fenced, indented, table, html_block]
    parts = ["# Benchmark corpus\n", references(rng)]
    total = sum(len(p.encode("utf-8")) for p in parts)
    while total < size:
        block = rng.choice(blocks)(rng) + "\n"
        parts.append(block)
        total += len(block.encode("utf-8"))
    return "".join(parts)


def parse_size(text):
    scale = {"K": 1 << 10, "M": 1 << 20}.get(text[-1].upper(), 1)
    return int(text[:-1] if scale > 1 else text) * scale


def main():
    if len(sys.argv) != 3:
        print("usage: make_corpus.py SIZE OUT", file=sys.stderr)
        return 2
    with open(sys.argv[2], "w", encoding="utf-8", newline="\n") as f:
        f.write(generate(parse_size(sys.argv[1])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
