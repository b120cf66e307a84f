/*
 * Checks that bound parameter numbers run from 0 without gaps and stay below the count of question
 * marks in the postfix. With two markers, 0 and 2 raise, because 1 was expected second.
 */
#include <tdr/dtl/view.h>

#include <set>

namespace dtl {

void ValidateParamNumbers(const BoundIOs& io, const tstring& postfix) {
    const std::size_t markers = CountChar(postfix, '?');
    // Without markers nothing is checked, even if parameters are bound.
    if (markers == 0)
        return;
    std::set<int> numbers;
    for (const auto& b : io)
        if (b.second.IsParam())
            numbers.insert(std::atoi(b.second.GetName().c_str()));
    int expected = 0;
    for (int n : numbers) {
        if (n != expected || std::size_t(n) >= markers)
            Raise<DBException>(tstring("DB_iterator::ValidateParams()"),
                               tstring("Invalid parameter numbering in BPA!"), nullptr, nullptr);
        ++expected;
    }
}

}  // namespace dtl
