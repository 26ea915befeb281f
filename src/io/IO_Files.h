#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// The files a game holds open: binary files in slots 1..32, text files in
// slots 1..32 plus slot 0, the current file of the older functions.

enum { FILE_SLOTS = 32 };

// A byte file opened for reading, writing or both.
class CBinaryFile {
  public:
    // mode 0 read, 1 write, anything else both; the file is made when missing
    // and never emptied. False when it cannot be opened (or is a folder).
    bool Open(const std::string& nativePath, int mode);
    bool Rewrite();  // empties the file; position 0
    bool Close();    // false when buffered bytes could not be written
    int64_t Size();
    int64_t Position();
    bool Seek(int64_t position);
    int ReadByte();  // 0..255, -1 at the end or on an error
    bool WriteByte(uint8_t byte);

  private:
    struct RClose {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, RClose> m_file;
    std::string m_path;
    bool m_lastWrite = false;  // a read after a write (and back) needs a seek between
    void Switch(bool toWrite);
};

// A text file: read whole at opening and then read from memory, or written
// (and flushed) piece by piece. Line ends read are CR LF, LF or CR; written
// ones are CR LF.
class CTextFile {
  public:
    enum EMode { Closed = 0, Reading = 1, Writing = 2 };

    bool OpenRead(const std::string& nativePath);
    bool OpenWrite(const std::string& nativePath, bool append);
    bool Close();
    EMode Mode() const { return m_mode; }

    std::string ReadString();  // the rest of the line; the line end stays
    double ReadReal();         // see the definition
    void ReadLine();           // skips the rest of the line and its end
    bool Eof() const { return m_pos >= m_text.size(); }
    bool Eoln() const { return Eof() || m_text[m_pos] == '\r' || m_text[m_pos] == '\n'; }

    bool Write(std::string_view text);  // written and flushed

  private:
    struct RClose {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    EMode m_mode = Closed;
    std::string m_text;
    size_t m_pos = 0;
    std::unique_ptr<std::FILE, RClose> m_file;
};

// How a real is written to a text file: a space, the integer part, and when
// the first six decimals are not all zero, a point and exactly six decimals
// (truncated): " 2", " -1.500000", " 0.100000".
std::string FormatTextReal(double x);

// The slots. A binary slot holds a file while it is open; a text slot is
// free while its mode is Closed.
int32_t FreeBinarySlot();                                           // 1..32, or -1 when all are busy
CBinaryFile* BinarySlot(int32_t id);                                // nullptr outside 1..32 or when closed
void SetBinarySlot(int32_t id, std::unique_ptr<CBinaryFile> file);  // nullptr empties it
CTextFile& TextSlot(int32_t id);                                    // 0..32, checked by the caller
int32_t FreeTextSlot();                                             // 1..32, or -1 when all are busy

// Closes every slot.
void CloseFileSlots();
