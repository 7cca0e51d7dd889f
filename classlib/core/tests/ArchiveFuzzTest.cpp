// Damaged archives: a graph stored, then loaded again with bytes changed here and there. Every load
// must end in the graph or in one of the library's exceptions; under the sanitizers of the host build
// any read or write outside what was allocated fails the test.
#include <classlib/core.h>

#include "ArchiveHelpers.h"

#include <cstdint>
#include <set>

#include <gtest/gtest.h>

namespace {

// Holds no other node: the test frees every node it made, whatever the damaged archive tied together.
class CFuzzNode : public CObject {
    DECLARE_SERIAL(CFuzzNode)
public:
    CFuzzNode() { Live().insert(this); }
    ~CFuzzNode() override { Live().erase(this); }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_name << m_value << m_pPeer;
        else
            ar >> m_name >> m_value >> m_pPeer;
        m_kids.Serialize(ar);
        m_numbers.Serialize(ar);
    }

    static std::set<CFuzzNode*>& Live()
    {
        static std::set<CFuzzNode*> live;
        return live;
    }
    static void FreeAll()
    {
        while (!Live().empty())
            delete *Live().begin();
    }

    CString m_name;
    WORD m_value = 0;
    CFuzzNode* m_pPeer = nullptr;
    CObArray m_kids;
    CDWordArray m_numbers;
};
IMPLEMENT_SERIAL(CFuzzNode, CObject, 1)

std::vector<BYTE> StoredGraph()
{
    std::vector<CFuzzNode*> nodes;
    for (int i = 0; i < 30; ++i) {
        auto* node = new CFuzzNode;
        node->m_name.Format("node %d with a longer name", i);
        node->m_value = static_cast<WORD>(i);
        node->m_numbers.SetSize(i % 4);
        nodes.push_back(node);
    }
    for (int i = 0; i < 30; ++i) {
        nodes[i]->m_pPeer = nodes[(i * 7 + 3) % 30];
        if (i < 29)
            nodes[i / 2]->m_kids.Add(nodes[i + 1]);
    }
    const auto bytes = Stored([&](CArchive& ar) { ar << nodes[0]; });
    CFuzzNode::FreeAll();
    return bytes;
}

} // namespace

TEST(ArchiveFuzz, DamagedArchivesEndInTheLibrarysExceptions)
{
    const std::vector<BYTE> original = StoredGraph();
    std::uint32_t seed = 0x2545F491;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    int loaded = 0;
    int refused = 0;
    for (int round = 0; round < 4000; ++round) {
        std::vector<BYTE> damaged = original;
        const int changes = 1 + static_cast<int>(next() % 3);
        for (int k = 0; k < changes; ++k)
            damaged[next() % damaged.size()] = static_cast<BYTE>(next());
        try {
            CObject* root = nullptr;
            Loaded(damaged, [&](CArchive& ar) { ar >> root; });
            if (root && !root->IsKindOf(RUNTIME_CLASS(CFuzzNode)))
                delete root;
            ++loaded;
        } catch (CException* e) {
            ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CArchiveException)) || e->IsKindOf(RUNTIME_CLASS(CMemoryException)))
                << "round " << round << ": " << e->GetRuntimeClass()->m_lpszClassName;
            e->Delete();
            ++refused;
        }
        CFuzzNode::FreeAll();
    }
    // Most damage is noticed; some (a changed letter of a name) is not, and loads.
    EXPECT_GT(refused, 1000);
    EXPECT_GT(loaded, 100);
}
