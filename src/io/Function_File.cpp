// Binary files, text files and the current text file of the older functions.

#include "io/Function_File.h"

#include "io/IO_Files.h"
#include "io/IO_Main.h"
#include "platform/Platform_Files.h"
#include "script/Code_Error.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"

namespace {

// Reports the message through ShowError with false as its second argument. Each builtin here calls
// it as its last step, so a failure leaves the result as it was set before the call.
void Fail(const std::string& message)
{
    ShowError(message, false);
}

// ---- Binary files -----------------------------------------------------------------------

BUILTIN(F_FileBinOpen)
{
    // -1 is the answer on every failure path below; only a successful open at the end replaces it
    // with the slot number.
    result.SetReal(-1);
    const std::string name = ArgText(args[0]);
    const int mode = ArgInt(args[1]);
    // Nothing is stored in the slot until SetBinarySlot at the end, so each early return leaves it
    // as FreeBinarySlot found it.
    const int32_t id = FreeBinarySlot();
    if (id < 0) return Fail("Cannot open another file (maximum exceeded).");
    const std::string native = GamePath(name);
    // Mode 0 is reading; any other mode may write, so in secure mode the write permission is
    // checked before anything is opened.
    if (mode != 0 && SecureMode() && !MayWrite(name, native))
        return Fail("In secure mode you cannot write file " + name);
    // Reading a missing file makes it, which secure mode allows only where it allows writing.
    auto file = std::make_unique<CBinaryFile>();
    // For mode 0 the open goes ahead only when the file exists or its place is writable: reading a
    // missing file where MayWrite is false gives allowed false and "Error opening binary file."
    const bool allowed = mode != 0 || FileExists(native) || MayWrite(name, native);
    if (!allowed || !file->Open(native, mode)) return Fail("Error opening binary file.");
    // The slot takes ownership of the file through the unique_ptr; clearing the slot with nullptr,
    // as rewrite and close do, releases it.
    SetBinarySlot(id, std::move(file));
    result.SetReal(id);
}

BUILTIN(F_FileBinRewrite)
{
    CBinaryFile* f = BinarySlot(ArgInt(args[0]));
    if (!f) return Fail("Trying to rewrite unopened file.");
    if (!f->Rewrite()) {
        SetBinarySlot(ArgInt(args[0]), nullptr);  // the stream is gone with the failed reopen
        Fail("Error rewriting file.");
    }
}

BUILTIN(F_FileBinClose)
{
    const int32_t id = ArgInt(args[0]);
    CBinaryFile* f = BinarySlot(id);
    if (!f) return Fail("Trying to close unopened file.");
    // The slot is cleared whether or not Close succeeded, so the id is free again even after
    // "Error closing file."
    const bool ok = f->Close();
    SetBinarySlot(id, nullptr);
    if (!ok) Fail("Error closing file.");
}

BUILTIN(F_FileBinSize)
{
    CBinaryFile* f = BinarySlot(ArgInt(args[0]));
    if (!f) return Fail("File is not opened.");
    // Size and Position both report failure as a negative number, which is why the checks below
    // test for less than zero.
    const int64_t size = f->Size();
    if (size < 0) return Fail("Error retrieving file size.");
    result.SetReal(double(size));
}

BUILTIN(F_FileBinPosition)
{
    CBinaryFile* f = BinarySlot(ArgInt(args[0]));
    if (!f) return Fail("File is not opened.");
    const int64_t position = f->Position();
    if (position < 0) return Fail("Error retrieving file size.");
    result.SetReal(double(position));
}

BUILTIN(F_FileBinSeek)
{
    CBinaryFile* f = BinarySlot(ArgInt(args[0]));
    if (!f) return Fail("File is not opened.");
    if (!f->Seek(ArgInt(args[1]))) Fail("Error seeking.");
}

BUILTIN(F_FileBinReadByte)
{
    CBinaryFile* f = BinarySlot(ArgInt(args[0]));
    if (!f) return Fail("File is not opened.");
    // A negative value from ReadByte means failure; anything else is returned as the byte.
    const int byte = f->ReadByte();
    if (byte < 0) return Fail("Error reading byte.");
    result.SetReal(byte);
}

BUILTIN(F_FileBinWriteByte)
{
    CBinaryFile* f = BinarySlot(ArgInt(args[0]));
    if (!f) return Fail("File is not opened.");
    // Only the low eight bits are written: 300 becomes 44 and -1 becomes 255.
    if (!f->WriteByte(uint8_t(ArgInt(args[1]) & 0xFF))) Fail("Error writing byte.");
}

// ---- Text files -------------------------------------------------------------------------

enum class EOpen { Read, Write, Append };

// Opens `name` into text slot `id`; the messages of the open functions.
bool OpenText(int32_t id, const std::string& name, EOpen how)
{
    const std::string native = GamePath(name);
    CTextFile& f = TextSlot(id);
    if (how == EOpen::Read) {
        if (!FileExists(native)) return false;  // a missing file is no error
        if (!f.OpenRead(native)) Fail("Error opening file for reading.");
        // The answer is whether the slot ended up in Reading mode, so a failed OpenRead gives its
        // message and also returns false.
        return f.Mode() == CTextFile::Reading;
    }
    // Writing and appending both need MayWrite, checked before the slot is touched, so a refused
    // name leaves the slot unopened.
    if (!MayWrite(name, native)) {
        Fail((how == EOpen::Write ? "In secure mode you cannot write file "
                                  : "In secure mode you cannot append to file ") +
             name);
        return false;
    }
    if (!f.OpenWrite(native, how == EOpen::Append)) {
        Fail(how == EOpen::Write ? "Error opening file for writing." : "Error opening file for appending.");
        return false;
    }
    return true;
}

template <EOpen How>
BUILTIN(F_FileTextOpen)
{
    // -1 stays the answer when OpenText returns false, which includes opening a missing file for
    // reading, a case that shows no message.
    result.SetReal(-1);
    const int32_t id = FreeTextSlot();
    if (id < 0) return Fail("Cannot open another file (maximum exceeded).");
    if (OpenText(id, ArgText(args[0]), How)) result.SetReal(id);
}

BUILTIN(F_FileTextClose)
{
    const int32_t id = ArgInt(args[0]);
    // Only ids 1 to FILE_SLOTS are accepted here; slot 0 belongs to the file_ functions and is
    // closed by F_FileClose instead.
    if (id < 1 || id > FILE_SLOTS) return Fail("Trying to close unexisting text file.");
    CTextFile& f = TextSlot(id);
    // Closing a slot that is already closed is no error and does nothing.
    if (f.Mode() != CTextFile::Closed && !f.Close()) Fail("Error closing file.");
}

// The slot of a text function: slot 0 for the older functions (no argument
// names it), else the rounded first argument; nullptr with the message when
// it is not open in the mode wanted.
CTextFile* Slot(bool current, const RValue* args, CTextFile::EMode mode, const char* message)
{
    const int32_t id = current ? 0 : ArgInt(args[0]);
    // Id 0 is refused for the file_text_ functions even when slot 0 is open in the right mode, so
    // those functions never reach the current file; a slot open in the other mode also fails with
    // the message.
    if (id < 0 || id > FILE_SLOTS || (!current && id == 0) || TextSlot(id).Mode() != mode) {
        Fail(message);
        return nullptr;
    }
    return &TextSlot(id);
}

const char* const kNotForReading = "File is not opened for reading.";
const char* const kNotForReadingOld = "File not opened for reading.";
const char* const kNotForWriting = "File not opened for writing.";

template <bool Current>
BUILTIN(F_TextReadString)
{
    // The read functions of the current file use the shorter message without "is"; eof and eoln
    // below use the same message in both families.
    if (CTextFile* f = Slot(Current, args, CTextFile::Reading, Current ? kNotForReadingOld : kNotForReading))
        result.SetString(RString(f->ReadString()));
}

template <bool Current>
BUILTIN(F_TextReadReal)
{
    if (CTextFile* f = Slot(Current, args, CTextFile::Reading, Current ? kNotForReadingOld : kNotForReading))
        result.SetReal(f->ReadReal());
}

template <bool Current>
BUILTIN(F_TextReadln)
{
    if (CTextFile* f = Slot(Current, args, CTextFile::Reading, Current ? kNotForReadingOld : kNotForReading))
        f->ReadLine();
}

template <bool Current>
BUILTIN(F_TextEof)
{
    if (CTextFile* f = Slot(Current, args, CTextFile::Reading, kNotForReading))
        result.SetReal(f->Eof() ? 1 : 0);
}

template <bool Current>
BUILTIN(F_TextEoln)
{
    if (CTextFile* f = Slot(Current, args, CTextFile::Reading, kNotForReading))
        result.SetReal(f->Eoln() ? 1 : 0);
}

void WriteText(bool current, const RValue* args, const std::string& text, const char* failure)
{
    if (CTextFile* f = Slot(current, args, CTextFile::Writing, kNotForWriting))
        if (!f->Write(text)) Fail(failure);
}

template <bool Current>
BUILTIN(F_TextWriteString)
{
    // The current-file forms take the value as their only argument; the others take it second,
    // after the slot id.
    const RValue& v = args[Current ? 0 : 1];
    // A value that is not a string is written as an empty string, so a real passed here adds
    // nothing to the file.
    WriteText(Current, args, v.IsString() ? std::string(v.str.view()) : std::string(),
              "Error writing string.");
}

template <bool Current>
BUILTIN(F_TextWriteReal)
{
    WriteText(Current, args, FormatTextReal(args[Current ? 0 : 1].real), "Error writing real.");
}

template <bool Current>
BUILTIN(F_TextWriteln)
{
    // Lines end with CR LF whatever the platform.
    WriteText(Current, args, "\r\n", "Error writing line.");
}

// ---- The current text file --------------------------------------------------------------

template <EOpen How>
BUILTIN(F_FileOpen)
{
    // Slot 0 is closed first, so opening a new current file always drops the previous one; the
    // result of Close is not checked.
    TextSlot(0).Close();
    // Failures are reported only through OpenText's messages; these functions return no value.
    OpenText(0, ArgText(args[0]), How);
}

BUILTIN(F_FileClose)
{
    CTextFile& f = TextSlot(0);
    if (f.Mode() != CTextFile::Closed && !f.Close()) Fail("Error closing file.");
}

// The third field is the number of arguments, matching the args each builtin indexes; each file_
// form takes one fewer than its file_text_ twin because it has no slot id.
const RFunctionEntry kFileFunctions[] = {
    {"file_bin_open", F_FileBinOpen, 2},
    {"file_bin_rewrite", F_FileBinRewrite, 1},
    {"file_bin_close", F_FileBinClose, 1},
    {"file_bin_size", F_FileBinSize, 1},
    {"file_bin_position", F_FileBinPosition, 1},
    {"file_bin_seek", F_FileBinSeek, 2},
    {"file_bin_read_byte", F_FileBinReadByte, 1},
    {"file_bin_write_byte", F_FileBinWriteByte, 2},
    {"file_text_open_read", F_FileTextOpen<EOpen::Read>, 1},
    {"file_text_open_write", F_FileTextOpen<EOpen::Write>, 1},
    {"file_text_open_append", F_FileTextOpen<EOpen::Append>, 1},
    {"file_text_close", F_FileTextClose, 1},
    {"file_text_read_string", F_TextReadString<false>, 1},
    {"file_text_read_real", F_TextReadReal<false>, 1},
    {"file_text_readln", F_TextReadln<false>, 1},
    {"file_text_eof", F_TextEof<false>, 1},
    {"file_text_eoln", F_TextEoln<false>, 1},
    {"file_text_write_string", F_TextWriteString<false>, 2},
    {"file_text_write_real", F_TextWriteReal<false>, 2},
    {"file_text_writeln", F_TextWriteln<false>, 1},
    {"file_open_read", F_FileOpen<EOpen::Read>, 1},
    {"file_open_write", F_FileOpen<EOpen::Write>, 1},
    {"file_open_append", F_FileOpen<EOpen::Append>, 1},
    {"file_close", F_FileClose, 0},
    {"file_read_string", F_TextReadString<true>, 0},
    {"file_read_real", F_TextReadReal<true>, 0},
    {"file_readln", F_TextReadln<true>, 0},
    {"file_eof", F_TextEof<true>, 0},
    {"file_eoln", F_TextEoln<true>, 0},
    {"file_write_string", F_TextWriteString<true>, 1},
    {"file_write_real", F_TextWriteReal<true>, 1},
    {"file_writeln", F_TextWriteln<true>, 0},
};

}  // namespace

void RegisterFileFunctions()
{
    // One call registers the binary and text file functions here and the three other file
    // families.
    RegisterFamily(kFileFunctions);
    RegisterFileSystemFunctions();
    RegisterIniFunctions();
    RegisterRegistryKeyFunctions();
}
