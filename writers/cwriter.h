// Results as C: one #define per configuration, ready to paste into firmware.
#pragma once

#include "writers/resultwriter.h"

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
