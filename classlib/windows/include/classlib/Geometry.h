/*
 * Adds constructors, operators and edge arithmetic to SIZE, POINT and RECT without adding any
 * data, so each object keeps the layout of its base structure. The operators return new values,
 * while Offset and the rectangle's Set, Offset, Inflate and Deflate calls change the object in
 * place. A rectangle's right and bottom edges lie just outside it, which is why its width is
 * plainly right minus left.
 */
#pragma once
// Points, sizes and rectangles as the Windows structures they extend: each converts to a pointer to
// its structure, so that it can be handed to any call that takes one.
#include <windows.h>

#include <utility>

class CSize : public SIZE {
public:
    CSize()
        : SIZE {0, 0}
    {
    }
    CSize(int x, int y)
        : SIZE {x, y}
    {
    }
    CSize(SIZE s)
        : SIZE(s)
    {
    }
    bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
    CSize operator+(SIZE o) const { return {cx + o.cx, cy + o.cy}; }
    CSize operator-(SIZE o) const { return {cx - o.cx, cy - o.cy}; }
};

class CPoint : public POINT {
public:
    CPoint()
        : POINT {0, 0}
    {
    }
    CPoint(int px, int py)
        : POINT {px, py}
    {
    }
    CPoint(POINT p)
        : POINT(p)
    {
    }
    // From a mouse message's lParam; coordinates are signed (left of or above a window is negative).
    explicit CPoint(LPARAM lParam)
        : POINT {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}
    {
    }
    void Offset(int dx, int dy) { x += dx, y += dy; }
    bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
    CPoint operator+(SIZE s) const { return {x + s.cx, y + s.cy}; }
    CPoint operator-(SIZE s) const { return {x - s.cx, y - s.cy}; }
    // The distance between two points is a size, so adding it to the second point gives the first
    // again.
    CSize operator-(POINT p) const { return {x - p.x, y - p.y}; }
};

class CRect : public RECT {
public:
    CRect()
        : RECT {0, 0, 0, 0}
    {
    }
    CRect(int l, int t, int r, int b)
        : RECT {l, t, r, b}
    {
    }
    CRect(const RECT& r)
        : RECT(r)
    {
    }
    CRect(POINT topLeft, SIZE size)
        : RECT {topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy}
    {
    }

    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return {Width(), Height()}; }
    // Division truncates toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    // Crossed edges count as empty too, and for them Width or Height is negative.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Half-open test: a rectangle 0, 0, 10, 10 contains 9, 9 but not 10, 10.
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
    // Both sides move, so the width grows by twice dx: edges 10 and 20 with dx 3 become 7 and 23.
    void InflateRect(int dx, int dy) { left -= dx, right += dx, top -= dy, bottom += dy; }
    // Edges may cross: 0 and 10 deflated by 6 become 6 and 4, which IsRectEmpty reports as empty.
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    bool operator==(const RECT& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};
