#!/usr/bin/env python3
"""Checks the layers of src/: dependencies point down, and the core has no widgets.

1. Every folder of src/ has a place in LAYERS. A file may include headers of its own
   folder and of the folders before it, never of a folder after it; so no two folders
   can include each other.
2. No file of the core library (vorla_core), nor any header it includes, directly or
   through other headers, includes a Qt Widgets header or a header of the widgets
   library (vorla_widgets).

Usage: check-includes.py SRC_DIR CORE_SOURCES WIDGETS_SOURCES QT_WIDGETS_INCLUDE_DIR
The two source lists name one file a line, as the build has them. Exits 1 on a fault,
printing each one as FILE: message.
"""

import os
import re
import sys

# Bottom first: a folder may include itself and the folders before it.
LAYERS = ["base", "shell", "stores", "panes", "tabs", "filter", "status", "chrome",
          "customize", "update", "app"]

QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
ANGLED = re.compile(r'^\s*#\s*include\s+<([^>]+)>', re.MULTILINE)


def read_list(path):
    with open(path, encoding="utf-8") as f:
        return {os.path.realpath(line.strip()) for line in f if line.strip()}


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    src = os.path.realpath(sys.argv[1])
    core = read_list(sys.argv[2])
    widgets = read_list(sys.argv[3])
    qt_widgets = sys.argv[4]
    faults = []
    includes = {}  # file -> (quoted includes resolved to files of src/, angled includes)

    def scan(path):
        if path not in includes:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            quoted = []
            for name in QUOTED.findall(text):
                for base in (src, os.path.dirname(path)):
                    candidate = os.path.realpath(os.path.join(base, name))
                    if os.path.isfile(candidate):
                        quoted.append((name, candidate))
                        break
            includes[path] = (quoted, ANGLED.findall(text))
        return includes[path]

    def folder_of(path):
        return os.path.relpath(path, src).split(os.sep)[0]

    def shown(path):
        return os.path.relpath(path, os.path.dirname(src))

    # 1. The layers.
    for root, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.realpath(os.path.join(root, name))
            folder = folder_of(path)
            if folder not in LAYERS:
                faults.append(f"{shown(path)}: the folder {folder}/ has no place in the layers "
                              "of scripts/check-includes.py")
                continue
            for written, target in scan(path)[0]:
                other = folder_of(target)
                if other in LAYERS and LAYERS.index(other) > LAYERS.index(folder):
                    faults.append(f"{shown(path)}: includes \"{written}\": {folder}/ is below "
                                  f"{other}/ and must not include it")

    # 2. The core: follow the includes of every core file.
    def is_widgets_header(name):
        if name.startswith("QtWidgets/") or name == "QtWidgets":
            return True
        return "/" not in name and os.path.isfile(os.path.join(qt_widgets, name))

    reported = set()  # (file, include): each told once, by the first chain that reaches it
    for start in sorted(p for p in core if p.startswith(src + os.sep)):
        chain = {start: None}
        todo = [start]
        while todo:
            path = todo.pop()
            quoted, angled = scan(path)
            via = []
            step = path
            while chain[step] is not None:
                step = chain[step]
                via.append(shown(step))
            how = f" (through {' <- '.join(via)})" if via else ""
            for name in angled:
                if is_widgets_header(name) and (path, name) not in reported:
                    reported.add((path, name))
                    faults.append(f"{shown(path)}: includes <{name}>, a Qt Widgets header, "
                                  f"into the core library{how}")
            for written, target in quoted:
                if target in widgets and target not in core:
                    if (path, target) in reported:
                        continue
                    reported.add((path, target))
                    faults.append(f"{shown(path)}: includes \"{written}\" of the widgets "
                                  f"library into the core library{how}")
                elif target not in chain:
                    chain[target] = path
                    todo.append(target)

    for fault in dict.fromkeys(faults):
        print(fault)
    if faults:
        print(f"check-includes: {len(faults)} fault(s); see HACKING.md on the layers")
        return 1
    print(f"check-includes: {len(includes)} files, layers and core are clean")
    return 0


if __name__ == "__main__":
    sys.exit(main())
