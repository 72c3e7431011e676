// One writer per output format over the results of every subcommand.
#pragma once

#include "diagram/svgdiagram.h"
#include "results/combination.h"
#include "results/results.h"
#include "writers/outputformat.h"
#include "writers/streams.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class ResultWriter {
  public:
    virtual ~ResultWriter() = default;

    // Before each result: text heads its block with `name` when there are several.
    virtual void Heading(const std::string& name, bool first);

    // A format that a subcommand does not offer is refused before the run, so these are never
    // reached for it.
    virtual void Write(const CalculatedResult& result);
    virtual void Write(const TableResult& result);
    virtual void Write(const RecommendResult& result);
    virtual void Write(const RegisterRecommendResult& result);
    virtual void Write(const DecodeResult& result);
    virtual void Write(const NetworkResult& result);
    virtual void Write(const SimulateResult& result);
    virtual void Write(const SimulateBusResult& result);

    // Whether any result written breaks a rule that only this format checks (the kernel's limits
    // for ip and networkd): the run then fails as for an error of the result's own.
    bool RefusedAny() const { return Refused; }

  protected:
    bool Refused = false;
};

// A picture's caption of findings: left out where they stand beside the picture already.
enum class FindingsCaption { Shown, LeftOut };

// What a writer needs to know of the whole run.
struct WriterSettings {
    VaryingInputs Varying{};                       // the C names tell the combinations apart
    bool Several = false;                          // more than one result: text heads each
    std::optional<std::filesystem::path> Folder{}; // --output: one SVG or .network file each
    bool TableDiagrams = false;                    // table --diagram
    bool TableWide = false;                        // table --wide: every column
    std::optional<std::string> Interface{};        // ip and networkd: --interface, over a link's own name
    FindingsCaption PictureFindings = FindingsCaption::Shown; // svg
    PictureWidth Width = PictureWidth::Wide;                  // svg: a page's on a phone is narrow
    bool Curves = false; // svg of recommend: the trade of its candidates against the bus's length
};

std::unique_ptr<ResultWriter> MakeWriter(OutputFormat format, const WriterSettings& settings,
                                         Streams streams);
