// State pictures made when first needed instead of while the window is built.
//
// A window shows each control in one state at start; the pictures of the others (a
// button's hover, pressed and disabled looks) are made after its first frame, or at once
// when a control needs one before (a button disabled before it shows). The first frame
// then waits only for what it shows. A picture is made once, with the screen density and
// document of its build, and shared by every control whose record holds it; the messages
// a broken texture gives come when it is made.
#pragma once

#include <QImage>
#include <memory>
#include <optional>
#include <pugixml.hpp>

#include "platform/DrawnText.h"
#include "skinning/imaging/Texture.h"

class CSkinDocument;

class CLatePicture {
public:
    struct Result {
        QImage picture;  // null when the texture gave none
        DrawnTexts texts;
    };

    CLatePicture(std::shared_ptr<const CSkinDocument> document, pugi::xml_node texture,
                 qreal ratio);

    // Loads the texture the first time (its messages show then) and gives the result
    // from then on. A call made while the picture is being made (from a message box's
    // event loop) gives an empty result.
    const Result& Make();

    // A late picture of the texture element when a window build lets pictures come late
    // (a CLatePictureScope is open and no skin checker listens); null otherwise: the
    // caller loads it at once.
    static std::shared_ptr<CLatePicture> For(pugi::xml_node texture);
    // The same for the texture of a control's default state (a button's up look), whose
    // picture sizes the control and names it: late only when the program carries that
    // picture, so that its outline stands for it until it is made. Null otherwise.
    static std::shared_ptr<CLatePicture> ForCarried(pugi::xml_node texture);

    // The picture's size in pixels and its texts, known before it is made: for a picture
    // the program carries. Null otherwise.
    const TextureOutline* Outline() const { return m_carried ? &m_carried->outline : nullptr; }
    // The outline's size in units.
    QSize OutlineSize() const;

private:
    std::shared_ptr<const CSkinDocument> m_document;  // until made: the texture's nodes
    pugi::xml_node m_texture;
    qreal m_ratio;
    bool m_making = false;
    std::optional<Result> m_result;
    std::optional<CarriedTexture> m_carried;
};

// While it lives, state textures of the document that CLatePicture::For is asked about
// come late: the scope keeps the document alive for them.
class CLatePictureScope {
public:
    explicit CLatePictureScope(std::shared_ptr<const CSkinDocument> document);
    ~CLatePictureScope();
    CLatePictureScope(const CLatePictureScope&) = delete;
    CLatePictureScope& operator=(const CLatePictureScope&) = delete;

private:
    std::shared_ptr<const CSkinDocument> m_previous;
};
