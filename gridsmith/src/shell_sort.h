#pragma once
// The exchange Shell sort the editors' lists have always used: a halving gap, passes repeated
// until one exchanges nothing. Rows with equal keys end where these steps leave them.

#include <cstddef>
#include <utility>
#include <vector>

namespace gridsmith {

template <class Row, class Greater>
void ShellSort(std::vector<Row>& rows, std::size_t first, std::size_t count, Greater greater)
{
    std::size_t gap = count;
    for (;;) {
        gap /= 2;
        if (gap < 1) return;
        bool exchanged = true;
        while (exchanged) {
            exchanged = false;
            for (std::size_t i = first; i + gap < first + count; ++i) {
                if (greater(rows[i], rows[i + gap])) {
                    std::swap(rows[i], rows[i + gap]);
                    exchanged = true;
                }
            }
        }
    }
}

}  // namespace gridsmith
