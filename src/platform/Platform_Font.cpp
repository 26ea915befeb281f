/*
 * Maps the typeface names games use to installed faces, opens them with FreeType and rasterises
 * Windows-1252 characters into cached 8-bit coverage masks. A name goes through the substitution
 * table, then to fontconfig asking for an exact family match, then to the fallback family, first
 * exactly and finally with whatever fontconfig answers. Open keeps the chosen face together with
 * line metrics taken from the OS/2 Windows ascent and descent when the font has them. CharWidths,
 * CharAdvance and DrawChar all call RenderGlyph first and then read its per-face cache of 256
 * glyphs, which is dropped whenever Open runs again.
 */
#include "platform/Platform_Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// Faces installed with the runner's packages that keep the metrics of the
// typefaces games name; names missing here go to fontconfig as they are.
struct RSubstitute {
    const char* name;
    const char* family;
};
// Keys are lower-case names without surrounding blanks, the form SubstituteFamily compares
// against; the first matching entry wins.
constexpr RSubstitute kSubstitutes[] = {
    {"arial", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"ms sans serif", "Liberation Sans"},
    {"microsoft sans serif", "Liberation Sans"},
    {"arial narrow", "Liberation Sans Narrow"},
    {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},
    {"ms serif", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},
    {"lucida console", "DejaVu Sans Mono"},
    {"consolas", "DejaVu Sans Mono"},
    {"fixedsys", "DejaVu Sans Mono"},
    {"terminal", "DejaVu Sans Mono"},
    {"verdana", "DejaVu Sans"},
    {"tahoma", "DejaVu Sans"},
    {"segoe ui", "DejaVu Sans"},
    {"trebuchet ms", "DejaVu Sans"},
    {"comic sans ms", "DejaVu Sans"},
    {"lucida sans unicode", "DejaVu Sans"},
    {"system", "DejaVu Sans"},
    {"georgia", "DejaVu Serif"},
    {"palatino linotype", "DejaVu Serif"},
    {"book antiqua", "DejaVu Serif"},
    {"garamond", "DejaVu Serif"},
};
constexpr const char* kFallbackFamily = "Liberation Sans";

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Strips only spaces and tabs; a name made of nothing else gives an empty string, which makes
// ResolveFace go straight to the fallback family.
std::string Trim(const std::string& text)
{
    size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = text.find_last_not_of(" \t");
    return text.substr(b, e - b + 1);
}

// A name without an entry comes back trimmed but with its case kept, so fontconfig sees it as the
// game wrote it.
std::string SubstituteFamily(const std::string& name)
{
    const std::string key = Lower(Trim(name));
    for (const RSubstitute& s : kSubstitutes)
        if (key == s.name) return s.family;
    return Trim(name);
}

// The lambda runs once. If FreeType fails to initialise, the null handle is kept, and every later
// Open returns false without trying again.
FT_Library Library()
{
    // Kept for the whole run: fonts of global tables are freed after main returns.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

// As with Library, a failed FcInit is remembered, and every later match gives nullopt.
bool FontconfigReady()
{
    // Released at exit so that leak checkers see fontconfig's caches freed.
    static bool ready = [] {
        if (FcInit() != FcTrue) return false;
        std::atexit(FcFini);
        return true;
    }();
    return ready;
}

// Describes the face fontconfig chose. Here, bold and italic are the face's own style; Open
// compares them with the request to decide what to synthesise.
struct RMatch {
    std::string family;
    std::string file;
    int index = 0;
    bool bold = false;
    bool italic = false;
};

// fontconfig's best face for `family`; nullopt when it answers with a face of
// another family (it always answers with something) and `exact` is set.
std::optional<RMatch> MatchFamily(const std::string& family, bool bold, bool italic, bool exact)
{
    if (!FontconfigReady()) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitution steps must run before FcFontMatch so that configured aliases and default
    // properties take part in the match.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    // The query pattern is freed as soon as the match exists; the strings read below belong to
    // `found` and are copied into std::string before it is destroyed.
    FcPatternDestroy(pattern);
    if (found == nullptr) return std::nullopt;

    std::optional<RMatch> match;
    FcChar8* file = nullptr;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
        RMatch m;
        m.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(found, FC_INDEX, 0, &m.index);
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(found, FC_SLANT, 0, &slant);
        // Any weight from demibold up counts as a real bold face, so Open adds synthetic
        // emboldening only to lighter faces.
        m.bold = weight >= FC_WEIGHT_DEMIBOLD;
        m.italic = slant != FC_SLANT_ROMAN;
        // A face may carry several family names; the first is the one to report.
        const std::string wanted = Lower(family);
        bool same = false;
        FcChar8* name = nullptr;
        for (int i = 0; FcPatternGetString(found, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
            if (i == 0) m.family = reinterpret_cast<const char*>(name);
            // The comparison ignores case and accepts any of the face's family names, so a face
            // listed under a second name still counts as exact.
            if (Lower(reinterpret_cast<const char*>(name)) == wanted) same = true;
        }
        if (same || !exact) match = m;
    }
    FcPatternDestroy(found);
    return match;
}

// Tries three matches in turn, each one only when the previous gave nothing: the substituted
// family exactly, the fallback family exactly, and the fallback with any answer at all.
std::optional<RMatch> ResolveFace(const std::string& name, bool bold, bool italic)
{
    const std::string family = SubstituteFamily(name);
    if (!family.empty())
        if (auto m = MatchFamily(family, bold, italic, true)) return m;
    if (auto m = MatchFamily(kFallbackFamily, bold, italic, true)) return m;
    // Without the Liberation faces any face beats drawing no text at all.
    return MatchFamily(kFallbackFamily, bold, italic, false);
}

// Windows-1252 codes 128..159 that are not the Latin-1 control characters.
constexpr std::array<uint16_t, 32> kAnsiHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Rounds a positive quotient up, e.g. CeilDiv(29664, 2048) = 15 where plain division gives 14.
int32_t CeilDiv(int64_t a, int64_t b)
{
    return int32_t((a + b - 1) / b);
}

}  // namespace

// Codes outside 128..159 are Latin-1 and equal their Unicode value; codes inside are looked up at
// index code − 128.
uint32_t UnicodeFromAnsi(uint8_t code)
{
    return code >= 128 && code < 160 ? kAnsiHigh[code - 128] : code;
}

// An empty result means fontconfig could not be used or found no face with a file.
std::string ResolveFontFamily(const std::string& name)
{
    auto m = ResolveFace(name, false, false);
    return m ? m->family : std::string();
}

// Owns the FreeType face and frees it in its destructor. It holds one cache slot per Windows-1252
// code, empty until RenderGlyph fills it.
struct TPlatformFont::RFace {
    FT_Face face = nullptr;
    struct RGlyph {
        int32_t left = 0, top = 0, width = 0, rows = 0, advance = 0;
        std::vector<uint8_t> coverage;  // rows × width
    };
    std::array<std::optional<RGlyph>, 256> glyphs;
    ~RFace()
    {
        if (face != nullptr) FT_Done_Face(face);
    }
};

TPlatformFont::TPlatformFont() = default;
TPlatformFont::~TPlatformFont() = default;

bool TPlatformFont::IsOpen() const
{
    return m_face != nullptr;
}

bool TPlatformFont::Open(const std::string& name, int32_t point_size, bool bold, bool italic)
{
    // The old face is released first, so a failed Open leaves the font closed rather than keeping
    // the previous face.
    m_face.reset();
    FT_Library library = Library();
    if (library == nullptr) return false;
    std::optional<RMatch> match = ResolveFace(name, bold, italic);
    if (!match) return false;
    auto face = std::make_unique<RFace>();
    if (FT_New_Face(library, match->file.c_str(), match->index, &face->face) != 0) {
        face->face = nullptr;
        return false;
    }
    // Point sizes are for a 96-dpi screen, and name the height of the em.
    const int32_t pixels =
        std::max<int32_t>(1, int32_t(std::lround(std::clamp(point_size, 1, 2000) * 96.0 / 72.0)));
    // A scalable face is sized to the em in pixels; a bitmap-only face gets its first fixed size
    // whatever was asked.
    if (FT_IS_SCALABLE(face->face)) {
        if (FT_Set_Pixel_Sizes(face->face, 0, FT_UInt(pixels)) != 0) return false;
    } else if (face->face->num_fixed_sizes > 0) {
        if (FT_Select_Size(face->face, 0) != 0) return false;
    }
    FT_Face f = face->face;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && f->units_per_EM > 0 &&
        os2->usWinAscent + os2->usWinDescent > 0) {
        // The line metrics the games' own system used: the Windows ascent and descent.
        const int64_t upem = f->units_per_EM;
        // Example: a Windows ascent of 1854 and descent of 434 in a 2048-unit em at 16 pixels give
        // an ascent of ceil(14.48) = 15, a height of round(17.875) = 18, and so a descent of 3.
        m_ascent = CeilDiv(int64_t(os2->usWinAscent) * pixels, upem);
        const int32_t height =
            int32_t(std::lround(double(os2->usWinAscent + os2->usWinDescent) * pixels / double(upem)));
        m_descent = std::max(0, height - m_ascent);
    } else {
        // FreeType's size metrics are in 26.6 fixed point. Adding 63 before the shift rounds up to
        // whole pixels; the descender is negated because FreeType stores it below the baseline as
        // a negative number.
        m_ascent = int32_t((f->size->metrics.ascender + 63) >> 6);
        m_descent = int32_t((-f->size->metrics.descender + 63) >> 6);
    }
    m_fake_bold = bold && !match->bold;
    m_fake_italic = italic && !match->italic;
    m_family = match->family;
    m_file = match->file;
    m_face = std::move(face);
    return true;
}

// Also returns true when the glyph cannot be loaded or rendered. An empty glyph with no ink and no
// advance is cached then, so the failure is not retried, and callers draw nothing for it.
bool TPlatformFont::RenderGlyph(uint8_t code)
{
    if (!m_face) return false;
    std::optional<RFace::RGlyph>& cached = m_face->glyphs[code];
    if (cached) return true;
    FT_Face f = m_face->face;
    RFace::RGlyph glyph;
    const FT_UInt index = FT_Get_Char_Index(f, UnicodeFromAnsi(code));
    if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT) == 0) {
        FT_GlyphSlot slot = f->glyph;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            // Synthetic slant and weight work on outlines only and must be applied before the
            // outline is turned into a bitmap.
            if (m_fake_italic) FT_GlyphSlot_Oblique(slot);
            if (m_fake_bold) FT_GlyphSlot_Embolden(slot);
        }
        if (slot->format == FT_GLYPH_FORMAT_BITMAP || FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = slot->bitmap;
            glyph.left = slot->bitmap_left;
            glyph.top = slot->bitmap_top;
            glyph.width = int32_t(bm.width);
            glyph.rows = int32_t(bm.rows);
            // The advance is also 26.6 fixed point; adding 32 rounds it to the nearest pixel.
            glyph.advance = int32_t((slot->advance.x + 32) >> 6);
            glyph.coverage.assign(size_t(glyph.width) * size_t(glyph.rows), 0);
            // A negative pitch means FreeType stored the rows bottom-up, so source rows are read
            // in reverse to keep the coverage rows top-down.
            const int32_t pitch = std::abs(bm.pitch);
            for (int32_t r = 0; r < glyph.rows; ++r) {
                const uint8_t* src =
                    bm.buffer + size_t(bm.pitch < 0 ? glyph.rows - 1 - r : r) * size_t(pitch);
                uint8_t* dst = glyph.coverage.data() + size_t(r) * size_t(glyph.width);
                for (int32_t c = 0; c < glyph.width; ++c) {
                    // Monochrome bitmaps pack 8 pixels per byte, most significant bit first. Grey
                    // levels other than 256 are stretched to 0..255. Any other pixel mode leaves
                    // zero coverage.
                    if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                        dst[c] = (src[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
                    else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                        dst[c] = bm.num_grays == 256 ? src[c]
                                                     : uint8_t(src[c] * 255 / std::max(1, bm.num_grays - 1));
                }
            }
        }
    }
    cached = std::move(glyph);
    return true;
}

bool TPlatformFont::CharWidths(uint8_t code, RCharWidths& widths)
{
    // Bitmap-only faces are refused here even though their glyphs render, as the header promises.
    if (!m_face || !FT_IS_SCALABLE(m_face->face) || !RenderGlyph(code)) return false;
    const RFace::RGlyph& g = *m_face->glyphs[code];
    widths.a = g.left;
    widths.b = g.width;
    // The c part is whatever the advance leaves after the gap and the ink. With left 1, width 6
    // and advance 8, it is 1; it is negative when the ink overhangs the advance.
    widths.c = g.advance - g.left - g.width;
    return true;
}

int32_t TPlatformFont::CharAdvance(uint8_t code)
{
    if (!RenderGlyph(code)) return 0;
    return m_face->glyphs[code]->advance;
}

void TPlatformFont::DrawChar(uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y,
                             uint8_t code, uint32_t rgb)
{
    if (!RenderGlyph(code)) return;
    const RFace::RGlyph& g = *m_face->glyphs[code];
    const int32_t left = x + g.left;
    // bitmap_top is measured upward from the baseline, and the baseline lies Ascent() pixels below
    // the line top `y`.
    const int32_t top = y + m_ascent - g.top;
    const uint32_t ink[3] = {rgb & 0xFF, rgb >> 8 & 0xFF, rgb >> 16 & 0xFF};
    for (int32_t r = 0; r < g.rows; ++r) {
        const int32_t py = top + r;
        if (py < 0 || py >= height) continue;
        for (int32_t c = 0; c < g.width; ++c) {
            const int32_t px = left + c;
            if (px < 0 || px >= width) continue;
            const uint32_t cov = g.coverage[size_t(r) * size_t(g.width) + size_t(c)];
            if (cov == 0) continue;
            uint32_t& p = pixels[size_t(py) * size_t(width) + size_t(px)];
            uint32_t out = p & 0xFF000000u;
            for (int ch = 0; ch < 3; ++ch) {
                const uint32_t old = p >> (8 * ch) & 0xFF;
                // Each channel is blended with rounding. Coverage 128 of ink 255 over 0 gives
                // (255·128 + 127) / 255 = 128. The alpha byte was copied into `out` before the
                // loop.
                out |= ((old * (255 - cov) + ink[ch] * cov + 127) / 255) << (8 * ch);
            }
            p = out;
        }
    }
}
