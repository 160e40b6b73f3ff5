#!/usr/bin/env python3
"""Sets each stage's ThreeStarTryies to what a solver report says ("three stars up to try N"),
in place, touching only that number in the stage file.

    ricochet-rink solve-stage --all > report.txt
    python3 tools/set_star_tries.py report.txt [ASSET_DIR]

Prints each stage it changed; a stage the report does not measure (proven by its demo, or not
won on the first try) is left as it is.
"""
import os
import re
import sys

HEAD = re.compile(r"^\d+\. (Stage \d+) \(")
STARS = re.compile(r"three stars up to try (\d+)")
FIELD = re.compile(r'("ThreeStarTryies":\s*)(\d+)')


def main(report, assets):
    stage = None
    for line in open(report, encoding="utf-8"):
        head = HEAD.match(line)
        if head:
            stage = head.group(1)
            continue
        stars = STARS.search(line)
        if not stars or not stage:
            continue
        path = os.path.join(assets, "Stages", stage + ".json")
        text = open(path, encoding="utf-8").read()
        wanted = stars.group(1)
        found = FIELD.search(text)
        if not found:
            print("%s: no ThreeStarTryies field, left as it is" % stage)
        elif found.group(2) != wanted:
            with open(path, "w", encoding="utf-8") as f:
                f.write(FIELD.sub(lambda m: m.group(1) + wanted, text, count=1))
            print("%s: ThreeStarTryies %s -> %s" % (stage, found.group(2), wanted))
        stage = None


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "assets"))
