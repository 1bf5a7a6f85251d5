/*
 * Supplies the font, colours and icons the windows share. Each result is built at the call and
 * nothing is cached, so a system colour reflects the application palette at that moment and does
 * not follow a later change.
 */
#include "app/appearance.h"

#include <QApplication>
#include <QPalette>

QFont DialogFont() {
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("Arial"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    f.setPixelSize(11);
    return f;
}

QColor ColourOf(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    if (bits & 0x80000000u) {
        switch (bits & 0xFFu) {
        case 4: // menu
            return QApplication::palette("QMenu").color(QPalette::Window);
        case 15: // button face
        // An index without a case of its own also gets the button face.
        default:
            return QApplication::palette().color(QPalette::Button);
        }
    }
    // Red is the lowest byte: 0x00FF0000 gives blue 255, not red.
    return QColor(bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF);
}

QIcon ButtonIcon(ButtonPicture picture) {
    switch (picture) {
    case ButtonPicture::Calculator:
        return QIcon(QStringLiteral(":/icons/calculator.svg"));
    case ButtonPicture::Table:
        return QIcon(QStringLiteral(":/icons/table.svg"));
    case ButtonPicture::RedCheck:
        return QIcon(QStringLiteral(":/icons/redcheck.svg"));
    case ButtonPicture::GreenTick:
        return QIcon(QStringLiteral(":/icons/greentick.svg"));
    case ButtonPicture::Copy:
        return QIcon(QStringLiteral(":/icons/copy.svg"));
    }
    // Reached only by a value outside the enumeration; the icon is null.
    return {};
}

QIcon ProgramIcon() {
    return QIcon(QStringLiteral(":/icons/valtrin.svg"));
}
