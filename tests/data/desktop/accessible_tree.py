#!/usr/bin/python3
"""Prints what a screen reader reads of one window of a program: the
window's accessible tree, one object a line, "DEPTH<TAB>ROLE<TAB>NAME".

Usage: accessible_tree.py PID WINDOW-NAME
Exits 1 when the program shows no window of that name on the
accessibility bus.
"""
import sys

import pyatspi


def walk(node, depth, lines):
    try:
        role = node.getRoleName()
        name = node.name or ""
        count = node.childCount
    except Exception:  # gone while we read it
        return
    lines.append(f"{depth}\t{role}\t{name}")
    for index in range(count):
        child = node.getChildAtIndex(index)
        if child is not None:
            walk(child, depth + 1, lines)


def main():
    pid, window_name = int(sys.argv[1]), sys.argv[2]
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.get_process_id() != pid:
            continue
        for window in app:
            if window is not None and window.name == window_name:
                lines = []
                walk(window, 0, lines)
                print("\n".join(lines))
                return 0
    print(f"no window named {window_name!r} of process {pid}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
