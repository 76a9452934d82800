#!/usr/bin/env python3
# Writes the icon files of the sample program: sample.ico (a 32x32 and a 16x16 image) and
# second.ico (one 32x32 image). Each image is an opaque square of plain colours inside a
# transparent border, so drawn pixels tell the images, their mask and their colour part apart.
import struct
import sys
from pathlib import Path

RED, BLUE, GREEN, YELLOW, CYAN = 0xFF0000, 0x0000FF, 0x00FF00, 0xFFFF00, 0x00FFFF


def image(size, border, colour_at, border_colour):
    """24-bit colour rows plus a 1-bit mask, both bottom-up as the icon format wants."""
    xor = bytearray()
    mask = bytearray()
    mask_row_bytes = ((size + 31) // 32) * 4
    for y in reversed(range(size)):
        row_mask = bytearray(mask_row_bytes)
        for x in range(size):
            inside = border <= x < size - border and border <= y < size - border
            rgb = colour_at(x, y) if inside else border_colour
            xor += bytes((rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF))
            if not inside:
                row_mask[x // 8] |= 0x80 >> (x % 8)
        xor += bytes((-len(xor)) % 4)  # rows end on a 32-bit boundary
        mask += row_mask
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 24, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def icon_file(images):
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 24, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    return out


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent
    large = image(32, 4, lambda x, y: RED if x < 16 else BLUE, 0)
    small = image(16, 2, lambda x, y: GREEN, 0)
    (folder / 'sample.ico').write_bytes(icon_file([(32, large), (16, small)]))
    second = image(32, 8, lambda x, y: YELLOW, CYAN)
    (folder / 'second.ico').write_bytes(icon_file([(32, second)]))


if __name__ == '__main__':
    main()
