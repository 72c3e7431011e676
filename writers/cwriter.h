// Results as C: one #define per configuration, ready to paste into firmware.
#pragma once

#include "writers/resultwriter.h"

#include <optional>
#include <string>

// Where two of the bus's nodes give one C name to their #defines, why, naming both: the C of such a
// bus would define one name twice and give the first node the second one's word.
std::optional<std::string> CIdentifierClash(const BusDescription& bus);

class CWriter : public ResultWriter {
  public:
    CWriter(const WriterSettings& settings, Streams streams) : Settings(settings), Io(streams) {}

    void Write(const CalculatedResult& result) override;
    void Write(const RecommendResult& result) override;
    void Write(const RegisterRecommendResult& result) override;
    void Write(const NetworkResult& result) override;

  private:
    WriterSettings Settings;
    Streams Io;
};
