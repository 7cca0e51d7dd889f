// The document's choice of file system and the options of each: the volume label, the text that
// names the program that made the disc, and whether long names are kept.
#include "Objects.h"

namespace burnwell {

namespace {

using Member = AutomationObject::Member;
constexpr WORD kMethod = AutomationObject::kMethod, kGet = AutomationObject::kGet, kPut = AutomationObject::kPut;

// Holds the name of one file system and looks its entry up in the shared document at each access,
// so two objects for the same name read and write the same values.
class FileSystemOptionsObject : public DocumentBound {
public:
    FileSystemOptionsObject(const SharedDocument& d, std::string fileSystem)
        : DocumentBound(kMembers, "FileSystemOptions", d)
        , name(std::move(fileSystem))
    {
    }
    std::string name;
    // operator[] would add an entry for an unknown name, and SetName would then accept that name;
    // GetOptions therefore checks the name before it makes this object.
    FileSystemOptionsState& Options() { return document->fileSystemOptions[name]; }

private:
    static const std::vector<Member> kMembers;
};

// The kGet and kPut entries under one number form a readable and writable property; the label and
// the origin text have a kPut entry alone.
const std::vector<Member> FileSystemOptionsObject::kMembers = {
    {5, kPut, "VolumeLabel", 1,
        [](AutomationObject& o, DispatchCall& c) { As<FileSystemOptionsObject>(o).Options().volumeLabel = c.Text(0); }},
    {7, kPut, "OriginText", 1,
        [](AutomationObject& o, DispatchCall& c) { As<FileSystemOptionsObject>(o).Options().originText = c.Text(0); }},
    {11, kGet, "NameMode", 0,
        [](AutomationObject& o, DispatchCall& c) { c.ReturnShort(As<FileSystemOptionsObject>(o).Options().nameMode); }},
    {11, kPut, "NameMode", 1,
        [](AutomationObject& o, DispatchCall& c) {
            const short mode = c.Short(0);
            // The test comes before the store, so a refused mode such as 1 leaves the old one in
            // place.
            if (mode != 0 && mode != 2)
                throw AutomationError {"Name mode " + std::to_string(mode) + " is not one Burnwell knows."};
            As<FileSystemOptionsObject>(o).Options().nameMode = mode;
        }},
};

class FileSystemObject : public DocumentBound {
public:
    explicit FileSystemObject(const SharedDocument& d)
        : DocumentBound(kMembers, "FileSystem", d)
    {
    }

private:
    static const std::vector<Member> kMembers;
};

const std::vector<Member> FileSystemObject::kMembers = {
    {2, kMethod, "GetName", 0,
        [](AutomationObject& o, DispatchCall& c) { c.ReturnText(As<FileSystemObject>(o).document->fileSystem); }},
    {4, kMethod, "GetActiveName", 0,
        [](AutomationObject& o, DispatchCall& c) { c.ReturnText(As<FileSystemObject>(o).document->fileSystem); }},
    {5, kMethod, "SetName", 1,
        [](AutomationObject& o, DispatchCall& c) {
            auto& self = As<FileSystemObject>(o);
            const std::string name = c.Text(0);
            // Names match exactly, case included: "Joliet" is found, while "joliet" raises the
            // error and the choice stays as it was.
            if (!self.document->fileSystemOptions.count(name))
                throw AutomationError {"Burnwell has no file system named \"" + name + "\"."};
            self.document->fileSystem = name;
        }},
    {7, kMethod, "GetOptions", 1,
        [](AutomationObject& o, DispatchCall& c) {
            auto& self = As<FileSystemObject>(o);
            const std::string name = c.Text(0);
            // Unlike in SetName, an unknown name is no error here: the caller gets a null object.
            if (!self.document->fileSystemOptions.count(name)) {
                c.ReturnObject(nullptr);
                return;
            }
            IDispatch* options = new FileSystemOptionsObject(self.document, name);
            c.ReturnObject(options);
            // The reference from creating the object is given up only after the object has been
            // handed over.
            options->Release();
        }},
};

} // namespace

IDispatch* NewFileSystem(const SharedDocument& document)
{
    return new FileSystemObject(document);
}

} // namespace burnwell
