#pragma once

// The background_* family of resource functions.
void RegisterBackgroundFunctions();
