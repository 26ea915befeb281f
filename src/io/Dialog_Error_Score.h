#pragma once

#include <vector>

#include "io/Dialog_Box.h"
#include "io/Dialog_Error.h"

// The highscore table window: ten rows of rank, name and score in the
// table's font and colours, the row of a new place in the new colour with
// the name being typed; Escape or Return closes it.
class TScoreDialog : public IPaintedDialog {
  public:
    // `background` is the picture stretched over the window (empty: none).
    TScoreDialog(const RScoreLook& look, RPixelImage background, std::vector<RScoreRow> rows,
                 int32_t new_rank);
    ~TScoreDialog() override;

    bool Handle(const RDialogEvent& event) override;
    RPixelImage Paint() override;
    const std::string& Name() const { return m_name; }
    static constexpr int32_t kWidth = 360, kHeight = 400;

  private:
    RScoreLook m_look;
    RPixelImage m_background;
    std::vector<RScoreRow> m_rows;
    int32_t m_new_rank;
    std::string m_name;
    std::unique_ptr<TDialogText> m_font, m_close_font;
};
