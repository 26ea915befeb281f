#pragma once

// The numeric, random and small geometry functions of the script language.
void RegisterMathFunctions();
