// The visit report opened when the showcase closes.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "platform/Cpu.h"

// Executes one CPUID leaf; false where the processor has no such instruction.
using CpuidFunction = std::function<bool(std::uint32_t leaf, CpuidRegisters* registers)>;

// The processor's brand string, trimmed of white space at both ends; "Unknown" when the
// processor has no brand leaves. Where there is no CPUID at all, the name the kernel
// reports stands in for it.
QString GetCpuBrand();

// The brand as the given CPUID reports it; "Unknown" without the brand leaves. A
// processor without CPUID (cpuid answers false) gives the kernel's name, else "Unknown".
QString GetCpuBrand(const CpuidFunction& cpuid,
                    const std::function<QString()>& kernelProcessorName);

// Keeps digits, ASCII letters and $-_.+!*'(), and writes every other character as
// "%XX" (upper-case hex of the character's low byte).
QString UrlEncode(const QString& text);

// The report endpoint with "?cpu=<brand>" and "&<key>=1" for each clicked tile's report
// key, in click order, duplicates kept.
QString BuildReportUrl(const QString& cpuBrand, const QStringList& clickedKeys);
