"""The Windows-side stacks of every thread of a program running under wine, read with gdb.

    gdb -p <pid of pavlune.exe> -batch -x tools/wine_stacks.py

For a program that hangs holding the loader's lock, where winedbg cannot attach (attaching starts
a thread, which waits for that lock). For each wine thread it prints the Windows thread id and,
from the stack pointer saved when the thread entered wine, every word of its stack that points
into a loaded module, as module+offset and the nearest export below it. It is a scan, not an
unwinding: stale words show too, and the frames of the editor library are named only by offset.
Name those with a build of the same sources carrying line tables (CMAKE_CXX_FLAGS_RELEASE
"-O2 -g1 -DNDEBUG" in the windows-cross preset lays the code out the same):

    x86_64-w64-mingw32-addr2line -f -C -i -e build-windows/unstripped/pavlune_app.dll <address>

The offsets in the thread block are wine 8's on x86-64: the block's thread id at 0x48 and the
saved registers' frame at 0x328 (its instruction pointer at 0x70, stack pointer at 0x88).
"""

import bisect
import os
import re
import subprocess

import gdb

TEB_THREAD_ID = 0x48
TEB_STACK_BASE = 0x8
TEB_SYSCALL_FRAME = 0x328
FRAME_RIP = 0x70
FRAME_RSP = 0x88
SCANNED_BYTES = 0x40000
SHOWN_WORDS = 400

inferior = gdb.selected_inferior()


def objdump(path):
    return subprocess.run(["x86_64-w64-mingw32-objdump", "-p", path], capture_output=True,
                          text=True).stdout


def loaded_modules():
    """(start, end, path) of every module mapped from a .dll or .exe file."""
    bases = {}
    for line in open(f"/proc/{inferior.pid}/maps"):
        fields = line.split()
        if len(fields) >= 6 and fields[5].lower().endswith((".dll", ".exe")):
            start = int(fields[0].split("-")[0], 16)
            bases[fields[5]] = min(bases.get(fields[5], start), start)
    modules = []
    for path, base in bases.items():
        # Sections MinGW aligns below a page are copied, not mapped: the image's size bounds it.
        size = re.search(r"SizeOfImage\s+([0-9a-f]+)", objdump(path)) if os.path.exists(path) else None
        modules.append((base, base + (int(size.group(1), 16) if size else 0x1000), path))
    return modules


exports = {}


def exports_of(path):
    """(offset, name) of each export of the module, sorted."""
    if path not in exports:
        text = objdump(path) if os.path.exists(path) else ""
        offsets, rows = {}, []
        if "Export Address Table -- Ordinal Base" in text:
            table = text.split("Export Address Table -- Ordinal Base")[1]
            addresses, _, names = table.partition("[Ordinal/Name Pointer] Table")
            for line in addresses.splitlines():
                found = re.match(r"\s*\[\s*(\d+)\]\s+\+base\[\s*\d+\]\s+([0-9a-f]+)", line)
                if found:
                    offsets[int(found.group(1))] = int(found.group(2), 16)
            for line in names.splitlines():
                found = re.match(r"\s*\[\s*(\d+)\]\s+(\S+)", line)
                if found and int(found.group(1)) in offsets:
                    rows.append((offsets[int(found.group(1))], found.group(2)))
        exports[path] = sorted(rows)
    return exports[path]


modules = loaded_modules()


def describe(address):
    for start, end, path in modules:
        if start <= address < end:
            offset = address - start
            rows = exports_of(path)
            below = bisect.bisect_right([row[0] for row in rows], offset) - 1
            near = f" {rows[below][1]}+0x{offset - rows[below][0]:x}" if below >= 0 else ""
            return f"{os.path.basename(path)}+0x{offset:x}{near}"
    return None


def word(address):
    return int.from_bytes(inferior.read_memory(address, 8).tobytes(), "little")


seen = set()
for thread in inferior.threads():
    thread.switch()
    try:
        block = int(gdb.parse_and_eval("$gs_base"))
        if block == 0 or block in seen:
            continue
        seen.add(block)
        frame = word(block + TEB_SYSCALL_FRAME)
        rip, rsp = word(frame + FRAME_RIP), word(frame + FRAME_RSP)
        stack_base = word(block + TEB_STACK_BASE)
        thread_id = word(block + TEB_THREAD_ID)
    except (gdb.error, gdb.MemoryError):
        continue  # a thread of the host side (the X or GL driver's), with no Windows stack
    print(f"== thread {thread_id:04x} at {describe(rip)}")
    shown = 0
    for address in range(rsp, min(stack_base, rsp + SCANNED_BYTES), 8):
        try:
            value = word(address)
        except gdb.MemoryError:
            break
        name = describe(value)
        if name:
            print(f"   {address:x}: {name}")
            shown += 1
            if shown == SHOWN_WORDS:
                break
