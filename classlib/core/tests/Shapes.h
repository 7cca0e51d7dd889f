#pragma once
// The shapes library, loaded at run time: its classes are known to the test only by name.
#include <classlib/core.h>
#include <windows.h>

class ShapesLibrary {
public:
    ShapesLibrary()
        : m_module(LoadLibraryA("classlib_test_shapes.dll"))
    {
        if (!m_module)
            return;
        make
            = reinterpret_cast<CObject* (*)(int)>(reinterpret_cast<void*>(GetProcAddress(m_module, "ShapesMakeGraph")));
        check = reinterpret_cast<int (*)(const CObject*, int)>(
            reinterpret_cast<void*>(GetProcAddress(m_module, "ShapesCheckGraph")));
        free = reinterpret_cast<void (*)(CObject*)>(
            reinterpret_cast<void*>(GetProcAddress(m_module, "ShapesFreeGraph")));
    }
    ~ShapesLibrary() { Unload(); }
    ShapesLibrary(const ShapesLibrary&) = delete;
    ShapesLibrary& operator=(const ShapesLibrary&) = delete;

    bool Loaded() const { return m_module && make && check && free; }
    void Unload()
    {
        if (m_module)
            FreeLibrary(m_module);
        m_module = nullptr;
    }

    CObject* (*make)(int) = nullptr;
    int (*check)(const CObject*, int) = nullptr;
    void (*free)(CObject*) = nullptr;

private:
    HMODULE m_module;
};
