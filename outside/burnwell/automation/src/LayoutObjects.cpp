// The layout of a document as its automation objects show it: the layout itself, its folders and
// files, and the family list through which files are added.
#include "Objects.h"

namespace burnwell {

namespace {

using Member = AutomationObject::Member;
constexpr WORD kMethod = AutomationObject::kMethod, kPut = AutomationObject::kPut;

void ReturnNew(DispatchCall& c, IDispatch* object)
{
    c.ReturnObject(object);
    object->Release();
}

// A file named by its folder's path and its own name; it follows the file through a rename.
class LayoutFileObject : public DocumentBound {
public:
    LayoutFileObject(const SharedDocument& d, std::string folderPath, std::string name)
        : DocumentBound(kMembers, "LayoutFile", d)
        , folder(std::move(folderPath))
        , fileName(std::move(name))
    {
    }
    std::string folder;
    std::string fileName;

    LayoutFile& File()
    {
        LayoutFolder* f = document->layout.Find(folder);
        LayoutFile* file = f ? f->File(fileName) : nullptr;
        if (!file)
            throw AutomationError {"The file " + fileName + " is no longer in the layout."};
        return *file;
    }

private:
    static const std::vector<Member> kMembers;
};

const std::vector<Member> LayoutFileObject::kMembers = {
    {1, kPut, "Name", 1,
        [](AutomationObject& o, DispatchCall& c) {
            auto& self = As<LayoutFileObject>(o);
            const std::string name = c.Text(0);
            self.File();
            if (!self.document->layout.Rename(self.folder, self.fileName, name))
                throw AutomationError {"The layout cannot name " + self.fileName + " \"" + name
                    + "\": the name is not valid or another file or folder has it."};
            self.fileName = name;
        }},
    {15, kMethod, "SetFileFlag", 1,
        [](AutomationObject& o, DispatchCall& c) { As<LayoutFileObject>(o).File().fileFlag = c.Bool(0); }},
};

class LayoutFolderObject : public DocumentBound {
public:
    LayoutFolderObject(const SharedDocument& d, std::string folderPath)
        : DocumentBound(kMembers, "LayoutFolder", d)
        , path(std::move(folderPath))
    {
    }
    std::string path;

private:
    static const std::vector<Member> kMembers;
};

const std::vector<Member> LayoutFolderObject::kMembers = {
    {3, kMethod, "GetFile", 1,
        [](AutomationObject& o, DispatchCall& c) {
            auto& self = As<LayoutFolderObject>(o);
            LayoutFolder* folder = self.document->layout.Find(self.path);
            LayoutFile* file = folder ? folder->File(c.Text(0)) : nullptr;
            if (!file) {
                c.ReturnObject(nullptr);
                return;
            }
            ReturnNew(c, new LayoutFileObject(self.document, self.path, file->name));
        }},
    {4, kMethod, "RemoveFile", 1,
        [](AutomationObject& o, DispatchCall& c) {
            auto& self = As<LayoutFolderObject>(o);
            c.ReturnBool(self.document->layout.Remove(self.path, c.Text(0)));
        }},
};

class FamilyListObject : public DocumentBound {
public:
    explicit FamilyListObject(const SharedDocument& d)
        : DocumentBound(kMembers, "FamilyList", d)
        , generation(d->familyGeneration)
    {
    }
    int generation;

private:
    static const std::vector<Member> kMembers;
};

const std::vector<Member> FamilyListObject::kMembers = {
    // The layout has one family, the default one, at index 0.
    {3, kMethod, "Item", 1,
        [](AutomationObject& o, DispatchCall& c) {
            auto& self = As<FamilyListObject>(o);
            if (c.Long(0) != 0) {
                c.ReturnObject(nullptr);
                return;
            }
            ReturnNew(c, new FamilyObject(self.document, self.generation));
        }},
};

class LayoutObject : public DocumentBound {
public:
    explicit LayoutObject(const SharedDocument& d)
        : DocumentBound(kMembers, "Layout", d)
    {
    }

private:
    static const std::vector<Member> kMembers;
};

const std::vector<Member> LayoutObject::kMembers = {
    {6, kMethod, "GetFolder", 1,
        [](AutomationObject& o, DispatchCall& c) {
            auto& self = As<LayoutObject>(o);
            const std::string path = c.Text(0);
            if (!self.document->layout.Find(path)) {
                c.ReturnObject(nullptr);
                return;
            }
            ReturnNew(c, new LayoutFolderObject(self.document, path));
        }},
    {12, kMethod, "SetCurrentFolder", 1,
        [](AutomationObject& o, DispatchCall& c) {
            c.ReturnBool(As<LayoutObject>(o).document->layout.SetCurrent(c.Text(0)));
        }},
    {14, kMethod, "GetFamilies", 0,
        [](AutomationObject& o, DispatchCall& c) { ReturnNew(c, new FamilyListObject(As<LayoutObject>(o).document)); }},
    {16, kMethod, "AddFile", 8,
        [](AutomationObject& o, DispatchCall& c) {
            auto& self = As<LayoutObject>(o);
            // A family fetched before the layout was last cleared, or another program's object,
            // is no family of this layout.
            if (IDispatch* family = c.Object(2)) {
                auto* own = dynamic_cast<FamilyObject*>(AutomationObject::FromDispatch(family));
                if (!own || !own->IsCurrent()) {
                    c.ReturnBool(false);
                    return;
                }
            }
            LayoutFile file;
            file.source = c.Text(0);
            file.name = c.Text(1);
            file.volumeLabel = c.Text(3);
            file.description = c.Text(4);
            file.size = c.Long(5);
            file.time = c.Long(6);
            file.addFlag = c.Bool(7);
            c.ReturnBool(!file.source.empty() && self.document->layout.AddFile(file));
        }},
};

const std::vector<Member> kFamilyMembers = {};

} // namespace

FamilyObject::FamilyObject(const SharedDocument& document, int generation)
    : AutomationObject(kFamilyMembers)
    , m_document(document)
    , m_generation(generation)
{
}

bool FamilyObject::IsCurrent() const
{
    return m_generation == m_document->familyGeneration;
}

IDispatch* NewLayout(const SharedDocument& document)
{
    return new LayoutObject(document);
}

} // namespace burnwell
