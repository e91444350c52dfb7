#pragma once

// What the process uses, for the tests that bound the cost of a wait or a loop and for the
// benchmarks that print it.

#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace support {

enum class CpuOf { Process, Thread };

// Seconds of CPU time, user and system, of every thread of the process or of the calling thread
// alone.
inline double CpuSeconds(CpuOf of = CpuOf::Process) {
    timespec used{};
    ::clock_gettime(of == CpuOf::Process ? CLOCK_PROCESS_CPUTIME_ID : CLOCK_THREAD_CPUTIME_ID,
                    &used);
    return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

// The process's resident memory now, in bytes; 0 when the system does not tell.
inline long long ResidentBytes() {
    long long pages = 0;
    long long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lld %lld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return resident * ::sysconf(_SC_PAGESIZE);
}

// The most resident memory the process has had, in MiB.
inline double PeakResidentMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

} // namespace support
