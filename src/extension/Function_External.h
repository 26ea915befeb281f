#pragma once

// external_define, external_define0..8, external_call, external_call0..8 and
// external_free: binding and calling functions of native libraries.
void RegisterExternalFunctions();
