/*
 * Plans where thumbnails go on the jewel-case insert, without drawing anything. JewelColumns sets
 * the cell size from the number of images, and PlanJewelCase fills rows from left to right, giving
 * back one placement for each thumbnail in the same order.
 */
#include "layout/JewelCase.h"

#include <algorithm>
#include <cmath>

namespace layout {

int JewelColumns(int imageCount)
{
    if (imageCount <= 101)
        return 6;
    // For 200 images sqrt(201 / 3) is 8.19, plus 0.98 is 9.17, so 9 columns.
    return int(std::sqrt((imageCount + 1) / 3.0) + 0.98);
}

std::vector<JewelPlacement> PlanJewelCase(const std::vector<JewelThumb>& thumbs, double x0, double y0)
{
    const int columns = JewelColumns(int(thumbs.size()));
    const double cell = kInsertHeight / columns;
    const double side = cell - kPictureMargin;
    // Filling starts one insert width to the right of the origin; when the height runs out, x0
    // steps back to the insert at the origin.
    x0 += kInsertWidth;
    double dx = 0, dy = 0;
    std::vector<JewelPlacement> plan;
    plan.reserve(thumbs.size());
    for (const JewelThumb& t : thumbs) {
        JewelPlacement p;
        if (t.width > 0 && t.height > 0) {
            double w = t.width, h = t.height;
            // A picture that cannot be turned keeps its own proportions upright.
            if (h > w && t.turnable) {
                p.turned = true;
                std::swap(w, h);
            }
            const double m = std::max(w, h);
            p.width = w * side / m;
            p.height = h * side / m;
            if (p.width + dx > kInsertWidth) {
                dx = 0;
                dy += p.height + kRowGap;
            }
            if (dy + p.height > kInsertHeight) {
                dx = 0;
                dy = 0;
                x0 -= kInsertWidth;
            }
            p.x = x0 + kPictureMargin + dx;
            p.y = y0 + kPictureMargin + dy;
            p.place = true;
        }
        // Advances for an unplaced entry too, so a missing thumbnail leaves its cell blank.
        dx += cell;
        plan.push_back(p);
    }
    return plan;
}

} // namespace layout
