#include "PathTree.h"

#include "ArchiveIO.h"

IMPLEMENT_SERIAL(PathTreeElement, CObject, 2)

void PathTreeElement::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(m_parent) << m_name << static_cast<int32_t>(m_children.size());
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
        m_loadedChildren.emplace_back(index, name);
    }
}

std::string PathTree::Key(int parent, const std::string& name)
{
    std::string key(reinterpret_cast<const char*>(&parent), sizeof parent);
    key += name;
    return key;
}

int PathTree::FindChild(int parent, const std::string& name) const
{
    auto it = m_children.find(Key(parent, name));
    return it == m_children.end() ? -1 : it->second;
}

void PathTree::AddChild(int parent, int child)
{
    m_children[Key(parent, m_elements[static_cast<size_t>(child)]->m_name.Str())] = child;
    m_elements[static_cast<size_t>(parent)]->m_children.push_back(child);
}

PathTree::PathTree()
{
    m_elements.push_back(std::make_unique<PathTreeElement>(-1, CString("Root")));
}

PathTree::~PathTree() = default;

int PathTree::AddPath(const CString& path)
{
    std::string rest = path.Str();
    int current = 0;
    if (!m_lastDirectory.empty() && rest.compare(0, m_lastDirectory.size(), m_lastDirectory) == 0) {
        current = m_lastDirectoryElement;
        rest.erase(0, m_lastDirectory.size());
    }
    int lastDirectoryElement = current;
    size_t start = 0;
    while (start < rest.size()) {
        size_t slash = rest.find('\\', start);
        bool isDirectory = slash != std::string::npos;
        std::string component = rest.substr(start, isDirectory ? slash + 1 - start : std::string::npos);
        int child = FindChild(current, component);
        if (child < 0) {
            child = static_cast<int>(m_elements.size());
            m_elements.push_back(std::make_unique<PathTreeElement>(current, CString(component)));
            AddChild(current, child);
        }
        current = child;
        if (isDirectory)
            lastDirectoryElement = current;
        start = isDirectory ? slash + 1 : rest.size();
    }
    const std::string& full = path.Str();
    size_t lastSlash = full.rfind('\\');
    if (lastSlash == std::string::npos) {
        m_lastDirectory.clear();
        m_lastDirectoryElement = 0;
    } else {
        m_lastDirectory = full.substr(0, lastSlash + 1);
        m_lastDirectoryElement = lastDirectoryElement;
    }
    return current;
}

void PathTree::GetPath(int index, CString& out) const
{
    if (index < 1 || index >= GetCount())
        return;
    // Iterative, so that a deep path costs no stack; validated trees have no cycles.
    std::vector<int> chain;
    for (int i = index; i > 0; i = m_elements[static_cast<size_t>(i)]->m_parent)
        chain.push_back(i);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        out += m_elements[static_cast<size_t>(*it)]->m_name;
}

void PathTree::Serialize(CArchive& ar, WORD version)
{
    if (ar.IsStoring()) {
        for (auto& e : m_elements)
            e->m_tree = this;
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
    m_elements.clear();
    m_children.clear();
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
            if (child <= 0 || child >= n || m_elements[static_cast<size_t>(child)]->m_parent != i
                || m_elements[static_cast<size_t>(child)]->m_name != name)
                ThrowDamaged();
            AddChild(i, child);
        }
        e.m_loadedChildren = {};
    }
}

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
