#!/usr/bin/env python3
"""Keeps the floors of src/ true: reads every #include under src/ and fails,
naming the file and line, on an include that runs up a floor, that crosses to
another folder of the same floor other than through that folder's
<folder>_links.h, or that closes a circle between folders; and on an OS or
terminal header outside src/platform/.

Floors, top down: shell/; gen/ (the program-directory generator beside src/,
which the shell links for --init); the rooms screens/, service/, groups/,
datafiles/, reports/; modem/; store/, journal/ and tools/; state/; ui/ and sys/; runtime/ (inside
it values/ < xbase/ < its own files < widgets/); platform/ with its posix/,
terminal/, picture/ and print/ behind the interfaces.

Before it reads the tree it shows itself a few small wrong trees, so a
checker that has stopped seeing faults cannot pass."""

import os
import re
import sys
import tempfile

# Folder -> floor; a larger number stands higher.
FLOORS = {
    "shell": 90, "snppd": 90,
    "gen": 85,
    "screens": 80, "service": 80, "groups": 80, "datafiles": 80, "reports": 80,
    "options": 80,
    "modem": 70,
    "store": 60, "journal": 60, "tools": 60,
    "state": 50,
    "ui": 40, "sys": 40,
    "runtime/widgets": 33, "runtime": 32, "runtime/xbase": 31, "runtime/values": 30,
    "platform": 10, "platform/posix": 10, "platform/terminal": 10, "platform/picture": 10,
    "platform/print": 10, "platform/net": 10, "platform/ical": 10,
}
# Floors whose folders meet only through a links header.
LINKED_FLOORS = {80, 60, 40}
# Folders that never include each other, though they stand on one floor.
APART = {("shell", "snppd"), ("snppd", "shell")}
# The gateway is a network program: it reaches no screen, terminal or modem.
NOT_FROM_GATEWAY = ("screens/", "ui/", "tools/", "modem/", "platform/terminal/", "platform/picture/",
                    "platform/display.h", "platform/keys.h", "platform/key_source.h",
                    "platform/picture_screen.h", "platform/serial.h", "platform/speaker.h",
                    "runtime/console.h", "runtime/widgets/")

OS_HEADERS = re.compile(
    r"^(unistd\.h|fcntl\.h|termios\.h|poll\.h|pty\.h|pwd\.h|dirent\.h|signal\.h|"
    r"sys/.*|linux/.*|curses\.h|ncurses.*|term\.h|cups/.*|cairo.*|ft2build\.h|filesystem)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(path):
    return os.path.dirname(path) or "."


def read_includes(root):
    """(file relative to root, line number, '<' or '"', included path)."""
    for top, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(top, name)
            rel = os.path.relpath(full, root)
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m:
                        yield rel, number, m.group(1), m.group(2)


def find_circle(edges):
    """One circle of the folder graph as a list of folders, or None."""
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def check(root):
    problems = []
    edges = {}  # (from folder, to folder) -> first "file:line"
    for rel, line, kind, target in read_includes(root):
        where = f"src/{rel}:{line}"
        here = folder_of(rel)
        if kind == "<":
            if OS_HEADERS.match(target) and not (here + "/").startswith("platform/"):
                problems.append(f"{where}: <{target}> outside src/platform/")
            continue
        there = folder_of(target)
        if here == "snppd" and target.startswith(NOT_FROM_GATEWAY):
            problems.append(f'{where}: "{target}" is a screen, terminal or modem header in the gateway')
        if (here, there) in APART:
            problems.append(f'{where}: "{target}": src/{here}/ and src/{there}/ never include each other')
            continue
        if here not in FLOORS:
            problems.append(f"{where}: src/{here}/ is on no floor")
            continue
        if there not in FLOORS:
            problems.append(f'{where}: "{target}" is in no folder of a floor')
            continue
        if there == here:
            continue
        edges.setdefault((here, there), where)
        if FLOORS[there] > FLOORS[here]:
            problems.append(f'{where}: "{target}" runs up from {here}/ to {there}/')
        elif FLOORS[there] == FLOORS[here] and FLOORS[here] in LINKED_FLOORS:
            links = os.path.basename(there) + "_links.h"
            if os.path.basename(target) != links:
                problems.append(
                    f'{where}: "{target}" crosses from {here}/ to {there}/ other than through {there}/{links}')
    circle = find_circle(edges)
    if circle:
        steps = ", ".join(f"{a}/ -> {b}/ ({edges[(a, b)]})" for a, b in zip(circle, circle[1:]))
        problems.append(f"a circle between folders: {steps}")
    return problems


def write_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)


# Small trees that each break one rule, with the words the report must hold.
WRONG_TREES = [
    ("an include up a floor",
     {"store/a.h": '#include "modem/b.h"\n', "modem/b.h": ""}, "runs up from store/ to modem/"),
    ("the generator reached from a room",
     {"screens/a.cpp": '#include "gen/program_directory.h"\n'}, "runs up from screens/ to gen/"),
    ("a crossing without the links header",
     {"screens/a.cpp": '#include "service/service.h"\n', "service/service.h": ""},
     "other than through service/service_links.h"),
    ("a circle inside the platform",
     {"platform/terminal/a.h": '#include "platform/picture/b.h"\n',
      "platform/picture/b.h": '#include "platform/terminal/c.h"\n', "platform/terminal/c.h": ""},
     "a circle between folders"),
    ("a terminal header above the platform",
     {"ui/a.cpp": "#include <curses.h>\n"}, "<curses.h> outside src/platform/"),
    ("a POSIX header in the run time",
     {"runtime/xbase/a.cpp": "#include <sys/stat.h>\n"}, "<sys/stat.h> outside src/platform/"),
    ("the gateway reaching into the shell",
     {"snppd/a.cpp": '#include "shell/startup.h"\n', "shell/startup.h": ""},
     "never include each other"),
    ("the shell reaching into the gateway",
     {"shell/a.cpp": '#include "snppd/gateway.h"\n', "snppd/gateway.h": ""},
     "never include each other"),
    ("a terminal header in the gateway",
     {"snppd/a.cpp": '#include "platform/terminal/terminal_keys.h"\n',
      "platform/terminal/terminal_keys.h": ""},
     "screen, terminal or modem header in the gateway"),
    ("the modem in the gateway",
     {"snppd/a.cpp": '#include "modem/pager_call.h"\n', "modem/pager_call.h": ""},
     "screen, terminal or modem header in the gateway"),
    ("widgets under the run time's own files",
     {"runtime/console.h": '#include "runtime/widgets/form.h"\n', "runtime/widgets/form.h": ""},
     "runs up from runtime/ to runtime/widgets/"),
]
RIGHT_TREE = {
    "screens/a.cpp": '#include "service/service_links.h"\n#include "modem/m.h"\n',
    "service/service_links.h": '#include "state/context.h"\n',
    "modem/m.h": '#include "store/s.h"\n',
    "store/s.h": '#include "runtime/xbase/t.h"\n#include <vector>\n',
    "runtime/xbase/t.h": '#include "runtime/values/v.h"\n#include "platform/files.h"\n',
    "runtime/values/v.h": "", "state/context.h": "", "platform/files.h": "#include <unistd.h>\n",
    "snppd/g.cpp": '#include "store/s.h"\n#include "platform/net/n.h"\n',
    "platform/net/n.h": "#include <sys/socket.h>\n",
}


def self_check():
    failures = []
    for what, files, expected in WRONG_TREES:
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, files)
            found = check(root)
            if not any(expected in p for p in found):
                failures.append(f"the checker missed {what}: {found}")
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, RIGHT_TREE)
        found = check(root)
        if found:
            failures.append(f"the checker refused a sound tree: {found}")
    return failures


def main():
    source = os.environ.get("ZUL_SOURCE_DIR") or os.path.join(os.path.dirname(__file__), "..")
    failures = self_check()
    failures += check(os.path.join(source, "src"))
    for f in failures:
        print(f)
    if failures:
        return 1
    print("layering: every include runs down a floor")
    return 0


if __name__ == "__main__":
    sys.exit(main())
