/*
 * Decides whether two PNG pictures match within a per-channel tolerance and describes how they
 * differ. ComparePictures loads both files, rejects a size mismatch, then walks every pixel, using
 * ChannelDistance to find each pixel's largest byte difference. It counts the pixels above the
 * tolerance, notes the first one and the worst distance, and builds a marked copy of the expected
 * picture. CommandCompare parses the options, calls it, and turns its result into exit status 0
 * (same), 1 (different) or 2 (unreadable or bad usage).
 */
#include "runner/Runner_Compare.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Platform_Image.h"
#include "runner/Runner_Command.h"

namespace {

// Fails the same way whether the file cannot be read or is not a valid PNG; the decode is skipped
// when reading fails.
bool Load(const std::string& path, RPixelImage& image)
{
    std::vector<uint8_t> bytes;
    return ReadWholeFile(path, bytes) && DecodePng(bytes.data(), bytes.size(), image);
}

// Takes the largest absolute difference over all four bytes of the packed pixel, alpha included.
// Example: 0xFF102030 against 0xFF122A30 gives byte differences 0, 10, 2 and 0, so the result is
// 10, which fails the default tolerance of 8.
int ChannelDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF));
        if (d > worst) worst = d;
    }
    return worst;
}

}  // namespace

RCompareResult ComparePictures(const std::string& expected_path, const std::string& actual_path,
                               int tolerance, const std::string& diff_path)
{
    RCompareResult result;
    RPixelImage expected, actual;
    // Expected is tried first, so when both files are bad the report names the expected one.
    for (const auto& [path, image] : {std::pair{&expected_path, &expected}, std::pair{&actual_path, &actual}})
        if (!Load(*path, *image)) {
            result.readable = false;
            result.report = "cannot read the PNG picture " + *path;
            return result;
        }
    // A size mismatch leaves `readable` true and `same` false, so the command prints the report
    // and returns 1; no diff picture is written in this case.
    if (expected.width != actual.width || expected.height != actual.height) {
        result.report = "size differs: expected " + std::to_string(expected.width) + "x" +
                        std::to_string(expected.height) + ", got " + std::to_string(actual.width) + "x" +
                        std::to_string(actual.height);
        return result;
    }
    // Starting from a copy gives the diff the same size as the pictures; every pixel is then
    // overwritten either darkened or marked.
    RPixelImage diff = expected;
    long differing = 0;
    int first_x = -1, first_y = -1, worst = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            // Row-major index computed in size_t so large pictures cannot overflow int.
            const size_t i = size_t(y) * size_t(expected.width) + size_t(x);
            const int d = ChannelDistance(expected.pixels[i], actual.pixels[i]);
            if (d <= tolerance) {
                // Darkened, so the marks stand out.
                diff.pixels[i] = 0xFF000000u | (expected.pixels[i] >> 2 & 0x3F3F3Fu);
                continue;
            }
            // An opaque mark with both outer colour bytes full and the middle byte zero, the
            // magenta of the description.
            diff.pixels[i] = 0xFFFF00FFu;
            // The post-increment tests the count before adding, so only the first differing pixel
            // in scan order (top row first, then leftmost) is recorded.
            if (differing++ == 0) {
                first_x = x;
                first_y = y;
            }
            if (d > worst) worst = d;
        }
    result.same = differing == 0;
    // A match leaves the report empty and writes no diff picture.
    if (result.same) return result;
    result.report = std::to_string(differing) + " pixels differ by more than " + std::to_string(tolerance) +
                    " (at most " + std::to_string(worst) + "), the first at (" + std::to_string(first_x) +
                    ", " + std::to_string(first_y) + ")";
    // A failed write of the diff only adds a note to the report; the result stays a mismatch with
    // status 1.
    if (!diff_path.empty()) {
        if (WriteWholeFile(diff_path, EncodePng(diff)))
            result.report += "; differences marked in " + diff_path;
        else
            result.report += "; cannot write " + diff_path;
    }
    return result;
}

// Options may come before, between or after the two picture paths; positional words are collected
// in order, expected first.
int CommandCompare(const std::vector<std::string>& args)
{
    std::vector<std::string> pictures;
    std::string diff;
    int tolerance = kDefaultTolerance;
    for (size_t i = 0; i < args.size(); ++i) {
        // Checked before the value is consumed, so a trailing `--diff` or `--tolerance` is an
        // error rather than an out-of-range read.
        if ((args[i] == "--tolerance" || args[i] == "--diff") && i + 1 >= args.size())
            return CommandError("compare: " + args[i] + " needs a value");
        if (args[i] == "--tolerance") {
            char* end = nullptr;
            const long t = std::strtol(args[++i].c_str(), &end, 10);
            // An empty value is refused on its own, since strtol would accept it as 0; `8x` fails
            // the end check, and `-1` and `300` fail the range check.
            if (args[i].empty() || *end != '\0' || t < 0 || t > 255)
                return CommandError("compare: --tolerance needs a whole number from 0 to 255, not '" +
                                    args[i] + "'");
            tolerance = int(t);
        } else if (args[i] == "--diff") {
            diff = args[++i];
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            return CommandError("compare: unknown option '" + args[i] + "'");
        } else {
            pictures.push_back(args[i]);
        }
    }
    if (pictures.size() != 2)
        return CommandError(
            "compare: usage: orvana compare EXPECTED.png ACTUAL.png [--tolerance N] [--diff DIFF.png]");
    const RCompareResult r = ComparePictures(pictures[0], pictures[1], tolerance, diff);
    // Only unreadable pictures give status 2; a size or pixel mismatch prints its report and gives
    // 1.
    if (!r.readable) return CommandError(r.report);
    if (r.same) return 0;
    std::printf("%s\n", r.report.c_str());
    return 1;
}
