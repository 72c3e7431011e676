// Results as SVG pictures of the bit: one to standard output, or one file each in a folder.
#pragma once

#include "writers/resultwriter.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

// "CAN_BR 0x000B2112 at 47923200 Hz, 500 kbit/s, 20 m", after `kind` ("Recommended ") if any.
std::string PictureTitle(const JudgedTiming& judged, const Combination& combination,
                         std::string_view kind = "");

// The picture of one configuration as an SVG document under `title`, its findings as the caption
// unless they are left out.
std::string PictureSvg(const std::string& title, const JudgedTiming& judged,
                       FindingsCaption caption = FindingsCaption::Shown,
                       PictureWidth width = PictureWidth::Wide);

class SvgWriter : public ResultWriter {
  public:
    // Without a folder, standard output takes the pictures one after another: a front end that
    // has several asks for a folder.
    SvgWriter(const WriterSettings& settings, Streams streams);

    void Write(const CalculatedResult& result) override;
    void Write(const RecommendResult& result) override;
    void Write(const DecodeResult& result) override;
    void Write(const NetworkResult& result) override;
    void Write(const SimulateResult& result) override;
    void Write(const SimulateBusResult& result) override;

  private:
    // The picture of one configuration, its findings as the caption; in the folder it is
    // <name>.svg, and the folder is made if missing. Throws OutputFailure with the file and the
    // system's reason when a file cannot be written.
    void Picture(const std::string& name, const std::string& title, const JudgedTiming& judged);
    // An SVG document to standard output, or as `name` in the folder.
    void Document(const std::string& name, const std::string& svg);

    std::optional<std::filesystem::path> Folder;
    std::set<std::string> Written; // in Folder by this run
    FindingsCaption Caption;
    PictureWidth Width;
    bool Curves;
    Streams Io;
};
