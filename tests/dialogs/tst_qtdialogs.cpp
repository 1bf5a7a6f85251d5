// Qt's own dialogs inside the program speak German, as the program does.
#include "ui/qttranslations.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

class TestQtDialogs : public QObject {
    Q_OBJECT

private slots:
    void germanButtons() {
        QMessageBox before(QMessageBox::Question, "Valtrin", "?", QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(before.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));

        QVERIFY2(valtrin::LoadQtTranslations(), "qtbase_de.qm not found (Debian: qt6-translations-l10n)");

        QMessageBox box(QMessageBox::Question, "Valtrin", "?", QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));

        // Qt's own file dialog, as the program gets it where the desktop offers none of its own.
        QFileDialog files(nullptr, "Öffnen");
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.show();
        const auto* buttons = files.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text().remove('&'), QStringLiteral("Abbrechen"));
        files.reject();
    }
};

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
