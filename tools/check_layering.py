#!/usr/bin/env python3
"""The folders of src/ depend in one direction, and no files include each
other in a circle.

The core library is layered: settings, then codeplug, then model, then radio;
a core folder includes only itself and the folders before it. Above the core,
the desktop program (app, views, reports), the command-line tool (cli) and the
radio simulator (sim) include the core and their own folders, never each
other.

Usage: check_layering.py [SRC]      (default: ../src beside this script)
       check_layering.py --self-test
Exit status 0 when the tree holds, 1 with one line per fault otherwise.
"""

import os
import re
import sys
import tempfile

CORE = ["settings", "codeplug", "model", "radio"]
DESKTOP = {"app", "views", "reports"}
ABOVE = {"app": DESKTOP, "views": DESKTOP, "reports": DESKTOP, "cli": {"cli"}, "sim": {"sim"}}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def allowed(source_folder, target_folder):
    if source_folder in CORE:
        return target_folder in CORE and CORE.index(target_folder) <= CORE.index(source_folder)
    if source_folder in ABOVE:
        return target_folder in CORE or target_folder in ABOVE[source_folder]
    return True


def scan(src):
    """Every include between files of src, as (file, included file)."""
    edges = []
    for folder, _, names in os.walk(src):
        for name in names:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            with open(path, encoding="utf-8") as f:
                for included in INCLUDE.findall(f.read()):
                    if "/" in included and os.path.exists(os.path.join(src, included)):
                        edges.append((rel, included))
    return edges


def unit(path):
    """A header and its source are one unit."""
    return os.path.splitext(path)[0]


def cycles(edges):
    graph = {}
    for source, target in edges:
        a, b = unit(source), unit(target)
        if a != b:
            graph.setdefault(a, set()).add(b)
    found, state, stack = [], {}, []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                found.append(stack[stack.index(nxt):] + [nxt])
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node)
    return found


def check(src):
    faults = []
    for source, target in scan(src):
        source_folder, target_folder = source.split("/")[0], target.split("/")[0]
        if not allowed(source_folder, target_folder):
            faults.append(f"{source} includes {target}: {source_folder} must not depend on {target_folder}")
    for circle in cycles(scan(src)):
        faults.append("include circle: " + " -> ".join(circle))
    return faults


def self_test():
    """The check finds a core folder reaching up, a tool reaching sideways and a circle."""
    files = {
        "settings/A.h": '#include "model/B.h"\n',
        "model/B.h": '#include "settings/C.h"\n',
        "settings/C.h": '#include "settings/D.h"\n',
        "settings/D.cpp": '#include "settings/C.h"\n#include "settings/D.h"\n',
        "settings/D.h": '#include "settings/C.h"\n',
        "cli/E.cpp": '#include "app/F.h"\n#include "radio/G.h"\n',
        "app/F.h": "",
        "radio/G.h": '#include "model/B.h"\n',
    }
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                f.write(text)
        faults = check(root)
    expected = [
        "settings/A.h includes model/B.h",
        "cli/E.cpp includes app/F.h",
        "include circle: settings/C -> settings/D -> settings/C",
    ]
    missing = [e for e in expected if not any(f.startswith(e) for f in faults)]
    unexpected = [f for f in faults if not any(f.startswith(e) for e in expected)]
    for line in missing:
        print("self-test: not found:", line)
    for line in unexpected:
        print("self-test: found wrongly:", line)
    return 1 if missing or unexpected else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    faults = check(src)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
