#!/usr/bin/env python3
"""Measures the Dart formatter on checked-out public packages.

Each package's Dart files are checked with `pavlune-dev format --check` the way the package's own
CI runs `dart format`: at the language version of the nearest pubspec.yaml's SDK constraint (its
lower bound; 3.7 and later take the tall style), with the page width and trailing comma setting of
the nearest analysis_options.yaml's `formatter:` section. A `// @dart=X.Y` comment in a file is
read by the formatter itself.

    tools/format_packages/measure.py [--dev build/tools/pavlune-dev]
        [--diffs DIR] ROOT/PACKAGE...
    tools/format_packages/measure.py [--dev ...] [--diffs DIR] --pinned DIR [NAME...]

Prints one line per package (files unchanged / files) and the total; with --diffs, writes one
unified diff per differing file (the file against the formatter's output) under DIR; with
--idempotence, formats every file's output again and lists the outputs that change.

With --pinned, the packages are those of PINNED below, each checked out at its commit in DIR/NAME
(`git -C DIR/NAME checkout COMMIT`); a checkout at another commit is measured with a warning.
Each is measured over the folders its own CI formats, with that CI's page width where the command
line gives one, leaving out the files the CI leaves out.
"""

import argparse
import concurrent.futures
import difflib
import fnmatch
import os
import re
import subprocess
import sys
import tempfile

# Processes run at once (the build machine is shared).
JOBS = 4

# Build output, and mason's templates (Dart with placeholders, not formatted by CI).
SKIPPED_DIRS = {'.dart_tool', 'build', '.git', '__brick__'}

# The public packages measured, none of them used in shaping the formatter: each with the commit
# measured, the folders its CI runs `dart format --set-exit-if-changed` on (fnmatch patterns on
# the folders relative to the checkout, a `*` standing for one folder; none: all of it), the CI's `--line-length` when it gives one,
# and the marker line of files its CI does not format.
HAND_FORMATTED = '// This file is hand-formatted.'  # flutter_plugin_tools skips these files
PINNED = [
    # Flutter plugins and packages (flutter_plugin_tools format, per package).
    # google_maps_flutter_ios_shared_code is no package (no pubspec.yaml), so the tool formats
    # none of it: its files are copies of those in each google_maps_flutter_ios_sdkN package.
    dict(name='packages', repo='flutter/packages',
         commit='6bb342344ecb29e405f9ce980ea9e65f60adf833', skip_marker=HAND_FORMATTED,
         exclude=['packages/google_maps_flutter/google_maps_flutter_ios_shared_code']),
    dict(name='flutterfire', repo='firebase/flutterfire',
         commit='09d423b800a966fead9eba1f4bdbc322d2720335', skip_marker=HAND_FORMATTED),
    # Dart packages whose mono_repo or workflow CI runs `dart format .` in every package.
    dict(name='build', repo='dart-lang/build', commit='662d9c994c0024899ee3c1a7781573232644ce2a'),
    dict(name='test', repo='dart-lang/test', commit='b87a24924c1d167d848ac36ec0ad4c74752026bf'),
    dict(name='tools', repo='dart-lang/tools', commit='7dc3279da2d7b6bdd49164cada8531d6a2125c15'),
    dict(name='native', repo='dart-lang/native', commit='057ba8856b8ed2135c549a27719884fd9c7f2ed1'),
    dict(name='webdev', repo='dart-lang/webdev', commit='d33d27044f2171da5f3f31ec52ba1dcc14a54440'),
    dict(name='ecosystem', repo='dart-lang/ecosystem',
         commit='edfdb3b4063b9034b708144633a700204f865f43'),
    dict(name='mockito', repo='dart-lang/mockito', commit='0769e19158d1bfe3ba85b4325da485538188de94'),
    # intl_translation's CI formats bin and lib only (its example's generated files are not).
    dict(name='i18n', repo='dart-lang/i18n', commit='2fd9412c87f0cd3c6f018db6b2f888010c281356',
         exclude=['pkgs/intl_translation'],
         include_also=['pkgs/intl_translation/bin', 'pkgs/intl_translation/lib']),
    # Generated DOM bindings; the CI formats js_interop and web, not the generators.
    dict(name='web', repo='dart-lang/web', commit='c4d8884bf269441796ef31b1d6e0c256c9b1816e',
         include=['js_interop', 'web']),
    # Generated serializers (built_value's presubmit formats bin, lib and test).
    dict(name='built_value.dart', repo='google/built_value.dart',
         commit='e5b9355b2631af294eb2e7ded4ea3db35737743e',
         include=['*/bin', '*/lib', '*/test']),
    dict(name='dio', repo='cfug/dio', commit='6ad2f90aa36e6348940f68bda12e6b42f1ec7c0c'),
    dict(name='provider', repo='rrousselGit/provider',
         commit='6cfb56aec9f405dae0030d78f43bf4817265c5eb',
         include=['packages/provider/lib', 'packages/provider/test']),
    dict(name='mocktail', repo='felangel/mocktail', commit='d6a96e15b9203d33af61083e02e8c40ac07192d6',
         width=80),
    dict(name='supabase-flutter', repo='supabase/supabase-flutter',
         commit='6969eb3805cc1920f5a44902ae2ce660170c13b3',
         include=['packages/*/lib', 'packages/*/test'], width=80),
]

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


def dart_files(root, pin=None):
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS and not d.startswith('.'))
        for name in sorted(files):
            if name.endswith('.dart'):
                path = os.path.join(folder, name)
                if pin is None or formatted_by_ci(path, root, pin):
                    yield path


def in_folder(relative, pattern):
    """Whether the path lies in a folder named by `pattern`, whose segments are fnmatch
    patterns (a `*` stays within one segment)."""
    parts, wanted = relative.split('/'), pattern.strip('/').split('/')
    return len(parts) > len(wanted) and all(
        fnmatch.fnmatchcase(part, want) for part, want in zip(parts, wanted))


def formatted_by_ci(path, root, pin):
    relative = os.path.relpath(path, root).replace(os.sep, '/')
    if pin.get('include') and not any(in_folder(relative, p) for p in pin['include']):
        return False
    if any(in_folder(relative, p) for p in pin.get('exclude', ())) and not any(
            in_folder(relative, p) for p in pin.get('include_also', ())):
        return False
    if pin.get('skip_marker'):
        with open(path, encoding='utf-8', errors='replace') as f:
            if any(line.rstrip('\r\n') == pin['skip_marker'] for line in f):
                return False
    return True


def package_language_version(path, root):
    """The language version of the package holding `path`. A pubspec without an SDK constraint
    (a test fixture's) takes the version of the package around it, whose `pub get` wrote the
    package config that `dart format` reads."""
    while True:
        pubspec = nearest(path, 'pubspec.yaml', root)
        if pubspec is None:
            return None
        version = language_version(pubspec)
        folder = os.path.dirname(pubspec)
        if version or os.path.samefile(folder, root):
            return version
        path = folder


def options_for(path, root, pin=None):
    version = package_language_version(path, root) or '3.0'
    width, preserve = formatter_settings(nearest(path, 'analysis_options.yaml', root))
    if pin is not None and pin.get('width'):
        width = pin['width']
    args = ['--lang', version]
    if width:
        args += ['--width', str(width)]
    if preserve:
        args.append('--preserve-commas')
    return tuple(args)


def measure(dev, root, diffs, pin=None):
    find_local_packages(root)
    groups = {}
    for path in dart_files(root, pin):
        groups.setdefault(options_for(path, root, pin), []).append(path)
    total = sum(len(paths) for paths in groups.values())

    def check(job):
        args, chunk = job
        run = subprocess.run([dev, 'format', *args, '--check', *chunk],
                             capture_output=True, text=True)
        return [(line, args) for line in run.stdout.splitlines() if line]

    jobs = [(args, paths[start:start + 100]) for args, paths in groups.items()
            for start in range(0, len(paths), 100)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=JOBS) as pool:
        differing = [found for result in pool.map(check, jobs) for found in result]
    if diffs is not None:
        for path, args in differing:
            write_diff(dev, root, path, args, diffs)
    return total, differing


def unstable_outputs(dev, root, pin=None):
    """The files whose formatted text changes when formatted again."""
    find_local_packages(root)
    unstable = []
    with tempfile.TemporaryDirectory() as scratch:

        def format_copy(job):
            index, path = job
            args = options_for(path, root, pin)
            run = subprocess.run([dev, 'format', *args, path], capture_output=True)
            if run.returncode != 0:
                return None
            copy = os.path.join(scratch, f'{index}.dart')
            with open(copy, 'wb') as out:
                out.write(run.stdout)
            return args, copy, path

        # A file the formatter leaves unchanged is its own output, so only the others are
        # formatted twice.
        _, differing = measure(dev, root, None, pin)
        changed = [path for path, _ in differing]
        groups = {}
        with concurrent.futures.ThreadPoolExecutor(max_workers=JOBS) as pool:
            for done in pool.map(format_copy, enumerate(changed)):
                if done:
                    groups.setdefault(done[0], []).append(done[1:])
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
    parser.add_argument('--pinned', metavar='DIR',
                        help='measure the pinned packages checked out under DIR (all, or those named)')
    parser.add_argument('packages', nargs='*')
    args = parser.parse_args()
    if args.pinned:
        wanted = set(args.packages)
        targets = []
        for pin in PINNED:
            if wanted and pin['name'] not in wanted:
                continue
            root = os.path.join(args.pinned, pin['name'])
            if not os.path.isdir(root):
                print(f'{pin["name"]}: not checked out ({pin["repo"]} at {pin["commit"]})')
                continue
            head = subprocess.run(['git', '-C', root, 'rev-parse', 'HEAD'], capture_output=True,
                                  text=True).stdout.strip()
            if head != pin['commit']:
                print(f'warning: {pin["name"]} is at {head or "no commit"}, pinned {pin["commit"]}',
                      file=sys.stderr)
            targets.append((root, pin))
    elif args.packages:
        targets = [(root, None) for root in args.packages]
    else:
        parser.error('name the packages, or --pinned DIR')
    all_files = all_same = 0
    if args.idempotence:
        unstable = [path for root, pin in targets for path in unstable_outputs(args.dev, root, pin)]
        for path in unstable:
            print(f'output changes when formatted again: {path}')
        print(f'unstable outputs: {len(unstable)}')
        return 1 if unstable else 0
    for root, pin in targets:
        total, differing = measure(args.dev, root, args.diffs, pin)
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
