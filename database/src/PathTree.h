#pragma once
// The source paths of a layout as one tree of path components shared by all files. Each distinct
// path is one element, and a file record holds only the element's index. Directory components keep
// their trailing backslash, so concatenating a chain gives back the path that was added. Elements
// are never removed, so indices stay valid for the life of the layout.
#include <classlib/CArchive.h>
#include <classlib/CObject.h>
#include <classlib/CString.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CArchive;

class PathTree;

class PathTreeElement : public CObject {
    DECLARE_SERIAL(PathTreeElement)
public:
    PathTreeElement() = default;
    PathTreeElement(int parent, const CString& name)
        : m_parent(parent)
        , m_name(name)
    {
    }

    // Parent index, name, child count, then index and name of each child. Storing reads the
    // children's names from the tree the element belongs to.
    void Serialize(CArchive& ar) override;

    int m_parent = -1;
    CString m_name;
    std::vector<int> m_children;
    // Storing: the tree that holds the children. Loading: the children as stored.
    const PathTree* m_tree = nullptr;
    std::vector<std::pair<int, CString>> m_loadedChildren;
};

class PathTree {
public:
    PathTree();
    ~PathTree();

    // The index of the element for the whole path, adding what is missing; 0 for an empty path.
    int AddPath(const CString& path);
    // Appends the path with that index; indices below 1 append nothing.
    void GetPath(int index, CString& out) const;
    // PathRootOf of the path with that index; folders remember their root for their files.
    std::string RootOf(int index) const;
    int GetCount() const { return static_cast<int>(m_elements.size()); }
    const PathTreeElement& Element(int i) const { return *m_elements[static_cast<size_t>(i)]; }
    // The child of an element with exactly that name, or -1.
    int FindChild(int parent, const std::string& name) const;

    // Version word nonzero: a count and the elements in their own form; 0: an object array.
    void Serialize(CArchive& ar, WORD version);
    // After a load: every parent chain leads to element 0 and every child entry points back.
    bool Validate() const;

private:
    void AddChild(int parent, int child);
    static std::string Key(int parent, std::string_view name);

    std::vector<std::unique_ptr<PathTreeElement>> m_elements;
    // (parent, name) -> child, for the whole tree: one table rather than one per element.
    std::unordered_map<std::string, int> m_children;
    // Folder element -> the root that its files' paths share (see RootOf).
    mutable std::unordered_map<int, std::string> m_rootOfFolder;
    std::string m_lastDirectory;
    int m_lastDirectoryElement = 0;
};
