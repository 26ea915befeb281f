#pragma once

// The library actions of score, lives and health: setting and testing them
// (with their run-out events), drawing them, the window caption, and the
// highscore table's show and clear.
void RegisterActionScoreFunctions();
