// Results as a person reads them: the window's report, the table, the described configuration.
#pragma once

#include "writers/resultwriter.h"

// Renders results as readable text, with the compiler picking the Write overload from the
// argument's static type, so a caller must hold the concrete result type, and each overload must
// match a virtual in ResultWriter.
class TextWriter : public ResultWriter {
  public:
    TextWriter(const WriterSettings& settings, Streams streams);

    void Heading(const std::string& name, bool first) override;
    void Write(const CalculatedResult& result) override;
    void Write(const TableResult& result) override;
    void Write(const RecommendResult& result) override;
    void Write(const RegisterRecommendResult& result) override;
    void Write(const NetworkResult& result) override;
    void Write(const SimulateResult& result) override;
    void Write(const SimulateBusResult& result) override;
    void Write(const DecodeResult& result) override;

  private:
    // A member object rather than a reference, so the caller's settings object need not outlive
    // the constructor call.
    WriterSettings Settings;
    Streams Io;
};
