// Where SVG pictures go: standard output for one, or one file each in a folder.
#pragma once

#include "diagram/bitdiagram.h"
#include "timing/bittimingproperties.h"
#include "timing/timingchecks.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

class SvgOutput {
  public:
    // With a folder, each picture becomes <folder>/<name>.svg and the folder is made if missing.
    // Without one, standard output takes a single picture: several is a UsageError.
    SvgOutput(std::optional<std::filesystem::path> folder, std::ostream& out, bool severalPictures);

    // The picture of one configuration, its findings as the caption. Throws OutputFailure with
    // the file and the system's reason when a file cannot be written.
    void Write(const std::string& name, const std::string& title, const BitTimingProperties& timing,
               const Findings& findings, const BusConditions& bus);

  private:
    std::optional<std::filesystem::path> Folder;
    std::ostream& Out;
};
