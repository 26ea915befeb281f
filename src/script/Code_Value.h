#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

// Growth limits. A script can ask for any amount of memory in one line
// (n * "text" with a huge n, a doubling loop); past these sizes it gets a
// run-time error instead, well before the allocator would fail. A string may
// hold 1 GiB: the text of a value, its copy and a result being built can then
// all exist at once on a 24 GiB machine with room to spare.
// A full 32000 x 32000 array would take 24 GiB, the whole machine: one array
// may hold 64 Mi values, 1.5 GiB.
struct RGrowthLimits {
    size_t string_length = size_t(1) << 30;
    uint32_t array_elements = uint32_t(1) << 26;
};
// The limits in force; tests lower them to reach them cheaply.
inline RGrowthLimits g_GrowthLimits;
inline constexpr const char* STRING_TOO_LONG = "String size is too large.";
inline constexpr const char* ARRAY_TOO_LARGE = "Array size is too large.";

// Thrown where a growth past a limit has no status to return (a string built
// inside a built-in function, an array element written deep in a call); the
// interpreter turns it into a run-time error of the statement that caused it.
class EGrowthLimit : public std::length_error {
  public:
    using std::length_error::length_error;
};

// An immutable, reference-counted 8-bit string. Copying shares the text; the
// empty string holds no allocation. One thread only: the count is plain.
class RString {
  public:
    RString() = default;
    RString(std::string_view s) : m_rep(s.empty() ? nullptr : Make(s.data(), s.size())) {}
    RString(const char* s) : RString(std::string_view(s)) {}
    RString(const std::string& s) : RString(std::string_view(s)) {}
    RString(const RString& o) : m_rep(o.m_rep) { Retain(); }
    RString(RString&& o) noexcept : m_rep(o.m_rep) { o.m_rep = nullptr; }
    ~RString() { Release(); }
    RString& operator=(const RString& o)
    {
        if (m_rep != o.m_rep) {
            Release();
            m_rep = o.m_rep;
            Retain();
        }
        return *this;
    }
    RString& operator=(RString&& o) noexcept
    {
        if (this != &o) {
            Release();
            m_rep = o.m_rep;
            o.m_rep = nullptr;
        }
        return *this;
    }

    size_t size() const { return m_rep ? m_rep->length : 0; }
    bool empty() const { return m_rep == nullptr; }
    const char* data() const { return m_rep ? m_rep->chars : ""; }
    std::string_view view() const { return {data(), size()}; }
    std::string str() const { return std::string(view()); }
    char operator[](size_t i) const { return m_rep->chars[i]; }

    // Appends in place when this is the text's only holder, so that building
    // a string piece by piece costs linear time; a shared text is copied first
    // and the other holders keep seeing the old one.
    void Append(std::string_view s)
    {
        if (s.empty()) return;
        if (!m_rep) {
            m_rep = Make(s.data(), s.size(), s.size());
            return;
        }
        const size_t n = m_rep->length;
        if (m_rep->refs == 1 && n + s.size() <= m_rep->capacity) {
            std::memmove(m_rep->chars + n, s.data(), s.size());
            m_rep->length = n + s.size();
            m_rep->chars[m_rep->length] = '\0';
            return;
        }
        size_t capacity = n + s.size();
        // Room to double, but not past the limit when the text itself fits.
        if (m_rep->refs == 1) capacity = std::max(capacity, std::min(2 * n, g_GrowthLimits.string_length));
        Rep* r = Make(m_rep->chars, n, capacity);
        std::memcpy(r->chars + n, s.data(), s.size());  // `s` may lie in the old text: still alive here
        r->length = n + s.size();
        r->chars[r->length] = '\0';
        Release();
        m_rep = r;
    }

    friend bool operator==(const RString& a, const RString& b)
    {
        return a.m_rep == b.m_rep || a.view() == b.view();
    }
    friend bool operator==(const RString& a, std::string_view b) { return a.view() == b; }

  private:
    struct Rep {
        uint32_t refs;
        size_t length;
        size_t capacity;  // characters that fit before the terminating zero
        char chars[1];
    };
    static Rep* Make(const char* s, size_t n) { return Make(s, n, n); }
    static Rep* Make(const char* s, size_t n, size_t capacity)
    {
        if (capacity > g_GrowthLimits.string_length) throw EGrowthLimit(STRING_TOO_LONG);
        Rep* r = static_cast<Rep*>(::operator new(offsetof(Rep, chars) + capacity + 1));
        r->refs = 1;
        r->length = n;
        r->capacity = capacity;
        std::memcpy(r->chars, s, n);
        r->chars[n] = '\0';
        return r;
    }
    void Retain()
    {
        if (m_rep) ++m_rep->refs;
    }
    void Release()
    {
        if (m_rep && --m_rep->refs == 0) ::operator delete(m_rep);
        m_rep = nullptr;
    }

    Rep* m_rep = nullptr;
};

enum : int32_t { VALUE_REAL = 0, VALUE_STRING = 1 };

// One script value: a real or a string. Both fields always exist; only the one
// that `kind` names is meaningful, and switching kind leaves the other as it was.
struct RValue {
    int32_t kind = VALUE_REAL;
    double real = 0.0;
    RString str;

    RValue() = default;
    RValue(double r) : real(r) {}
    RValue(RString s) : kind(VALUE_STRING), str(std::move(s)) {}
    RValue(std::string_view s) : kind(VALUE_STRING), str(s) {}
    RValue(const char* s) : kind(VALUE_STRING), str(s) {}
    RValue(const std::string& s) : kind(VALUE_STRING), str(s) {}

    bool IsReal() const { return kind == VALUE_REAL; }
    bool IsString() const { return kind == VALUE_STRING; }
    void SetReal(double r)
    {
        kind = VALUE_REAL;
        real = r;
    }
    void SetString(RString s)
    {
        kind = VALUE_STRING;
        str = std::move(s);
    }
};
