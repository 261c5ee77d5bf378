#!/usr/bin/env bash
# No include circle across folders in the project's own code (driver/, apps/, tools/, readout/).
#
# A unit is a .cpp with its .h (the same path without the extension), or a file alone. Unit A
# reaches unit B when one of A's files has a quoted include of one of B's files (found from the
# include roots of check_includes.sh). Units that reach each other form a circle (a strongly
# connected component of more than one unit); a circle whose units all live in one folder is that
# folder's own business and allowed, a circle over two folders or more is refused: a folder that
# needs another's code and is needed by it cannot be understood, tested or moved on its own. The
# usual cure is to move what both sides use down to the lower side.
set -u
root=${1:?usage: check_include_circles.sh SOURCE_ROOT}
cd "$root" || exit 2
command -v python3 >/dev/null || { echo "python3 is missing (scripts/deps installs it)"; exit 1; }
exec python3 - <<'PY'
import os
import re
import sys

scanned = [d for d in ("driver", "apps", "tools", "readout") if os.path.isdir(d)]
roots = ["driver", "platform/include", "platform/control/include", "platform/testkit/include", "platform", "tools",
         "apps", "outside"]
include = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)

files = []
for top in scanned:
    for folder, _, names in os.walk(top):
        for name in names:
            if name.endswith((".cpp", ".h", ".inc")):
                files.append(os.path.join(folder, name))
known = set(files)


def unit(path):
    stem, ext = os.path.splitext(path)
    return stem if ext in (".cpp", ".h") else path


def resolve(name):
    for r in roots:
        p = os.path.normpath(os.path.join(r, name))
        if os.path.isfile(p):
            return p if p in known else None
    return None


edges = {}
for f in files:
    u = unit(f)
    edges.setdefault(u, set())
    try:
        text = open(f, encoding="utf-8", errors="replace").read()
    except OSError:
        continue
    for name in include.findall(text):
        target = resolve(name)
        if target and unit(target) != u:
            edges[u].add(unit(target))
for targets in list(edges.values()):
    for t in targets:
        edges.setdefault(t, set())

# Tarjan's strongly connected components, without recursion.
index = {}
low = {}
on_stack = set()
stack = []
circles = []
counter = 0
for start in sorted(edges):
    if start in index:
        continue
    work = [(start, iter(sorted(edges[start])))]
    index[start] = low[start] = counter
    counter += 1
    stack.append(start)
    on_stack.add(start)
    while work:
        node, it = work[-1]
        advanced = False
        for nxt in it:
            if nxt not in index:
                index[nxt] = low[nxt] = counter
                counter += 1
                stack.append(nxt)
                on_stack.add(nxt)
                work.append((nxt, iter(sorted(edges[nxt]))))
                advanced = True
                break
            if nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if advanced:
            continue
        work.pop()
        if work:
            parent = work[-1][0]
            low[parent] = min(low[parent], low[node])
        if low[node] == index[node]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == node:
                    break
            if len(component) > 1:
                circles.append(sorted(component))

status = 0
for c in circles:
    folders = sorted({os.path.dirname(u) for u in c})
    if len(folders) > 1:
        status = 1
        print("include circle across folders (%s): %s" % (", ".join(folders), " ".join(c)))
sys.exit(status)
PY
