#pragma once
// The jewel-case insert of a document: named pictures placed on its page, in the page's units
// (about an inch each). A picture is copied when it is inserted, since the caller reuses its file
// for the next one. The page can be written as a picture file of its own.
#include <string>
#include <vector>

namespace burnwell {

struct JewelObject {
    std::string name;
    std::string copy; // the document's own copy of the bitmap
    double x = 0, y = 0, width = 0, height = 0;
    bool selected = false;
};

class JewelCase {
public:
    // Pixels a unit when the page is written, and the insert's own area (two panels side by side).
    static constexpr double kPixelsPerUnit = 50;
    static constexpr double kOriginX = 1.0, kOriginY = 1.0, kPanelWidth = 12.2, kPanelHeight = 12.0;

    JewelCase();
    ~JewelCase();
    JewelCase(const JewelCase&) = delete;
    JewelCase& operator=(const JewelCase&) = delete;

    const std::vector<JewelObject>& Objects() const { return m_objects; }
    // False with a reason when the index is not the insert's one page.
    bool SelectPage(int index, std::string* error);
    // Copies the bitmap file and places it with its own size at (x, y); false with a reason when it
    // is no bitmap or cannot be copied, or the name is taken.
    bool InsertPicture(const std::string& file, const std::string& name, double x, double y, std::string* error);
    bool Select(const std::string& name, std::string* error);
    void SelectAll();
    void ClearSelection();
    void DeleteSelection();
    void SetSelectionRect(double x, double y, double width, double height);

    // Writes the page as a 24-bit BMP: white, covering the insert and every object, each picture
    // stretched into its rectangle. False with a reason.
    bool WritePage(const std::string& path, std::string* error) const;

private:
    std::string m_folder; // where the copies are kept, removed with the document
    int m_copies = 0;
    std::vector<JewelObject> m_objects;
};

} // namespace burnwell
