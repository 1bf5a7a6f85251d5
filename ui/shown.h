// File names as the system has them, and texts as the screen shows them. A file name is bytes,
// not always UTF-8; QString holds it without loss (each stray byte as a lone surrogate
// U+DC80..U+DCFF), so that a name from the command line opens the file it names.
#pragma once

#include <QByteArray>
#include <QString>

namespace valtrin {

QString FileNameFromBytes(const QByteArray& bytes);
QByteArray FileNameBytes(const QString& name);

// core's rule (C0, DEL, C1 as \u00XX, stray bytes as \xNN), for what reaches a window title, a
// message box or stderr; the second keeps line feeds, a box's own line breaks.
QString Escaped(const QString& text);
QString EscapedKeepingLines(const QString& text);
// A path's file name, shown so.
QString EscapedFileName(const QString& path);

} // namespace valtrin
