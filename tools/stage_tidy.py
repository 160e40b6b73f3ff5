#!/usr/bin/env python3
"""Puts stage files in their kept form, in place:

    python3 tools/stage_tidy.py [--check] FILE...

- Node paths name the stage's nodes from the stage ("Objects/Semafor", not
  "Stage 14/Objects/Semafor"), so a copied stage needs no renaming inside.
- A piece placed twice or more with the same overrides or components becomes one of the file's
  "templates"; each place keeps only its name, transform and own overrides.

A file with nothing to change is left as it is (its formatting too); a file that gains a template
is rewritten as tools/json_tidy.py writes. --check changes nothing and exits 1 naming each file
that would change. Running it again changes nothing.
"""
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import json_tidy  # noqa: E402

PLACE_KEYS = ("name", "position", "rotation", "scale", "active")


def relative_paths(text, data):
    """The text with "<stage>/..." references made relative to the stage."""
    root = data.get("name")
    if not isinstance(root, str) or not root:
        return text
    # A child named like the stage would make "<stage>/X" and "X" different nodes.
    if any(child.get("name") == root for child in data.get("children", [])):
        raise SystemExit("a node of %r is named like the stage; rename it first" % root)
    return re.sub(r'"%s/' % re.escape(root), '"', text)


def body(node):
    return {k: v for k, v in node.items() if k not in PLACE_KEYS}


def template_name(nodes, taken):
    names = [n.get("name", "") for n in nodes]
    stem = os.path.commonprefix(names).rstrip("0123456789 ").strip()
    if not stem:
        piece = body(nodes[0]).get("prefab") or body(nodes[0]).get("template") or "Piece"
        stem = piece.split("/")[-1]
    name, k = stem, 2
    while name in taken:
        name, k = "%s %d" % (stem, k), k + 1
    return name


def factor_templates(data):
    """Moves repeated pieces into data["templates"]; true when anything moved."""
    templates = data.get("templates", {})
    moved = False

    def visit(node):
        nonlocal moved
        children = node.get("children", [])
        groups = {}
        for child in children:
            b = body(child)
            if "children" in b or not ("overrides" in b or "components" in b):
                continue
            groups.setdefault(json.dumps(b, sort_keys=True), []).append(child)
        for group in groups.values():
            if len(group) < 2:
                continue
            name = template_name(group, templates)
            templates[name] = body(group[0])
            for child in group:
                place = {k: child[k] for k in PLACE_KEYS if k in child}
                child.clear()
                child["template"] = name
                child.update(place)
            moved = True
        for child in children:
            visit(child)

    visit(data)
    if moved:
        ordered = {}
        for key, value in data.items():
            if key == "templates":
                continue
            ordered[key] = value
            if key == "name":
                ordered["templates"] = templates
        data.clear()
        data.update(ordered)
    return moved


def tidy(text):
    data = json.loads(text)
    text = relative_paths(text, data)
    data = json.loads(text)
    if factor_templates(data):
        text = json_tidy.dump(data) + "\n"
    return text


def main(argv):
    check = "--check" in argv
    files = [a for a in argv[1:] if a != "--check"]
    if not files:
        print(__doc__.strip())
        return 2
    changed = []
    for path in files:
        with open(path, encoding="utf-8") as f:
            before = f.read()
        after = tidy(before)
        if after == before:
            continue
        changed.append(path)
        if not check:
            with open(path, "w", encoding="utf-8") as f:
                f.write(after)
    for path in changed:
        print(("would change " if check else "tidied ") + path)
    return 1 if check and changed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
