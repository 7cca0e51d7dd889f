#!/usr/bin/env python3
"""Writes a .pcl layout file from the format's tables alone, and prints the offsets of the fields
that the damage table changes, as "name offset" lines."""
import struct
import sys

out = bytearray()
offsets = {}


def cstring(text):
    data = text.encode('latin-1')
    if len(data) < 255:
        return bytes([len(data)]) + data
    return b'\xff' + struct.pack('<H', len(data)) + data


def packed_dib():
    # 4 x 2 pixels at 8 bits, 4 colours.
    header = struct.pack('<IiiHHIIiiII', 40, 4, 2, 1, 8, 0, 8, 0, 0, 4, 0)
    colours = bytes([0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0])
    return header + colours + bytes([0, 1, 2, 3, 3, 2, 1, 0])


images = [
    # disc, number, name, description, size, layout name, date, group, thumbnail
    (0, 1, 'IMG0001.PCD', 'A harbour at dawn', 4500000, 'IMG0001.PCD', 851212800, '', True),
    (0, 2, 'IMG0002.PCD', 'x' * 300, 4600000, 'IMG000~1.PCD', 851212801, 'Group', False),
]
out += b'CDCATALOG\x00'
offsets['count'] = len(out)
out += struct.pack('<HHIH', len(images), 1, sum(i[4] for i in images), 119)
out += struct.pack('<H', 1) + cstring('PHOTO_CD') + cstring('Holiday disc') + struct.pack('<HI', 2, 851212000)
for text in ['D:\\', 'PHOTO_CD\\', 'PHOTO_CD\\IMAGES\\', 'INFO.PCD', '']:
    out += cstring(text)
for n, (disc, number, name, brief, size, layout, date, group, thumb) in enumerate(images):
    offsets['disc%d' % n] = len(out)
    out += struct.pack('<BH', disc, number) + cstring(name) + cstring(brief) + struct.pack('<I', size)
    out += cstring(layout) + struct.pack('<I', date) + cstring(group)
    offsets['marker%d' % n] = len(out)
    if thumb:
        dib = packed_dib()
        out += b'D'
        offsets['magic%d' % n] = len(out)
        out += struct.pack('<H', 0x4142)
        offsets['length%d' % n] = len(out)
        out += struct.pack('<I', len(dib))
        offsets['width%d' % n] = len(out) + 4
        out += dib
    else:
        out += b'N'
with open(sys.argv[1], 'wb') as f:
    f.write(out)
for name, offset in offsets.items():
    print(name, offset)
