#include "platform/DisplayAdapters.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <tuple>
#include <vector>

#include "platform/StartupTrace.h"

extern "C" {
#include <pci/pci.h>
}

namespace {

struct AdapterInfo {
    int domain = 0;
    int bus = 0;
    int device = 0;
    int function = 0;
    std::uint16_t vendorId = 0;
    std::uint16_t deviceId = 0;
    std::uint16_t subsysVendorId = 0;
    std::uint16_t subsysId = 0;
    std::uint8_t revision = 0;
};

constexpr unsigned kDisplayClass = 0x03;
constexpr int kHeaderTypeNormal = 0;

// libpci reports fatal problems through a callback that must not return. Ours leaves
// through longjmp back to ScanPci, so a broken dump or a machine without PCI access
// gives an empty list instead of ending the program.
thread_local std::jmp_buf* t_onPciError = nullptr;

// The GNU spelling of noreturn, because libpci's callback pointer carries it in its type
// (the standard attribute is not part of a function's type, and clang holds to that).
__attribute__((noreturn)) void OnPciError(char*, ...) {
    std::longjmp(*t_onPciError, 1);
}
// The program writes nothing to the console.
void OnPciWarning(char*, ...) {}

// Revision and subsystem ids come from config space when the access method could not
// provide them itself (old kernels, some dump files).
void FillFromConfigSpace(pci_dev* dev, unsigned known, AdapterInfo* info) {
    if (known & PCI_FILL_CLASS_EXT) {
        info->revision = dev->rev_id;
    } else {
        info->revision = pci_read_byte(dev, PCI_REVISION_ID);
    }
    if (known & PCI_FILL_SUBSYS) {
        info->subsysVendorId = dev->subsys_vendor_id;
        info->subsysId = dev->subsys_id;
    } else if ((pci_read_byte(dev, PCI_HEADER_TYPE) & 0x7f) == kHeaderTypeNormal) {
        info->subsysVendorId = pci_read_word(dev, PCI_SUBSYSTEM_VENDOR_ID);
        info->subsysId = pci_read_word(dev, PCI_SUBSYSTEM_ID);
    }
}

// Runs between setjmp and any longjmp: keeps nothing with a destructor in its frame.
void CollectDisplayDevices(pci_access* access, std::vector<AdapterInfo>* out) {
    pci_init(access);
    pci_scan_bus(access);
    for (pci_dev* dev = access->devices; dev != nullptr; dev = dev->next) {
        const unsigned known = pci_fill_info(
            dev, PCI_FILL_IDENT | PCI_FILL_CLASS | PCI_FILL_CLASS_EXT | PCI_FILL_SUBSYS);
        if ((dev->device_class >> 8) != kDisplayClass) {
            continue;
        }
        AdapterInfo info;
        info.domain = dev->domain;
        info.bus = dev->bus;
        info.device = dev->dev;
        info.function = dev->func;
        info.vendorId = dev->vendor_id;
        info.deviceId = dev->device_id;
        FillFromConfigSpace(dev, known, &info);
        out->push_back(info);
    }
}

bool ScanPci(int method, const char* dumpName, std::vector<AdapterInfo>* out) {
    std::jmp_buf onError;
    std::jmp_buf* volatile previous = t_onPciError;
    pci_access* volatile access = nullptr;
    if (setjmp(onError) != 0) {
        t_onPciError = previous;
        out->clear();
        if (access != nullptr) {
            pci_cleanup(access);
        }
        return false;
    }
    t_onPciError = &onError;
    access = pci_alloc();
    if (access == nullptr) {
        t_onPciError = previous;
        return false;
    }
    access->error = OnPciError;
    access->warning = OnPciWarning;
    access->debug = OnPciWarning;
    access->method = method;
    if (dumpName != nullptr) {
        pci_set_param(access, const_cast<char*>("dump.name"), const_cast<char*>(dumpName));
    }
    CollectDisplayDevices(access, out);
    pci_cleanup(access);
    t_onPciError = previous;
    return true;
}

QString FormatAdapterId(const AdapterInfo& info) {
    return QString::asprintf("PCI\\VEN_%04X&DEV_%04X&SUBSYS_%04X%04X&REV_%02X", info.vendorId,
                             info.deviceId, info.subsysId, info.subsysVendorId, info.revision);
}

// libpci links devices newest first; the address order is what lspci shows and does not
// depend on the order in which the kernel lists its directory.
QStringList ToOrderedIds(std::vector<AdapterInfo> adapters) {
    std::reverse(adapters.begin(), adapters.end());
    std::stable_sort(adapters.begin(), adapters.end(), [](const auto& a, const auto& b) {
        return std::tie(a.domain, a.bus, a.device, a.function) <
               std::tie(b.domain, b.bus, b.device, b.function);
    });
    QStringList ids;
    for (const AdapterInfo& info : adapters) {
        ids.append(FormatAdapterId(info));
    }
    return ids;
}

QStringList Enumerate(int method, const char* dumpName) {
    std::vector<AdapterInfo> adapters;
    if (!ScanPci(method, dumpName, &adapters)) {
        return {};
    }
    return ToOrderedIds(std::move(adapters));
}

}  // namespace

QStringList EnumDisplayAdapterIds() {
    const StartupTrace::Scope trace(StartupTrace::Phase::Adapters);
    return Enumerate(PCI_ACCESS_AUTO, nullptr);
}

QStringList EnumDisplayAdapterIdsFromDump(const QString& dumpFile) {
    const QByteArray name = dumpFile.toLocal8Bit();
    return Enumerate(PCI_ACCESS_DUMP, name.constData());
}
