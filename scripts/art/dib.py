"""Windows bitmaps for the programs' resource pictures: BMP files and icons made from rows of
palette indices.

Rows are given top row first, as lists of palette indices; the files hold them bottom row first,
each packed most significant bits first and padded to four bytes, as a device-independent bitmap
does. A palette is a list of (red, green, blue).
"""
import struct


def pixel_rows(rows, width, bits):
    """The rows as a DIB holds them: bottom row first, 1, 4 or 8 bits a pixel, padded to 4 bytes."""
    stride = (width * bits + 31) // 32 * 4
    out = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, index in enumerate(row):
            if bits == 8:
                line[x] = index
            elif bits == 4:
                line[x // 2] |= index << (4 if x % 2 == 0 else 0)
            elif index:
                line[x // 8] |= 0x80 >> (x % 8)
        out += line
    return bytes(out)


def colour_table(palette, entries):
    """RGBQUAD entries (blue, green, red, 0), padded with black ones to the number asked."""
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    return table + bytes(4 * (entries - len(palette)))


def info_header(width, height, bits, image_bytes, pels_per_metre=0, used=0, important=0):
    """A BITMAPINFOHEADER of an uncompressed bitmap."""
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_bytes, pels_per_metre,
                       pels_per_metre, used, important)


def bmp(rows, width, height, bits, palette, pels_per_metre=0, used=0, important=0):
    """A BMP file. Below 8 bits the colour table always has all 2^bits entries; at 8 bits it has
    the palette's."""
    pixels = pixel_rows(rows, width, bits)
    table = colour_table(palette, len(palette) if bits == 8 else 1 << bits)
    body = info_header(width, height, bits, len(pixels), pels_per_metre, used, important) + table
    offset = 14 + len(body)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + body + pixels


def icon_image(rows, mask, size, bits, palette, important=0):
    """One square image of an icon: a DIB of doubled height holding the colour rows and then the
    1-bit AND mask, whose set bits (truthy mask entries) let the screen through."""
    xor = pixel_rows(rows, size, bits)
    andm = pixel_rows(mask, size, 1)
    header = info_header(size, 2 * size, bits, len(xor) + len(andm), used=len(palette),
                         important=important)
    return size, bits, header + colour_table(palette, len(palette)) + xor + andm


def ico(images):
    """An .ico file of the images made by icon_image, in the order given."""
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, bits, body in images:
        colours = 1 << bits if bits < 8 else 0
        entries += struct.pack("<BBBBHHII", size, size, colours, 0, 1, bits, len(body), offset)
        offset += len(body)
    return head + entries + b"".join(body for _, _, body in images)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
