/*
 * Prepares the lists before they are walked: start values fill the empty ones, and fractional
 * kilobit rates are refused.
 */
#include "cli/combinations.h"

#include "cli/usageerror.h"
#include "text/inputtexts.h"

void StartValuesWhereMissing(Combinations& lists) {
    if (lists.Mcks.Empty())
        lists.Mcks.Add(std::to_string(StartMck));
    if (lists.Bauds.Empty())
        lists.Bauds.Add(std::to_string(StartBaud));
    if (lists.Dists.Empty())
        lists.Dists.Add(std::to_string(StartDist));
}

void RequireWholeKilobits(const Combinations& lists, const char* command) {
    // Rates are held in bit/s, so 83.333 kbit/s is 83333 and fails, while 500000 passes.
    if (!lists.Bauds.AllMultiplesOf(BitsPerKilobit))
        throw UsageError(std::string(command) +
                         " computes as the window does, in whole kbit/s; recommend takes 83.333");
}
