#!/usr/bin/env python3
"""The layers of the program, checked over the include lines and the libraries' links.

    layers.py ROOT LINKS        exit 0 when every file and library keeps to its layer
    layers.py --self-test ROOT LINKS
                                exit 0 when the check fails on a planted rules file that
                                includes a widget header, on a planted window that includes
                                another feature's window and on a rules library linking Widgets

A file's layer is its folder's; it may include our headers of its own layer or below, and the
Qt modules its layer allows. A feature's files (its rules and its ventanas/) include another
feature's headers only where USES allows it; what every feature shares lives below them. The
tests drive several features together and are not held to that. LINKS (written by CMake) holds,
per library, every library it links directly or through others.
"""
import glob
import os
import re
import shutil
import sys
import tempfile

FEATURES = ("print", "electronico", "pos", "masters", "reports", "empresa")

# The features each feature may include, besides its own.
USES = {
    "print": (),
    # Every document goes out through the print engine (formats, report job, setup and preview).
    "electronico": ("print",),
    # The exit of a sale prints its receipt and hands it to the electronic document, whose
    # printing the electronic feature links to the print engine.
    "pos": ("print", "electronico"),
    "masters": ("print",),
    "reports": ("print",),
    "empresa": ("print",),
}

# Layer numbers, lowest first.
CORE, DB, DATA, SERVICES, RULES, PLATFORM, WINDOWS, APP, ANY = range(9)
NAMES = {CORE: "core", DB: "access layer", DATA: "data", SERVICES: "services", RULES: "rules",
         PLATFORM: "platform", WINDOWS: "windows", APP: "app", ANY: "bench"}

# Qt modules whose headers need the widget stack, and the graphics module.
WIDGET_MODULES = ("QtWidgets", "QtPrintSupport", "QtPdfWidgets", "QtOpenGLWidgets")
WIDGET_LIBS = ("Qt6::Widgets", "Qt6::PrintSupport", "Qt6::PdfWidgets", "pq_platform", "pq_app")
# Rules of these features draw pages and codes: colours, fonts and images are their data.
GUI_RULES = ("print", "electronico", "reports")


def layer_of(rel):
    """The layer and feature of a path relative to the root; None for files outside the layers."""
    parts = rel.split("/")
    if parts[0] == "tests":
        parts = parts[1:]
        if not parts:
            return None
        if parts[0] in ("support", "fuzz", "tools", "sql"):
            # The fuzz targets drive the print engine.
            feature = "print" if parts[0] == "fuzz" else parts[0]
            return (WINDOWS if len(parts) > 2 and parts[1] == "ventanas" else RULES), feature
    top = parts[0]
    if top == "data":
        if len(parts) > 1 and (parts[1] in ("db", "dataset") or parts[1].startswith("sqltext.")):
            return DB, None
        return DATA, None
    if top == "core":
        return CORE, None
    if top == "services":
        return SERVICES, None
    if top in FEATURES:
        return (WINDOWS if len(parts) > 2 and parts[1] == "ventanas" else RULES), top
    if top == "tools":
        return RULES, "tools"
    if top == "platform":
        return PLATFORM, None
    if top == "app":
        return APP, None
    if top == "bench":
        return ANY, None
    return None


def qt_module_index():
    """Header name -> Qt module, from the installed Qt headers."""
    index = {}
    for base in glob.glob("/usr/include/*/qt6") + glob.glob("/usr/include/qt6"):
        for module in os.listdir(base):
            path = os.path.join(base, module)
            if os.path.isdir(path):
                for header in os.listdir(path):
                    index.setdefault(header, module)
    return index


INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def check_includes(root, qt):
    faults = []
    for dirpath, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(".") and not d.startswith("build")]
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root)
            mine = layer_of(rel)
            if mine is None:
                continue
            layer, feature = mine
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for kind, inc in INCLUDE.findall(text):
                if kind == '"':
                    target = inc if os.path.exists(os.path.join(root, inc)) else None
                    if target is None:
                        continue  # a header beside the file (tests' own helpers)
                    theirs = layer_of(target)
                    if theirs and theirs[0] > layer:
                        faults.append(f"{rel}: {NAMES[layer]} includes {inc} ({NAMES[theirs[0]]})")
                    elif (theirs and feature in FEATURES and theirs[1] in FEATURES and theirs[1] != feature
                          and not rel.startswith("tests/") and theirs[1] not in USES[feature]):
                        faults.append(f"{rel}: the {feature} feature includes {inc} of the {theirs[1]} feature")
                    continue
                module = inc.split("/")[0] if "/" in inc else qt.get(inc)
                if module is None:
                    continue
                if module in WIDGET_MODULES and layer < PLATFORM:
                    faults.append(f"{rel}: {NAMES[layer]} includes the widget header <{inc}>")
                elif module == "QtGui" and layer < PLATFORM and not (layer == RULES and feature in GUI_RULES):
                    faults.append(f"{rel}: {NAMES[layer]} includes the graphics header <{inc}>")
    return faults


def check_links(links_file):
    faults = []
    with open(links_file, encoding="utf-8") as f:
        for line in f:
            if ":" not in line:
                continue
            lib, rest = line.split(":", 1)
            lib = lib.strip()
            deps = [d.replace("Qt::", "Qt6::", 1) for d in rest.split()]
            window_free = lib in ("pq_db", "pq_core", "pq_data", "pq_services", "pq_tools") or lib.endswith("_rules")
            if not window_free:
                continue
            for dep in deps:
                if dep in WIDGET_LIBS or (dep.startswith("pq_") and dep[3:] in FEATURES):
                    faults.append(f"{lib} links {dep}")
            gui_ok = lib.endswith("_rules") and lib[3:-6] in GUI_RULES
            if "Qt6::Gui" in deps and not gui_ok:
                faults.append(f"{lib} links Qt6::Gui")
    return faults


def run(root, links_file):
    return check_includes(root, qt_module_index()) + check_links(links_file)


def self_test(root, links_file):
    """The check must catch a rules file with a widget header, a window including another
    feature's window and a rules library with Widgets."""
    with tempfile.TemporaryDirectory() as tmp:
        os.makedirs(os.path.join(tmp, "pos"))
        with open(os.path.join(tmp, "pos", "regla.cpp"), "w") as f:
            f.write("#include <QLineEdit>\n")
        os.makedirs(os.path.join(tmp, "reports", "ventanas"))
        os.makedirs(os.path.join(tmp, "masters", "ventanas"))
        with open(os.path.join(tmp, "masters", "ventanas", "ficha.h"), "w") as f:
            f.write("#pragma once\n")
        with open(os.path.join(tmp, "reports", "ventanas", "informe.cpp"), "w") as f:
            f.write('#include "masters/ventanas/ficha.h"\n')
        links = os.path.join(tmp, "links.txt")
        shutil.copy(links_file, links)
        with open(links, "a") as f:
            f.write("pq_pos_rules: pq_services Qt6::Widgets\n")
        faults = run(tmp, links)
    caught = all(any(mark in f for f in faults) for mark in ("regla.cpp", "informe.cpp", "Qt6::Widgets"))
    print("\n".join(faults))
    return 0 if caught else 1


def main(argv):
    if argv[1:2] == ["--self-test"]:
        return self_test(argv[2], argv[3])
    faults = run(argv[1], argv[2])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
