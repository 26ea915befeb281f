/*
 * Stores registry keys and values in a SQLite database that Db opens on first use and keeps in
 * g_Db. Every query goes through CStatement, which binds the root as parameter 1 and the given
 * texts from parameter 2 on. Key paths are normalised by KeyPath and value names by Folded before
 * any lookup. Writes go through WriteValue, which creates the key chain and sets the value inside
 * one transaction. SetRegistryFile closes the database, so the next call opens the new file.
 */
#include "platform/Platform_Registry.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/Platform_Files.h"

namespace {

std::string g_FileOverride;
sqlite3* g_Db = nullptr;
bool g_OpenFailed = false;

std::string DefaultFile()
{
    // The environment variable checked first names the file directly. Otherwise XDG_DATA_HOME,
    // then HOME plus .local/share, is the base; with neither, the name is empty and opening fails.
    if (const char* f = std::getenv("ORVANA_REGISTRY"); f && *f) return f;
    std::string base;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = std::string(h) + "/.local/share";
    else
        return {};
    return base + "/orvana/registry.db";
}

void Close()
{
    if (g_Db) sqlite3_close(g_Db);
    g_Db = nullptr;
    // Clearing g_OpenFailed lets the next Db call try to open the file again.
    g_OpenFailed = false;
}

bool Exec(const char* sql)
{
    return sqlite3_exec(g_Db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Opened at the first use and kept until the program ends.
sqlite3* Db()
{
    // A failed open is remembered, so later calls return null at once instead of retrying, until
    // Close runs.
    if (g_Db || g_OpenFailed) return g_Db;
    const std::string file = g_FileOverride.empty() ? DefaultFile() : g_FileOverride;
    const size_t slash = file.find_last_of('/');
    // The parent folders are created first. A file name with no slash, or one directly under /,
    // skips that step.
    if (file.empty() || (slash != std::string::npos && slash > 0 && !MakeFolders(file.substr(0, slash))) ||
        sqlite3_open(file.c_str(), &g_Db) != SQLITE_OK) {
        Close();
        g_OpenFailed = true;
        return nullptr;
    }
    // While another connection holds a lock, calls wait up to 2000 ms before failing as busy.
    sqlite3_busy_timeout(g_Db, 2000);
    // A write-ahead log keeps each transaction whole after a crash without a
    // disk flush per write (the highscore table writes ten values in a row).
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    if (!Exec("CREATE TABLE IF NOT EXISTS reg_keys(root INTEGER, path TEXT, PRIMARY KEY(root, path));"
              "CREATE TABLE IF NOT EXISTS reg_values(root INTEGER, path TEXT, name TEXT, data BLOB,"
              " PRIMARY KEY(root, path, name));")) {
        Close();
        g_OpenFailed = true;
    }
    return g_Db;
}

// "\Software\X\" and "software\x" name the same key: separators trimmed at
// both ends, letters folded to lower case.
std::string KeyPath(std::string_view key)
{
    std::string p;
    for (char c : key) p += c == '/' ? '\\' : char(std::tolower(static_cast<unsigned char>(c)));
    const size_t first = p.find_first_not_of('\\');
    if (first == std::string::npos) return {};
    return p.substr(first, p.find_last_not_of('\\') - first + 1);
}

std::string Folded(std::string_view name)
{
    std::string n(name);
    for (char& c : n) c = char(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

// One prepared statement with text parameters bound in order.
class CStatement {
  public:
    CStatement(const char* sql, std::initializer_list<std::string_view> texts, int root)
    {
        // If the database or the statement cannot be made, m_stmt stays null and Step reports
        // SQLITE_ERROR, so the caller sees a failed read or write.
        if (!Db() || sqlite3_prepare_v2(g_Db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) return;
        sqlite3_bind_int(m_stmt, 1, root);
        int i = 2;
        for (std::string_view t : texts)
            sqlite3_bind_text(m_stmt, i++, t.data(), int(t.size()), SQLITE_TRANSIENT);
    }
    ~CStatement() { sqlite3_finalize(m_stmt); }
    int Step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
    void BindText(int index, const std::string& text)
    {
        if (m_stmt) sqlite3_bind_text(m_stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
    void BindReal(int index, double value)
    {
        if (m_stmt) sqlite3_bind_double(m_stmt, index, value);
    }
    // These column readers assume that Step has just returned SQLITE_ROW.
    bool IsReal(int column) { return sqlite3_column_type(m_stmt, column) == SQLITE_FLOAT; }
    double Real(int column) { return sqlite3_column_double(m_stmt, column); }
    std::string Blob(int column)
    {
        const void* p = sqlite3_column_blob(m_stmt, column);
        return std::string(static_cast<const char*>(p), size_t(sqlite3_column_bytes(m_stmt, column)));
    }

  private:
    sqlite3_stmt* m_stmt = nullptr;
};

}  // namespace

bool RegistryKeyExists(ERegistryRoot root, std::string_view key)
{
    const std::string path = KeyPath(key);
    CStatement q("SELECT 1 FROM reg_keys WHERE root = ?1 AND path = ?2", {path}, int(root));
    return q.Step() == SQLITE_ROW;
}

bool RegistryReadString(ERegistryRoot root, std::string_view key, std::string_view name, std::string& value)
{
    const std::string path = KeyPath(key), n = Folded(name);
    CStatement q("SELECT data FROM reg_values WHERE root = ?1 AND path = ?2 AND name = ?3", {path, n},
                 int(root));
    if (q.Step() != SQLITE_ROW) return false;
    value = q.Blob(0);
    return true;
}

namespace {

// Creates the key and every key above it, then sets the value that `bind`
// binds as parameter 4, all in one transaction.
template <typename TBind>
bool WriteValue(ERegistryRoot root, std::string_view key, std::string_view name, const char* valueSql,
                TBind bind)
{
    const std::string path = KeyPath(key), n = Folded(name);
    // BEGIN IMMEDIATE takes the write lock at the start, so a second writer waits on the busy
    // timeout here rather than conflicting partway through.
    if (!Db() || !Exec("BEGIN IMMEDIATE")) return false;
    bool ok = true;
    // Every key on the way down exists afterwards, as on Windows.
    for (size_t end = 0; ok && end != std::string::npos;) {
        // For software\x\y the prefixes software, software\x and software\x\y are inserted in
        // turn. The last search returns npos, so substr takes the whole path and the loop ends.
        end = path.find('\\', end + 1);
        const std::string part = path.substr(0, end);
        CStatement k("INSERT OR IGNORE INTO reg_keys VALUES(?1, ?2)", {part}, int(root));
        ok = k.Step() == SQLITE_DONE;
    }
    if (ok) {
        CStatement v(valueSql, {path, n}, int(root));
        bind(v);
        ok = v.Step() == SQLITE_DONE;
    }
    if (ok) ok = Exec("COMMIT");
    // Any failed step rolls the whole transaction back, so no new keys are left behind.
    if (!ok) Exec("ROLLBACK");
    return ok;
}

}  // namespace

bool RegistryWriteString(ERegistryRoot root, std::string_view key, std::string_view name,
                         std::string_view value)
{
    const std::string text(value);
    // The text is cast to a blob so that RegistryReadValue can tell it from a real by the column
    // type.
    return WriteValue(root, key, name,
                      "INSERT OR REPLACE INTO reg_values VALUES(?1, ?2, ?3, CAST(?4 AS BLOB))",
                      [&](CStatement& v) { v.BindText(4, text); });
}

bool RegistryWriteReal(ERegistryRoot root, std::string_view key, std::string_view name, double value)
{
    return WriteValue(root, key, name, "INSERT OR REPLACE INTO reg_values VALUES(?1, ?2, ?3, ?4)",
                      [&](CStatement& v) { v.BindReal(4, value); });
}

bool RegistryReadValue(ERegistryRoot root, std::string_view key, std::string_view name, RRegistryValue& value)
{
    const std::string path = KeyPath(key), n = Folded(name);
    CStatement q("SELECT data FROM reg_values WHERE root = ?1 AND path = ?2 AND name = ?3", {path, n},
                 int(root));
    if (q.Step() != SQLITE_ROW) return false;
    // A real is stored as a floating-point column and text as a blob, so the column type decides
    // which field is filled; the other field is reset.
    value.is_real = q.IsReal(0);
    value.real = value.is_real ? q.Real(0) : 0;
    value.text = value.is_real ? std::string() : q.Blob(0);
    return true;
}

void SetRegistryFile(const std::string& path)
{
    Close();
    g_FileOverride = path;
}
