// The automatic choice, which the tool computes when no subcommand is named.
#pragma once

#include "cli/invocation.h"

void RunAutomaticChoice(Invocation& run);
