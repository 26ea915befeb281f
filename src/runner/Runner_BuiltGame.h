#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "runner/Runner_Command.h"

// A game built from a project folder for one run, in a folder of its own that goes
// away with it.
class CBuiltGame {
  public:
    ~CBuiltGame()
    {
        std::error_code ec;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
    }
    bool Build(const std::string& folder, std::string& game_path, std::string& error)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvana-run-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error = "cannot make a temporary folder for the game";
            return false;
        }
        m_dir = pattern;
        game_path = m_dir + "/game";
        return FolderGameBuilder()(folder, game_path, m_places, error);
    }
    RCodePlaces& Places() { return m_places; }
    const std::string& Folder() const { return m_dir; }

  private:
    std::string m_dir;
    RCodePlaces m_places;
};
