/*
 * Suggests the likely intended name for a mistyped one. EditDistance counts single-letter slips.
 * ClosestName keeps the nearest name within the allowed number of slips, and DidYouMean wraps that
 * name into a message tail.
 */
#include "runner/Runner_Suggest.h"

#include <algorithm>

namespace {

// Levenshtein distance with a swap of two neighbours counted as one slip.
size_t EditDistance(const std::string& a, const std::string& b)
{
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // A swap of neighbours counts as one slip: "--stesp" is 1 from "--steps".
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

}  // namespace

std::string ClosestName(const std::string& word, const std::vector<std::string>& names)
{
    // About one slip per three letters, at least one: a 7-letter word allows 2.
    const size_t allowed = std::max<size_t>(1, word.size() / 3);
    std::string best;
    size_t best_distance = allowed + 1;
    for (const std::string& name : names) {
        const size_t d = EditDistance(word, name);
        // A strict < keeps the first of equally close names; d must stay below the longer length,
        // so an empty word never matches.
        if (d < best_distance && d < std::max(word.size(), name.size())) {
            best = name;
            best_distance = d;
        }
    }
    return best;
}

std::string DidYouMean(const std::string& word, const std::vector<std::string>& names)
{
    const std::string best = ClosestName(word, names);
    return best.empty() ? std::string() : " (did you mean `" + best + "`?)";
}
