#pragma once
// Per-frame times of the frame benchmarks, and the medians they leave for
// each other: the device's frame is reported as a ratio to the plain-GL one
// of the same size, measured just before it in the same run.
#include <algorithm>
#include <chrono>
#include <map>
#include <utility>
#include <vector>

namespace framebench {

class FrameTimer {
public:
    void Start() { m_start = std::chrono::steady_clock::now(); }
    void Stop()
    {
        m_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count());
    }
    double Median()
    {
        if (m_ms.empty())
            return 0.0;
        std::nth_element(m_ms.begin(), m_ms.begin() + std::ptrdiff_t(m_ms.size() / 2), m_ms.end());
        return m_ms[m_ms.size() / 2];
    }

private:
    std::chrono::steady_clock::time_point m_start;
    std::vector<double> m_ms;
};

// The plain-GL medians by back-buffer size.
inline std::map<std::pair<int, int>, double>& PlainMedians()
{
    static std::map<std::pair<int, int>, double> medians;
    return medians;
}

} // namespace framebench
