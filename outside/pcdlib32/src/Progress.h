#pragma once
// Reports a load's progress to the caller's callback, if any. The range is fixed before the first
// report and stays below 32768, so that callers may hold both numbers in 16 bits.
#include "pcdlib32/PcdTypes.h"

namespace pcd {

struct ProgressTarget {
    PCDPROGRESSPROC callback = nullptr;
    void* data = nullptr;
};

class Progress {
public:
    Progress(const ProgressTarget& target, int range)
        : m_target(target)
        , m_range(range < 32767 ? range : 32767)
    {
    }
    int Range() const { return m_range; }
    void Report(int position) const
    {
        if (m_target.callback)
            m_target.callback(position < m_range ? position : m_range, m_range, m_target.data);
    }
    void Finish() const { Report(m_range); }

private:
    ProgressTarget m_target;
    int m_range;
};

} // namespace pcd
