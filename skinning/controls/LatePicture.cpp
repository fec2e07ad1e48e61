#include "skinning/controls/LatePicture.h"

#include "skinning/imaging/PictureOps.h"
#include "skinning/imaging/Texture.h"
#include "skinning/resources/SkinDocument.h"
#include "skinning/resources/SkinError.h"
#include "skinning/resources/SkinMessage.h"
#include "skinning/resources/SkinNotes.h"

namespace {
// The document of the build that lets pictures come late; user-interface thread only.
std::shared_ptr<const CSkinDocument>& LateDocument() {
    static std::shared_ptr<const CSkinDocument> document;
    return document;
}
}  // namespace

CLatePicture::CLatePicture(std::shared_ptr<const CSkinDocument> document, pugi::xml_node texture,
                           qreal ratio)
    : m_document(std::move(document)), m_texture(texture), m_ratio(ratio) {}

const CLatePicture::Result& CLatePicture::Make() {
    static const Result kNone;
    if (m_result) return *m_result;
    if (m_making) return kNone;
    m_making = true;
    Result result;
    {
        const CPictureRatioScope ratio(m_ratio);
        try {
            // A carried picture is taken by the key already found.
            if (m_carried) result.picture = LoadCarriedTexture(m_carried->key, &result.texts);
            if (result.picture.isNull()) result.picture = LoadTexture(m_texture, &result.texts);
        } catch (const CSkinError& error) {
            // The build that would have stopped here has long shown its window.
            SkinMessageBox(error.Message(), error.Element() ? error.Element() : m_texture);
        }
    }
    m_making = false;
    m_result = std::move(result);
    m_texture = {};
    m_document.reset();
    return *m_result;
}

std::shared_ptr<CLatePicture> CLatePicture::For(pugi::xml_node texture) {
    const std::shared_ptr<const CSkinDocument>& document = LateDocument();
    // The checker hears each texture's notes while it builds the window.
    if (!document || SkinListening() || texture.root() != document->Root()) return nullptr;
    return std::make_shared<CLatePicture>(document, texture, PictureRatio());
}

std::shared_ptr<CLatePicture> CLatePicture::ForCarried(pugi::xml_node texture) {
    std::shared_ptr<CLatePicture> late = For(texture);
    if (!late) return nullptr;
    late->m_carried = FindCarriedTexture(texture);
    return late->m_carried ? late : nullptr;
}

QSize CLatePicture::OutlineSize() const {
    return m_carried ? LogicalSize(m_carried->outline.size, m_ratio) : QSize();
}

CLatePictureScope::CLatePictureScope(std::shared_ptr<const CSkinDocument> document)
    : m_previous(std::exchange(LateDocument(), std::move(document))) {}

CLatePictureScope::~CLatePictureScope() {
    LateDocument() = std::move(m_previous);
}
