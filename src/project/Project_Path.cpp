/*
 * Moves a path between three forms: the version 530 record bytes, the RPathText fields and TOML.
 * Encoding and decoding mirror each other field for field, and decoding succeeds only when
 * re-encoding gives back the same bytes. PathToml renders values as TOML text, using NumberText so
 * each double reads back unchanged. PathFromToml checks a parsed table and reports the first bad
 * node through `at` and a message through `why`.
 */
#include "project/Project_Path.h"

#include <charconv>
#include <cmath>

#include "common/Support_Stream.h"

namespace {

constexpr int32_t kPathVersion = 530;

// The shortest text that reads back as the same double, in TOML syntax: whole
// numbers as integers where TOML integers hold them exactly, others as floats.
std::string NumberText(double v)
{
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    // Whole values below 2^53 in magnitude become integers, so 3.0 gives "3". Negative zero is
    // kept out of this branch because "0" would lose its sign.
    if (v == std::floor(v) && std::fabs(v) < 9007199254740992.0 && !(v == 0 && std::signbit(v)))
        return std::to_string(int64_t(v));
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string text(buf, r.ptr);
    // The shortest form of a large whole value has no point or exponent: 2^53 prints as
    // 9007199254740992, which TOML would read as an integer. The scientific form makes it a float.
    if (text.find_first_of(".e") == std::string::npos) {
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
        text.assign(buf, r.ptr);
    }
    if (text == "-0") text = "-0.0";
    return text;
}

// A null node, meaning a missing key, gives false. Integers count as numbers, so `x = 3` and `x =
// 3.0` read alike.
bool NumberOf(const toml::node* n, double& out)
{
    if (!n) return false;
    if (const auto* i = n->as_integer()) {
        out = double(i->get());
        return true;
    }
    if (const auto* f = n->as_floating_point()) {
        out = f->get();
        return true;
    }
    return false;
}

}  // namespace

std::vector<uint8_t> EncodePathRecord(const RPathText& path)
{
    CStream s;
    s.WriteInteger(kPathVersion);
    // smooth is stored as an integer, which is why decoding accepts only 0 or 1.
    s.WriteInteger(path.smooth ? 1 : 0);
    s.WriteBoolean(path.closed);
    s.WriteInteger(path.precision);
    s.WriteInteger(int32_t(path.points.size()));
    for (const RPathTextPoint& p : path.points) {
        s.WriteReal(p.x);
        s.WriteReal(p.y);
        s.WriteReal(p.speed);
    }
    return s.Bytes();
}

bool DecodePathRecord(const std::vector<uint8_t>& bytes, RPathText& out)
{
    RPathText path;
    try {
        CStream s(bytes);
        if (s.ReadInteger() != kPathVersion) return false;
        const int32_t kind = s.ReadInteger();
        if (kind != 0 && kind != 1) return false;
        path.smooth = kind == 1;
        path.closed = s.ReadBoolean();
        path.precision = s.ReadInteger();
        const int32_t count = s.ReadInteger();
        // Each point is counted as 24 bytes, so a count that could not fit in what remains is
        // rejected before any point is read.
        if (count < 0 || size_t(count) > s.Remaining() / 24) return false;
        for (int32_t i = 0; i < count; ++i) {
            RPathTextPoint& p = path.points.emplace_back();
            p.x = s.ReadReal();
            p.y = s.ReadReal();
            p.speed = s.ReadReal();
            // TOML's nan has no sign or payload to give back.
            if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.speed)) return false;
        }
    } catch (const EStreamError&) {
        return false;
    }
    if (EncodePathRecord(path) != bytes) return false;
    out = std::move(path);
    return true;
}

std::vector<std::pair<std::string, std::string>> PathToml(const RPathText& path)
{
    std::vector<std::pair<std::string, std::string>> keys;
    // A key is left out when it holds the value these checks treat as usual: smooth false, closed
    // true, precision 4 and speed 100.
    if (path.smooth) keys.push_back({"smooth", "true"});
    if (!path.closed) keys.push_back({"closed", "false"});
    if (path.precision != 4) keys.push_back({"precision", std::to_string(path.precision)});
    if (path.points.empty()) return keys;
    std::string list = "[\n";
    for (const RPathTextPoint& p : path.points) {
        list += "    { x = " + NumberText(p.x) + ", y = " + NumberText(p.y);
        if (p.speed != 100 || std::signbit(p.speed)) list += ", speed = " + NumberText(p.speed);
        list += " },\n";
    }
    keys.push_back({"points", list + "]"});
    return keys;
}

bool PathFromToml(const toml::table& table, RPathText& out, std::string& why, const toml::node*& at)
{
    RPathText path;
    // `at` stays null unless a particular node causes the failure.
    at = nullptr;
    auto flag = [&](const char* key, bool& value) {
        const toml::node* n = table.get(key);
        // An absent key keeps the value of the fresh RPathText.
        if (!n) return true;
        if (!n->is_boolean()) {
            at = n;
            why = std::string("`") + key + "` must be true or false";
            return false;
        }
        value = n->as_boolean()->get();
        return true;
    };
    if (!flag("smooth", path.smooth) || !flag("closed", path.closed)) return false;
    if (const toml::node* n = table.get("precision")) {
        const auto* i = n->as_integer();
        // Values outside the int32 range are rejected before the narrowing cast below.
        if (!i || i->get() < INT32_MIN || i->get() > INT32_MAX) {
            at = n;
            why = "`precision` must be a whole number (the editor uses 0 to 8)";
            return false;
        }
        path.precision = int32_t(i->get());
    }
    if (const toml::node* n = table.get("points")) {
        const toml::array* list = n->as_array();
        if (!list) {
            at = n;
            why = "`points` must be a list of { x = ..., y = ..., speed = ... }";
            return false;
        }
        for (const toml::node& item : *list) {
            const toml::table* t = item.as_table();
            RPathTextPoint p;
            bool ok = t && NumberOf(t->get("x"), p.x) && NumberOf(t->get("y"), p.y) &&
                      (!t->contains("speed") || NumberOf(t->get("speed"), p.speed));
            // Any key other than x, y and speed makes the point invalid, so a misspelt key is
            // reported rather than ignored.
            if (ok)
                for (auto&& [key, value] : *t)
                    if (key.str() != "x" && key.str() != "y" && key.str() != "speed") ok = false;
            if (!ok) {
                at = &item;
                why = "each of `points` is { x = NUMBER, y = NUMBER } with an optional `speed` (100)";
                return false;
            }
            path.points.push_back(p);
        }
    }
    // `out` changes only after every point has passed.
    out = std::move(path);
    return true;
}
