// A parsed piece of skin text for loader tests; Element() finds elements anywhere in it.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <cstring>

#include "skinning/resources/SkinDocument.h"

class SkinSnippet {
public:
    explicit SkinSnippet(const QString& xml) {
        QString reason;
        EXPECT_TRUE(m_doc.Parse(xml, &reason)) << reason.toStdString();
    }
    // The first element of that name, in document order.
    pugi::xml_node Element(const char* name) const {
        return m_doc.Root().find_node([name](pugi::xml_node n) {
            return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0;
        });
    }
    // The first element of that name whose attribute attr equals value.
    pugi::xml_node Element(const char* name, const char* attr, const char* value) const {
        return m_doc.Root().find_node([=](pugi::xml_node n) {
            return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0 &&
                   std::strcmp(n.attribute(attr).value(), value) == 0;
        });
    }

    const CSkinDocument& Document() const { return m_doc; }

private:
    CSkinDocument m_doc;
};
