/*
 * Holds the storage and algorithms behind the script's stacks, queues, lists, maps, priority
 * queues and grids. Every search, sort and extreme-finder goes through CompareValues, which orders
 * reals before strings and treats reals as equal within a shared tolerance, g_precision. Each
 * structure's Write emits a version number and its contents to a CStream and returns the stream as
 * hex. Each Read parses into fresh local storage through ParseText and replaces its members only
 * on success, so a rejected text leaves the structure unchanged. DataStructures owns the per-kind
 * tables, and ResetDataStructures empties all of them and restores the default tolerance.
 */
#include "stdlib/Support_Data_Structures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "common/Support_Stream.h"

namespace {

// ResetDataStructures restores g_precision to this value.
constexpr double kDefaultPrecision = 1e-8;
// A single tolerance is shared by every structure's comparisons, so changing it affects searches
// in all of them.
double g_precision = kDefaultPrecision;

// Record versions of the text forms, one per kind.
enum : int32_t {
    // Each Read rejects text whose first integer is not its own version, so a stack's text cannot
    // be loaded as a list.
    STACK_VERSION = 101,
    QUEUE_VERSION = 201,
    LIST_VERSION = 301,
    MAP_VERSION = 401,
    PRIORITY_VERSION = 501,
    GRID_VERSION = 601,
};

// Kind, real and text are all written, whatever the kind: the other field may
// still hold an old value and a round trip keeps it.
void WriteValue(CStream& s, const RValue& v)
{
    s.WriteInteger(v.kind);
    s.WriteReal(v.real);
    s.WriteString(v.str.view());
}

void ReadValue(CStream& s, RValue& v)
{
    int32_t kind = s.ReadInteger();
    // The kind is checked before anything is assigned, so a corrupt record cannot leave a value
    // with an unknown kind.
    if (kind != VALUE_REAL && kind != VALUE_STRING) throw EStreamError("bad value kind");
    v.kind = kind;
    v.real = s.ReadReal();
    v.str = RString(s.ReadString());
}

// The smallest a written value can be (kind, real, empty text). Checking a count
// against the bytes left keeps a forged count from reserving gigabytes.
constexpr int64_t kMinValueBytes = 4 + 8 + 4;

void CheckCount(const CStream& s, int64_t count)
{
    // With 160 bytes left, at most 10 values fit, so a count of 11 fails. A negative count also
    // fails.
    if (count < 0 || count > int64_t(s.Size() - s.Position()) / kMinValueBytes)
        throw EStreamError("bad count");
}

void ReadValues(CStream& s, std::vector<RValue>& out, int64_t count)
{
    CheckCount(s, count);
    // Each slot is sized up front and then filled. If a read throws part way through, ParseText
    // returns false and the caller discards the partly filled vector.
    out.assign(size_t(count), RValue());
    for (RValue& v : out) ReadValue(s, v);
}

void WriteValues(CStream& s, const std::vector<RValue>& values)
{
    for (const RValue& v : values) WriteValue(s, v);
}

// Decodes the hex text and checks the version; `body` parses the rest into
// fresh storage. A malformed text of any sort yields false.
template <class F>
bool ParseText(std::string_view text, int32_t version, F&& body)
{
    // Any EStreamError raised by decoding, by the version read or by `body` becomes a false
    // return.
    try {
        CStream s;
        HexToStream(s, text);
        // A wrong version is refused without throwing.
        if (s.ReadInteger() != version) return false;
        body(s);
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

int CompareReals(double a, double b)
{
    double tolerance = g_precision;
    // A zero precision switches to a relative tolerance with a floor of 1e-12. For a=1e6 and
    // b=1e6+1e-7, the tolerance is 1e-6, so the two are equal. Under the default of 1e-8 they
    // compare as -1.
    if (tolerance == 0) tolerance = std::max(1e-12, 1e-12 * std::min(std::fabs(a), std::fabs(b)));
    if (std::fabs(a - b) <= tolerance) return 0;
    return a < b ? -1 : 1;
}

}  // namespace

double DSPrecision()
{
    return g_precision;
}

void SetDSPrecision(double tolerance)
{
    // A negative setting acts as its magnitude: -0.5 gives 0.5.
    g_precision = std::fabs(tolerance);
}

int CompareValues(const RValue& a, const RValue& b)
{
    // Any real orders before any string, whatever their contents.
    if (a.IsReal() != b.IsReal()) return a.IsReal() ? -1 : 1;
    if (a.IsReal()) return CompareReals(a.real, b.real);
    std::string_view x = a.str.view(), y = b.str.view();
    size_t n = std::min(x.size(), y.size());
    // Bytes compare as unsigned chars, so case matters: 'B' (66) sorts before 'a' (97).
    int c = n ? std::memcmp(x.data(), y.data(), n) : 0;
    // On a shared prefix the shorter text is smaller: "ab" < "abc".
    if (c == 0) c = x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// ---- stack ----

RValue CDS_Stack::Pop()
{
    // Popping an empty stack returns a default-constructed RValue rather than failing.
    if (m_items.empty()) return RValue();
    RValue v = std::move(m_items.back());
    m_items.pop_back();
    return v;
}

RValue CDS_Stack::Top() const
{
    return m_items.empty() ? RValue() : m_items.back();
}

std::string CDS_Stack::Write() const
{
    CStream s;
    s.WriteInteger(STACK_VERSION);
    // The count precedes the values, and Read passes that count straight to ReadValues.
    s.WriteInteger(Size());
    WriteValues(s, m_items);
    return StreamToHex(s);
}

bool CDS_Stack::Read(std::string_view text)
{
    std::vector<RValue> items;
    if (!ParseText(text, STACK_VERSION, [&](CStream& s) { ReadValues(s, items, s.ReadInteger()); }))
        return false;
    // Reached only after a full parse, so a failed read keeps the old items.
    m_items = std::move(items);
    return true;
}

// ---- queue ----

void CDS_Queue::Clear()
{
    m_items.clear();
    // The live items are those in [m_start, m_end) of m_items. The slots before m_start are dead.
    m_start = m_end = 0;
}

void CDS_Queue::Enqueue(const RValue& v)
{
    // The live count is passed, not the slot count, so dead front slots do not count against the
    // limit.
    CheckRoomForOneMore(size_t(m_end - m_start));
    // The vector grows by 16 slots at a time once m_end reaches its end. An empty queue grows to
    // 16 slots.
    if (size_t(m_end) >= m_items.size()) m_items.resize(size_t(m_end) + 16);
    m_items[size_t(m_end++)] = v;
}

RValue CDS_Queue::Dequeue()
{
    if (m_start >= m_end) return RValue();
    RValue v = m_items[size_t(m_start++)];
    // Reclaim the dead front once it outweighs the live part; the slots behind
    // the moved items keep what they held.
    if (m_start >= 17 && m_start > m_end / 2) {
        for (int32_t i = m_start; i < m_end; ++i) m_items[size_t(i - m_start)] = m_items[size_t(i)];
        m_end -= m_start;
        m_start = 0;
    }
    return v;
}

RValue CDS_Queue::Head() const
{
    return m_start < m_end ? m_items[size_t(m_start)] : RValue();
}

RValue CDS_Queue::Tail() const
{
    return m_start < m_end ? m_items[size_t(m_end - 1)] : RValue();
}

std::string CDS_Queue::Write() const
{
    CStream s;
    s.WriteInteger(QUEUE_VERSION);
    // End, start and the full slot count are written, dead slots included. Read checks 0 <= start
    // <= end <= n before loading them.
    s.WriteInteger(m_end);
    s.WriteInteger(m_start);
    s.WriteInteger(int32_t(m_items.size()));
    WriteValues(s, m_items);
    return StreamToHex(s);
}

bool CDS_Queue::Read(std::string_view text)
{
    std::vector<RValue> items;
    int32_t start = 0, end = 0;
    bool ok = ParseText(text, QUEUE_VERSION, [&](CStream& s) {
        end = s.ReadInteger();
        start = s.ReadInteger();
        int32_t n = s.ReadInteger();
        if (start < 0 || start > end || end > n) throw EStreamError("bad queue bounds");
        ReadValues(s, items, n);
    });
    if (!ok) return false;
    m_items = std::move(items);
    m_start = start;
    m_end = end;
    return true;
}

// ---- list ----

void CDS_List::Insert(int64_t pos, const RValue& v)
{
    // A position equal to Size appends. Any other out-of-range position is ignored silently.
    if (pos < 0 || pos > Size()) return;
    CheckRoomForOneMore(m_items.size());
    m_items.insert(m_items.begin() + pos, v);
}

void CDS_List::Replace(int64_t pos, const RValue& v)
{
    if (pos < 0 || pos >= Size()) return;
    m_items[size_t(pos)] = v;
}

void CDS_List::Delete(int64_t pos)
{
    if (pos < 0 || pos >= Size()) return;
    m_items.erase(m_items.begin() + pos);
}

int32_t CDS_List::FindIndex(const RValue& v) const
{
    // Matching uses the tolerance, so under the default precision 1.000000001 finds an item
    // holding 1.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (CompareValues(m_items[i], v) == 0) return int32_t(i);
    return -1;
}

RValue CDS_List::FindValue(int64_t pos) const
{
    if (pos < 0 || pos >= Size()) return RValue();
    return m_items[size_t(pos)];
}

void CDS_List::Sort(bool ascending)
{
    // Descending swaps equal neighbours too, so equal items end up reversed;
    // games may depend on that order.
    auto out_of_order = [ascending](const RValue& earlier, const RValue& later) {
        int c = CompareValues(earlier, later);
        // Ascending swaps only on strictly greater, so it is a stable insertion sort that keeps
        // equal items in their original order.
        return ascending ? c > 0 : c <= 0;
    };
    for (size_t i = 1; i < m_items.size(); ++i)
        for (size_t j = i; j > 0 && out_of_order(m_items[j - 1], m_items[j]); --j)
            std::swap(m_items[j - 1], m_items[j]);
}

void CDS_List::Shuffle(TRandomBelow random)
{
    int32_t n = Size();
    // Makes n*8 swaps of random pairs. A pair may repeat, or name the same slot twice.
    for (int64_t k = 0; k < int64_t(n) * 8; ++k) {
        int32_t a = random(n);
        int32_t b = random(n);
        std::swap(m_items[size_t(a)], m_items[size_t(b)]);
    }
}

std::string CDS_List::Write() const
{
    CStream s;
    s.WriteInteger(LIST_VERSION);
    s.WriteInteger(Size());
    WriteValues(s, m_items);
    return StreamToHex(s);
}

bool CDS_List::Read(std::string_view text)
{
    std::vector<RValue> items;
    if (!ParseText(text, LIST_VERSION, [&](CStream& s) { ReadValues(s, items, s.ReadInteger()); }))
        return false;
    // Only reached after a full parse, so a failed read keeps the old items.
    m_items = std::move(items);
    return true;
}

// ---- map ----
// Searches halve the range while it holds 8 or more keys and then scan it, so
// that keys which are equal only within the tolerance resolve the same way
// every time.

void CDS_Map::Clear()
{
    // m_keys and m_values are parallel vectors kept sorted by key. Duplicate keys are allowed.
    m_keys.clear();
    m_values.clear();
}

size_t CDS_Map::LowerBound(const RValue& key) const
{
    size_t lo = 0, hi = m_keys.size();
    // Binary narrowing stops once fewer than 8 keys remain, and the scan below finishes the job.
    // For keys {1,2,2,3} and key 2, only the scan runs and it returns 1.
    while (hi - lo >= 8) {
        size_t mid = lo + (hi - lo) / 2;
        if (CompareValues(m_keys[mid], key) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    while (lo < hi && CompareValues(m_keys[lo], key) < 0) ++lo;
    return lo;
}

size_t CDS_Map::UpperBound(const RValue& key) const
{
    size_t lo = 0, hi = m_keys.size();
    while (hi - lo >= 8) {
        size_t mid = lo + (hi - lo) / 2;
        // The `<=` makes this the first key strictly greater. For {1,2,2,3} and key 2 it returns
        // 3.
        if (CompareValues(m_keys[mid], key) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    while (lo < hi && CompareValues(m_keys[lo], key) <= 0) ++lo;
    return lo;
}

int64_t CDS_Map::FindEqual(const RValue& key) const
{
    size_t i = LowerBound(key);
    // Finds the first of any equal keys, or -1 when none is within the tolerance.
    return i < m_keys.size() && CompareValues(m_keys[i], key) == 0 ? int64_t(i) : -1;
}

void CDS_Map::Add(const RValue& key, const RValue& value)
{
    CheckRoomForOneMore(m_keys.size());
    // A duplicate goes after the keys it equals. Adding 2 to {1,2,2,3} inserts at index 3, and
    // both vectors stay aligned.
    size_t i = UpperBound(key);
    m_keys.insert(m_keys.begin() + i, key);
    m_values.insert(m_values.begin() + i, value);
}

void CDS_Map::Replace(const RValue& key, const RValue& value)
{
    int64_t i = FindEqual(key);
    // A missing key is ignored rather than added. With duplicates, only the first equal key's
    // value changes.
    if (i >= 0) m_values[size_t(i)] = value;
}

void CDS_Map::Delete(const RValue& key)
{
    int64_t i = FindEqual(key);
    if (i < 0) return;
    // Only the first equal key and its value are removed.
    m_keys.erase(m_keys.begin() + i);
    m_values.erase(m_values.begin() + i);
}

RValue CDS_Map::FindValue(const RValue& key) const
{
    int64_t i = FindEqual(key);
    return i >= 0 ? m_values[size_t(i)] : RValue();
}

RValue CDS_Map::FindPrevious(const RValue& key) const
{
    // Returns the largest key strictly below `key`, which need not be present. For {1,3,5},
    // FindPrevious(3) gives 1 and FindPrevious(4) gives 3.
    size_t i = LowerBound(key);
    return i > 0 ? m_keys[i - 1] : RValue();
}

RValue CDS_Map::FindNext(const RValue& key) const
{
    // Returns the smallest key strictly above. For {1,3,5}, FindNext(3) gives 5.
    size_t i = UpperBound(key);
    return i < m_keys.size() ? m_keys[i] : RValue();
}

RValue CDS_Map::FindFirst() const
{
    return m_keys.empty() ? RValue() : m_keys.front();
}

RValue CDS_Map::FindLast() const
{
    return m_keys.empty() ? RValue() : m_keys.back();
}

std::string CDS_Map::Write() const
{
    CStream s;
    s.WriteInteger(MAP_VERSION);
    s.WriteInteger(Size());
    // Keys then values, the order Read expects.
    WriteValues(s, m_keys);
    WriteValues(s, m_values);
    return StreamToHex(s);
}

bool CDS_Map::Read(std::string_view text)
{
    std::vector<RValue> keys, values;
    bool ok = ParseText(text, MAP_VERSION, [&](CStream& s) {
        int32_t count = s.ReadInteger();
        // Keys and values both follow, so the count must fit twice.
        CheckCount(s, int64_t(count) * 2);
        ReadValues(s, keys, count);
        ReadValues(s, values, count);
    });
    if (!ok) return false;
    m_keys = std::move(keys);
    m_values = std::move(values);
    return true;
}

// ---- priority queue ----

void CDS_Priority::Clear()
{
    // m_values and m_priorities are parallel and unsorted, so every lookup is a linear scan.
    m_values.clear();
    m_priorities.clear();
}

void CDS_Priority::Add(const RValue& value, const RValue& priority)
{
    CheckRoomForOneMore(m_values.size());
    m_values.push_back(value);
    m_priorities.push_back(priority);
}

int64_t CDS_Priority::FindValueIndex(const RValue& value) const
{
    for (size_t i = 0; i < m_values.size(); ++i)
        if (CompareValues(m_values[i], value) == 0) return int64_t(i);
    return -1;
}

void CDS_Priority::ChangePriority(const RValue& value, const RValue& priority)
{
    int64_t i = FindValueIndex(value);
    if (i >= 0) m_priorities[size_t(i)] = priority;
}

RValue CDS_Priority::FindPriority(const RValue& value) const
{
    int64_t i = FindValueIndex(value);
    return i >= 0 ? m_priorities[size_t(i)] : RValue();
}

RValue CDS_Priority::RemoveAt(int64_t index)
{
    // The last entry fills the hole, so removal does not shift the rest but reorders entries.
    // Callers pass only indices found by FindValueIndex or Extreme.
    RValue v = std::move(m_values[size_t(index)]);
    m_values[size_t(index)] = std::move(m_values.back());
    m_priorities[size_t(index)] = std::move(m_priorities.back());
    m_values.pop_back();
    m_priorities.pop_back();
    return v;
}

void CDS_Priority::DeleteValue(const RValue& value)
{
    int64_t i = FindValueIndex(value);
    if (i >= 0) RemoveAt(i);
}

int64_t CDS_Priority::Extreme(int wanted) const
{
    if (m_priorities.empty()) return -1;
    size_t best = 0;
    for (size_t i = 1; i < m_priorities.size(); ++i)
        if (CompareValues(m_priorities[i], m_priorities[best]) == wanted) best = i;
    return int64_t(best);
}

RValue CDS_Priority::FindMin() const
{
    int64_t i = Extreme(-1);
    return i >= 0 ? m_values[size_t(i)] : RValue();
}

RValue CDS_Priority::FindMax() const
{
    int64_t i = Extreme(1);
    return i >= 0 ? m_values[size_t(i)] : RValue();
}

RValue CDS_Priority::DeleteMin()
{
    int64_t i = Extreme(-1);
    return i >= 0 ? RemoveAt(i) : RValue();
}

RValue CDS_Priority::DeleteMax()
{
    int64_t i = Extreme(1);
    return i >= 0 ? RemoveAt(i) : RValue();
}

std::string CDS_Priority::Write() const
{
    CStream s;
    s.WriteInteger(PRIORITY_VERSION);
    s.WriteInteger(Size());
    // Priorities are written before values, and Read loads them in that order.
    WriteValues(s, m_priorities);
    WriteValues(s, m_values);
    return StreamToHex(s);
}

bool CDS_Priority::Read(std::string_view text)
{
    std::vector<RValue> values, priorities;
    bool ok = ParseText(text, PRIORITY_VERSION, [&](CStream& s) {
        int32_t count = s.ReadInteger();
        CheckCount(s, int64_t(count) * 2);
        ReadValues(s, priorities, count);
        ReadValues(s, values, count);
    });
    if (!ok) return false;
    m_values = std::move(values);
    m_priorities = std::move(priorities);
    return true;
}

// ---- grid ----

bool CDS_Grid::Resize(int32_t width, int32_t height)
{
    // A negative size is treated as zero.
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Too many cells returns false and leaves the grid as it was.
    if (int64_t(width) * int64_t(height) > kMaxGridCells) return false;
    std::vector<RValue> cells(size_t(width) * size_t(height));
    // The overlapping top-left block survives. Going from 3x2 to 2x4 keeps the cells with x<2 and
    // y<2, and the new cells start default.
    int32_t keep_w = std::min(width, m_width), keep_h = std::min(height, m_height);
    for (int32_t x = 0; x < keep_w; ++x)
        for (int32_t y = 0; y < keep_h; ++y)
            cells[size_t(x) * size_t(height) + size_t(y)] = std::move(Cell(x, y));
    m_cells = std::move(cells);
    m_width = width;
    m_height = height;
    return true;
}

void CDS_Grid::Fill(const RValue& v)
{
    std::fill(m_cells.begin(), m_cells.end(), v);
}

RCellRect CDS_Grid::Region(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const
{
    // The corners may come in either order. For a width of 5, Region(7,0,2,0) becomes x from 2 to
    // 4.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max<int64_t>(x1, 0);
    y1 = std::max<int64_t>(y1, 0);
    x2 = std::min<int64_t>(x2, int64_t(m_width) - 1);
    y2 = std::min<int64_t>(y2, int64_t(m_height) - 1);
    // The empty rectangle makes every x1..x2 loop run zero times. An empty grid lands here because
    // its bound becomes -1.
    if (x1 > x2 || y1 > y2) return {0, 0, -1, -1};
    return {int32_t(x1), int32_t(y1), int32_t(x2), int32_t(y2)};
}

RCellRect CDS_Grid::DiskBounds(double xm, double ym, double r) const
{
    // Clamp in doubles first: the corners of a huge or odd disk must not
    // overflow the conversion to integers.
    auto clamp = [](double v, int32_t hi) { return std::isnan(v) ? -1.0 : std::clamp(v, -1.0, double(hi)); };
    // For xm=2 and r=1e300, x1 is clamped to -1 and x2 to the width, and Region then clips both
    // into the grid.
    double x1 = clamp(std::floor(xm - r), m_width), x2 = clamp(std::ceil(xm + r), m_width);
    double y1 = clamp(std::floor(ym - r), m_height), y2 = clamp(std::ceil(ym + r), m_height);
    // No corner swap here: a negative radius gives an empty square.
    if (x1 > x2 || y1 > y2) return {0, 0, -1, -1};
    return Region(int64_t(x1), int64_t(y1), int64_t(x2), int64_t(y2));
}

bool CDS_Grid::InDisk(int32_t x, int32_t y, double xm, double ym, double r)
{
    double dx = x - xm, dy = y - ym;
    // Cells sit at integer coordinates and the rim counts. With r=1 about (0,0), cell (1,0) is
    // inside and (1,1) is not.
    return dx * dx + dy * dy <= r * r;
}

namespace {

void ApplyOp(EGridOp op, RValue& cell, const RValue& v)
{
    switch (op) {
        case EGridOp::Set:
            cell = v;
            break;
        case EGridOp::Add:
            // Mixed kinds under Add simply overwrite the cell. Two strings concatenate: "ab" plus
            // "c" gives "abc".
            if (cell.IsReal() && v.IsReal())
                cell.real += v.real;
            else if (cell.IsString() && v.IsString())
                cell.str = RString(cell.str.str() + v.str.str());
            else
                cell = v;
            break;
        case EGridOp::Multiply:
            // Multiply leaves string cells, and cells given a string, unchanged.
            if (cell.IsReal() && v.IsReal()) cell.real *= v.real;
            break;
    }
}

}  // namespace

void CDS_Grid::Apply(EGridOp op, int64_t x, int64_t y, const RValue& v)
{
    // Positions that Inside rejects are skipped.
    if (Inside(x, y)) ApplyOp(op, Cell(int32_t(x), int32_t(y)), v);
}

void CDS_Grid::ApplyRegion(EGridOp op, const RCellRect& rect, const RValue& v)
{
    // Cell is called without bounds checks, so the rectangle must already be clipped, as Region
    // and DiskBounds return it.
    for (int32_t x = rect.x1; x <= rect.x2; ++x)
        for (int32_t y = rect.y1; y <= rect.y2; ++y) ApplyOp(op, Cell(x, y), v);
}

void CDS_Grid::ApplyDisk(EGridOp op, double xm, double ym, double r, const RValue& v)
{
    RCellRect b = DiskBounds(xm, ym, r);
    for (int32_t x = b.x1; x <= b.x2; ++x)
        for (int32_t y = b.y1; y <= b.y2; ++y)
            if (InDisk(x, y, xm, ym, r)) ApplyOp(op, Cell(x, y), v);
}

void CDS_Grid::ApplyGridRegion(EGridOp op, const CDS_Grid& source, int64_t x1, int64_t y1, int64_t x2,
                               int64_t y2, int64_t xpos, int64_t ypos)
{
    // The source rectangle is clipped to the source grid. Destinations that fall outside this grid
    // are dropped by Apply.
    RCellRect src = source.Region(x1, y1, x2, y2);
    if (src.Empty()) return;
    // Taking the source cells first gives the same result as visiting the cells
    // in an order that reads each before it is overwritten, when source is this grid.
    int32_t w = src.x2 - src.x1 + 1, h = src.y2 - src.y1 + 1;
    std::vector<RValue> taken;
    taken.reserve(size_t(w) * size_t(h));
    for (int32_t x = src.x1; x <= src.x2; ++x)
        for (int32_t y = src.y1; y <= src.y2; ++y) taken.push_back(source.Cell(x, y));
    for (int32_t i = 0; i < w; ++i)
        for (int32_t j = 0; j < h; ++j)
            Apply(op, xpos + i, ypos + j, taken[size_t(i) * size_t(h) + size_t(j)]);
}

namespace {

void Gather(CDS_Grid::RStats& s, const RValue& cell)
{
    // String cells are left out of the sum, minimum, maximum and count.
    if (!cell.IsReal()) return;
    s.sum += cell.real;
    s.max = std::max(s.max, cell.real);
    s.min = std::min(s.min, cell.real);
    ++s.reals;
}

}  // namespace

CDS_Grid::RStats CDS_Grid::RegionStats(const RCellRect& rect) const
{
    RStats s;
    for (int32_t x = rect.x1; x <= rect.x2; ++x)
        for (int32_t y = rect.y1; y <= rect.y2; ++y) Gather(s, Cell(x, y));
    return s;
}

CDS_Grid::RStats CDS_Grid::DiskStats(double xm, double ym, double r) const
{
    RStats s;
    RCellRect b = DiskBounds(xm, ym, r);
    for (int32_t x = b.x1; x <= b.x2; ++x)
        for (int32_t y = b.y1; y <= b.y2; ++y)
            if (InDisk(x, y, xm, ym, r)) Gather(s, Cell(x, y));
    return s;
}

bool CDS_Grid::FindInRegion(const RCellRect& rect, const RValue& v, int32_t& fx, int32_t& fy) const
{
    for (int32_t x = rect.x1; x <= rect.x2; ++x)
        for (int32_t y = rect.y1; y <= rect.y2; ++y)
            if (CompareValues(Cell(x, y), v) == 0) {
                fx = x;
                fy = y;
                return true;
            }
    return false;
}

bool CDS_Grid::FindInDisk(double xm, double ym, double r, const RValue& v, int32_t& fx, int32_t& fy) const
{
    RCellRect b = DiskBounds(xm, ym, r);
    for (int32_t x = b.x1; x <= b.x2; ++x)
        for (int32_t y = b.y1; y <= b.y2; ++y)
            if (InDisk(x, y, xm, ym, r) && CompareValues(Cell(x, y), v) == 0) {
                fx = x;
                fy = y;
                return true;
            }
    return false;
}

void CDS_Grid::Shuffle(TRandomBelow random)
{
    // Makes width*height*8 swaps between random cells.
    int64_t swaps = int64_t(m_width) * m_height * 8;
    for (int64_t k = 0; k < swaps; ++k) {
        int32_t x1 = random(m_width);
        int32_t x2 = random(m_width);
        int32_t y1 = random(m_height);
        int32_t y2 = random(m_height);
        std::swap(Cell(x1, y1), Cell(x2, y2));
    }
}

std::string CDS_Grid::Write() const
{
    CStream s;
    s.WriteInteger(GRID_VERSION);
    // Width, then height, then the cells. Read rejects a negative size and checks the cell count
    // against the bytes that remain.
    s.WriteInteger(m_width);
    s.WriteInteger(m_height);
    WriteValues(s, m_cells);  // column-major, as the record lays them out
    return StreamToHex(s);
}

bool CDS_Grid::Read(std::string_view text)
{
    std::vector<RValue> cells;
    int32_t width = 0, height = 0;
    bool ok = ParseText(text, GRID_VERSION, [&](CStream& s) {
        width = s.ReadInteger();
        height = s.ReadInteger();
        if (width < 0 || height < 0) throw EStreamError("bad grid size");
        ReadValues(s, cells, int64_t(width) * int64_t(height));
    });
    if (!ok) return false;
    m_cells = std::move(cells);
    m_width = width;
    m_height = height;
    return true;
}

// ---- tables ----

RDataStructures& DataStructures()
{
    // A function-local static, built on first use and shared by every caller.
    static RDataStructures tables;
    return tables;
}

void ResetDataStructures()
{
    RDataStructures& t = DataStructures();
    // Each table is emptied, and the precision returns to its default so a fresh run starts with
    // the standard tolerance.
    t.stacks.Reset();
    t.queues.Reset();
    t.lists.Reset();
    t.maps.Reset();
    t.priorities.Reset();
    t.grids.Reset();
    g_precision = kDefaultPrecision;
}
