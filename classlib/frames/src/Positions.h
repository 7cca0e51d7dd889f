#pragma once
// Positions over the vectors that hold documents, views and templates: the index + 1 of the next
// element, so that null means "no more".
#include <classlib/Types.h>

#include <vector>

namespace classlib {

inline POSITION PositionOf(size_t index)
{
    return reinterpret_cast<POSITION>(static_cast<INT_PTR>(index + 1));
}

inline POSITION FirstPosition(size_t count)
{
    return count ? PositionOf(0) : nullptr;
}

// The element at rPos, moving rPos on; null (and rPos null) past the end.
template<class T> T* NextAt(const std::vector<T*>& list, POSITION& rPos)
{
    const auto index = static_cast<size_t>(reinterpret_cast<INT_PTR>(rPos)) - 1;
    if (!rPos || index >= list.size()) {
        rPos = nullptr;
        return nullptr;
    }
    rPos = index + 1 < list.size() ? PositionOf(index + 1) : nullptr;
    return list[index];
}

} // namespace classlib
