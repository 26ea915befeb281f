#pragma once

// export_include_file, export_include_file_location, discard_include_file.
void RegisterDataFileFunctions();
