// One output file among several in the folder --output names.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

// Writes `text` as `name` in `folder`, made if missing: into a new file of its own in the folder,
// created exclusively and never through a symbolic link, then renamed over `name`, so that a
// failed write leaves what was there as it was. A `name` in the folder that is a symbolic link or
// not a regular file is refused, and so is one this run has written already (`written` holds the
// run's names). Throws OutputFailure with the path and the reason.
void WriteFolderFile(const std::filesystem::path& folder, std::string_view name, std::string_view text,
                     std::set<std::string>& written);
