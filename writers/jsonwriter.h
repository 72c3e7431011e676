// Results as JSON Lines, one object per result. Each key is written in jsonwriter.cpp and nowhere
// else.
#pragma once

#include "writers/resultwriter.h"

class JsonWriter : public ResultWriter {
  public:
    explicit JsonWriter(Streams streams) : Io(streams) {}

    void Write(const CalculatedResult& result) override;
    void Write(const TableResult& result) override;
    void Write(const RecommendResult& result) override;
    void Write(const RegisterRecommendResult& result) override;
    void Write(const NetworkResult& result) override;
    void Write(const SimulateResult& result) override;
    void Write(const SimulateBusResult& result) override;
    void Write(const DecodeResult& result) override;

  private:
    Streams Io;
};
