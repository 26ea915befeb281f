#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "project/Project_Write.h"
#include "runner/Game_Data.h"
#include "runner/Runner_Sources.h"

// Where the files of a text project come from: a folder, or files held in memory.
class CProjectSource {
  public:
    virtual ~CProjectSource() = default;
    // The bytes of the file at `path` (relative, "/" separated); false, with the reason
    // in `why` ("missing", ...), when there is no such file to read.
    virtual bool Read(const std::string& path, std::string& bytes, std::string& why) const = 0;
    // How a file is named in messages.
    virtual std::string Describe(const std::string& path) const = 0;
    // The paths of the files directly in `folder`, sorted; empty when there is no such folder.
    virtual std::vector<std::string> List(const std::string& folder) const = 0;
};

class CFolderSource : public CProjectSource {
  public:
    explicit CFolderSource(std::string dir) : m_dir(std::move(dir)) {}
    bool Read(const std::string& path, std::string& bytes, std::string& why) const override;
    std::string Describe(const std::string& path) const override;
    std::vector<std::string> List(const std::string& folder) const override;

  private:
    std::string m_dir;
};

class CMemorySource : public CProjectSource {
  public:
    explicit CMemorySource(const RProjectFiles& files) : m_files(files) {}
    bool Read(const std::string& path, std::string& bytes, std::string& why) const override;
    std::string Describe(const std::string& path) const override { return path; }
    std::vector<std::string> List(const std::string& folder) const override;

  private:
    const RProjectFiles& m_files;
};

// Reads a text project into `data` (reset first). On failure `error` is one line that
// names the file and, where there is one, the line and column: "DIR/game.toml:12:5: ...".
// `places`, when given, learns where each piece of code came from.
bool ReadProject(const CProjectSource& source, CGameData& data, std::string& error,
                 const TProjectProgress& progress = {}, RCodePlaces* places = nullptr);
