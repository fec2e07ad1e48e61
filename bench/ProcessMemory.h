// Resident memory of a process, read from the kernel's status file.
#pragma once

#include <fstream>
#include <string>

// Resident kibibytes (VmRSS) of process pid; 0 when it is gone.
inline long ResidentKiB(long pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}
