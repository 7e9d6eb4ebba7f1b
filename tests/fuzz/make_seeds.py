#!/usr/bin/env python3
"""Writes the fuzz seed corpora into OUT/<target>/ from the example files.

  make_seeds.py SPEC.txt OUT

Markdown seeds get two leading option bytes: all extensions off, and all on.
Message seeds are page calls built around the example texts.
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONFORMANCE = os.path.join(os.path.dirname(HERE), "conformance")
sys.path.insert(0, CONFORMANCE)
import run as conformance  # noqa: E402


def main():
    spec, out = sys.argv[1], sys.argv[2]
    examples = conformance.read_examples(spec, "commonmark")
    for name in os.listdir(CONFORMANCE):
        if name.endswith(".txt"):
            examples += conformance.read_examples(os.path.join(CONFORMANCE, name), name)
    md = os.path.join(out, "markdown")
    msg = os.path.join(out, "invoke_message")
    os.makedirs(md, exist_ok=True)
    os.makedirs(msg, exist_ok=True)
    for i, e in enumerate(examples):
        body = e["markdown"].encode("utf-8")
        with open(os.path.join(md, "%04d-off" % i), "wb") as f:
            f.write(b"\x00\x00" + body)
        with open(os.path.join(md, "%04d-on" % i), "wb") as f:
            f.write(b"\xff\xff" + body)
    calls = [
        {"id": 1, "method": "hostCallback", "params": ["readPath", "/tmp/a.md"]},
        {"id": 2, "method": "hostCallback", "params": ["log", "x"]},
        [3, "hostCallback", ["pickFile"]],
        {"method": "m", "params": [], "id": 18446744073709551615},
        {"id": 4, "method": "hostCallback", "params": [{"a": [1, 2.5, None, True]}]},
    ]
    for i, e in enumerate(examples[:200]):
        calls.append({"id": i, "method": "hostCallback", "params": ["readPath", e["markdown"]]})
    for i, c in enumerate(calls):
        with open(os.path.join(msg, "%04d" % i), "w", encoding="utf-8") as f:
            json.dump(c, f, ensure_ascii=i % 2 == 0)
    return 0


if __name__ == "__main__":
    sys.exit(main())
