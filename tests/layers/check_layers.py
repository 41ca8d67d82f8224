#!/usr/bin/env python3
"""Checks that every source folder includes only what its layer may include.

The layers (docs/architecture.md), lowest first:
  core      standard C++ only
  platform  standard C++ and the system's own headers; no Qt
  files     core, platform; Qt Core
  link      core, platform; Qt Core and Qt Serial Port
  papers    core, files, platform; Qt Core and Qt Gui
  app       core, files, link, papers, platform; Qt Widgets, Gui, Print Support
  cli       core, files, link, papers, platform; Qt Core, Gui, Serial Port
The system's headers (<unistd.h>, <fcntl.h>, <sys/...>, <poll.h>,
<linux/...>, <signal.h>, <windows.h>) belong to the platform layer alone.
A "<QName>" include is looked up in the Qt header folders to find its module.
Prints every offending include and exits 1 when there is one.
"""
import pathlib
import re
import sys

LAYERS = {
    "core": (set(), set()),
    "platform": (set(), set()),
    "files": ({"core", "platform"}, {"QtCore"}),
    "link": ({"core", "platform"}, {"QtCore", "QtSerialPort"}),
    "papers": ({"core", "files", "platform"}, {"QtCore", "QtGui"}),
    "app": ({"core", "files", "link", "papers", "platform"},
            {"QtCore", "QtGui", "QtWidgets", "QtSerialPort", "QtPrintSupport"}),
    "cli": ({"core", "files", "link", "papers", "platform"}, {"QtCore", "QtGui", "QtSerialPort"}),
}
SYSTEM_LAYER = "platform"
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def is_system_header(header):
    name = header.lower()
    return (name in {"unistd.h", "fcntl.h", "poll.h", "signal.h", "windows.h"}
            or name.startswith("sys/") or name.startswith("linux/"))


def qt_module(header, qt_root):
    name = header.split("/")[-1]
    if not name.startswith("Q"):
        return None
    if "/" in header and header.split("/")[0].startswith("Qt"):
        return header.split("/")[0]
    for module in sorted(p.name for p in qt_root.iterdir() if p.is_dir()):
        if (qt_root / module / name).exists():
            return module
    return None


def main():
    src = pathlib.Path(sys.argv[1])
    qt_root = pathlib.Path(sys.argv[2])
    problems = []
    folders = sorted(p.name for p in src.iterdir() if p.is_dir())
    for folder in folders:
        if folder not in LAYERS:
            problems.append(f"src/{folder}: a folder that is no layer")
    for layer, (lower, qt_allowed) in LAYERS.items():
        allowed = lower | {layer}
        for path in sorted((src / layer).rglob("*")):
            if path.suffix not in {".h", ".cpp"}:
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, header = m.groups()
                where = f"{path.relative_to(src.parent)}:{number}: {header}"
                if kind == '"':
                    top = header.split("/")[0] if "/" in header else layer
                    if top in LAYERS and top not in allowed:
                        problems.append(f"{where} (the {layer} layer may not include {top}/)")
                    continue
                if is_system_header(header) and layer != SYSTEM_LAYER:
                    problems.append(f"{where} (a system header belongs to the platform layer)")
                    continue
                module = qt_module(header, qt_root)
                if module and module not in qt_allowed:
                    problems.append(f"{where} ({module} is not for the {layer} layer)")
    for p in problems:
        print(p)
    print(f"{len(problems)} include(s) out of their layer")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
