"""Reading a PNG screenshot (8-bit RGB or RGBA, as Chromium writes them) and judging its colours,
with the standard library only."""

import colorsys
import struct
import zlib


def load_png(path):
    """(width, height, rows) with rows a list of bytes objects, 4 bytes a pixel (RGBA)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG" % path)
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("%s: only 8-bit RGB(A) PNGs without interlacing" % path)
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        if channels == 3:
            line = bytearray(b for j in range(width) for b in (*line[j * 3:j * 3 + 3], 255))
        rows.append(bytes(line))
    return width, height, rows


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


def matching_pixels(picture, colour, step=2):
    """Pixels (every `step`-th in each direction) of the colour's hue, clearly saturated and lit,
    as a lit ring of that colour shows."""
    width, height, rows = picture
    want_h, want_s, _ = colorsys.rgb_to_hsv(*colour)
    count = 0
    for y in range(0, height, step):
        row = rows[y]
        for x in range(0, width, step):
            r, g, b = row[x * 4] / 255.0, row[x * 4 + 1] / 255.0, row[x * 4 + 2] / 255.0
            h, s, v = colorsys.rgb_to_hsv(r, g, b)
            distance = abs(h - want_h) * 360.0
            distance = min(distance, 360.0 - distance)
            if distance < 12.0 and s > want_s * 0.5 and v > 0.2:
                count += 1
    return count * step * step


def distinct_colours(picture, step=4):
    width, height, rows = picture
    return len({(rows[y][x * 4] >> 3, rows[y][x * 4 + 1] >> 3, rows[y][x * 4 + 2] >> 3)
                for y in range(0, height, step) for x in range(0, width, step)})


def colour_extent(picture, colours, leave_out=(), step=2):
    """(left, top, right, bottom) of the pixels (every `step`-th in each direction) in any of the
    colours as `matching_pixels` judges them, outside the `leave_out` rectangles (the same
    form, in the picture's pixels); None when there are none."""
    width, height, rows = picture
    wanted = [colorsys.rgb_to_hsv(*colour)[:2] for colour in colours]
    box = None
    for y in range(0, height, step):
        row = rows[y]
        for x in range(0, width, step):
            r, g, b = row[x * 4] / 255.0, row[x * 4 + 1] / 255.0, row[x * 4 + 2] / 255.0
            h, s, v = colorsys.rgb_to_hsv(r, g, b)
            if v <= 0.2:
                continue
            hit = False
            for want_h, want_s in wanted:
                distance = abs(h - want_h) * 360.0
                if min(distance, 360.0 - distance) < 12.0 and s > want_s * 0.5:
                    hit = True
                    break
            if not hit or any(l <= x <= r_ and t <= y <= b_ for l, t, r_, b_ in leave_out):
                continue
            box = (x, y, x, y) if box is None else (min(box[0], x), min(box[1], y),
                                                    max(box[2], x), max(box[3], y))
    return box
