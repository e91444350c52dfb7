#pragma once

// The "--runs N" option of the benchmarks that repeat a whole operation.

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

// The number of runs from the command line (runs when none is given); 0 when the program is
// to end at once: after "--help" with exitCode 0, after a bad option with exitCode 2.
inline long RunsOption(int argc, char** argv, long runs, const char* program, const char* usage,
                       int& exitCode) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            exitCode = 0;
            return 0;
        }
        char* end = nullptr;
        if (std::strcmp(argv[i], "--runs") != 0 || i + 1 >= argc ||
            (runs = std::strtol(argv[++i], &end, 10)) <= 0 || *end != '\0') {
            std::fprintf(stderr, "%s: bad option %s\n%s", program, argv[i], usage);
            exitCode = 2;
            return 0;
        }
    }
    return runs;
}

} // namespace bench
