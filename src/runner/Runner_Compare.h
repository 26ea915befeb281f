#pragma once

#include <string>
#include <vector>

// Comparing two pictures as the tests of a game do: they match when they have the
// same size and no channel of any pixel differs by more than the tolerance (room for
// another rasteriser's rounding).

struct RCompareResult {
    bool readable = true;  // false: a picture could not be read (`report` says which)
    bool same = false;
    std::string report;  // one line on a mismatch: how many pixels differ and where
};

constexpr int kDefaultTolerance = 8;

// On a mismatch of equal sizes, writes `diff_path` (when not empty): the expected
// picture darkened, with every differing pixel in magenta.
RCompareResult ComparePictures(const std::string& expected, const std::string& actual, int tolerance,
                               const std::string& diff_path);

// `orvana compare EXPECTED.png ACTUAL.png [--tolerance N] [--diff DIFF.png]`:
// status 0 when the pictures match, 1 when not, 2 when one cannot be read.
int CommandCompare(const std::vector<std::string>& args);
