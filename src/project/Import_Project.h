#pragma once

#include <string>
#include <vector>

#include "project/Project_Read.h"
#include "project/Project_Write.h"

// `orvana import`: a project in the split-XML layout (one XML file per resource, code as
// .gml files, pictures as PNG) turned into the files of a text project, which `pack`
// then reads as usual. `pack`, `run` and `check` use the same import, in memory, when
// they are given such a folder.

struct RImportResult {
    RProjectFiles files;  // the text project: game.toml and the files it names
    // Each code file of the text project mapped to where its code was in the split
    // layout: the file (as given, under the folder imported) and, for code written
    // inside an XML file, the line of its element (0: the code is the whole file).
    std::map<std::string, RCodePlace> origins;
    // The same for every piece of code and action, keyed as ReadProject keys its places.
    RCodePlaces places;
    std::vector<std::string> summary;   // one line per resource kind: "sprites: 2 imported"
    std::vector<std::string> warnings;  // "FILE:LINE: unknown element <x> skipped; ..."
};

// The project root in `dir`: `dir` itself when it holds "Global Game Settings.xml",
// else its one sub-folder that does; empty when there is none (or more than one).
std::string FindSplitRoot(const std::string& dir);

// Imports the split-XML project in `dir` (its root is found as above). On failure
// `error` is one line naming the file and, where there is one, the line.
bool ImportSplitProject(const std::string& dir, RImportResult& out, std::string& error);

// The imported files as a project source whose messages name the split layout's files.
class CImportedSource : public CMemorySource {
  public:
    explicit CImportedSource(const RImportResult& result) : CMemorySource(result.files), m_result(result) {}
    std::string Describe(const std::string& path) const override;

  private:
    const RImportResult& m_result;
};

// Rewrites the places that ReadProject learnt from an imported project (which name the
// text project's files and game.toml) to the split layout's files and lines.
void MapCodePlaces(const RImportResult& result, RCodePlaces& places);
