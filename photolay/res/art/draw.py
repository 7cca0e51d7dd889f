#!/usr/bin/env python3
"""Draws the program's bitmaps and icons into this folder: tool bar buttons, status pictures,
check marks, the splash picture in 256, 16 and 2 colours, file list icons, checkerboards and the
program and document icons (or into the folder named on the command line). Run it again after
changing a picture."""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "scripts", "art"))
# The pictures go beside this script, or into the folder named on the command line.
OUT = sys.argv[1] if len(sys.argv) > 1 else HERE
import dib  # noqa: E402

GREY = (192, 192, 192)  # the button face that the program maps to the system's colour
BLUE = (0, 0, 255)  # the window background that the file list maps
BLACK, WHITE = (0, 0, 0), (255, 255, 255)
DARK = (128, 128, 128)
NAVY = (0, 0, 128)
TEAL = (0, 128, 128)
YELLOW = (255, 255, 0)
OLIVE = (128, 128, 0)
RED = (255, 0, 0)
MAROON = (128, 0, 0)
GREEN = (0, 128, 0)
LIME = (0, 255, 0)
CYAN = (0, 255, 255)

VGA16 = [BLACK, MAROON, GREEN, OLIVE, NAVY, (128, 0, 128), TEAL, GREY,
         DARK, RED, LIME, YELLOW, BLUE, (255, 0, 255), CYAN, WHITE]


class Canvas:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):  # inclusive, filled
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.put(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def disc(self, cx, cy, r, c, ring=None):
        for y in range(self.h):
            for x in range(self.w):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if d <= r:
                    self.put(x, y, ring if ring and d > r - 1.2 else c)

    def text(self, x, y, s, c, scale=1):
        for ch in s:
            rows = FONT.get(ch.upper(), FONT[' '])
            for j, row in enumerate(rows):
                for i, bit in enumerate(row):
                    if bit == '#':
                        self.rect(x + i * scale, y + j * scale, x + i * scale + scale - 1, y + j * scale + scale - 1, c)
            x += 6 * scale

    def blit(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                self.put(ox + x, oy + y, other.px[y][x])


FONT = {
    ' ': ['.....'] * 7,
    'A': ['.###.', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'C': ['.###.', '#...#', '#....', '#....', '#....', '#...#', '.###.'],
    'I': ['.###.', '..#..', '..#..', '..#..', '..#..', '..#..', '.###.'],
    'M': ['#...#', '##.##', '#.#.#', '#.#.#', '#...#', '#...#', '#...#'],
    'O': ['.###.', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
    'P': ['####.', '#...#', '#...#', '####.', '#....', '#....', '#....'],
    'R': ['####.', '#...#', '#...#', '####.', '#.#..', '#..#.', '#...#'],
    'T': ['#####', '..#..', '..#..', '..#..', '..#..', '..#..', '..#..'],
    'U': ['#...#', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
    'V': ['#...#', '#...#', '#...#', '#...#', '#...#', '.#.#.', '..#..'],
    'E': ['#####', '#....', '#....', '####.', '#....', '#....', '#####'],
    'L': ['#....', '#....', '#....', '#....', '#....', '#....', '#####'],
    'X': ['#...#', '#...#', '.#.#.', '..#..', '.#.#.', '#...#', '#...#'],
    'Z': ['#####', '....#', '...#.', '..#..', '.#...', '#....', '#####'],
    '?': ['.###.', '#...#', '....#', '...#.', '..#..', '.....', '..#..'],
}


def nearest(c, palette):
    return min(range(len(palette)), key=lambda i: sum((a - b) ** 2 for a, b in zip(c, palette[i])))


def write_bmp(name, canvas, bits, palette=None):
    if palette is None:
        if bits == 1:
            palette = [BLACK, WHITE]
        elif bits == 4:
            palette = VGA16
        else:
            palette = []
            for row in canvas.px:
                for c in row:
                    if c not in palette:
                        palette.append(c)
            assert len(palette) <= 256, name
    index = {c: i for i, c in enumerate(palette)}
    rows = [[index[c] if c in index else nearest(c, palette) for c in row] for row in canvas.px]
    used = len(palette) if bits == 8 else 0
    dib.write(os.path.join(OUT, name), dib.bmp(rows, canvas.w, canvas.h, bits, palette, pels_per_metre=2835, used=used))


def icon_image(canvas, bits=4):
    """The image of one size inside an .ico; transparent pixels are None."""
    assert canvas.w == canvas.h
    rows = [[0 if c is None else nearest(c, VGA16) for c in row] for row in canvas.px]
    mask = [[c is None for c in row] for row in canvas.px]
    return dib.icon_image(rows, mask, canvas.w, bits, VGA16)


def write_ico(name, canvases):
    dib.write(os.path.join(OUT, name), dib.ico([icon_image(c) for c in canvases]))


# ----- pictures

def draw_cd(c, cx, cy, r, body=WHITE, sheen=CYAN):
    c.disc(cx, cy, r, body, ring=DARK)
    # A sheen across the upper left, as light falls on a disc.
    for y in range(c.h):
        for x in range(c.w):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            d = math.hypot(dx, dy)
            if r * 0.4 < d < r - 1.2 and dx < 0 and dy < 0 and abs(dx - dy) < r * 0.5:
                c.put(x, y, sheen)
    c.disc(cx, cy, r * 0.3, GREY, ring=DARK)
    c.disc(cx, cy, r * 0.12, c.px[0][0])


def toolbar():
    bar = Canvas(16 * 11, 15, GREY)

    def button(i):
        b = Canvas(16, 15, GREY)
        return b

    pics = []
    b = button(0)  # New: a page with a folded corner
    b.rect(3, 1, 12, 13, WHITE); b.frame(3, 1, 12, 13, BLACK); b.line(9, 1, 12, 4, BLACK); b.rect(10, 1, 12, 3, GREY)
    b.line(9, 1, 9, 4, BLACK); b.line(9, 4, 12, 4, BLACK)
    pics.append(b)
    b = button(1)  # Open: a folder
    b.rect(1, 4, 13, 13, YELLOW); b.frame(1, 4, 13, 13, BLACK); b.rect(2, 2, 6, 4, YELLOW); b.frame(2, 2, 6, 4, BLACK)
    b.line(3, 7, 14, 7, OLIVE); b.rect(3, 8, 14, 13, OLIVE); b.frame(3, 7, 14, 13, BLACK)
    pics.append(b)
    b = button(2)  # Save: a diskette
    b.rect(1, 1, 14, 13, NAVY); b.rect(4, 1, 11, 6, WHITE); b.rect(5, 9, 10, 13, GREY); b.rect(8, 10, 9, 12, NAVY)
    b.frame(1, 1, 14, 13, BLACK)
    pics.append(b)
    b = button(3)  # Create CD: a disc with a red record dot
    draw_cd(b, 8, 7.5, 7)
    b.disc(13, 12, 2.6, RED, ring=MAROON)
    pics.append(b)
    b = button(4)  # Find Next: a magnifier
    b.disc(6, 6, 5, CYAN, ring=BLACK); b.disc(5, 5, 1.5, WHITE)
    b.line(9, 10, 13, 14, BLACK); b.line(10, 10, 14, 14, BLACK)
    pics.append(b)
    b = button(5)  # Sort by name: A over Z with an arrow
    b.text(1, 0, 'A', NAVY); b.text(1, 8, 'Z', NAVY)
    for y in range(2, 13):
        b.put(11, y, BLACK)
    b.line(9, 10, 11, 13, BLACK); b.line(13, 10, 11, 13, BLACK)
    pics.append(b)
    b = button(6)  # Sort by source: two discs
    draw_cd(b, 5.5, 5.5, 5, YELLOW, WHITE); draw_cd(b, 10.5, 9.5, 5)
    pics.append(b)
    b = button(7)  # Sort by date: a calendar leaf
    b.rect(2, 2, 13, 13, WHITE); b.rect(2, 2, 13, 5, RED); b.frame(2, 2, 13, 13, BLACK)
    for x in (4, 7, 10):
        for y in (7, 10):
            b.rect(x, y, x + 1, y + 1, DARK)
    pics.append(b)
    b = button(8)  # Print: a printer
    b.rect(4, 1, 11, 6, WHITE); b.frame(4, 1, 11, 6, BLACK)
    b.rect(1, 6, 14, 11, GREY); b.frame(1, 6, 14, 11, BLACK); b.rect(2, 7, 13, 7, WHITE)
    b.rect(4, 10, 11, 14, WHITE); b.frame(4, 10, 11, 14, BLACK); b.put(12, 8, LIME)
    pics.append(b)
    b = button(9)  # Help index: a book with a question mark
    b.rect(2, 1, 13, 13, TEAL); b.frame(2, 1, 13, 13, BLACK); b.rect(3, 12, 13, 13, WHITE); b.line(2, 13, 13, 13, BLACK)
    b.text(6, 3, '?', YELLOW)
    pics.append(b)
    b = button(10)  # Context help: an arrow and a question mark
    for y in range(0, 9):
        b.line(1, 1 + y, 1 + y // 1 if y < 7 else 7, 1 + y, BLACK)
    b.line(1, 1, 1, 10, BLACK); b.line(1, 1, 8, 8, BLACK); b.line(4, 8, 6, 12, BLACK)
    b.text(9, 4, '?', NAVY)
    pics.append(b)
    for i, p in enumerate(pics):
        bar.blit(p, 16 * i, 0)
    write_bmp('toolbar.bmp', bar, 4)


def checkers():
    c = Canvas(8, 8, WHITE)
    for y in range(8):
        for x in range(8):
            if (x + y) % 2 == 0:
                c.put(x, y, BLACK)
    write_bmp('checker8.bmp', c, 1)
    c = Canvas(32, 32, WHITE)
    for y in range(32):
        for x in range(32):
            if (x + y) % 2 == 0:
                c.put(x, y, BLACK)
    write_bmp('checker32.bmp', c, 1)


def status():
    c = Canvas(96, 32, GREY)
    draw_cd(c, 16, 16, 14, (170, 255, 170))  # a short disc: plenty of room
    draw_cd(c, 48, 16, 14, (255, 255, 150))  # fits
    draw_cd(c, 80, 16, 14, (255, 170, 170))  # over
    for d in (-1, 0, 1):
        c.line(70 + d, 6, 90 + d, 26, RED)
        c.line(90 + d, 6, 70 + d, 26, RED)
    palette = [GREY] + [p for p in dict.fromkeys(x for row in c.px for x in row) if p != GREY]
    write_bmp('status.bmp', c, 8, palette)


def ticks():
    t = Canvas(13, 13, WHITE)
    m = Canvas(13, 13, WHITE)
    path = [(2, 6), (5, 9), (10, 2)]
    for (x0, y0), (x1, y1) in zip(path, path[1:]):
        for d in range(3):
            t.line(x0, y0 + d, x1, y1 + d, GREEN)
            m.line(x0, y0 + d, x1, y1 + d, BLACK)
    # The tick is green on white; the mask is black where it stands.
    write_bmp('tick.bmp', t, 4)
    write_bmp('tickmask.bmp', m, 1)


def splash_picture(flat):
    w, h = 360, 244
    c = Canvas(w, h, NAVY)
    for y in range(h):
        for x in range(w):
            t = y / h
            c.px[y][x] = NAVY if flat else (int(20 + 40 * t), int(40 + 80 * t), int(120 + 100 * (1 - t)))
    for i, (x, y, r) in enumerate([(90, 120, 70), (150, 150, 55)]):
        draw_cd(c, x, y, r, [(230, 230, 255), (255, 230, 200)][i])
    # Photos fanned out beside the discs.
    for k, (x, y, col) in enumerate([(210, 60, (240, 200, 120)), (228, 78, (140, 200, 240)), (246, 96, (200, 240, 160))]):
        c.rect(x, y, x + 84, y + 60, WHITE)
        c.rect(x + 4, y + 4, x + 80, y + 50, col)
        c.disc(x + 60, y + 18, 7, YELLOW)
        for j in range(40):
            c.line(x + 4 + j, y + 50, x + 4 + j + 20, y + 30, (60, 120 + k * 30, 60))
        c.frame(x, y, x + 84, y + 60, DARK)
    c.text(24, 20, 'PICTORUM', WHITE, 3)
    c.text(24, 212, 'VELTRIX', (200, 210, 255), 2)
    return c


def splash():
    c = splash_picture(False)
    w, h = c.w, c.h
    # 256 colours: the picture quantised to a 6x6x6 cube with the greys the program uses.
    cube = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    greys = [(v, v, v) for v in (13, 26, 40, 53, 67, 80, 93, 107, 120, 134, 147, 161, 174, 187, 201, 214, 228, 241)]
    q = Canvas(w, h, BLACK)
    for y in range(h):
        for x in range(w):
            r, g, b = c.px[y][x]
            q.px[y][x] = (round(r / 51) * 51, round(g / 51) * 51, round(b / 51) * 51)
    write_bmp('splash256.bmp', q, 8, cube + greys + [GREY])
    # 16 colours: a plain background, so that no bands appear.
    write_bmp('splash16.bmp', splash_picture(True), 4)
    mono = Canvas(w, h, WHITE)
    for y in range(h):
        for x in range(w):
            r, g, b = c.px[y][x]
            lum = 0.3 * r + 0.59 * g + 0.11 * b
            # An ordered dither keeps the discs readable in two colours.
            bayer = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]][y % 4][x % 4]
            mono.px[y][x] = WHITE if lum > (bayer + 0.5) * 16 else BLACK
    write_bmp('splash2.bmp', mono, 1)


def file_icons():
    c = Canvas(64, 15, BLUE)
    # folder
    c.rect(1, 4, 14, 13, YELLOW); c.frame(1, 4, 14, 13, BLACK); c.rect(2, 2, 6, 4, YELLOW); c.frame(2, 2, 6, 4, BLACK)
    # file: a small photo page
    c.rect(19, 1, 28, 13, WHITE); c.frame(19, 1, 28, 13, BLACK); c.rect(21, 4, 26, 9, CYAN); c.rect(21, 8, 26, 9, GREEN); c.put(25, 5, YELLOW)
    # third picture (not drawn by the list): a disc
    draw_cd(c, 40, 7.5, 6.5)
    c.put(40, 7, BLUE)
    # parent: a folder with an arrow up
    c.rect(49, 4, 62, 13, YELLOW); c.frame(49, 4, 62, 13, BLACK); c.rect(50, 2, 54, 4, YELLOW); c.frame(50, 2, 54, 4, BLACK)
    c.line(55, 6, 55, 11, BLACK); c.line(53, 8, 55, 6, BLACK); c.line(57, 8, 55, 6, BLACK)
    write_bmp('fileicons.bmp', c, 4)


def icons():
    def program(size):
        c = Canvas(size, size, None)
        s = size / 32
        draw_cd(c, 13 * s, 17 * s, 12 * s, (210, 210, 255))
        c.px = [[None if p is None else p for p in row] for row in c.px]
        c.rect(int(15 * s), int(3 * s), int(30 * s), int(16 * s), WHITE)
        c.rect(int(17 * s), int(5 * s), int(28 * s), int(14 * s), CYAN)
        c.disc(25 * s, 8 * s, 1.8 * s, YELLOW)
        c.frame(int(15 * s), int(3 * s), int(30 * s), int(16 * s), BLACK)
        return c

    def document(size):
        c = Canvas(size, size, None)
        s = size / 32
        c.rect(int(5 * s), int(1 * s), int(26 * s), int(30 * s), WHITE)
        c.frame(int(5 * s), int(1 * s), int(26 * s), int(30 * s), BLACK)
        for k in range(3):
            y = int((5 + 8 * k) * s)
            c.rect(int(8 * s), y, int(14 * s), y + int(5 * s), CYAN)
            c.rect(int(16 * s), y + int(1 * s), int(23 * s), y + int(2 * s), DARK)
        return c

    # Transparent pixels stay None until the icon is written.
    for name, make in (('program.ico', program), ('document.ico', document)):
        write_ico(name, [make(32), make(16)])


# Canvas.disc reads the corner colour for the hole; an icon's corner is transparent.
_put = Canvas.put

toolbar()
checkers()
status()
ticks()
splash()
file_icons()
icons()
