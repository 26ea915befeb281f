#include "io/IO_Files.h"

#include <array>
#include <cmath>

#include "platform/Platform_Files.h"

namespace {

std::array<std::unique_ptr<CBinaryFile>, FILE_SLOTS + 1> g_binary;
std::array<CTextFile, FILE_SLOTS + 1> g_text;

}  // namespace

// ---- Binary files -----------------------------------------------------------------------

bool CBinaryFile::Open(const std::string& nativePath, int mode)
{
    if (nativePath.empty() || FolderExists(nativePath)) return false;
    // "r+b" keeps what is there; a missing file is made with "w+b". A file
    // this user may only read still opens for reading.
    std::FILE* f = std::fopen(nativePath.c_str(), mode == 0 ? "rb" : "r+b");
    if (!f && !FileExists(nativePath)) f = std::fopen(nativePath.c_str(), "w+b");
    if (!f) return false;
    m_file.reset(f);
    m_path = nativePath;
    m_lastWrite = false;
    return true;
}

bool CBinaryFile::Rewrite()
{
    std::FILE* f = std::freopen(m_path.c_str(), "w+b", m_file.release());
    if (!f) return false;
    m_file.reset(f);
    m_lastWrite = false;
    return true;
}

bool CBinaryFile::Close()
{
    std::FILE* f = m_file.release();
    return f && std::fclose(f) == 0;
}

void CBinaryFile::Switch(bool toWrite)
{
    if (m_lastWrite != toWrite) std::fseek(m_file.get(), 0, SEEK_CUR);
    m_lastWrite = toWrite;
}

int64_t CBinaryFile::Size()
{
    const long here = std::ftell(m_file.get());
    if (here < 0 || std::fseek(m_file.get(), 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(m_file.get());
    std::fseek(m_file.get(), here, SEEK_SET);
    m_lastWrite = false;
    return size;
}

int64_t CBinaryFile::Position()
{
    return std::ftell(m_file.get());
}

bool CBinaryFile::Seek(int64_t position)
{
    if (position < 0) return false;
    m_lastWrite = false;
    return std::fseek(m_file.get(), static_cast<long>(position), SEEK_SET) == 0;
}

int CBinaryFile::ReadByte()
{
    Switch(false);
    const int c = std::fgetc(m_file.get());
    return c == EOF ? -1 : c;
}

bool CBinaryFile::WriteByte(uint8_t byte)
{
    Switch(true);
    return std::fputc(byte, m_file.get()) != EOF;
}

// ---- Text files -------------------------------------------------------------------------

bool CTextFile::OpenRead(const std::string& nativePath)
{
    std::vector<uint8_t> bytes;
    if (nativePath.empty() || FolderExists(nativePath) || !ReadWholeFile(nativePath, bytes)) return false;
    m_text.assign(bytes.begin(), bytes.end());
    m_pos = 0;
    m_mode = Reading;
    return true;
}

bool CTextFile::OpenWrite(const std::string& nativePath, bool append)
{
    if (nativePath.empty() || FolderExists(nativePath)) return false;
    std::FILE* f = std::fopen(nativePath.c_str(), append ? "ab" : "wb");
    if (!f) return false;
    m_file.reset(f);
    m_mode = Writing;
    return true;
}

bool CTextFile::Close()
{
    bool ok = true;
    if (std::FILE* f = m_file.release()) ok = std::fclose(f) == 0;
    m_text.clear();
    m_text.shrink_to_fit();
    m_pos = 0;
    m_mode = Closed;
    return ok;
}

std::string CTextFile::ReadString()
{
    const size_t start = m_pos;
    while (!Eoln()) ++m_pos;
    return m_text.substr(start, m_pos - start);
}

// Characters are taken one at a time up to the line end (which stays unread).
// While the value is still 0, blanks are skipped and a minus flips the sign;
// digits build the number; a point or a comma starts the decimals, and each
// further one makes the later digits ten times smaller again; any other
// character ends the number and is used up.
double CTextFile::ReadReal()
{
    double value = 0, sign = 1, scale = 0;  // scale 0: before the decimals
    while (!Eoln()) {
        const char c = m_text[m_pos++];
        if (value == 0 && (c == ' ' || c == '\t')) continue;
        if (value == 0 && c == '-') {
            sign = -sign;
            continue;
        }
        if (c >= '0' && c <= '9') {
            if (scale == 0) {
                value = value * 10 + (c - '0');
            } else {
                value += (c - '0') / scale;
                scale *= 10;
            }
            continue;
        }
        if (c == '.' || c == ',') {
            scale = scale == 0 ? 10 : scale * 10;
            continue;
        }
        break;
    }
    return sign * value;
}

void CTextFile::ReadLine()
{
    while (!Eoln()) ++m_pos;
    if (m_pos < m_text.size() && m_text[m_pos] == '\r') ++m_pos;
    if (m_pos < m_text.size() && m_text[m_pos] == '\n') ++m_pos;
}

bool CTextFile::Write(std::string_view text)
{
    if (!m_file) return false;
    const bool ok = text.empty() || std::fwrite(text.data(), 1, text.size(), m_file.get()) == text.size();
    return (std::fflush(m_file.get()) == 0) && ok;
}

std::string FormatTextReal(double x)
{
    if (!std::isfinite(x)) return std::isnan(x) ? " NAN" : (x < 0 ? " -INF" : " INF");
    // The decimal expansion of a double is exact with enough digits, so the
    // six decimals are truncated, never rounded up.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.30f", std::fabs(x));
    std::string digits = buffer;
    const size_t point = digits.find('.');
    std::string whole = digits.substr(0, point), decimals = digits.substr(point + 1, 6);
    std::string out = " ";
    const bool zeroDecimals = decimals == "000000";
    if (x < 0 && !(whole == "0" && zeroDecimals)) out += '-';
    out += whole;
    if (!zeroDecimals) out += "." + decimals;
    return out;
}

// ---- Slots ------------------------------------------------------------------------------

int32_t FreeBinarySlot()
{
    for (int32_t i = 1; i <= FILE_SLOTS; ++i)
        if (!g_binary[size_t(i)]) return i;
    return -1;
}

CBinaryFile* BinarySlot(int32_t id)
{
    return id >= 1 && id <= FILE_SLOTS ? g_binary[size_t(id)].get() : nullptr;
}

void SetBinarySlot(int32_t id, std::unique_ptr<CBinaryFile> file)
{
    if (id >= 1 && id <= FILE_SLOTS) g_binary[size_t(id)] = std::move(file);
}

CTextFile& TextSlot(int32_t id)
{
    return g_text[size_t(id)];
}

int32_t FreeTextSlot()
{
    for (int32_t i = 1; i <= FILE_SLOTS; ++i)
        if (g_text[size_t(i)].Mode() == CTextFile::Closed) return i;
    return -1;
}

void CloseFileSlots()
{
    for (auto& f : g_binary) {
        if (f) f->Close();
        f.reset();
    }
    for (CTextFile& f : g_text) f.Close();
}
