#pragma once

#include <string>

// Errors of running code and of built-in functions: framed with the place in
// the game where they happened (object event or time line moment), then shown,
// logged and recorded by ReportError. Not fatal errors let the game go on.
void ShowError(const std::string& message, bool fatal);

// Shows, logs and records an error text as it stands (compile errors at start,
// trigger errors, fatal errors of preparation).
void ReportError(const std::string& text, bool fatal);
