#pragma once

#include <cstdint>
#include <string>

// The temporary folder of one run: made before anything else, deleted with
// everything in it when the program ends. Stored libraries, the files of
// extension packages and sound files played from disk are written there, and
// games see it as `temp_directory`.

// Where the base folder comes from, in order: the first line of "tempdir.txt"
// beside the game; the environment's "temp", "tmp", then "TMPDIR"; the system
// temporary folder.
std::string ChooseTempBase(const std::string& gameFolder);

// Seeds the shared random generator from the clock (or the run's fixed seed)
// and makes the folder base + "/ov_ttt_" + a random number below 100000 that
// does not exist yet, trying the chosen base, then the system temporary folder,
// then the working folder. When all fail it shows "Failed to create temp dir.
// This can cause serious problems with sounds, etc." once and returns false;
// the run goes on.
bool MakeTempDir(const std::string& gameFolder);

// Deletes the temporary folder, removing files only inside it; safe to call
// when none was made or when it is gone already.
void DeleteTempDir();

// The temporary folder without a trailing separator (the last path tried when
// making it failed; empty before MakeTempDir).
const std::string& TempDir();

// A file name in the temporary folder, "a" + a random number below 100000 (of
// the shared generator) + the extension, that no existing file has.
std::string TempFileName(const std::string& extension);
