#include "platform/Cpu.h"

#include <QFile>
#include <QStringList>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#define FITSCOUT_HAS_CPUID 1
#endif

bool ExecuteCpuid(std::uint32_t leaf, CpuidRegisters* registers) {
    *registers = {};
#ifdef FITSCOUT_HAS_CPUID
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // __get_cpuid_count refuses leaves above the highest one of their range; those are asked
    // for only after leaf 0x80000000 has named its highest, so a refusal means zero.
    if (__get_cpuid_count(leaf, 0, &eax, &ebx, &ecx, &edx) != 0) {
        *registers = {eax, ebx, ecx, edx};
    }
    return true;
#else
    (void)leaf;
    return false;
#endif
}

QString KernelProcessorName() {
    QFile file(QStringLiteral("/proc/cpuinfo"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    // Different architectures name the field differently.
    static const QStringList kKeys = {QStringLiteral("model name"), QStringLiteral("Processor"),
                                      QStringLiteral("cpu model")};
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(u'\n');
    for (const QString& key : kKeys) {
        for (const QString& line : lines) {
            const qsizetype colon = line.indexOf(u':');
            if (colon > 0 && line.left(colon).trimmed() == key) {
                return line.mid(colon + 1);
            }
        }
    }
    return {};
}
