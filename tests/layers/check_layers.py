#!/usr/bin/env python3
"""Checks that every project include line reaches only into its own layer or
one below it, and names the layer it reaches into.

Usage: check_layers.py SOURCE_ROOT
Prints each offending line and exits 1; prints nothing and exits 0 when clean.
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
    "app": {"core", "graphics", "streaming", "backend", "controls", "kit", "app"},
}
# The program's entry point picks the desktop backend; nothing else in app/ may.
EXTRA = {"app/main.cpp": {"backend/gtk"}}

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


def main():
    root = sys.argv[1]
    faults = []
    for top in ("platform", "kit", "app"):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root)
                folder = folder_of(rel)
                allowed = ALLOWED[folder] | EXTRA.get(rel, set())
                with open(full, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        layer = layer_of(target)
                        if layer is None:
                            # Generated headers of the program's own build only.
                            if folder == "app" and target == "BuildInfo.h":
                                continue
                            faults.append(f"{rel}:{number}: '{target}' does not name its layer")
                        elif layer not in allowed:
                            faults.append(f"{rel}:{number}: {folder} may not include {layer} ('{target}')")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
