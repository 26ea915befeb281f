/*
 * CStream keeps a byte vector and one position shared by reads and writes, and every value is
 * little-endian. Reads check bounds through Need and throw EStreamError rather than return partial
 * data; writes overwrite at the position and grow the vector when they pass its end. Strings and
 * blocks are an int32 count followed by that many bytes. Compressed blocks hold Deflate output and
 * are expanded with Inflate, and a bitmap is a boolean followed by such a block. The hex helpers
 * turn a whole stream into text and back.
 */
#include "common/Support_Stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

// The stream's bytes and position change only after a complete read, so a failed load leaves the
// previous content in place.
bool CStream::LoadFromFile(const std::string& path)
{
    // A folder opens as a stream on Linux and then reads as empty; it is not a file.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Read in large blocks: a game file can be tens of megabytes, and growing
    // the buffer a byte at a time made loading it a noticeable wait.
    std::vector<uint8_t> bytes;
    // The size only reserves memory; if file_size fails, reading in blocks still loads the whole
    // file.
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec) bytes.reserve(size_t(size));
    char block[1 << 16];
    // A short final block makes read() return false, but gcount() is still above zero, so those
    // bytes are appended too; the next pass reads nothing and the loop ends.
    while (in.read(block, sizeof block) || in.gcount() > 0)
        bytes.insert(bytes.end(), block, block + in.gcount());
    // bad() means a real read error, while eof and fail are the normal end of the loop.
    if (in.bad()) return false;
    m_data = std::move(bytes);
    m_pos = 0;
    return true;
}

bool CStream::SaveToFile(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(m_data.data()), static_cast<std::streamsize>(m_data.size()));
    out.close();
    // close() flushes the buffered bytes, so a write error is only visible in fail() after it.
    return !out.fail();
}

void CStream::Need(size_t count) const
{
    // The first test covers a position moved past the end by Seek. Comparing against size minus
    // position cannot overflow the way position plus count could: with size 10, position 8 and
    // count 4, 4 > 2 throws.
    if (m_pos > m_data.size() || count > m_data.size() - m_pos)
        throw EStreamError("read past the end of the stream");
}

void CStream::ReadBytes(void* out, size_t count)
{
    Need(count);
    // With a count of zero the pointers may be null, so memcpy is skipped.
    if (count) std::memcpy(out, m_data.data() + m_pos, count);
    m_pos += count;
}

void CStream::Skip(size_t count)
{
    Need(count);
    m_pos += count;
}

int32_t CStream::ReadInteger()
{
    uint8_t b[4];
    ReadBytes(b, 4);
    // The bytes 01 00 00 80 become 0x80000001, which is negative as an int32.
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                uint32_t(b[3]) << 24);
}

double CStream::ReadReal()
{
    uint8_t b[8];
    ReadBytes(b, 8);
    uint64_t bits = 0;
    // The loop goes from b[7] down so that b[0] ends up as the lowest byte, the same order
    // WriteReal uses.
    for (int i = 7; i >= 0; --i) bits = bits << 8 | b[i];
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

bool CStream::ReadBoolean()
{
    // A stored -1 reads as false, just like 0.
    return ReadInteger() > 0;
}

std::string CStream::ReadString()
{
    int32_t n = ReadInteger();
    // Only the four count bytes are consumed here; no data bytes follow a count of zero or less.
    if (n <= 0) return {};
    Need(size_t(n));
    std::string s(reinterpret_cast<const char*>(m_data.data() + m_pos), size_t(n));
    m_pos += size_t(n);
    return s;
}

std::unique_ptr<CStream> CStream::ReadStream()
{
    int32_t n = ReadInteger();
    if (n < 0) throw EStreamError("negative block size");
    Need(size_t(n));
    // The block's bytes are copied into a new vector, so the returned stream stays valid whatever
    // happens to this one later.
    auto block = std::make_unique<CStream>(
        std::vector<uint8_t>(m_data.begin() + long(m_pos), m_data.begin() + long(m_pos) + n));
    m_pos += size_t(n);
    return block;
}

const uint8_t* CStream::ReadStreamInPlace(size_t& count)
{
    int32_t n = ReadInteger();
    if (n < 0) throw EStreamError("negative block size");
    Need(size_t(n));
    // This points into m_data, so any write that makes the vector reallocate leaves it dangling.
    const uint8_t* bytes = m_data.data() + m_pos;
    count = size_t(n);
    m_pos += count;
    return bytes;
}

std::unique_ptr<CStream> CStream::ReadCompressed()
{
    int32_t n = ReadInteger();
    if (n < 0) throw EStreamError("negative block size");
    Need(size_t(n));
    // If Inflate throws, the position has moved only past the count, not past the block.
    auto block = std::make_unique<CStream>(Inflate(m_data.data() + m_pos, size_t(n)));
    m_pos += size_t(n);
    return block;
}

RStoredImage CStream::ReadBitmap()
{
    if (!ReadBoolean()) return std::nullopt;
    // The inflated bytes are moved out of the temporary stream instead of being copied.
    return std::move(ReadCompressed()->Bytes());
}

// Every count in the format is an int32; a longer piece cannot be written.
static int32_t CountOf(size_t n)
{
    if (n > size_t(std::numeric_limits<int32_t>::max())) throw EStreamError("block too large to store");
    return int32_t(n);
}

void CStream::WriteBytes(const void* data, size_t count)
{
    // Writing inside the data overwrites it. Writing past the end resizes first, so size 10,
    // position 8 and count 4 give size 12. A gap left by Seek past the end is filled with zero
    // bytes.
    if (m_pos + count > m_data.size()) m_data.resize(m_pos + count);
    if (count) std::memcpy(m_data.data() + m_pos, data, count);
    m_pos += count;
}

void CStream::WriteInteger(int32_t v)
{
    uint32_t u = uint32_t(v);
    // Going through uint32 stores a negative value's two's-complement bytes, lowest byte first.
    uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    WriteBytes(b, 4);
}

void CStream::WriteReal(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = uint8_t(bits >> (8 * i));
    WriteBytes(b, 8);
}

void CStream::WriteBoolean(bool v)
{
    WriteInteger(v ? 1 : 0);
}

void CStream::WriteString(std::string_view s)
{
    WriteInteger(CountOf(s.size()));
    WriteBytes(s.data(), s.size());
}

void CStream::WriteStream(const uint8_t* data, size_t count)
{
    WriteInteger(CountOf(count));
    WriteBytes(data, count);
}

void CStream::WriteStream(const CStream& block)
{
    WriteStream(block.Data(), block.Size());
}

void CStream::WriteCompressed(const uint8_t* data, size_t count)
{
    std::vector<uint8_t> packed = Deflate(data, count);
    WriteStream(packed.data(), packed.size());
}

void CStream::WriteCompressed(const CStream& block)
{
    WriteCompressed(block.Data(), block.Size());
}

void CStream::WriteBitmap(const RStoredImage& image)
{
    // The presence flag always comes first and the block only when there is an image, which is the
    // order ReadBitmap expects.
    WriteBoolean(image.has_value());
    if (image) WriteCompressed(image->data(), image->size());
}

std::string StreamToHex(const CStream& stream)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(stream.Size() * 2);
    for (uint8_t b : stream.Bytes()) {
        // The high half of each byte comes first, so 0x3A becomes "3A".
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

static int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void HexToStream(CStream& stream, std::string_view text)
{
    stream.Clear();
    // Stopping at k + 1 < size reads whole pairs only, so an odd final character is never read.
    for (size_t k = 0; k + 1 < text.size(); k += 2) {
        int hi = HexDigit(text[k]), lo = HexDigit(text[k + 1]);
        if (hi < 0 || lo < 0) throw EStreamError("not a hexadecimal number");
        uint8_t b = uint8_t(hi << 4 | lo);
        stream.WriteBytes(&b, 1);
    }
    // The stream is rewound so the caller can read the decoded bytes from the start.
    stream.Seek(0);
}

std::vector<uint8_t> Deflate(const uint8_t* data, size_t size)
{
    // compressBound gives the largest possible output; compress2 replaces bound with the real
    // length, and the vector is then cut down to that length.
    uLongf bound = compressBound(uLong(size));
    std::vector<uint8_t> out(bound);
    if (compress2(out.data(), &bound, data, uLong(size), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw EStreamError("compression failed");
    out.resize(bound);
    return out;
}

std::vector<uint8_t> Inflate(const uint8_t* data, size_t size)
{
    // The output is inflated into a scratch buffer kept between calls and then
    // copied once into a vector of its exact size: growing the vector as the
    // output came copied every block several times over, and loading a large
    // game spent more time on those copies than on inflating.
    thread_local std::unique_ptr<uint8_t[]> scratch;
    thread_local size_t scratch_size = 0;
    // The first call on each thread allocates 1 MiB, and it does so again after the buffer has
    // been released at the end of a call.
    if (scratch_size == 0) scratch.reset(new uint8_t[scratch_size = size_t(1) << 20]);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw EStreamError("inflater failed to start");
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(size);
    size_t produced = 0;
    int rc;
    do {
        // A full buffer doubles and keeps the bytes already produced: after 1 MiB it becomes 2
        // MiB, then 4 MiB.
        if (produced == scratch_size) {
            std::unique_ptr<uint8_t[]> larger(new uint8_t[scratch_size * 2]);
            std::memcpy(larger.get(), scratch.get(), produced);
            scratch = std::move(larger);
            scratch_size *= 2;
        }
        // avail_out is a uInt, so the room given to zlib is capped at its largest value.
        const size_t room = std::min<size_t>(scratch_size - produced, std::numeric_limits<uInt>::max());
        z.next_out = scratch.get() + produced;
        z.avail_out = uInt(room);
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&z);
            throw EStreamError("corrupt compressed block");
        }
        produced += room - z.avail_out;
        // Z_OK with all input used and output space still free means zlib is waiting for input
        // that does not exist, so the block ended before its end marker.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            inflateEnd(&z);
            throw EStreamError("truncated compressed block");
        }
    } while (rc != Z_STREAM_END);
    inflateEnd(&z);
    // Only the bytes produced are copied, which gives a vector of exactly the inflated size.
    std::vector<uint8_t> out(scratch.get(), scratch.get() + produced);
    // A very large block leaves no very large buffer behind for the rest of the run.
    if (scratch_size > (size_t(64) << 20)) {
        scratch.reset();
        scratch_size = 0;
    }
    return out;
}
