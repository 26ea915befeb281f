/*
 * Lays out, drives and paints a pop-up menu. The constructor measures each item once and stacks
 * one rectangle per item in m_rects. It also settles the menu's size and screen position. ItemAt,
 * Handle and Paint then read those rectangles in menu-relative coordinates. Handle moves m_hover
 * with the mouse or the arrow keys, sets m_chosen to an item's number when one is picked, and
 * returns true when the menu should close. Items with a negative number are separators: they get a
 * short rectangle, are never hovered or chosen, and are drawn as a line.
 */
#include "io/Dialog_Box_Menu.h"

#include <algorithm>

#include "platform/Platform_Input.h"

namespace {

enum : int32_t { VK_UP = 38, VK_DOWN = 40 };

constexpr uint32_t kMenuPixel = 0xFFF0F0F0u, kEdgePixel = 0xFF808080u, kHoverPixel = 0xFF3369C8u;
constexpr int32_t kTextColour = 0x000000, kHoverTextColour = 0xFFFFFF;
constexpr int32_t kSeparatorHeight = 9, kPadding = 3, kIndent = 20;

}  // namespace

TPopupMenu::TPopupMenu(std::vector<RMenuItem> items, int32_t x, int32_t y, int32_t screen_width,
                       int32_t screen_height)
    : m_items(std::move(items)),
      m_font(std::make_unique<TDialogText>(RDialogFont{"MS Sans Serif", 8, 0, false, false}))
{
    // A selectable row is the font's line height plus padding above and below, e.g. a 13-pixel
    // line gives 13 + 2*3 = 19 pixels.
    const int32_t item_height = m_font->LineHeight() + 2 * kPadding;
    int32_t width = 60, top = 2;
    for (const RMenuItem& item : m_items) {
        const int32_t h = item.number < 0 ? kSeparatorHeight : item_height;
        m_rects.push_back({2, top, 0, h});
        top += h;
        // Only selectable items widen the menu, by their text width plus the indent on both sides;
        // the width never drops below the starting 60.
        if (item.number >= 0) width = std::max(width, m_font->Width(item.text) + 2 * kIndent);
    }
    // The outer width adds a 2-pixel margin on each side but is capped by the screen width. A zero
    // or negative screen width is taken as 1, so the menu's width stays positive.
    m_width = std::min(width + 4, std::max(screen_width, 1));
    m_height = top + 2;
    // The widths can only be filled in now, because the final width is known only after every item
    // was measured.
    for (RRect& r : m_rects) r.w = m_width - 4;
    // A menu that would leave the screen opens to the left or above its point.
    m_x = screen_width > 0 && x + m_width > screen_width ? std::max(0, x - m_width) : x;
    m_y = screen_height > 0 && y + m_height > screen_height ? std::max(0, y - m_height) : y;
}

TPopupMenu::~TPopupMenu() = default;

int32_t TPopupMenu::ItemAt(int32_t x, int32_t y) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].number >= 0 && m_rects[i].Contains(x, y)) return int32_t(i);
    return -1;
}

void TPopupMenu::Step(int32_t direction)
{
    const int32_t n = int32_t(m_items.size());
    int32_t at = m_hover;
    for (int32_t tries = 0; tries < n; ++tries) {
        // With nothing hovered, Down starts at the first item and Up at the last. Otherwise the
        // index wraps, e.g. with 5 items, Up from 0 gives (0-1+5)%5 = 4. At most n tries are made,
        // so a menu of only separators leaves the hover as it was.
        at = at < 0 ? (direction > 0 ? 0 : n - 1) : (at + direction + n) % n;
        if (m_items[size_t(at)].number >= 0) {
            m_hover = at;
            return;
        }
    }
}

bool TPopupMenu::Handle(const RDialogEvent& event)
{
    switch (event.kind) {
        case RDialogEvent::Key:
            if (event.key == VK_ESCAPE) return true;
            if (event.key == VK_UP || event.key == VK_DOWN) Step(event.key == VK_DOWN ? 1 : -1);
            if (event.key == VK_RETURN && m_hover >= 0) {
                m_chosen = m_items[size_t(m_hover)].number;
                return true;
            }
            return false;
        case RDialogEvent::MouseMove:
            // Over a separator or outside every row, ItemAt gives -1, which clears the hover.
            m_hover = ItemAt(event.x, event.y);
            return false;
        case RDialogEvent::MouseLeave:
            m_hover = -1;
            return false;
        case RDialogEvent::MouseDown:
            // A press outside the menu closes it, as one on another window does.
            return event.x < 0 || event.y < 0 || event.x >= m_width || event.y >= m_height;
        case RDialogEvent::MouseUp: {
            const int32_t at = ItemAt(event.x, event.y);
            // Releasing over no item, or over a separator, keeps the menu open.
            if (at < 0) return false;
            m_chosen = m_items[size_t(at)].number;
            return true;
        }
        case RDialogEvent::Dismiss:
        case RDialogEvent::Close:
            return true;
        default:
            return false;
    }
}

RPixelImage TPopupMenu::Paint()
{
    // The canvas starts in the edge colour and its inside is filled over it, which leaves a
    // one-pixel border.
    RPixelImage canvas = BlankCanvas(m_width, m_height, kEdgePixel);
    FillRect(canvas, {1, 1, m_width - 2, m_height - 2}, kMenuPixel);
    for (size_t i = 0; i < m_items.size(); ++i) {
        const RRect& r = m_rects[i];
        if (m_items[i].number < 0) {
            // A separator is a one-pixel line across the middle of its rectangle, inset by 2
            // pixels at each end.
            FillRect(canvas, {r.x + 2, r.y + r.h / 2, r.w - 4, 1}, kEdgePixel);
            continue;
        }
        const bool hover = int32_t(i) == m_hover;
        if (hover) FillRect(canvas, r, kHoverPixel);
        m_font->Draw(canvas, r.x + kIndent, r.y + kPadding, m_items[i].text,
                     hover ? kHoverTextColour : kTextColour, r);
    }
    return canvas;
}
