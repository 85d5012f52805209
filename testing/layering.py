#!/usr/bin/env python3
"""Fails when a quoted #include of the tree goes against the allowed direction.

The order comes from the build itself: the folder list of the root CMakeLists (a folder uses
only folders added before it) and the layer list of the drawing kernel's CMakeLists (a layer
uses only layers above it). Beside the orders: the DXF codec never uses the DWG codec (DWG is
read and written through DXF groups, so the reverse would close a cycle), and the network
client shows no windows.

Usage: layering.py <source root>
"""

import pathlib
import re
import sys

SOURCE_SUFFIXES = {".h", ".hpp", ".c", ".cc", ".cpp", ".inc"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
KERNEL = "platform/drawingsdk"

# (lower, upper): folders of one layer where the lower one never uses the upper one.
ONE_WAY = [(f"{KERNEL}/io/dxf", f"{KERNEL}/io/dwg")]

# Folders that show no user interface, and what showing one takes.
NO_USER_INTERFACE = ["net"]
USER_INTERFACE = ["platform/win32/message_box.h", "platform/win32/window.h", "platform/soui/", "platform/webview/"]


def cmake_list(text, pattern):
    match = re.search(pattern, text, re.S)
    if not match:
        raise SystemExit(f"layering: cannot find {pattern!r} in the build files")
    return match.group(1).split()


def read_orders(root):
    folders = cmake_list((root / "CMakeLists.txt").read_text(), r"set\(VELMORA_FOLDERS\s+([^)]*)\)")
    kernel_text = (root / KERNEL / "CMakeLists.txt").read_text()
    layers = re.findall(r"^drawingsdk_layer\((\w+)", kernel_text, re.M)
    if not layers:
        raise SystemExit("layering: cannot find the kernel's layers in its CMakeLists")
    return folders, layers


def owner(path, folders):
    """The longest listed folder that holds the path, or None."""
    best = None
    for folder in folders:
        if (path == folder or path.startswith(folder + "/")) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def kernel_layer(path, layers):
    if not path.startswith(KERNEL + "/"):
        return None
    first = path[len(KERNEL) + 1 :].split("/")[0]
    return first if first in layers else None


def under(path, folder):
    return path.startswith(folder + "/")


def check_include(source, included, folders, layers):
    """The reason this include goes against the rules, or None."""
    source_folder, included_folder = owner(source, folders), owner(included, folders)
    if source_folder is None or included_folder is None:
        return None
    if folders.index(included_folder) > folders.index(source_folder):
        if source_folder.startswith("platform/") and not included_folder.startswith("platform/"):
            return f"platform layer {source_folder} uses subsystem {included_folder}"
        return f"{source_folder} uses {included_folder}, which comes after it in VELMORA_FOLDERS"
    source_layer, included_layer = kernel_layer(source, layers), kernel_layer(included, layers)
    if source_layer and included_layer and layers.index(included_layer) > layers.index(source_layer):
        return f"kernel layer {source_layer} uses {included_layer}, a layer below it"
    for lower, upper in ONE_WAY:
        if under(source, lower) and under(included, upper):
            return f"{lower} uses {upper}, which builds on it"
    if source_folder in NO_USER_INTERFACE and any(included.startswith(ui) for ui in USER_INTERFACE):
        return f"{source_folder} shows no user interface but uses {included}"
    return None


def resolve(root, source, name):
    """Includes are written from the root; a bare name is next to the including file."""
    if (root / name).exists() or "/" in name:
        return name
    return (pathlib.PurePosixPath(source).parent / name).as_posix()


def scan(root, folders, layers):
    found = []
    for folder in folders:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            source = path.relative_to(root).as_posix()
            if owner(source, folders) != folder:
                continue  # a nested folder of its own is scanned on its own
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = resolve(root, source, match.group(1))
                reason = check_include(source, included, folders, layers)
                if reason:
                    found.append((source, number, included, reason))
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    folders, layers = read_orders(root)
    failed = False
    for source, number, included, reason in scan(root, folders, layers):
        print(f"{source}:{number}: forbidden include of {included}: {reason}")
        failed = True
    if not failed:
        print("layering: every include follows the layer order")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
