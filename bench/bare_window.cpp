// The yardstick for Valtrin's start-up: a plain Qt Widgets main window of about the same
// size and kind (menu bar, two framed groups of captioned fields, three buttons), with the
// same style, built with the same flags and measured by the same first-frame report.
#include "app/firstframe.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    for (const char* title : {"Einstellungen", "Ansicht", "Extras", "Hilfe"}) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
        menu->addAction(QStringLiteral("Eins"));
        menu->addAction(QStringLiteral("Zwei"));
    }
    auto* client = new QWidget(&window);
    window.setCentralWidget(client);
    for (int g = 0; g < 2; ++g) {
        auto* group = new QGroupBox(client);
        group->setGeometry(8 + 144 * g, 0, 137, 193);
        for (int i = 0; i < 4; ++i) {
            auto* label = new QLabel(QStringLiteral("Feld %1").arg(4 * g + i + 1), group);
            label->move(8, 16 + 40 * i);
            auto* edit = new QLineEdit(group);
            edit->setGeometry(8, 32 + 40 * i, 121, 21);
            label->setBuddy(edit);
        }
    }
    auto* radio = new QRadioButton(QStringLiteral("Auswahl"), client);
    radio->move(304, 16);
    for (int b = 0; b < 3; ++b) {
        auto* button = new QPushButton(QStringLiteral("Knopf &%1").arg(b + 1), client);
        button->setGeometry(16 + 144 * b, 208, 121, 25);
    }
    window.setFixedSize(441, 246 + window.menuBar()->sizeHint().height());

    valtrin::ReportFirstFrame(&window);
    window.show();
    return QApplication::exec();
}
