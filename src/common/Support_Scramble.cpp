#include "common/Support_Scramble.h"

#include <array>
#include <random>
#include <utility>

namespace {

// The layout stores counts of int32 filler values; a count below 1 means no filler,
// as a counted loop over it would run no times.
void SkipFiller(CStream& source, int32_t count)
{
    if (count > 0) source.Skip(size_t(count) * 4);
}

// The exchange partner of index i in the shuffling pass.
size_t SwapPartner(size_t i, const std::array<uint8_t, 256>& table)
{
    size_t back = table[i % 256];
    return back > i ? 0 : i - back;
}

}  // namespace

std::unique_ptr<CStream> Unscramble(CStream& source)
{
    int32_t pad_before = source.ReadInteger();
    int32_t pad_after = source.ReadInteger();
    SkipFiller(source, pad_before);
    std::array<uint8_t, 256> table;
    source.ReadBytes(table.data(), table.size());
    SkipFiller(source, pad_after);

    std::array<uint8_t, 256> inverse;
    for (int i = 0; i < 256; ++i) inverse[table[i]] = uint8_t(i);

    int32_t length = source.ReadInteger();
    // Checked before sizing anything by it, so a damaged length cannot claim memory.
    if (length < 0 || size_t(length) > source.Remaining())
        throw EStreamError("scrambled length beyond the data");
    const uint8_t* stored = source.Data() + source.Position();
    std::vector<uint8_t> b(stored, stored + length);
    source.Skip(b.size());

    // Downwards, so b[i - 1] is still the stored byte when b[i] is decoded.
    for (size_t i = b.size(); i-- > 1;) b[i] = uint8_t(inverse[b[i]] - b[i - 1] - i);
    for (size_t i = b.size(); i-- > 0;) std::swap(b[i], b[SwapPartner(i, table)]);

    return std::make_unique<CStream>(std::move(b));
}

void Scramble(CStream& dest, const uint8_t* plain, size_t size, uint32_t seed)
{
    std::mt19937 rng(seed);
    auto below = [&rng](uint32_t n) { return uint32_t(rng() % n); };

    std::array<uint8_t, 256> table;
    for (int i = 0; i < 256; ++i) table[i] = uint8_t(i);
    for (uint32_t i = 255; i > 0; --i) std::swap(table[i], table[below(i + 1)]);

    int32_t pad_before = int32_t(below(100)), pad_after = int32_t(below(100));
    dest.WriteInteger(pad_before);
    dest.WriteInteger(pad_after);
    for (int32_t k = 0; k < pad_before; ++k) dest.WriteInteger(int32_t(rng()));
    dest.WriteBytes(table.data(), table.size());
    for (int32_t k = 0; k < pad_after; ++k) dest.WriteInteger(int32_t(rng()));

    // Undo the two decoding passes in reverse: first the exchanges, walked upwards...
    std::vector<uint8_t> b(plain, plain + size);
    for (size_t i = 0; i < b.size(); ++i) std::swap(b[i], b[SwapPartner(i, table)]);
    // ...then the chaining, upwards, since each stored byte depends on the stored byte
    // before it: decoding computes inverse[s[i]] - s[i-1] - i, so s[i] = table[c + s[i-1] + i].
    for (size_t i = 1; i < b.size(); ++i) b[i] = table[uint8_t(b[i] + b[i - 1] + i)];

    if (size > size_t(INT32_MAX)) throw EStreamError("body too large to store");
    dest.WriteInteger(int32_t(size));
    dest.WriteBytes(b.data(), b.size());
}

namespace {

// The table t of a key: the identity with a key-driven series of neighbour exchanges
// among entries 1..254, so entry 0 (the zero byte) always maps to itself.
std::array<uint8_t, 256> SubstitutionTable(int32_t key)
{
    int32_t first = key % kSubstituteKeyModulus + kSubstituteAddend;
    int32_t second = key / kSubstituteKeyModulus;
    if (first < 0) first += 256;
    if (second < 0) second += 256;
    std::array<uint8_t, 256> t;
    for (int i = 0; i < 256; ++i) t[i] = uint8_t(i);
    for (int64_t r = 1; r <= kSubstituteSwapSteps; ++r) {
        // A very negative key leaves `second` negative after the one correction; the
        // floored remainder keeps p inside 1..253 for every key.
        int64_t m = (r * first + second) % kSubstituteSwapModulus;
        if (m < 0) m += kSubstituteSwapModulus;
        size_t p = size_t(m) + 1;
        std::swap(t[p], t[p + 1]);
    }
    return t;
}

// The byte range start .. start + count - 1 of the stream, checked against its size.
std::pair<size_t, size_t> SubstituteRange(const CStream& stream, int64_t start, int64_t count)
{
    int64_t size = int64_t(stream.Size());
    if (count <= 0) count = size - start;
    if (start < 0 || start > size || count < 0 || count > size - start)
        throw EStreamError("substitution range outside the stream");
    return {size_t(start), size_t(count)};
}

}  // namespace

void Unsubstitute(CStream& stream, int32_t key, int64_t start, int64_t count)
{
    std::array<uint8_t, 256> t = SubstitutionTable(key);
    std::array<uint8_t, 256> inverse;
    inverse[0] = 0;
    for (int j = 1; j < 256; ++j) inverse[t[j]] = uint8_t(j);
    auto [from, n] = SubstituteRange(stream, start, count);
    uint8_t* data = stream.Data() + from;
    for (size_t k = 0; k < n; ++k) data[k] = inverse[data[k]];
}

void Substitute(CStream& stream, int32_t key, int64_t start, int64_t count)
{
    std::array<uint8_t, 256> t = SubstitutionTable(key);
    auto [from, n] = SubstituteRange(stream, start, count);
    uint8_t* data = stream.Data() + from;
    for (size_t k = 0; k < n; ++k) data[k] = t[data[k]];
}
