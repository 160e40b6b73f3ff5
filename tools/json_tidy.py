#!/usr/bin/env python3
"""Rewrites JSON content files readably: a value that fits on one line stays on one line.

Usage: tools/json_tidy.py FILE...   (rewrites in place; keeps key order)
"""
import json
import sys

WIDTH = 110


def dump(v, indent=0):
    flat = json.dumps(v, ensure_ascii=False)
    if len(flat) + indent <= WIDTH or not isinstance(v, (dict, list)) or not v:
        return flat
    pad = " " * (indent + 2)
    if isinstance(v, dict):
        items = [pad + json.dumps(k, ensure_ascii=False) + ": " + dump(x, indent + 2) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dump(x, indent + 2) for x in v]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


if __name__ == "__main__":
    for path in sys.argv[1:]:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        with open(path, "w", encoding="utf-8") as f:
            f.write(dump(data) + "\n")
