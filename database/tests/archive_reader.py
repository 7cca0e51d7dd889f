#!/usr/bin/env python3
"""Reads a layout archive from its format alone and lists every file as
"layout path<TAB>size<TAB>source path", after checking the store's bitmaps and
the order of its four indexes. Exits 1 with a message on anything inconsistent."""
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data, self.pos = data, 0
        self.classes = {}  # index -> class name (classes and objects share one numbering)
        self.next_index = 1

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("archive ends early at %d" % self.pos)
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def i32(self):
        return struct.unpack("<i", self.take(4))[0]

    def count(self):
        n = self.u16()
        return self.u32() if n == 0xFFFF else n

    def string(self):
        n = self.take(1)[0]
        if n == 0xFF:
            n = self.u16()
            if n == 0xFFFF:
                n = self.u32()
        return self.take(n).decode("latin-1")

    def object_header(self, expected):
        tag = self.u16()
        if tag == 0x7FFF:
            tag = self.u32() | 0x80000000
        if tag == 0xFFFF:
            self.u16()  # schema
            name = self.take(self.u16()).decode("ascii")
            self.classes[self.next_index] = name
            self.next_index += 1
        elif tag & 0x8000:
            name = self.classes[tag & 0x7FFF]
        else:
            raise ValueError("an object reference where a new object belongs")
        if name != expected:
            raise ValueError("expected a %s object, found %s" % (expected, name))
        self.next_index += 1  # the object itself

    def int_chunks(self):
        chunks = []
        for _ in range(self.count()):
            self.object_header("CIntArray")
            chunks.append([self.i32() for _ in range(self.i32())])
        return chunks


def path_element(r):
    parent = r.i32()
    name = r.string()
    for _ in range(r.i32()):
        r.i32()
        r.string()
    return parent, name


def family(r):
    name = r.string()
    fid, _, _, _ = r.i32(), r.i32(), r.i32(), r.i32()
    count = r.u32()
    records = [n for chunk in r.int_chunks() for n in chunk][:count]
    return fid, name, records


def main(path):
    r = Reader(open(path, "rb").read())
    if [r.u32() for _ in range(4)] != [0xBEEFBEEF] * 4:
        raise ValueError("bad magic")
    version = r.u16()
    stats = [r.i32() for _ in range(12)]
    if version:
        elements = [path_element(r) for _ in range(r.i32())]
    else:
        elements = []
        for _ in range(r.count()):
            r.object_header("PathTreeElement")
            elements.append(path_element(r))
    labels = [r.string() for _ in range(r.count())]
    r.i32()
    for _ in range(2):
        for _ in range(r.i32()):
            r.i32()
    families = []
    for _ in range(2):
        for _ in range(r.count()):
            r.object_header("Family")
            families.append(family(r))
    families.append(family(r))
    families.append(family(r))
    image_at = r.pos + 4
    image = r.take(r.u32())
    indexes = []
    for _ in range(r.count()):
        r.object_header("IndexManager")
        size, numeric, entries, unique = r.i32(), r.i32(), r.i32(), r.i32()
        segments = [(r.u16(), r.u16()) for _ in range(r.i32())]
        indexes.append((segments, [n for chunk in r.int_chunks() for n in chunk], entries))
    if r.pos != len(r.data):
        raise ValueError("%d bytes after the store" % (len(r.data) - r.pos))

    last_page, count, highest, _, rsize = struct.unpack_from("<5i", image, 0)
    stride = 1028 + 8192 * rsize
    live = []
    for p in range(last_page + 1):
        used = struct.unpack_from("<I", image, 20 + p * stride)[0]
        bitmap = image[24 + p * stride:24 + p * stride + 1024]
        bits = [p * 8192 + k for k in range(8192) if bitmap[k // 8] >> (k % 8) & 1]
        if len(bits) != used:
            raise ValueError("page %d counts %d, its bitmap %d" % (p, used, len(bits)))
        live += bits
    if len(live) != count or (live and max(live) > highest):
        raise ValueError("record count or highest number disagrees with the bitmaps")

    def record(n):
        off = 20 + (n // 8192) * stride + 1028 + (n % 8192) * rsize
        return image[off:off + rsize]

    for segments, entries, stored in indexes:
        if len(entries) != stored or sorted(entries) != sorted(live):
            raise ValueError("an index does not hold each live record once")
        keys = [b"".join(record(n)[o:o + l] for o, l in segments) for n in entries]
        if keys != sorted(keys):
            raise ValueError("an index is out of order")

    def source(i):
        parts = []
        while i > 0:
            parent, name = elements[i]
            parts.append(name)
            i = parent
        return "".join(reversed(parts))

    def layout_path(n):
        names = []
        while True:
            rec = record(n)
            parent = struct.unpack_from("<i", rec, 0)[0]
            if parent < 0:
                break
            names.append(rec[37:102].split(b"\0")[0].decode("latin-1"))
            n = parent
        return "\\".join(reversed(names))

    files = 0
    for n in live:
        rec = record(n)
        if rec[32:33] != b"F":
            continue
        files += 1
        size = struct.unpack_from(">I", rec, 12)[0]
        src = struct.unpack_from("<i", rec, 102)[0]
        print("%s\t%d\t%s" % (layout_path(n), size, source(src)))
    print("#image-at\t%d" % image_at, file=sys.stderr)
    print("#length\t%d" % len(r.data), file=sys.stderr)
    print("#families\t%s" % "|".join(name for _, name, _ in families), file=sys.stderr)


if __name__ == "__main__":
    try:
        main(sys.argv[1])
    except (ValueError, IndexError, struct.error) as e:
        print("damaged: %s" % e, file=sys.stderr)
        sys.exit(1)
