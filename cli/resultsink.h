// Where a run's results go, one at a time: each block's heading, the result handed to the
// writer, the exit status they add up to, and the check that the output took each.
#pragma once

#include "writers/outputstream.h"
#include "writers/resultwriter.h"

#include <ostream>
#include <string>

class ResultSink {
  public:
    ResultSink(ResultWriter& writer, std::ostream& out) : Writer(writer), Out(out) {}

    // `name` heads the result among several; a failed output ends the run at once.
    template <typename Result> void Take(const std::string& name, bool first, const Result& result) {
        Writer.Heading(name, first);
        Writer.Write(result);
        if (result.Failed)
            AnyFailed = true;
        CheckWritten(Out);
    }

    // Flushes the output and gives the exit status: 1 when any result failed.
    int Finish() {
        Out.flush();
        CheckWritten(Out);
        return AnyFailed || Writer.RefusedAny() ? 1 : 0;
    }

  private:
    ResultWriter& Writer;
    std::ostream& Out;
    bool AnyFailed = false;
};
