/*
 * Picks a failure's text: a result with a quanta count has its message worded by ManualErrorLine,
 * and one without keeps it unchanged.
 */
#include "cli/results.h"

#include "text/report.h"

std::string FailureLine(const CalculatedResult& result) {
    return result.Quants ? ManualErrorLine(result.Message) : std::string(result.Message);
}
