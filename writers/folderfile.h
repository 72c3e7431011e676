// One output file among several in the folder --output names.
#pragma once

#include <filesystem>
#include <string_view>

// Writes `text` as `name` in `folder`, made if missing. Throws OutputFailure with the path and the
// system's reason when the folder or the file cannot be written.
void WriteFolderFile(const std::filesystem::path& folder, std::string_view name, std::string_view text);
