#!/usr/bin/env python3
"""Reads a .CLC catalog from the format's tables alone: prints "riff", "header" and one line an
entry (name, size, type, width, height, DIB length), and writes each thumbnail as a .bmp file
with a file header into the folder given, for ImageMagick to judge."""
import os
import struct
import sys

data = open(sys.argv[1], 'rb').read()
folder = sys.argv[2]
assert data[0:4] == b'RIFF' and data[8:16] == b'CLCzcath', 'not a catalog'
riff = struct.unpack_from('<I', data, 4)[0]
print('riff', riff == len(data) - 8)
header_len = struct.unpack_from('<I', data, 16)[0]
print('header', header_len, struct.unpack_from('<HH', data, 20), struct.unpack_from('<H', data, 60)[0],
      struct.unpack_from('<HH', data, 190), struct.unpack_from('<H', data, 290)[0])
pos = 20 + header_len
n = 0
while pos < len(data):
    assert data[pos:pos + 4] == b'cate', 'chunk %r at %d' % (data[pos:pos + 4], pos)
    length = struct.unpack_from('<I', data, pos + 4)[0]
    namelen = struct.unpack_from('<H', data, pos + 10)[0]
    name = data[pos + 12:pos + 12 + namelen].split(b'\0')[0].decode('latin-1')
    base = pos + 12 + namelen
    folder_len = struct.unpack_from('<H', data, base)[0]
    path = data[base + 2:base + 2 + folder_len].split(b'\0')[0].decode('latin-1')
    size, dtime, ddate = struct.unpack_from('<IHH', data, base + 14)
    w, h, bits, dib_len = struct.unpack_from('<IIII', data, base + 34)
    kind = struct.unpack_from('<H', data, base + 50)[0]
    if kind == 3:
        dib = data[base + 52:base + 52 + dib_len - 2]
        offset = 14 + struct.unpack_from('<I', dib, 0)[0] + 4 * (struct.unpack_from('<I', dib, 32)[0] or 256)
        with open(os.path.join(folder, 'thumb%d.bmp' % n), 'wb') as f:
            f.write(b'BM' + struct.pack('<IHHI', 14 + len(dib), 0, 0, offset) + dib)
    print(name, namelen, path, size, kind, w, h, bits, dib_len, length == len(data[pos + 8:pos + 8 + length]))
    pos += 8 + length
    n += 1
