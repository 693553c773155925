#!/usr/bin/env python3
"""Checks that every project include line reaches only into its own layer or
one below it, and names the layer it reaches into (so the backends'
interface includes no backend); and that units (a header and
the sources that implement it) include each other in no circle, but for the
few that the design ties together on purpose.

Usage: check_layers.py SOURCE_ROOT
Prints each offending line or circle and exits 1; prints nothing and exits 0
when clean.
"""
import os
import re
import sys

# Folder (under the source root) -> the layers its files may include, its
# own included. A layer is named by the first part of an include path.
PLATFORM = "platform/"
ALLOWED = {
    "platform/core": {"core"},
    "platform/web": {"core", "web"},
    "platform/graphics": {"core", "graphics"},
    "platform/streaming": {"core", "graphics", "streaming"},
    "platform/backend": {"core", "backend"},
    "platform/backend/headless": {"core", "backend", "backend/headless"},
    "platform/backend/gtk": {"core", "graphics", "web", "backend", "backend/gtk"},
    "platform/controls": {"core", "graphics", "streaming", "backend", "controls"},
    "kit": {"core", "graphics", "streaming", "backend", "controls", "kit"},
    "app": {"core", "graphics", "streaming", "backend", "controls", "web", "kit", "app"},
}
# The program's entry point picks the desktop backend; nothing else in app/ may.
EXTRA = {"app/main.cpp": {"backend/gtk"}}

# Ties between units that close a circle on purpose (unit -> unit it
# includes, by path without extension), each with its reason. Any other
# circle fails.
NATURAL_TIES = {
    # The widget and its root window: a control reaches the form it is on
    # and the application; the form brings the application with it and
    # holds the bridge from its native window, which drives the form.
    ("platform/controls/Controls", "platform/controls/Forms"): "a control reaches the form it is on",
    ("platform/controls/Controls", "platform/controls/Application"): "a control reaches the application",
    ("platform/controls/Forms", "platform/controls/Application"): "a form comes with the application that runs it",
    ("platform/controls/Forms", "platform/controls/NativeBridge"): "a form holds its native window's bridge",
    # Double dispatch: the canvas draws a graphic, which draws on a canvas;
    # and a picture makes the graphic of its data's format.
    ("platform/graphics/Graphics", "platform/graphics/Picture"): "the canvas draws graphics, which draw on a canvas",
    ("platform/graphics/Picture", "platform/graphics/PngImage"): "a picture makes the graphic of its data's format",
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    """The layer an include path names: its folders, backends by two parts."""
    parts = path.split("/")
    if len(parts) < 2:
        return None
    if parts[0] == "backend" and len(parts) > 2:
        return "backend/" + parts[1]
    return parts[0]


def folder_of(rel):
    folder = os.path.dirname(rel)
    while folder and folder not in ALLOWED:
        folder = os.path.dirname(folder)
    return folder or None


def units(root, includes):
    """Each file's unit: itself without extension, or for a source without a
    header of its own, the first header of its own folder that it includes."""
    found = {}
    for rel, targets in includes.items():
        stem = os.path.splitext(rel)[0]
        if rel.endswith(".cpp") and not os.path.exists(os.path.join(root, stem + ".h")):
            own = [t for t in targets if os.path.dirname(t) == os.path.dirname(rel) and t.endswith(".h")]
            if own:
                stem = os.path.splitext(own[0])[0]
        found[rel] = stem
    return found


def circles(graph):
    """The strongly connected parts of graph (node -> set of nodes) with more
    than one node, each sorted (Tarjan's algorithm, without recursion)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = 0
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, edges = work[-1]
            advanced = False
            for nxt in edges:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter
                    counter += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(graph[nxt]))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                part = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    part.append(member)
                    if member == node:
                        break
                if len(part) > 1:
                    found.append(sorted(part))
    return found


def circle_faults(root, includes):
    """Circles between units other than the natural ties, and the include
    lines that make them."""
    unit = units(root, includes)
    graph, lines = {}, {}
    for rel, targets in includes.items():
        graph.setdefault(unit[rel], set())
        for target, number in targets.items():
            if target not in unit or unit[target] == unit[rel]:
                continue
            edge = (unit[rel], unit[target])
            if edge in NATURAL_TIES:
                continue
            graph[unit[rel]].add(unit[target])
            graph.setdefault(unit[target], set())
            lines.setdefault(edge, f"{rel}:{number}")
    faults = []
    for part in circles(graph):
        members = set(part)
        ties = sorted(f"{lines[(a, b)]} ({a} -> {b})" for a in part for b in graph[a] if b in members)
        faults.append("units include each other in a circle: " + ", ".join(part) + "\n    " + "\n    ".join(ties))
    return faults


def main():
    root = sys.argv[1]
    faults = []
    # File (from the root) -> {project file it includes (from the root): line}.
    includes = {}
    for top in ("platform", "kit", "app"):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root)
                folder = folder_of(rel)
                allowed = ALLOWED[folder] | EXTRA.get(rel, set())
                targets = includes.setdefault(rel, {})
                with open(full, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        layer = layer_of(target)
                        for base in ("platform/", ""):
                            if os.path.exists(os.path.join(root, base + target)):
                                targets.setdefault(base + target, number)
                                break
                        if layer is None:
                            # Generated headers of the program's own build only.
                            if folder == "app" and target == "BuildInfo.h":
                                continue
                            faults.append(f"{rel}:{number}: '{target}' does not name its layer")
                        elif layer not in allowed:
                            faults.append(f"{rel}:{number}: {folder} may not include {layer} ('{target}')")
    faults += circle_faults(root, includes)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
