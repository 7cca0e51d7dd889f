// The jewel-case insert and its one page as automation objects.
#include "Objects.h"

namespace burnwell {

namespace {

using Member = AutomationObject::Member;
constexpr WORD kMethod = AutomationObject::kMethod;

// The page has no state of its own: its calls work on the jewel case in the shared document, so
// page objects fetched separately see the same pictures and selection.
class JewelPageObject : public DocumentBound {
public:
    explicit JewelPageObject(const SharedDocument& d)
        : DocumentBound(kMembers, "JewelCasePage", d)
    {
    }
    JewelCase& Case() { return document->jewelCase; }

private:
    static const std::vector<Member> kMembers;
};

// Turns a failed call's reason into an AutomationError. The text comes by reference because it is
// filled in while the first argument is evaluated; a copy could be taken before that and be empty.
void Check(bool ok, const std::string& error)
{
    if (!ok)
        throw AutomationError {error};
}

// Insertion does not select a picture, so a caller has to select it before SetSelectionRect can
// move or size it.
const std::vector<Member> JewelPageObject::kMembers = {
    {1, kMethod, "InsertPicture", 4,
        [](AutomationObject& o, DispatchCall& c) {
            std::string error;
            Check(As<JewelPageObject>(o).Case().InsertPicture(c.Text(0), c.Text(1), c.Double(2), c.Double(3), &error),
                error);
        }},
    {2, kMethod, "SelectObject", 1,
        [](AutomationObject& o, DispatchCall& c) {
            std::string error;
            Check(As<JewelPageObject>(o).Case().Select(c.Text(0), &error), error);
        }},
    {4, kMethod, "DeleteSelection", 0,
        [](AutomationObject& o, DispatchCall&) { As<JewelPageObject>(o).Case().DeleteSelection(); }},
    {5, kMethod, "ClearSelection", 0,
        [](AutomationObject& o, DispatchCall&) { As<JewelPageObject>(o).Case().ClearSelection(); }},
    {18, kMethod, "SelectAll", 1,
        [](AutomationObject& o, DispatchCall& c) {
            // The argument is read, but its value makes no difference to what is selected.
            c.Short(0);
            As<JewelPageObject>(o).Case().SelectAll();
        }},
    {22, kMethod, "SetSelectionRect", 4,
        [](AutomationObject& o, DispatchCall& c) {
            // The last two values are a width and a height, not a right and a bottom edge.
            As<JewelPageObject>(o).Case().SetSelectionRect(c.Double(0), c.Double(1), c.Double(2), c.Double(3));
        }},
};

class JewelCaseObject : public DocumentBound {
public:
    explicit JewelCaseObject(const SharedDocument& d)
        : DocumentBound(kMembers, "JewelCase", d)
    {
    }

private:
    static const std::vector<Member> kMembers;
};

const std::vector<Member> JewelCaseObject::kMembers = {
    {13, kMethod, "GetInsertOrigin", 2,
        [](AutomationObject&, DispatchCall& c) {
            // Both values go back through the caller's arguments. A picture inserted at this
            // origin, (1, 1), starts at the top left corner of the insert.
            c.SetDoubleRef(0, JewelCase::kOriginX);
            c.SetDoubleRef(1, JewelCase::kOriginY);
        }},
    {17, kMethod, "GetCurrentPage", 0,
        [](AutomationObject& o, DispatchCall& c) {
            IDispatch* page = new JewelPageObject(As<JewelCaseObject>(o).document);
            c.ReturnObject(page);
            page->Release();
        }},
    {23, kMethod, "SelectPage", 1,
        [](AutomationObject& o, DispatchCall& c) {
            std::string error;
            Check(As<JewelCaseObject>(o).document->jewelCase.SelectPage(c.Short(0), &error), error);
        }},
};

} // namespace

IDispatch* NewJewelCase(const SharedDocument& document)
{
    return new JewelCaseObject(document);
}

} // namespace burnwell
