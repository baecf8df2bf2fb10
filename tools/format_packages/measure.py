#!/usr/bin/env python3
"""Measures the Dart formatter on checked-out public packages.

Each package's Dart files are checked with `pavlune-dev format --check` the way the package's own
CI runs `dart format`: at the language version of the nearest pubspec.yaml's SDK constraint (its
lower bound; 3.7 and later take the tall style), with the page width and trailing comma setting of
the nearest analysis_options.yaml's `formatter:` section. A `// @dart=X.Y` comment in a file is
read by the formatter itself.

    tools/format_packages/measure.py [--dev build/tools/pavlune-dev]
        [--diffs DIR] ROOT/PACKAGE...

Prints one line per package (files unchanged / files) and the total; with --diffs, writes one
unified diff per differing file (the file against the formatter's output) under DIR; with
--idempotence, formats every file's output again and lists the outputs that change.
"""

import argparse
import difflib
import os
import re
import subprocess
import sys
import tempfile

# Build output, and mason's templates (Dart with placeholders, not formatted by CI).
SKIPPED_DIRS = {'.dart_tool', 'build', '.git', '__brick__'}

# Package name -> folder, for the packages of the checkout being measured.
LOCAL_PACKAGES = {}


def find_local_packages(root):
    LOCAL_PACKAGES.clear()
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in SKIPPED_DIRS and not d.startswith('.')]
        if 'pubspec.yaml' in files:
            with open(os.path.join(folder, 'pubspec.yaml'), encoding='utf-8') as f:
                name = re.search(r'^name:\s*(\S+)', f.read(), re.M)
            if name:
                LOCAL_PACKAGES.setdefault(name.group(1), folder)


def nearest(path, name, root):
    """The nearest file called `name` in the folders from `path` up to `root`."""
    folder = os.path.dirname(path)
    while True:
        candidate = os.path.join(folder, name)
        if os.path.isfile(candidate):
            return candidate
        if os.path.samefile(folder, root) or folder == os.path.dirname(folder):
            return None
        folder = os.path.dirname(folder)


def language_version(pubspec):
    """The lower bound of the SDK constraint as X.Y, or None."""
    if pubspec is None:
        return None
    with open(pubspec, encoding='utf-8') as f:
        text = f.read()
    env = re.search(r'^environment:\s*\n((?:[ \t]+.*\n?|\s*\n)*)', text, re.M)
    if not env:
        return None
    sdk = re.search(r'^\s+sdk:\s*["\']?\s*(?:\^|>=)\s*(\d+)\.(\d+)', env.group(1), re.M)
    if not sdk:
        return None
    return f'{sdk.group(1)}.{sdk.group(2)}'


def formatter_settings(options_file, seen=()):
    """The page width and whether trailing commas are preserved, from analysis_options.yaml and
    the files it includes by relative path or from a package in the same checkout (its own
    settings win)."""
    width, preserve = None, None
    if options_file is None or options_file in seen or not os.path.isfile(options_file):
        return width, preserve
    with open(options_file, encoding='utf-8') as f:
        text = f.read()
    section = re.search(r'^formatter:\s*\n((?:[ \t]+.*\n?|\s*\n)*)', text, re.M)
    if section:
        body = section.group(1)
        found = re.search(r'^\s+page_width:\s*(\d+)', body, re.M)
        if found:
            width = int(found.group(1))
        commas = re.search(r'^\s+trailing_commas:\s*(\w+)', body, re.M)
        if commas:
            preserve = commas.group(1) == 'preserve'
    include = re.search(r'^include:[ \t]*(\S*)[ \t]*\n((?:[ \t]+-.*\n?)*)', text, re.M)
    if include:
        names = [include.group(1)] + re.findall(r'^\s+-\s*(\S+)', include.group(2), re.M)
        for name in names:
            if not name:
                continue
            if name.startswith('package:'):
                package, _, rest = name[len('package:'):].partition('/')
                if package not in LOCAL_PACKAGES:
                    continue
                path = os.path.join(LOCAL_PACKAGES[package], 'lib', rest)
            else:
                path = os.path.normpath(os.path.join(os.path.dirname(options_file), name))
            inner_width, inner_preserve = formatter_settings(path, seen + (options_file,))
            width = width if width is not None else inner_width
            preserve = preserve if preserve is not None else inner_preserve
    return width, preserve


def dart_files(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS and not d.startswith('.'))
        for name in sorted(files):
            if name.endswith('.dart'):
                yield os.path.join(folder, name)


def options_for(path, root):
    version = language_version(nearest(path, 'pubspec.yaml', root)) or '3.0'
    width, preserve = formatter_settings(nearest(path, 'analysis_options.yaml', root))
    args = ['--lang', version]
    if width:
        args += ['--width', str(width)]
    if preserve:
        args.append('--preserve-commas')
    return tuple(args)


def measure(dev, root, diffs):
    find_local_packages(root)
    groups = {}
    for path in dart_files(root):
        groups.setdefault(options_for(path, root), []).append(path)
    total = sum(len(paths) for paths in groups.values())
    differing = []
    for args, paths in groups.items():
        for start in range(0, len(paths), 200):
            chunk = paths[start:start + 200]
            run = subprocess.run([dev, 'format', *args, '--check', *chunk],
                                 capture_output=True, text=True)
            differing += [(line, args) for line in run.stdout.splitlines() if line]
    if diffs is not None:
        for path, args in differing:
            write_diff(dev, root, path, args, diffs)
    return total, differing


def unstable_outputs(dev, root):
    """The files whose formatted text changes when formatted again."""
    find_local_packages(root)
    unstable = []
    with tempfile.TemporaryDirectory() as scratch:
        groups = {}
        for index, path in enumerate(dart_files(root)):
            args = options_for(path, root)
            run = subprocess.run([dev, 'format', *args, path], capture_output=True)
            if run.returncode != 0:
                continue
            copy = os.path.join(scratch, f'{index}.dart')
            with open(copy, 'wb') as out:
                out.write(run.stdout)
            groups.setdefault(args, []).append((copy, path))
        for args, pairs in groups.items():
            originals = dict(pairs)
            for start in range(0, len(pairs), 200):
                chunk = [copy for copy, _ in pairs[start:start + 200]]
                run = subprocess.run([dev, 'format', *args, '--check', *chunk],
                                     capture_output=True, text=True)
                unstable += [originals[line] for line in run.stdout.splitlines() if line]
    return unstable


def write_diff(dev, root, path, args, diffs):
    run = subprocess.run([dev, 'format', *args, path], capture_output=True, text=True)
    with open(path, encoding='utf-8') as f:
        before = f.read()
    relative = os.path.relpath(path, os.path.dirname(os.path.abspath(root)))
    target = os.path.join(diffs, relative + '.diff')
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, 'w', encoding='utf-8') as out:
        out.write(f'# {" ".join(args)}\n')
        if run.returncode != 0:
            out.write(f'# not formatted: {run.stderr}')
            return
        out.writelines(difflib.unified_diff(before.splitlines(True), run.stdout.splitlines(True),
                                            relative, relative + ' (formatted)'))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--dev', default='build/tools/pavlune-dev')
    parser.add_argument('--diffs', help='folder for one diff per differing file')
    parser.add_argument('--list', action='store_true', help='print the differing files')
    parser.add_argument('--idempotence', action='store_true',
                        help='format the output again instead, listing outputs that change')
    parser.add_argument('packages', nargs='+')
    args = parser.parse_args()
    all_files = all_same = 0
    if args.idempotence:
        unstable = [path for root in args.packages for path in unstable_outputs(args.dev, root)]
        for path in unstable:
            print(f'output changes when formatted again: {path}')
        print(f'unstable outputs: {len(unstable)}')
        return 1 if unstable else 0
    for root in args.packages:
        total, differing = measure(args.dev, root, args.diffs)
        same = total - len(differing)
        all_files += total
        all_same += same
        print(f'{os.path.basename(os.path.normpath(root))}: {same}/{total}')
        if args.list:
            for path, options in differing:
                print(f'  {path}  ({" ".join(options)})')
    print(f'total: {all_same}/{all_files}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
