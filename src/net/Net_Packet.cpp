/*
 * Serializes and parses the little-endian byte format that session control packets and game
 * packets share. CNetWriter appends to a growable buffer. CNetReader walks a borrowed span with a
 * cursor and an ok flag that stays false once set, so a caller can read every field and check Ok
 * or AtEnd once at the end. EncodeGamePacket and DecodeGamePacket use both to carry one kind, id
 * and value.
 */
#include "net/Net_Packet.h"

#include <algorithm>
#include <bit>
#include <cstring>

void CNetWriter::U16(uint16_t v)
{
    U8(uint8_t(v));
    U8(uint8_t(v >> 8));
}

void CNetWriter::U32(uint32_t v)
{
    for (int i = 0; i < 4; ++i) U8(uint8_t(v >> (8 * i)));
}

void CNetWriter::F64(double v)
{
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) U8(uint8_t(bits >> (8 * i)));
}

void CNetWriter::Bytes(std::span<const uint8_t> b)
{
    const size_t n = m_bytes.size();
    m_bytes.resize(n + b.size());
    if (!b.empty()) std::memcpy(m_bytes.data() + n, b.data(), b.size());
}

void CNetWriter::Text(std::string_view s, size_t limit)
{
    s = s.substr(0, std::min(s.size(), limit));
    U32(uint32_t(s.size()));
    Bytes({reinterpret_cast<const uint8_t*>(s.data()), s.size()});
}

bool CNetReader::Take(size_t n)
{
    // m_pos only advances after a successful Take, so it never passes the end and the subtraction
    // stays in range; once failed, every later read fails too.
    if (!m_ok || m_bytes.size() - m_pos < n) {
        m_ok = false;
        return false;
    }
    return true;
}

uint8_t CNetReader::U8()
{
    if (!Take(1)) return 0;
    return m_bytes[m_pos++];
}

uint16_t CNetReader::U16()
{
    if (!Take(2)) return 0;
    const uint16_t v = uint16_t(m_bytes[m_pos] | (m_bytes[m_pos + 1] << 8));
    m_pos += 2;
    return v;
}

uint32_t CNetReader::U32()
{
    if (!Take(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(m_bytes[m_pos + i]) << (8 * i);
    m_pos += 4;
    return v;
}

double CNetReader::F64()
{
    if (!Take(8)) return 0;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= uint64_t(m_bytes[m_pos + i]) << (8 * i);
    m_pos += 8;
    return std::bit_cast<double>(bits);
}

bool CNetReader::Bytes(std::span<uint8_t> out)
{
    if (!Take(out.size())) return false;
    std::memcpy(out.data(), m_bytes.data() + m_pos, out.size());
    m_pos += out.size();
    return true;
}

std::string CNetReader::Text(size_t limit)
{
    const uint32_t n = U32();
    // The claimed length is checked against the limit before Take, so a length of four billion
    // fails before any string is built.
    if (n > limit || !Take(n)) {
        m_ok = false;
        return {};
    }
    std::string s(reinterpret_cast<const char*>(m_bytes.data() + m_pos), n);
    m_pos += n;
    return s;
}

std::vector<uint8_t> EncodeGamePacket(uint8_t kind, int32_t id, const RValue& value)
{
    CNetWriter w;
    w.U8(kind);
    w.U32(uint32_t(id));
    if (value.IsString()) {
        w.U8(PACKET_VALUE_STRING);
        w.Text(value.str.view());
    } else {
        w.U8(PACKET_VALUE_REAL);
        w.F64(value.real);
    }
    // Result returns the writer's vector by reference, so the move takes its buffer rather than
    // copying it. A real value makes 14 bytes; the string "hi" makes 1+4+1+4+2 = 12.
    return std::move(w.Result());
}

// kind(1) id(4) type(1) then length(4) bytes(n) for a string, or a double.
bool DecodeGamePacket(std::span<const uint8_t> bytes, RGamePacket& out)
{
    CNetReader r(bytes);
    out.kind = r.U8();
    out.id = int32_t(r.U32());
    const uint8_t type = r.U8();
    // Kinds above PACKET_MESSAGE are rejected here, including the 0x80-and-up bytes that session
    // control packets start with.
    if (!r.Ok() || out.kind > PACKET_MESSAGE) return false;
    if (type == PACKET_VALUE_STRING) {
        std::string s = r.Text();
        out.value = RValue(s);
    } else if (type == PACKET_VALUE_REAL) {
        out.value = RValue(r.F64());
    } else {
        return false;
    }
    return r.AtEnd();
}
