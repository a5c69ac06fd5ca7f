#!/usr/bin/env python3
"""Draws the module's images (a cloud-drive logo and an up arrow) and writes them as C++ byte arrays
into res/images.cpp. Run it again after changing a drawing; the output is committed."""
import math
import struct
import zlib
from pathlib import Path

BLUE = (30, 136, 229, 255)
DARK_BLUE = (13, 71, 161, 255)
WHITE = (255, 255, 255, 255)
GREY = (66, 66, 66, 255)
CLEAR = (0, 0, 0, 0)


def logo(n):
    """A cloud with a small drive slot; drawn on a transparent background."""
    px = []
    for y in range(n):
        row = []
        for x in range(n):
            u, v = (x + 0.5) / n, (y + 0.5) / n
            inside = (
                math.hypot(u - 0.36, v - 0.58) < 0.22
                or math.hypot(u - 0.62, v - 0.48) < 0.26
                or math.hypot(u - 0.80, v - 0.64) < 0.16
                or (0.20 < u < 0.90 and 0.58 < v < 0.80)
            )
            edge = inside and v > 0.74
            slot = 0.40 < u < 0.70 and 0.62 < v < 0.68
            row.append(WHITE if inside and slot else DARK_BLUE if edge else BLUE if inside else CLEAR)
        px.append(row)
    return px


def up_arrow(n):
    px = []
    for y in range(n):
        row = []
        for x in range(n):
            u, v = (x + 0.5) / n, (y + 0.5) / n
            head = v < 0.55 and abs(u - 0.5) < (v - 0.12) * 0.9
            shaft = 0.40 < u < 0.60 and 0.50 <= v < 0.88
            row.append(GREY if head or shaft else CLEAR)
        px.append(row)
    return px


def on_white(px):
    return [[c if c[3] else WHITE for c in row] for row in px]


def png(px):
    n_h, n_w = len(px), len(px[0])
    raw = b"".join(b"\x00" + bytes(v for c in row for v in c) for row in px)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n_w, n_h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def gif(px):
    palette = [CLEAR, BLUE, DARK_BLUE, WHITE]
    n_h, n_w = len(px), len(px[0])
    indices = [palette.index(c) if c in palette else 0 for row in px for c in row]
    # LZW with a clear code before every pixel keeps the code width at 3 bits: simple and valid.
    min_code = 2
    clear, end = 1 << min_code, (1 << min_code) + 1
    bits, nbits = 0, 0
    out = bytearray()

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += 3
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    for i in indices:
        emit(clear)
        emit(i)
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    blocks = b"".join(bytes([len(out[k:k + 255])]) + bytes(out[k:k + 255]) for k in range(0, len(out), 255))
    table = b"".join(bytes(c[:3]) for c in palette)
    return (b"GIF89a" + struct.pack("<HHBBB", n_w, n_h, 0x81, 0, 0) + table
            + b"\x21\xf9\x04\x01\x00\x00\x00\x00"  # transparency: index 0
            + b"\x2c" + struct.pack("<HHHHB", 0, 0, n_w, n_h, 0) + bytes([min_code]) + blocks + b"\x00\x3b")


def dib(px, bpp):
    """An icon image as an icon resource holds it: header, colours, pixels bottom-up, then the mask."""
    n = len(px)
    palette = [CLEAR, GREY]
    rows = list(reversed(px))
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, bpp, 0, 0, 0, 0, len(palette) if bpp == 8 else 0, 0)
    colours = b""
    if bpp == 8:
        colours = b"".join(bytes((c[2], c[1], c[0], 0)) for c in palette) + b"\x00" * 4 * (256 - len(palette))
    data = bytearray()
    for row in rows:
        line = bytearray()
        for c in row:
            if bpp == 8:
                line.append(1 if c[3] else 0)
            elif bpp == 24:
                line += bytes((c[2], c[1], c[0]))
            else:
                line += bytes((c[2], c[1], c[0], c[3]))
        line += b"\x00" * ((4 - len(line) % 4) % 4)
        data += line
    mask = bytearray()
    for row in rows:
        line = bytearray((n + 7) // 8)
        for x, c in enumerate(row):
            if not c[3]:
                line[x // 8] |= 0x80 >> (x % 8)
        line += b"\x00" * ((4 - len(line) % 4) % 4)
        mask += line
    return header + colours + bytes(data) + bytes(mask)


def group_icon(entries):
    """The group directory: one entry per icon image, naming the icon resource that holds it."""
    out = struct.pack("<HHH", 0, 1, len(entries))
    for size, bpp, data, icon_id in entries:
        out += struct.pack("<BBBBHHIH", size, size, 0, 0, 1, bpp, len(data), icon_id)
    return out


def main():
    arrow = up_arrow(16)
    icons = [(1, 8), (2, 24), (3, 32)]
    icon_data = {icon_id: dib(arrow, bpp) for icon_id, bpp in icons}
    resources = [
        ("NF_RT_PNG", 4005, "png_4005", png(logo(16))),
        ("NF_RT_PNG", 4006, "png_4006", png(logo(24))),
        ("NF_RT_PNG", 4007, "png_4007", png(logo(32))),
        ("NF_RT_PNG", 4008, "png_4008", png(logo(48))),
        ("NF_RT_PNG", 4010, "png_4010", png(on_white(logo(16)))),
        ("NF_RT_PNG", 4011, "png_4011", png(logo(24))),
        ("NF_RT_PNG", 4012, "png_4012", png(logo(32))),
        ("NF_RT_PNG", 4013, "png_4013", png(up_arrow(16))),
        ("NF_RT_GIF", 4015, "gif_4015", gif(logo(16))),
        ("RT_GROUP_ICON", 4009, "icon_group_4009",
         group_icon([(16, bpp, icon_data[i], i) for i, bpp in icons])),
    ] + [("RT_ICON", i, f"icon_{i}", icon_data[i]) for i, _ in icons]

    # Resources with the same bytes share one array: the first of them names it.
    array_of = {}
    for _, _, name, data in resources:
        array_of.setdefault(data, name)

    lines = ["// Generated by scripts/make_images.py: the module's images as resource data.",
             '#include "res/images.h"', "", "namespace {"]
    for kind, _, name, data in resources:
        if array_of[data] != name:
            continue
        sharing = [str(r) for _, r, n, d in resources if d == data and n != name]
        if sharing:
            lines.append(f"// Also resource{'s' if len(sharing) > 1 else ''} {', '.join(sharing)}: the same image.")
        lines.append(f"const unsigned char k_{name}[] = {{")
        for k in range(0, len(data), 20):
            lines.append("    " + ", ".join(str(b) for b in data[k:k + 20]) + ",")
        lines.append("};")
    lines += ["}  // namespace", "", "const nf::BinaryResource kImageResources[] = {"]
    for kind, rid, name, data in resources:
        shared = array_of[data]
        lines.append(f"    {{{kind}, {rid}, k_{shared}, sizeof(k_{shared})}},")
    lines += ["};", "const size_t kImageResourceCount = sizeof(kImageResources) / sizeof(kImageResources[0]);", ""]
    Path(__file__).resolve().parent.parent.joinpath("res/images.cpp").write_text("\n".join(lines))


if __name__ == "__main__":
    main()
