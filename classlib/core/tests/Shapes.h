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
        make = Entry<CObject* (*)(int)>("ShapesMakeGraph");
        check = Entry<int (*)(const CObject*, int)>("ShapesCheckGraph");
        free = Entry<void (*)(CObject*)>("ShapesFreeGraph");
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
    // An entry point by name, through the one function type that converts to every other.
    template<class F> F Entry(const char* name) const
    {
        return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(m_module, name)));
    }

    HMODULE m_module;
};
