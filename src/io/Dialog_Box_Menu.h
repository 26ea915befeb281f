#pragma once

#include <vector>

#include "io/Dialog_Box.h"

// The pop-up menu: a list of items at a screen position, chosen with the
// mouse or with Up, Down and Return; Escape or a click elsewhere closes it
// with no choice.
class TPopupMenu : public IPaintedDialog {
  public:
    // The menu with its top-left corner at (x, y), moved onto the screen when it would leave it.
    TPopupMenu(std::vector<RMenuItem> items, int32_t x, int32_t y, int32_t screen_width,
               int32_t screen_height);
    ~TPopupMenu() override;

    bool Handle(const RDialogEvent& event) override;
    RPixelImage Paint() override;
    // The chosen item's number, -1 when none was chosen.
    int32_t Chosen() const { return m_chosen; }
    int32_t X() const { return m_x; }
    int32_t Y() const { return m_y; }
    // The item at a point of the menu, -1 for none.
    int32_t ItemAt(int32_t x, int32_t y) const;
    const std::vector<RRect>& ItemRects() const { return m_rects; }

  private:
    void Step(int32_t direction);
    std::vector<RMenuItem> m_items;
    std::vector<RRect> m_rects;
    std::unique_ptr<TDialogText> m_font;
    int32_t m_width = 0, m_height = 0, m_x = 0, m_y = 0;
    int32_t m_hover = -1;  // index into the items
    int32_t m_chosen = -1;
};
