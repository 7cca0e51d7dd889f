#pragma once
// Where the thumbnails of a layout go on the insert of Burnwell's jewel case: a grid of n columns
// over a 12.2 x 12.0 panel, rows advancing by the new picture's height, and further panels to the
// left of the first. Units are those of Burnwell's jewel-case page.
#include <vector>

namespace layout {

constexpr double kInsertWidth = 12.2;
constexpr double kInsertHeight = 12.0;
constexpr double kPictureMargin = 0.1;
constexpr double kRowGap = 0.08;

// 6 up to 101 images, else the integer part of sqrt((count + 1) / 3) + 0.98.
int JewelColumns(int imageCount);

struct JewelThumb {
    int width = 0; // 0 x 0 for an image without a thumbnail
    int height = 0;
    bool turnable = true; // a picture taller than wide can be turned (8 or 24 bits, uncompressed)
};

struct JewelPlacement {
    bool place = false; // false: the image has no picture and only takes its cell
    bool turned = false; // the picture goes turned a quarter (it was taller than wide and turnable)
    double x = 0, y = 0, width = 0, height = 0;
};

// The placements for the thumbnails in layout order, from the insert origin (x0, y0) that Burnwell
// gives.
std::vector<JewelPlacement> PlanJewelCase(const std::vector<JewelThumb>& thumbs, double x0, double y0);

} // namespace layout
