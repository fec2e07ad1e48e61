// What the processor says about itself.
#pragma once

#include <QString>
#include <cstdint>

struct CpuidRegisters {
    std::uint32_t eax = 0;
    std::uint32_t ebx = 0;
    std::uint32_t ecx = 0;
    std::uint32_t edx = 0;
};

// Executes the CPUID instruction for leaf (sub-leaf 0). Answers false where the
// processor has no such instruction (not x86); the registers are then zero.
bool ExecuteCpuid(std::uint32_t leaf, CpuidRegisters* registers);

// The processor's name as the kernel reports it ("model name", "Processor" or
// "cpu model" in /proc/cpuinfo), untrimmed; empty when it reports none.
QString KernelProcessorName();
