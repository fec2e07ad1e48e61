// The starter skins "fitscout-skin new" writes: each a whole skin that checks clean, with
// the SVG drawings its pictures were rendered from under src/.
#pragma once

#include <QString>
#include <QStringList>

// The starter skins by name, the one taken when none is asked for first: "minimal", a
// window with a title and a close button; "default", Fitscout's own skin; "gallery", a
// window with every kind of control.
QStringList SkinTemplateNames();

// Writes the starter skin `name` into `folder`, made when it does not exist. A folder that
// holds anything is left alone. Answers what went wrong; empty when the skin is written.
QString WriteSkinTemplate(const QString& name, const QString& folder);
