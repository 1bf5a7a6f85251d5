/*
 * Turns file name bytes into a QString and back, one character or stray byte at a time. The
 * escaping functions go back to bytes first, then leave the escaping to core.
 */
#include "ui/shown.h"

#include "core/shown.h"

#include <QFileInfo>

#include <algorithm>
#include <string_view>

namespace valtrin {

namespace {

constexpr char16_t kStrayByteBase = 0xDC00;

} // namespace

QString FileNameFromBytes(const QByteArray& bytes) {
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    QString name;
    name.reserve(bytes.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Utf8CharLength(text, i);
        // Length 0 means no valid character starts here; only this byte is consumed, so decoding
        // resumes at the next. Byte 0xFF becomes U+DCFF.
        if (n == 0) {
            name += QChar(static_cast<char16_t>(kStrayByteBase + static_cast<unsigned char>(text[i])));
            ++i;
        } else {
            name += QString::fromUtf8(text.data() + i, static_cast<qsizetype>(n));
            i += n;
        }
    }
    return name;
}

QByteArray FileNameBytes(const QString& name) {
    // Without surrogates there is no stray byte to restore, so plain UTF-8 is exact.
    if (std::none_of(name.begin(), name.end(), [](QChar c) { return c.isSurrogate(); }))
        return name.toUtf8();
    QByteArray bytes;
    bytes.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // Pairs go first: the low half of U+1F480 is U+DC80, which the next branch would take for
        // stray byte 0x80.
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            bytes += QStringView(name).mid(i, 2).toUtf8();
            ++i;
        } else if (c.unicode() >= kStrayByteBase + 0x80 && c.unicode() <= kStrayByteBase + 0xFF) {
            bytes += static_cast<char>(c.unicode() - kStrayByteBase);
        } else {
            bytes += QStringView(&c, 1).toUtf8();
        }
    }
    return bytes;
}

QString Escaped(const QString& text) {
    // A direct toStdString would lose the stray bytes, which are lone surrogates here.
    return QString::fromStdString(Shown(FileNameBytes(text).toStdString()));
}

QString EscapedKeepingLines(const QString& text) {
    return QString::fromStdString(ShownKeepingLines(FileNameBytes(text).toStdString()));
}

QString EscapedFileName(const QString& path) {
    return Escaped(QFileInfo(path).fileName());
}

} // namespace valtrin
