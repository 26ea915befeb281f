#pragma once

#include <string>
#include <vector>

// `orvana test DIR`: plays every case of the project's tests/ folder and compares what
// it printed and showed with what it should. A case is a folder tests/NAME/ with
//   steps         the number of steps to play (default 10)
//   expected.txt  the standard output of the run (--log), exactly
//   input.replay  the input to play (--replay); answers: the dialogs' answers (--answers)
//   options       more options for the run; status: the exit status it ends with (default 0)
//   screens/STEP.png  the frame after step STEP, compared within a tolerance
// Each case is played head-less with --fast --log --seed 1 in a folder of its own. A
// failed case keeps what it made in test-failures/NAME/ under the current folder.
// Prints one line per failed case and "N passed, M failed"; status 1 when any failed.
int CommandTest(const std::vector<std::string>& args);
