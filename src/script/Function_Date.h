#pragma once

// The date_* functions: dates as reals, whole days since 30 December 1899
// plus the fraction of the day.
void RegisterDateFunctions();
