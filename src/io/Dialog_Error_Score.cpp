/*
 * Paints and drives the highscore table as a painted dialog of fixed size. The constructor
 * stretches the background once and opens the fonts for the table and for the close label. Handle
 * edits m_name only while a new place is being entered. Paint redraws every row from m_rows and
 * m_name on each call, so typed text appears on the next repaint.
 */
#include "io/Dialog_Error_Score.h"

#include "platform/Platform_Input.h"

TScoreDialog::TScoreDialog(const RScoreLook& look, RPixelImage background, std::vector<RScoreRow> rows,
                           int32_t new_rank)
    : m_look(look),
      m_background(background.pixels.empty() ? RPixelImage{} : StretchPicture(background, kWidth, kHeight)),
      m_rows(std::move(rows)),
      m_new_rank(new_rank),
      m_font(std::make_unique<TDialogText>(
          RDialogFont{look.font_name, look.font_size, look.other_colour, look.bold, look.italic})),
      m_close_font(
          std::make_unique<TDialogText>(RDialogFont{"MS Sans Serif", 8, look.other_colour, false, false}))
{
}

TScoreDialog::~TScoreDialog() = default;

bool TScoreDialog::Handle(const RDialogEvent& event)
{
    switch (event.kind) {
        case RDialogEvent::Key:
            if (event.key == VK_ESCAPE || event.key == VK_RETURN) return true;
            // Backspace removes the last byte of the typed name, and only while a new place is
            // being entered.
            if (event.key == VK_BACK && m_new_rank >= 1 && !m_name.empty()) m_name.pop_back();
            return false;
        case RDialogEvent::Text:
            if (m_new_rank >= 1) m_name += event.text;
            return false;
        case RDialogEvent::Close:
            return true;
        default:
            return false;
    }
}

RPixelImage TScoreDialog::Paint()
{
    RPixelImage canvas = m_background.pixels.empty()
                             ? BlankCanvas(kWidth, kHeight, PixelOfColour(m_look.back_colour))
                             : m_background;
    const int32_t lh = m_font->LineHeight();
    // At most ten rows are drawn, 32 pixels apart from y = 48. The text is centred in a 25-pixel
    // box, e.g. a 19-pixel line height gives top = y + 3.
    for (int32_t i = 0; i < int32_t(m_rows.size()) && i < 10; ++i) {
        const int32_t rank = i + 1;
        const int32_t colour = rank == m_new_rank ? m_look.new_colour : m_look.other_colour;
        const std::string name = rank == m_new_rank ? m_name + "|" : m_rows[size_t(i)].name;
        const std::string number = std::to_string(rank) + ".";
        const std::string score = std::to_string(m_rows[size_t(i)].score);
        const int32_t y = 48 + 32 * i, top = y + (25 - lh) / 2;
        const RRect rank_box{8, y, 33, 25}, name_box{48, y, 209, 25}, score_box{264, y, 73, 25};
        // Rank and score are right-aligned by subtracting their width from the box's right edge.
        // Markers are off throughout, so an "&" in a name shows as typed.
        m_font->Draw(canvas, rank_box.x + rank_box.w - m_font->Width(number, false), top, number, colour,
                     rank_box, false);
        m_font->Draw(canvas, name_box.x, top, name, colour, name_box, false);
        m_font->Draw(canvas, score_box.x + score_box.w - m_font->Width(score, false), top, score, colour,
                     score_box, false);
    }
    // The label grows with its text, as a label sized to its text does.
    m_close_font->Draw(canvas, 112, 376, m_look.escape, m_look.other_colour,
                       {112, 376, kWidth - 112, m_close_font->LineHeight()}, false);
    return canvas;
}
