// What every fuzz target shares: one GUI application on the offscreen platform, message
// boxes that go nowhere, a private profile, and the skin as the program starts with it.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <pugixml.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Sets everything up once per process; later calls do nothing.
void InitFuzzEnvironment();

// The built-in skin archive, open as the current archive (targets that read other archives
// call this again before they use the built-in pictures).
void OpenBuiltInSkin();
// The same, the first time it is called in the process only.
void OpenBuiltInSkinOnce();

// The input as bytes, and as skin text the way the archive layer makes text of a file.
QByteArray InputBytes(const std::uint8_t* data, std::size_t size);
QString InputSkinText(const std::uint8_t* data, std::size_t size);

// Parses the input as skin text and hands every node the pattern selects to read, in
// document order. Text that does not parse reads nothing; a document query that fails (the
// document layer's error) ends the reading, as it ends a window build.
void ForEachSkinNode(const std::uint8_t* data, std::size_t size, const char* pattern,
                     const std::function<void(pugi::xml_node)>& read);

// Deletes the widgets of the windows destroyed so far and delivers the other posted
// events, which wait for an event loop that a fuzz target never runs: without this every
// input's windows would stay in memory, and the queue would grow from input to input.
void DeleteDestroyedWindows();

// The input read as the choices of a target that makes its own skin text from them: each
// Next() is the next byte, 0 once the input is used up, so a short input stands for
// defaults throughout.
class CFuzzChoices {
public:
    CFuzzChoices(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t Next() { return m_at < m_size ? m_data[m_at++] : 0; }
    // One of the choices, by the next byte.
    template <class T, std::size_t N>
    const T& Pick(const T (&choices)[N]) {
        return choices[Next() % N];
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// Inputs beyond this many bytes are skipped: the readers are linear in their input, and long
// inputs only slow the search down.
constexpr std::size_t kMaxFuzzInput = 64 * 1024;
