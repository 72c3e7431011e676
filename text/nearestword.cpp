/*
 * Offers a correction by measuring the edit distance to each known word in list order; the first
 * one close enough wins, even if a later one is closer.
 */
#include "text/nearestword.h"

#include <algorithm>

namespace {

// The edits that turn one word into the other.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    // A single row of the distance table is kept: row[j] is the distance from the letters of `a`
    // taken so far to the first j of `b`.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, because it is the next column's diagonal.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

std::optional<std::string> NearestWord(std::string_view word, const std::vector<std::string>& known) {
    for (const std::string& name : known) {
        const std::size_t distance = EditDistance(word, name);
        // One edit needs a known word of at least three letters and two edits one of at least
        // five; distance 0 is the word itself.
        if (distance > 0 && distance <= 2 && distance * 2 < name.size())
            return name;
    }
    return std::nullopt;
}
