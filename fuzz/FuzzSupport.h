// What every fuzz target shares: one GUI application on the offscreen platform, message
// boxes that go nowhere, a private profile, and the skin as the program starts with it.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Sets everything up once per process; later calls do nothing.
void InitFuzzEnvironment();

// The built-in skin archive, open as the current archive (targets that read other archives
// call this again before they use the built-in pictures).
void OpenBuiltInSkin();

// The input as bytes, and as skin text the way the archive layer makes text of a file.
QByteArray InputBytes(const std::uint8_t* data, std::size_t size);
QString InputSkinText(const std::uint8_t* data, std::size_t size);

// Inputs beyond this many bytes are skipped: the readers are linear in their input, and long
// inputs only slow the search down.
constexpr std::size_t kMaxFuzzInput = 64 * 1024;
