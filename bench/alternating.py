"""Runs commands alternating A B A B, each started and waited for in turn, its output discarded,
and gives the median time of each in ns: what the benchmark scripts here share."""
import os
import statistics
import time


def alternating_medians(commands, rounds):
    quiet = os.open(os.devnull, os.O_WRONLY)
    actions = [(os.POSIX_SPAWN_DUP2, quiet, 1), (os.POSIX_SPAWN_DUP2, quiet, 2)]
    times = {name: [] for name in commands}
    for _ in range(rounds):
        for name, argv in commands.items():
            start = time.perf_counter_ns()
            os.waitpid(os.posix_spawn(argv[0], argv, os.environ, file_actions=actions), 0)
            times[name].append(time.perf_counter_ns() - start)
    return {name: statistics.median(runs) for name, runs in times.items()}
