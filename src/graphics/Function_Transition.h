#pragma once

// transition_define, transition_exists and the transition_steps variable.
void RegisterTransitionFunctions();
