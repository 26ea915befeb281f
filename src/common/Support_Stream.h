#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Raised when a read runs past the end or a block does not decode. Whole loads
// catch it; nothing outside the stream reader and the loaders sees it.
class EStreamError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A picture stored in the game data: the bytes of a Windows bitmap file (BMP),
// turned into a bitmap by the graphics code when it is needed, which is also where a
// picture that does not decode becomes no picture.
using RStoredImage = std::optional<std::vector<uint8_t>>;

// A growable in-memory byte buffer with a read/write position and the typed
// primitives every file format of the game is written in (little-endian).
class CStream {
  public:
    CStream() = default;
    explicit CStream(std::vector<uint8_t> bytes) : m_data(std::move(bytes)) {}

    // Whole-file load and save; false when the file cannot be read or written.
    bool LoadFromFile(const std::string& path);
    bool SaveToFile(const std::string& path) const;

    size_t Size() const { return m_data.size(); }
    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_pos < m_data.size() ? m_data.size() - m_pos : 0; }
    void Seek(size_t pos) { m_pos = pos; }
    void Clear()
    {
        m_data.clear();
        m_pos = 0;
    }
    uint8_t* Data() { return m_data.data(); }
    const uint8_t* Data() const { return m_data.data(); }
    const std::vector<uint8_t>& Bytes() const { return m_data; }
    std::vector<uint8_t>& Bytes() { return m_data; }

    // Reading: each advances the position; past the end raises EStreamError.
    int32_t ReadInteger();
    double ReadReal();
    bool ReadBoolean();                     // true exactly when the stored int32 is greater than 0
    std::string ReadString();               // a count of 0 or less is the empty string
    std::unique_ptr<CStream> ReadStream();  // raw block
    // A raw block read in place: its bytes stay in this stream, valid until it changes.
    const uint8_t* ReadStreamInPlace(size_t& count);
    std::unique_ptr<CStream> ReadCompressed();  // zlib block, inflated
    RStoredImage ReadBitmap();                  // bool exists, then a compressed BMP file
    void ReadBytes(void* out, size_t count);
    void Skip(size_t count);

    // Writing: each writes at the position, growing the buffer.
    void WriteInteger(int32_t v);
    void WriteReal(double v);
    void WriteBoolean(bool v);
    void WriteString(std::string_view s);
    void WriteStream(const CStream& block);      // raw block of the whole stream
    void WriteCompressed(const CStream& block);  // zlib block of the whole stream
    void WriteStream(const uint8_t* data, size_t count);
    void WriteCompressed(const uint8_t* data, size_t count);
    void WriteBitmap(const RStoredImage& image);
    void WriteBytes(const void* data, size_t count);

  private:
    void Need(size_t count) const;

    std::vector<uint8_t> m_data;
    size_t m_pos = 0;
};

// Two upper-case hex digits per byte of the whole stream.
std::string StreamToHex(const CStream& stream);
// Empties the stream, writes one byte per pair of hex digits (an odd last
// character is dropped) and rewinds; a pair that is not hex raises EStreamError.
void HexToStream(CStream& stream, std::string_view text);

// zlib helpers shared by the stream and the picture writers.
std::vector<uint8_t> Deflate(const uint8_t* data, size_t size);
std::vector<uint8_t> Inflate(const uint8_t* data, size_t size);  // EStreamError when corrupt
