#pragma once

#include <vector>

namespace tarvel::bench {

// The whole tree under pid: the program and the engine's helper processes.
std::vector<int> processTree(int root);

// Sum of VmRSS over the tree, in MiB. With BENCH_BREAKDOWN set, each process's share and
// kind are printed too.
double residentMiB(int root);

// Sum of the proportional set size (Pss of /proc/PID/smaps_rollup) over the tree, in MiB:
// memory shared between the processes counts once in all.
double proportionalMiB(int root);

}  // namespace tarvel::bench
