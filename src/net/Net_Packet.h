#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script/Code_Value.h"

// The game packet every runner of a session sends and understands (its bytes
// are written down in docs/multiplayer.md): kind, id, value.
enum : uint8_t { PACKET_SHARED_VALUE = 0, PACKET_MESSAGE = 1 };
enum : uint8_t { PACKET_VALUE_REAL = 0, PACKET_VALUE_STRING = 1 };
// Strings travel cut to this many characters.
constexpr size_t kMaxPacketString = 32000;
// The largest well-formed game packet: a string of kMaxPacketString.
constexpr size_t kMaxGamePacket = 1 + 4 + 1 + 4 + kMaxPacketString;

struct RGamePacket {
    uint8_t kind = PACKET_MESSAGE;
    int32_t id = 0;
    RValue value;
};

std::vector<uint8_t> EncodeGamePacket(uint8_t kind, int32_t id, const RValue& value);
// False (and `out` unspecified) unless `bytes` is exactly one well-formed packet.
bool DecodeGamePacket(std::span<const uint8_t> bytes, RGamePacket& out);

// Little-endian writing and bounds-checked reading of the session's own
// packets. A reader that runs past its end stays failed and yields zeros.
class CNetWriter {
  public:
    void U8(uint8_t v) { m_bytes.push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void F64(double v);
    void Bytes(std::span<const uint8_t> b);
    // A 32-bit length, then the bytes; cut to `limit` characters.
    void Text(std::string_view s, size_t limit = kMaxPacketString);
    std::vector<uint8_t>& Result() { return m_bytes; }

  private:
    std::vector<uint8_t> m_bytes;
};

class CNetReader {
  public:
    explicit CNetReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    double F64();
    bool Bytes(std::span<uint8_t> out);
    // A 32-bit length (at most `limit`), then the bytes.
    std::string Text(size_t limit = kMaxPacketString);
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_ok && m_pos == m_bytes.size(); }

  private:
    bool Take(size_t n);
    std::span<const uint8_t> m_bytes;
    size_t m_pos = 0;
    bool m_ok = true;
};
