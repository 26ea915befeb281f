// Checks the sound a game test made: reads the 16-bit stereo WAV of --audio-out and a
// list of measurements with their limits, one a line:
//   rms   FROM TO  OP VALUE    RMS of both channels over FROM..TO seconds
//   left  FROM TO  OP VALUE    RMS of the left channel
//   right FROM TO  OP VALUE    RMS of the right channel
//   tone  HZ FROM TO OP VALUE  amplitude of the sine at HZ in the mid signal
// OP is < or >. Lines starting with # are comments. Prints each failed check with the
// measured value; exits 0 when all hold.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct RWav {
    int32_t rate = 0;
    std::vector<float> left, right;
};

bool ReadWav(const char* path, RWav& wav)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](size_t at) {
        return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24);
    };
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF") return false;
    wav.rate = int32_t(u32(24));
    const uint16_t channels = uint16_t(b[22] | b[23] << 8);
    if (channels != 2 || wav.rate <= 0) return false;
    const size_t frames = std::min<size_t>(u32(40), b.size() - 44) / 4;
    for (size_t i = 0; i < frames; ++i) {
        const size_t at = 44 + i * 4;
        wav.left.push_back(float(int16_t(b[at] | b[at + 1] << 8)) / 32767.0f);
        wav.right.push_back(float(int16_t(b[at + 2] | b[at + 3] << 8)) / 32767.0f);
    }
    return true;
}

double Measure(const RWav& wav, const std::string& what, double hz, double from, double to)
{
    const size_t a = size_t(std::max(0.0, from * wav.rate));
    const size_t z = std::min(wav.left.size(), size_t(std::max(0.0, to * wav.rate)));
    if (z <= a) return 0.0;
    double sum = 0, re = 0, im = 0;
    for (size_t i = a; i < z; ++i) {
        const double l = wav.left[i], r = wav.right[i];
        if (what == "left")
            sum += l * l;
        else if (what == "right")
            sum += r * r;
        else if (what == "rms")
            sum += (l * l + r * r) / 2;
        else {
            const double phase = 2 * M_PI * hz * double(i) / wav.rate;
            re += (l + r) / 2 * std::cos(phase);
            im += (l + r) / 2 * std::sin(phase);
        }
    }
    const double n = double(z - a);
    return what == "tone" ? 2.0 * std::sqrt(re * re + im * im) / n : std::sqrt(sum / n);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: audio_check CHECKS FILE.wav\n");
        return 2;
    }
    RWav wav;
    if (!ReadWav(argv[2], wav)) {
        std::printf("%s is not a 16-bit stereo WAV file\n", argv[2]);
        return 1;
    }
    std::ifstream checks(argv[1]);
    std::string line;
    int failed = 0, number = 0;
    while (std::getline(checks, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string what, op;
        double hz = 0, from = 0, to = 0, limit = 0;
        words >> what;
        if (what == "tone") words >> hz;
        words >> from >> to >> op >> limit;
        if (!words || (op != "<" && op != ">") ||
            (what != "rms" && what != "left" && what != "right" && what != "tone")) {
            std::printf("%s:%d: cannot read the check '%s'\n", argv[1], number, line.c_str());
            return 2;
        }
        const double value = Measure(wav, what, hz, from, to);
        if (op == "<" ? value < limit : value > limit) continue;
        std::printf("%s:%d: %s measured %.5f\n", argv[1], number, line.c_str(), value);
        ++failed;
    }
    return failed ? 1 : 0;
}
