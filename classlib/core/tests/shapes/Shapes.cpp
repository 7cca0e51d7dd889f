// Serializable classes that only this library knows, and four entry points through which a test
// program builds, checks and frees a graph of them without seeing their declarations:
//   ShapesMakeGraph(n)  a group of n nodes; node i points at node i - 7 (or, for the first seven, at a
//                       node near the end, which is then stored inside it); two marks follow the nodes
//   ShapesCheckGraph(g, n)  1 when g is such a graph, with every shared node shared
//   ShapesFreeGraph(g)
#include <classlib/core.h>

#include <windows.h>

class CShapeNode : public CObject {
    DECLARE_SERIAL(CShapeNode)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_id << m_name << m_pPeer;
        } else {
            ar >> m_id >> m_name >> m_pPeer;
        }
    }

    LONG m_id = 0;
    CString m_name;
    CShapeNode* m_pPeer = nullptr; // not owned
};
IMPLEMENT_SERIAL(CShapeNode, CObject, 2)

class CShapeMark : public CObject {
    DECLARE_SERIAL(CShapeMark)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_value;
        else
            ar >> m_value;
    }
    WORD m_value = 0;
};
IMPLEMENT_SERIAL(CShapeMark, CObject, 1)

class CShapeGroup : public CObject {
    DECLARE_SERIAL(CShapeGroup)
public:
    ~CShapeGroup() override
    {
        for (int i = 0; i < m_items.GetSize(); ++i)
            delete m_items[i];
    }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_title;
        else
            ar >> m_title;
        m_items.Serialize(ar);
    }
    CString m_title;
    CObArray m_items; // owned
};
IMPLEMENT_SERIAL(CShapeGroup, CObject, 1)

constexpr int kPeerStep = 7;

static int PeerOf(int i, int n)
{
    return i >= kPeerStep ? i - kPeerStep : n - 1 - i;
}

extern "C" __declspec(dllexport) CObject* ShapesMakeGraph(int n)
{
    auto* group = new CShapeGroup;
    group->m_title = "proof";
    group->m_items.SetSize(n + 2);
    for (int i = 0; i < n; ++i) {
        auto* node = new CShapeNode;
        node->m_id = i;
        node->m_name.Format("node %d", i);
        group->m_items[i] = node;
    }
    for (int i = 0; i < n; ++i)
        static_cast<CShapeNode*>(group->m_items[i])->m_pPeer = static_cast<CShapeNode*>(group->m_items[PeerOf(i, n)]);
    for (int k = 0; k < 2; ++k) {
        auto* mark = new CShapeMark;
        mark->m_value = static_cast<WORD>(0xA000 + k);
        group->m_items[n + k] = mark;
    }
    return group;
}

extern "C" __declspec(dllexport) int ShapesCheckGraph(const CObject* graph, int n)
{
    const auto* group = dynamic_cast<const CShapeGroup*>(graph);
    if (!group || !group->IsKindOf(RUNTIME_CLASS(CShapeGroup)) || group->m_title != "proof"
        || group->m_items.GetSize() != n + 2)
        return 0;
    CString name;
    for (int i = 0; i < n; ++i) {
        const CObject* item = group->m_items[i];
        if (!item || !item->IsKindOf(RUNTIME_CLASS(CShapeNode)))
            return 0;
        const auto* node = static_cast<const CShapeNode*>(item);
        name.Format("node %d", i);
        if (node->m_id != i || node->m_name != name || node->m_pPeer != group->m_items[PeerOf(i, n)])
            return 0;
    }
    for (int k = 0; k < 2; ++k) {
        const auto* mark = dynamic_cast<const CShapeMark*>(group->m_items[n + k]);
        if (!mark || mark->m_value != 0xA000 + k)
            return 0;
    }
    return 1;
}

extern "C" __declspec(dllexport) void ShapesFreeGraph(CObject* graph)
{
    delete graph;
}

static AFX_EXTENSION_MODULE g_extension;

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        if (!AfxInitExtensionModule(g_extension, hInstance))
            return FALSE;
        new CDynLinkLibrary(g_extension);
    } else if (reason == DLL_PROCESS_DETACH) {
        AfxTermExtensionModule(g_extension);
    }
    return TRUE;
}
