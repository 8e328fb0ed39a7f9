#!/usr/bin/env python3
"""Checks the module layering that layers.txt states, and that every source is built.

Fails, naming file, line and rule, on an #include "..." of a module the including file's module
may not use, and on a .cpp below a module folder that no CMakeLists.txt lists."""

import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
SOURCE_TOPS = ["PluginCore", "Platform", "Orrelin", "tools", "tests", "bench"]
# Where a quoted include is looked up, after the including file's own folder.
INCLUDE_ROOTS = [ROOT, os.path.join(ROOT, "tests")]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
CPP_TOKEN = re.compile(r'[\w${}/.+-]+\.cpp\b')


def rel(path):
    return os.path.relpath(path, ROOT).replace(os.sep, "/")


def read_rules(path):
    """Returns (uses, exceptions): module -> modules it names, and allowed (file, include) pairs."""
    uses, exceptions, errors = {}, set(), []
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("exception:"):
                pair = [part.strip() for part in line[len("exception:"):].split("->")]
                if len(pair) != 2 or not all(pair):
                    errors.append(f"layers.txt:{number}: an exception is `exception: file -> included file`")
                    continue
                exceptions.add(tuple(pair))
                continue
            module, sep, named = line.partition(":")
            if not sep:
                errors.append(f"layers.txt:{number}: a rule is `module: modules it may use`")
                continue
            module = module.strip()
            if module in uses:
                errors.append(f"layers.txt:{number}: {module} has a rule already")
            uses[module] = named.split()
    for module, named in uses.items():
        for other in named:
            if other not in uses:
                errors.append(f"layers.txt: {module} uses {other}, which has no rule")
    return uses, exceptions, errors


def closure(uses):
    """Everything each module may use, through the modules it names; a cycle is an error."""
    allowed, errors, state = {}, [], {}

    def visit(module, path):
        if state.get(module) == "done":
            return allowed[module]
        if state.get(module) == "visiting":
            errors.append("layers.txt: the rules form a cycle: " + " -> ".join(path + [module]))
            return set()
        state[module] = "visiting"
        reach = set()
        for other in uses.get(module, []):
            if other in uses:
                reach.add(other)
                reach |= visit(other, path + [module])
        state[module] = "done"
        allowed[module] = reach
        return reach

    for module in uses:
        visit(module, [])
    return allowed, errors


def module_of(path, modules):
    best = None
    for module in modules:
        if path == module or path.startswith(module + "/"):
            if best is None or len(module) > len(best):
                best = module
    return best


def resolve(include, including):
    for base in [os.path.dirname(including)] + INCLUDE_ROOTS:
        candidate = os.path.normpath(os.path.join(base, include))
        if os.path.isfile(candidate):
            return candidate
    return None  # generated (moc) or not ours


def our_files(suffixes):
    for top in SOURCE_TOPS:
        for folder, dirs, files in os.walk(os.path.join(ROOT, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(suffixes):
                    yield os.path.join(folder, name)


def check_includes(uses, exceptions, allowed):
    errors, used_exceptions = [], set()
    for path in our_files((".h", ".cpp")):
        source = rel(path)
        module = module_of(source, uses)
        if module is None:
            errors.append(f"{source}:1: belongs to no module of layers.txt")
            continue
        with open(path, encoding="utf-8", errors="replace") as lines:
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                found = resolve(match.group(1), path)
                if found is None or not rel(found).split("/")[0] in SOURCE_TOPS:
                    continue
                target = rel(found)
                other = module_of(target, uses)
                if other is None or other == module or other in allowed[module]:
                    continue
                if (source, target) in exceptions:
                    used_exceptions.add((source, target))
                    continue
                may = " ".join(sorted(uses[module])) or "nothing"
                errors.append(f"{source}:{number}: includes {target}, but {module} may not use {other} "
                              f"(layers.txt: `{module}: {may}`)")
    for source, target in sorted(exceptions - used_exceptions):
        errors.append(f"layers.txt: the exception {source} -> {target} is no longer needed; remove it")
    return errors


def listed_sources():
    listed = set()
    for top in SOURCE_TOPS:
        for folder, dirs, files in os.walk(os.path.join(ROOT, top)):
            if "CMakeLists.txt" not in files:
                continue
            cmake = os.path.join(folder, "CMakeLists.txt")
            with open(cmake, encoding="utf-8") as text:
                for line in text:
                    line = line.split("#", 1)[0]
                    for token in CPP_TOKEN.findall(line):
                        token = token.replace("${CMAKE_CURRENT_SOURCE_DIR}", folder)
                        token = token.replace("${CMAKE_SOURCE_DIR}", ROOT)
                        if "${" in token:
                            continue
                        listed.add(os.path.normpath(os.path.join(folder, token)))
    return listed


def check_build_lists():
    errors = []
    listed = listed_sources()
    for path in our_files((".cpp",)):
        if path not in listed:
            errors.append(f"{rel(path)}:1: no CMakeLists.txt lists this source, so it is not built")
    return errors


def main():
    uses, exceptions, errors = read_rules(os.path.join(ROOT, "layers.txt"))
    allowed, cycle_errors = closure(uses)
    errors += cycle_errors
    if not errors:
        errors += check_includes(uses, exceptions, allowed)
        errors += check_build_lists()
    for error in errors:
        print(error, file=sys.stderr)
    if errors:
        print(f"check-layers: {len(errors)} problem(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
