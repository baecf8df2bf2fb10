#!/usr/bin/env python3
"""Makes the host program's pictures from the product icon (a 256 x 256 RGBA PNG):

  make_images.py ICON.png OUT.ico OUT.bmp

OUT.ico holds seven 32-bit images stored as PNG (16, 24, 32, 48, 64, 128 and 256 pixels);
OUT.bmp is the splash picture: 840 x 520 pixels, 24 bits, uncompressed, rows bottom-up, the icon
centred on the editor's background colour. Only the standard library: the build needs nothing more.
"""
import struct
import sys
import zlib

ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
SPLASH_SIZE = (840, 520)
BACKGROUND = (12, 13, 15)


def read_png(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise SystemExit(f'{path}: not a PNG file')
    pos, idat, header = 8, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        raise SystemExit(f'{path}: an 8-bit RGBA PNG without interlacing is expected')
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    # Premultiplied floats, so that transparent pixels do not darken the edges when averaged.
    pixels = []
    for line in rows:
        out = []
        for x in range(width):
            r, g, b, a = line[4 * x:4 * x + 4]
            f = a / 255.0
            out.append((r * f, g * f, b * f, float(a)))
        pixels.append(out)
    return width, height, pixels


def weights(source, target):
    """For each target index, the (source index, weight) pairs of the area it covers."""
    scale = source / target
    table = []
    for t in range(target):
        start, end = t * scale, (t + 1) * scale
        row, s = [], int(start)
        while s < end and s < source:
            cover = min(end, s + 1) - max(start, s)
            if cover > 0:
                row.append((s, cover / scale))
            s += 1
        table.append(row)
    return table


def resize(width, height, pixels, size):
    across, down = weights(width, size), weights(height, size)
    wide = [[tuple(sum(line[s][c] * w for s, w in across[x]) for c in range(4)) for x in range(size)]
            for line in pixels]
    return [[tuple(sum(wide[s][x][c] * w for s, w in down[y]) for c in range(4)) for x in range(size)]
            for y in range(size)]


def straight(pixel):
    r, g, b, a = pixel
    if a <= 0:
        return 0, 0, 0, 0
    f = 255.0 / a
    return tuple(min(255, round(v)) for v in (r * f, g * f, b * f, a))


def png_bytes(pixels):
    size = len(pixels)
    raw = b''.join(b'\x00' + bytes(v for p in line for v in straight(p)) for line in pixels)

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def write_ico(path, images):
    header = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, bodies = b'', b''
    for size, body in images:
        entries += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
        bodies += body
    open(path, 'wb').write(header + entries + bodies)


def write_splash(path, icon):
    width, height = SPLASH_SIZE
    size = len(icon)
    left, top = (width - size) // 2, (height - size) // 2
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up
        line = bytearray()
        for x in range(width):
            r, g, b = BACKGROUND
            if left <= x < left + size and top <= y < top + size:
                pr, pg, pb, pa = icon[y - top][x - left]
                keep = 1.0 - pa / 255.0
                r, g, b = (min(255, round(pr + r * keep)), min(255, round(pg + g * keep)),
                           min(255, round(pb + b * keep)))
            line += bytes((b, g, r))
        line += b'\x00' * (stride - len(line))
        rows.append(bytes(line))
    pixels = b''.join(rows)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    header = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    open(path, 'wb').write(header + info + pixels)


def main():
    if len(sys.argv) != 4:
        raise SystemExit('usage: make_images.py ICON.png OUT.ico OUT.bmp')
    width, height, pixels = read_png(sys.argv[1])
    images = []
    for size in ICON_SIZES:
        scaled = pixels if size == width == height else resize(width, height, pixels, size)
        images.append((size, png_bytes(scaled)))
    write_ico(sys.argv[2], images)
    write_splash(sys.argv[3], resize(width, height, pixels, 240) if width != 240 else pixels)


main()
