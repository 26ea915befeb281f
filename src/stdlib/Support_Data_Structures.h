#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/Code_Value.h"

// The containers scripts address by integer ids, their shared value ordering and
// their text forms (a versioned record written as upper-case hex).

// The tolerance within which two reals count as equal; set by the game.
double DSPrecision();
void SetDSPrecision(double tolerance);

// -1, 0 or 1. Reals compare within the tolerance, strings byte by byte, and
// every real sorts before every string.
int CompareValues(const RValue& a, const RValue& b);

inline constexpr const char* DS_TOO_LARGE = "Data structure size is too large.";

// Before a structure holding `size` elements takes one more: past the element
// limit (the one arrays have) the growth is refused with DS_TOO_LARGE, before
// memory runs out and while every size still fits the 32-bit counts.
inline void CheckRoomForOneMore(size_t size)
{
    if (size >= g_GrowthLimits.array_elements) throw EGrowthLimit(DS_TOO_LARGE);
}

// A random integer in 0 .. n-1, drawn from the engine's one generator.
using TRandomBelow = int32_t (*)(int32_t n);

class CDS_Stack {
  public:
    int32_t Size() const { return int32_t(m_items.size()); }
    void Clear() { m_items.clear(); }
    void Push(const RValue& v)
    {
        CheckRoomForOneMore(m_items.size());
        m_items.push_back(v);
    }
    RValue Pop();
    RValue Top() const;

    std::string Write() const;
    // False (and nothing changed) when the text is not a stack record.
    bool Read(std::string_view text);

  private:
    std::vector<RValue> m_items;  // back is the top
};

class CDS_Queue {
  public:
    int32_t Size() const { return m_end - m_start; }
    void Clear();
    void Enqueue(const RValue& v);
    RValue Dequeue();
    RValue Head() const;
    RValue Tail() const;

    std::string Write() const;
    bool Read(std::string_view text);

  private:
    // The live items are m_items[m_start .. m_end-1]; the array keeps its dead
    // and unused slots because the text form records the whole array.
    std::vector<RValue> m_items;
    int32_t m_start = 0;
    int32_t m_end = 0;
};

class CDS_List {
  public:
    int32_t Size() const { return int32_t(m_items.size()); }
    void Clear() { m_items.clear(); }
    void Add(const RValue& v)
    {
        CheckRoomForOneMore(m_items.size());
        m_items.push_back(v);
    }
    void Insert(int64_t pos, const RValue& v);
    void Replace(int64_t pos, const RValue& v);
    void Delete(int64_t pos);
    int32_t FindIndex(const RValue& v) const;
    RValue FindValue(int64_t pos) const;
    void Sort(bool ascending);
    void Shuffle(TRandomBelow random);

    std::string Write() const;
    bool Read(std::string_view text);

  private:
    std::vector<RValue> m_items;
};

class CDS_Map {
  public:
    int32_t Size() const { return int32_t(m_keys.size()); }
    void Clear();
    void Add(const RValue& key, const RValue& value);
    void Replace(const RValue& key, const RValue& value);
    void Delete(const RValue& key);
    bool Exists(const RValue& key) const { return FindEqual(key) >= 0; }
    RValue FindValue(const RValue& key) const;
    RValue FindPrevious(const RValue& key) const;
    RValue FindNext(const RValue& key) const;
    RValue FindFirst() const;
    RValue FindLast() const;

    std::string Write() const;
    bool Read(std::string_view text);

  private:
    size_t LowerBound(const RValue& key) const;  // first key not less than key
    size_t UpperBound(const RValue& key) const;  // first key greater than key
    int64_t FindEqual(const RValue& key) const;  // -1 when none

    std::vector<RValue> m_keys;  // ascending; equal keys in insertion order
    std::vector<RValue> m_values;
};

class CDS_Priority {
  public:
    int32_t Size() const { return int32_t(m_values.size()); }
    void Clear();
    void Add(const RValue& value, const RValue& priority);
    void ChangePriority(const RValue& value, const RValue& priority);
    RValue FindPriority(const RValue& value) const;
    void DeleteValue(const RValue& value);
    RValue FindMin() const;
    RValue DeleteMin();
    RValue FindMax() const;
    RValue DeleteMax();

    std::string Write() const;
    bool Read(std::string_view text);

  private:
    int64_t FindValueIndex(const RValue& value) const;
    int64_t Extreme(int wanted) const;  // -1 for the least priority, 1 for the greatest
    RValue RemoveAt(int64_t index);

    std::vector<RValue> m_values;  // unordered
    std::vector<RValue> m_priorities;
};

// A rectangle of cells [x1, x2] x [y1, y2], inclusive and already inside a grid.
struct RCellRect {
    int32_t x1, y1, x2, y2;
    bool Empty() const { return x1 > x2 || y1 > y2; }
};

// Cell operations shared by the single-cell, region, disk and grid-region forms.
enum class EGridOp { Set, Add, Multiply };

class CDS_Grid {
  public:
    CDS_Grid() = default;
    CDS_Grid(int32_t width, int32_t height) { Resize(width, height); }

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    // Keeps the cells that still exist; new cells are real 0. Negative sizes count as 0.
    // False, and the grid unchanged, when the size holds more than kMaxGridCells
    // cells: a game asking for billions of cells must not bring the runner down.
    bool Resize(int32_t width, int32_t height);
    static constexpr int64_t kMaxGridCells = int64_t(1) << 24;
    bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    RValue& Cell(int32_t x, int32_t y) { return m_cells[size_t(x) * size_t(m_height) + size_t(y)]; }
    const RValue& Cell(int32_t x, int32_t y) const
    {
        return m_cells[size_t(x) * size_t(m_height) + size_t(y)];
    }
    RValue Get(int64_t x, int64_t y) const { return Inside(x, y) ? Cell(int32_t(x), int32_t(y)) : RValue(); }
    void Fill(const RValue& v);

    // The rectangle between two corners given in either order, clipped to the grid.
    RCellRect Region(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const;
    // The clipped bounding square of a disk; cells in it still need InDisk.
    RCellRect DiskBounds(double xm, double ym, double r) const;
    static bool InDisk(int32_t x, int32_t y, double xm, double ym, double r);

    void Apply(EGridOp op, int64_t x, int64_t y, const RValue& v);
    void ApplyRegion(EGridOp op, const RCellRect& rect, const RValue& v);
    void ApplyDisk(EGridOp op, double xm, double ym, double r, const RValue& v);
    // Applies source's rectangle (corners in either order) with its clipped corner
    // at (xpos, ypos); source may be this grid.
    void ApplyGridRegion(EGridOp op, const CDS_Grid& source, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                         int64_t xpos, int64_t ypos);

    struct RStats {
        double sum = 0, max = -100000000.0, min = 100000000.0;
        int64_t reals = 0;
        double Mean() const { return reals > 0 ? sum / double(reals) : 0.0; }
    };
    RStats RegionStats(const RCellRect& rect) const;
    RStats DiskStats(double xm, double ym, double r) const;

    // The first cell equal to v, x outer and y inner, both ascending.
    bool FindInRegion(const RCellRect& rect, const RValue& v, int32_t& fx, int32_t& fy) const;
    bool FindInDisk(double xm, double ym, double r, const RValue& v, int32_t& fx, int32_t& fy) const;

    void Shuffle(TRandomBelow random);

    std::string Write() const;
    bool Read(std::string_view text);

  private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<RValue> m_cells;  // column after column: (x, y) at x * height + y
};

// Slots of one kind of container: creating takes the lowest free slot, the id is
// the slot index, and an id is valid only while its slot holds a container.
template <class T>
class CDS_Table {
  public:
    int32_t Create()
    {
        for (size_t i = 0; i < m_slots.size(); ++i)
            if (!m_slots[i]) {
                m_slots[i] = std::make_unique<T>();
                return int32_t(i);
            }
        m_slots.push_back(std::make_unique<T>());
        return int32_t(m_slots.size() - 1);
    }
    T* Find(int64_t id) const
    {
        if (id < 0 || id >= int64_t(m_slots.size())) return nullptr;
        return m_slots[size_t(id)].get();
    }
    bool Destroy(int64_t id)
    {
        if (!Find(id)) return false;
        m_slots[size_t(id)].reset();
        return true;
    }
    void Reset() { m_slots.clear(); }

  private:
    std::vector<std::unique_ptr<T>> m_slots;
};

// Every container of the running game, one id space per kind.
struct RDataStructures {
    CDS_Table<CDS_Stack> stacks;
    CDS_Table<CDS_Queue> queues;
    CDS_Table<CDS_List> lists;
    CDS_Table<CDS_Map> maps;
    CDS_Table<CDS_Priority> priorities;
    CDS_Table<CDS_Grid> grids;
};

RDataStructures& DataStructures();
// Destroys every container and restores the default tolerance.
void ResetDataStructures();
