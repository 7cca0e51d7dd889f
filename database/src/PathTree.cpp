/*
 * Stores paths as a tree of components, so that files in the same folder share its elements, and a
 * path is known by the index of its last element. AddPath splits a path and reuses or creates
 * elements; GetPath climbs the parent links to put the text together again. The map m_children
 * finds a child by parent index and name, beside the child list in each element. After loading,
 * Validate must succeed before paths are read, since the climb relies on parent links that are in
 * range and free of cycles.
 */
#include "PathTree.h"

#include "ArchiveIO.h"

#include <common/PathRoot.h>

#include <cstring>

IMPLEMENT_SERIAL(PathTreeElement, CObject, 2)

void PathTreeElement::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(m_parent) << m_name << static_cast<int32_t>(m_children.size());
        // Child names are looked up through m_tree, so PathTree::Serialize sets that pointer in
        // all elements before storing.
        for (int child : m_children)
            ar << static_cast<int32_t>(child) << m_tree->Element(child).m_name;
        return;
    }
    m_parent = ReadInt32(ar);
    ar >> m_name;
    int32_t count = ReadInt32(ar);
    RequireCount(ar, count, 5);
    m_loadedChildren.clear();
    for (int32_t i = 0; i < count; ++i) {
        int32_t index = ReadInt32(ar);
        CString name;
        ar >> name;
        // Children may come later in the archive than their parent, so the links are only noted
        // here; PathTree::Serialize checks and connects them once all elements are loaded.
        m_loadedChildren.emplace_back(index, name);
    }
}

// Puts the parent index as raw bytes of fixed width before the name, so two different pairs cannot
// give the same key. Names compare byte for byte, hence case matters.
std::string PathTree::Key(int parent, std::string_view name)
{
    std::string key;
    key.reserve(sizeof parent + name.size());
    key.append(reinterpret_cast<const char*>(&parent), sizeof parent);
    key.append(name);
    return key;
}

int PathTree::FindChild(int parent, const std::string& name) const
{
    auto it = m_children.find(Key(parent, name));
    return it == m_children.end() ? -1 : it->second;
}

// Updates both the lookup map and the parent's list; they have to stay in step. Both elements must
// already exist.
void PathTree::AddChild(int parent, int child)
{
    m_children[Key(parent, m_elements[static_cast<size_t>(child)]->m_name.Str())] = child;
    m_elements[static_cast<size_t>(parent)]->m_children.push_back(child);
}

PathTree::PathTree()
{
    // Element 0 is the root and always exists. Its name is not part of any path, since GetPath
    // stops before it.
    m_elements.push_back(std::make_unique<PathTreeElement>(-1, CString("Root")));
}

PathTree::~PathTree() = default;

// Returns the index of the path's last element, or 0 for an empty path. Components keep their
// trailing backslash: "C:\Music\a.wav" becomes "C:\", "Music\" and "a.wav", so joining them
// restores the path exactly.
int PathTree::AddPath(const CString& path)
{
    const std::string& full = path.Str();
    std::string_view rest(full);
    int current = 0;
    // Successive files often share a folder, so the walk starts at the last one if the path begins
    // with it. The stored text ends in a backslash, so "C:\Mus\" cannot match "C:\Music\".
    if (!m_lastDirectory.empty() && rest.substr(0, m_lastDirectory.size()) == m_lastDirectory) {
        current = m_lastDirectoryElement;
        rest.remove_prefix(m_lastDirectory.size());
    }
    int lastDirectoryElement = current;
    size_t start = 0;
    while (start < rest.size()) {
        size_t slash = rest.find('\\', start);
        bool isDirectory = slash != std::string_view::npos;
        std::string_view component = rest.substr(start, isDirectory ? slash + 1 - start : std::string_view::npos);
        std::string key = Key(current, component);
        auto found = m_children.find(key);
        int child;
        if (found != m_children.end()) {
            child = found->second;
        } else {
            // The new index is the size before the push, so the element goes in before its links
            // do.
            child = static_cast<int>(m_elements.size());
            m_elements.push_back(std::make_unique<PathTreeElement>(current, CString(component)));
            m_elements[static_cast<size_t>(current)]->m_children.push_back(child);
            m_children.emplace(std::move(key), child);
        }
        current = child;
        if (isDirectory)
            lastDirectoryElement = current;
        start = isDirectory ? slash + 1 : rest.size();
    }
    size_t lastSlash = full.rfind('\\');
    if (lastSlash == std::string::npos) {
        m_lastDirectory.clear();
        m_lastDirectoryElement = 0;
    } else if (m_lastDirectory.size() != lastSlash + 1 || full.compare(0, lastSlash + 1, m_lastDirectory) != 0) {
        // Remembers the folder text together with its element; the two must change together or the
        // shortcut above would start in the wrong place.
        m_lastDirectory.assign(full, 0, lastSlash + 1);
        m_lastDirectoryElement = lastDirectoryElement;
    }
    return current;
}

// Appends to whatever out already holds; the root or a bad index leaves it unchanged.
void PathTree::GetPath(int index, CString& out) const
{
    if (index < 1 || index >= GetCount())
        return;
    // Iterative, so that a deep path costs no stack; validated trees have no cycles. The length is
    // taken first and the chain written from its end, into one block.
    size_t length = 0;
    for (int i = index; i > 0; i = m_elements[static_cast<size_t>(i)]->m_parent)
        length += static_cast<size_t>(m_elements[static_cast<size_t>(i)]->m_name.GetLength());
    const size_t before = static_cast<size_t>(out.GetLength());
    char* text = out.GetBufferSetLength(static_cast<int>(before + length));
    size_t end = before + length;
    for (int i = index; i > 0; i = m_elements[static_cast<size_t>(i)]->m_parent) {
        const std::string& name = m_elements[static_cast<size_t>(i)]->m_name.Str();
        // For "C:\", "Music\" and "a.wav" the length is 14, and the names are written at 9, 3 and
        // 0, counted from the end of the earlier text.
        end -= name.size();
        std::memcpy(text + end, name.data(), name.size());
    }
}

std::string PathTree::RootOf(int index) const
{
    if (index < 1 || index >= GetCount())
        return PathRootOf(std::string());
    const PathTreeElement& e = *m_elements[static_cast<size_t>(index)];
    // The root of a path lies in its folder part, and so is shared by the folder's files, when it
    // was found there and the file's own name holds no separator that could start a network
    // name (components never hold a backslash).
    const bool plainName = e.m_name.Str().find('/') == std::string::npos;
    if (plainName) {
        auto known = m_rootOfFolder.find(e.m_parent);
        if (known != m_rootOfFolder.end())
            return known->second;
    }
    CString path;
    GetPath(index, path);
    std::string root = PathRootOf(path.Str());
    const size_t folderLength = path.Str().size() - e.m_name.Str().size();
    // The root is shared only if it ends within the folder part. Children of element 0 have no
    // folder, so nothing is kept for them.
    if (plainName && e.m_parent > 0 && root.size() <= folderLength)
        m_rootOfFolder.emplace(e.m_parent, root);
    return root;
}

void PathTree::Serialize(CArchive& ar, WORD version)
{
    if (ar.IsStoring()) {
        for (auto& e : m_elements)
            e->m_tree = this;
        // A nonzero version writes a plain count and bare elements; version 0 writes each element
        // as an archive object. Loading must be given the version used for storing.
        if (version) {
            ar << static_cast<int32_t>(m_elements.size());
            for (auto& e : m_elements)
                e->Serialize(ar);
        } else {
            ar.WriteCount(static_cast<DWORD>(m_elements.size()));
            for (auto& e : m_elements)
                ar.WriteObject(e.get());
        }
        return;
    }
    // The map, the known roots and the last folder all refer to element indexes, so none may
    // outlive the old elements.
    m_elements.clear();
    m_children.clear();
    m_rootOfFolder.clear();
    m_lastDirectory.clear();
    m_lastDirectoryElement = 0;
    if (version) {
        int32_t count = ReadInt32(ar);
        for (int32_t i = 0; i < count; ++i) {
            auto e = std::make_unique<PathTreeElement>();
            e->Serialize(ar);
            m_elements.push_back(std::move(e));
        }
    } else {
        DWORD count = ar.ReadCount();
        for (DWORD i = 0; i < count; ++i) {
            CObject* object = ar.ReadObject(RUNTIME_CLASS(PathTreeElement));
            if (!object)
                ThrowDamaged();
            // The tree takes ownership of the object that was read.
            m_elements.emplace_back(static_cast<PathTreeElement*>(object));
        }
    }
    if (m_elements.empty())
        m_elements.push_back(std::make_unique<PathTreeElement>(-1, CString("Root")));
    // The children as stored must name elements that are there and whose parent they are.
    const int n = GetCount();
    for (int i = 0; i < n; ++i) {
        PathTreeElement& e = *m_elements[static_cast<size_t>(i)];
        for (auto& [child, name] : e.m_loadedChildren) {
            // The root can be nobody's child, hence 0 is refused as well. This needs all elements
            // in place, so it cannot run inside the loading loops.
            if (child <= 0 || child >= n || m_elements[static_cast<size_t>(child)]->m_parent != i
                || m_elements[static_cast<size_t>(child)]->m_name != name)
                ThrowDamaged();
            AddChild(i, child);
        }
        e.m_loadedChildren = {};
    }
}

// Checks the parent links only. For 5 to 3 to 1 to 0, all three are marked 1, then 2 once the root
// is met; later chains stop at the first 2, which keeps the work linear. For 4 to 6 to 4, the walk
// meets its own mark and fails.
bool PathTree::Validate() const
{
    const int n = GetCount();
    if (n == 0 || m_elements[0]->m_parent != -1)
        return false;
    // Parents must lead to the root; chains are followed once each, a cycle fails.
    std::vector<char> state(static_cast<size_t>(n), 0); // 0 unknown, 1 on the current chain, 2 reaches the root
    state[0] = 2;
    for (int i = 1; i < n; ++i) {
        std::vector<int> chain;
        int j = i;
        while (state[static_cast<size_t>(j)] == 0) {
            state[static_cast<size_t>(j)] = 1;
            chain.push_back(j);
            j = m_elements[static_cast<size_t>(j)]->m_parent;
            if (j < 0 || j >= n)
                return false;
        }
        if (state[static_cast<size_t>(j)] == 1)
            return false; // a cycle
        for (int k : chain)
            state[static_cast<size_t>(k)] = 2;
    }
    return true;
}
