// The one error type of the skin document layer. It carries a 32-bit result code in
// the layout of the original platform's HRESULT, so the window build can report it in
// the same words whatever went wrong underneath.
#pragma once

#include <QString>
#include <cstdint>
#include <exception>
#include <pugixml.hpp>

// Result codes raised by the document layer.
constexpr std::uint32_t SKIN_E_FAIL = 0x80004005u;         // a query could not run
constexpr std::uint32_t SKIN_E_POINTER = 0x80004003u;      // a node was needed and there was none
constexpr std::uint32_t SKIN_E_OUTOFMEMORY = 0x8007000Eu;  // an allocation failed
constexpr std::uint32_t SKIN_E_INVALIDARG = 0x80070057u;   // a caller passed something unusable

class CSkinError : public std::exception {
public:
    explicit CSkinError(std::uint32_t code) : m_code(code) {}

    std::uint32_t Error() const noexcept { return m_code; }
    // "Exception thrown, HRESULT: 0x%08x" with this error's code.
    QString Message() const;
    const char* what() const noexcept override { return "skin document error"; }

    // The element whose reading failed, so the message can say where: the innermost one
    // that passes the error on names it.
    pugi::xml_node Element() const { return m_element; }
    void PlaceAt(pugi::xml_node element) {
        if (!m_element) m_element = element;
    }

private:
    std::uint32_t m_code;
    pugi::xml_node m_element;
};

// The text the window build shows for a failed build: "Exception thrown, HRESULT: 0x%08x",
// eight lower-case hex digits.
QString FormatSkinErrorMessage(std::uint32_t code);
