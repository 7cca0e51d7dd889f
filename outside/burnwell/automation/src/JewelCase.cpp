/*
 * Keeps named pictures with their rectangles and selection marks, and paints them onto one white
 * page. An inserted bitmap is copied into a temporary folder and painting loads that copy, so the
 * caller's file is needed only during the insertion. Moving, resizing and deleting act on whatever
 * is selected at that moment. Positions stay in page units and turn into pixels when the page is
 * written.
 */
#include "JewelCase.h"

#include <classlib/Win32Handles.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace burnwell {

namespace {

// A device context of our own for drawing into memory.
struct MemoryDcTraits {
    using Type = HDC;
    static Type None() { return nullptr; }
    static void Close(Type h) { DeleteDC(h); }
};
using UniqueMemoryDc = OwnedHandle<MemoryDcTraits>;

// Zero width and height without LR_DEFAULTSIZE mean the bitmap's own size, which InsertPicture
// relies on to measure it. The result is null when the file cannot be loaded, and the caller owns
// the handle.
HBITMAP LoadBitmapFile(const std::string& path)
{
    return static_cast<HBITMAP>(
        LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
        return std::toupper(x) == std::toupper(y);
    });
}

} // namespace

// The process id and an atomically raised counter give each insert its own folder name, even with
// several documents in one process. The folder itself is made by the first insertion.
JewelCase::JewelCase()
{
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    static LONG counter = 0;
    m_folder = std::string(temp) + "Burnwell jewel case " + std::to_string(GetCurrentProcessId()) + "-"
        + std::to_string(InterlockedIncrement(&counter));
}

JewelCase::~JewelCase()
{
    // RemoveDirectoryA removes only an empty folder, so the copies have to go first.
    for (const JewelObject& o : m_objects)
        DeleteFileA(o.copy.c_str());
    RemoveDirectoryA(m_folder.c_str());
}

bool JewelCase::SelectPage(int index, std::string* error)
{
    if (index == 0)
        return true;
    *error = "The jewel case insert has no page " + std::to_string(index) + ".";
    return false;
}

bool JewelCase::InsertPicture(const std::string& file, const std::string& name, double x, double y, std::string* error)
{
    if (name.empty() || std::any_of(m_objects.begin(), m_objects.end(), [&](const JewelObject& o) {
            return SameName(o.name, name);
        })) {
        *error = "The jewel case insert already has an object named \"" + name + "\".";
        return false;
    }
    UniqueGdiObject bitmap(LoadBitmapFile(file));
    BITMAP info {};
    if (!bitmap || !GetObjectA(bitmap.Get(), sizeof info, &info)) {
        *error = "Burnwell cannot read the picture " + file + ".";
        return false;
    }
    CreateDirectoryA(m_folder.c_str(), nullptr);
    JewelObject object;
    object.name = name;
    // The number is not taken back on deletion, so a copy's file name does not repeat within the
    // folder.
    object.copy = m_folder + "\\" + std::to_string(++m_copies) + ".bmp";
    if (!CopyFileA(file.c_str(), object.copy.c_str(), FALSE)) {
        *error = "Burnwell cannot copy the picture " + file + ".";
        return false;
    }
    object.x = x;
    object.y = y;
    // A picture 610 pixels wide gets 610 / 50 = 12.2 units, the width of one panel.
    object.width = info.bmWidth / kPixelsPerUnit;
    object.height = std::abs(info.bmHeight) / kPixelsPerUnit;
    m_objects.push_back(object);
    return true;
}

bool JewelCase::Select(const std::string& name, std::string* error)
{
    for (JewelObject& o : m_objects)
        if (SameName(o.name, name)) {
            // This adds to the selection; objects selected before stay selected.
            o.selected = true;
            return true;
        }
    *error = "The jewel case insert has no object named \"" + name + "\".";
    return false;
}

void JewelCase::SelectAll()
{
    for (JewelObject& o : m_objects)
        o.selected = true;
}

void JewelCase::ClearSelection()
{
    for (JewelObject& o : m_objects)
        o.selected = false;
}

void JewelCase::DeleteSelection()
{
    for (const JewelObject& o : m_objects)
        if (o.selected)
            DeleteFileA(o.copy.c_str());
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(), [](const JewelObject& o) { return o.selected; }),
        m_objects.end());
}

// Every selected object gets this same rectangle, so two selected pictures end up on top of each
// other.
void JewelCase::SetSelectionRect(double x, double y, double width, double height)
{
    for (JewelObject& o : m_objects)
        if (o.selected) {
            o.x = x;
            o.y = y;
            o.width = width;
            o.height = height;
        }
}

bool JewelCase::WritePage(const std::string& path, std::string* error) const
{
    // The page starts as the insert's own area and grows to take in objects beyond it. With
    // nothing outside, it runs from 1 to 25.4 across and from 1 to 13 down, which gives 1220 by
    // 600 pixels.
    double left = kOriginX, top = kOriginY, right = kOriginX + 2 * kPanelWidth, bottom = kOriginY + kPanelHeight;
    for (const JewelObject& o : m_objects) {
        left = std::min(left, o.x);
        top = std::min(top, o.y);
        right = std::max(right, o.x + o.width);
        bottom = std::max(bottom, o.y + o.height);
    }
    const int width = int(std::ceil((right - left) * kPixelsPerUnit));
    const int height = int(std::ceil((bottom - top) * kPixelsPerUnit));
    // BMP rows are padded to a multiple of four bytes: 1221 pixels take 3663 bytes and get a
    // stride of 3664.
    const int stride = (width * 3 + 3) & ~3;

    BITMAPINFO bmi {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    // A positive height means rows from the bottom up, the usual order in a BMP file, so the bits
    // can be written unchanged.
    bmi.bmiHeader.biHeight = height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueGdiObject page(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueMemoryDc target(CreateCompatibleDC(nullptr));
    UniqueMemoryDc source(CreateCompatibleDC(nullptr));
    if (!page || !target || !source) {
        *error = "Burnwell has no memory for the jewel case page.";
        return false;
    }
    std::memset(bits, 0xFF, size_t(stride) * height);
    const HGDIOBJ oldTarget = SelectObject(target.Get(), page.Get());
    SetStretchBltMode(target.Get(), COLORONCOLOR);
    for (const JewelObject& o : m_objects) {
        UniqueGdiObject picture(LoadBitmapFile(o.copy));
        BITMAP info {};
        if (!picture || !GetObjectA(picture.Get(), sizeof info, &info))
            continue;
        const HGDIOBJ oldSource = SelectObject(source.Get(), picture.Get());
        StretchBlt(target.Get(), int(std::lround((o.x - left) * kPixelsPerUnit)),
            int(std::lround((o.y - top) * kPixelsPerUnit)), int(std::lround(o.width * kPixelsPerUnit)),
            int(std::lround(o.height * kPixelsPerUnit)), source.Get(), 0, 0, info.bmWidth, std::abs(info.bmHeight),
            SRCCOPY);
        // A bitmap should not be deleted while a context holds it, so the old one goes back before
        // the picture is closed.
        SelectObject(source.Get(), oldSource);
    }
    // GDI may batch its drawing; the flush finishes it before the bits are read directly.
    GdiFlush();
    SelectObject(target.Get(), oldTarget);

    BITMAPFILEHEADER header {};
    header.bfType = 0x4D42;
    header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    header.bfSize = header.bfOffBits + DWORD(stride) * DWORD(height);
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    const bool ok = file && WriteFile(file.Get(), &header, sizeof header, &written, nullptr)
        && WriteFile(file.Get(), &bmi.bmiHeader, sizeof bmi.bmiHeader, &written, nullptr)
        && WriteFile(file.Get(), bits, DWORD(stride) * DWORD(height), &written, nullptr)
        && written == DWORD(stride) * DWORD(height);
    if (!ok) {
        *error = "Burnwell could not write the jewel case page " + path + ".";
        // CREATE_NEW fails on an existing file and leaves no handle, so only a file made here is
        // deleted. It is closed first because its share mode of 0 would block the deletion.
        if (file) {
            file.Reset();
            DeleteFileA(path.c_str());
        }
    }
    return ok;
}

} // namespace burnwell
