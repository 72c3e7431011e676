// Counts every allocation through the global operator new of the program that links it.
#pragma once

long AllocationCount();
