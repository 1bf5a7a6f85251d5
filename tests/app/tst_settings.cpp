// The settings file, colours, position and the thousands-separator option.
#include "common/guitest.h"

#include "common/readonly.h"
#include "ui/appearance.h"

#include <QFile>
#include <QScreen>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Starts the main window on a prepared valtrin.ini, works its menu actions and checks both the
// widgets and the bytes of the saved file. Each test builds its windows through GuiFixture in a
// new temporary directory. The settings are written when the windows are destroyed, and fx.Stop()
// then deletes the directory, so a test that reads the file afterwards first moves fx.dir into a
// local variable. From then on fx.IniFilePath() must not be called, as it would dereference an
// empty pointer. The tests that stop the fixture themselves set `stopped`, which keeps cleanup()
// from doing it again.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
// Reads the palette, not the screen: it tells which colour a widget was given or inherits, while
// colourIsExactEverywhere() checks what is really drawn.
QColor WindowColour(QWidget* w) {
    return w->palette().color(QPalette::Window);
}
} // namespace

// Qt Test runs all tests and data rows on a single object, so fx and stopped carry over from one
// row to the next and have to be put back after each.
class TestSettings : public QObject {
    Q_OBJECT
    GuiFixture fx;
    // True once the test has shut the fixture down itself; cleanup() then leaves it alone.
    bool stopped = false;

private slots:
    // Belongs in the once-only slot: each call of InitProgram() connects the modal watch again,
    // and its seconds would then be counted more than once per tick.
    void initTestCase() { GuiFixture::InitProgram(); }
    void cleanup() {
        // A failed QVERIFY or QCOMPARE returns from the test at once, so this is where windows,
        // error presenter and working directory are put back when the test did not get that far.
        if (!stopped)
            fx.Stop();
        stopped = false;
    }

    void firstStart() {
        fx.Start();
        const QString ini = fx.IniFilePath();
        // Start() without text passes a null QByteArray and writes no file, so this also shows
        // that merely opening the windows creates none.
        QVERIFY(!QFile::exists(ini));
        // The choices that hold without a settings file: years, no thousands separators, the menu
        // colour and the centred position.
        QVERIFY(MainForm->Menu1Jahre->isChecked() && MainForm->Menu1oTzeichen->isChecked() &&
                MainForm->Menu1clMenu->isChecked() && MainForm->Menu1DefaultPos->isChecked());
        const QRect desk = MainForm->screen()->availableGeometry();
        const QRect frame = MainForm->frameGeometry();
        // Centred by the outer frame within the usable desktop, rounded down: a desktop 801 wide
        // starting at 0 and a frame 600 wide give x = 100.
        QCOMPARE(frame.x(), desk.x() + (desk.width() - frame.width()) / 2);
        QCOMPARE(frame.y(), desk.y() + (desk.height() - frame.height()) / 2);
        // Taken while the window still exists. The file records these coordinates even though
        // SaveWindowPos is 0.
        const QPoint pos = MainForm->pos();
        // Keep the directory: Stop() removes it.
        auto dir = std::move(fx.dir);
        fx.Stop();
        stopped = true;
        QCOMPARE(QString::fromUtf8(ReadAll(dir->filePath("valtrin.ini"))),
                 QStringLiteral("[Einstellungen]\nMonate=0\nTrennzeichen=0\n[Ansicht]\nSaveWindowPos=0\n"
                                "Background=-2147483644\n[Position]\nLeft=%1\nTop=%2\n")
                     .arg(pos.x())
                     .arg(pos.y()));
    }

    // The rows cover how lenient the reader is. Section and key names match in any case and with
    // spaces around the equals sign; Monate counts as months for a number other than zero,
    // hexadecimal included, while a word or nothing gives years. An unlisted colour falls back to
    // the menu colour.
    void reading_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("months");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QPoint>("pos"); // (-9999, -9999): centred
        // A marker rather than a real position, so it must differ from the coordinates used by the
        // rows, including the negative ones.
        const QPoint centred(-9999, -9999);
        // SaveWindowPos=1 without a [Position] section: the window goes to a fixed default place
        // instead of being centred.
        QTest::newRow("only SaveWindowPos=1") << QByteArray("[Ansicht]\nSaveWindowPos=1\n") << false << false
                                              << "Menu1clMenu" << QPoint(193, 106);
        QTest::newRow("green") << QByteArray("[Ansicht]\nBackground=12639424\n") << false << false
                               << "Menu1clMoneyGreen" << centred;
        // The number holds red in its lowest byte: 159 + 188 * 256 + 193 * 65536 = 12696735, the
        // QColor(159, 188, 193) expected in colourCommands().
        QTest::newRow("blue") << QByteArray("[ansicht]\nbackground = 12696735\n") << false << false
                              << "Menu1clBlue" << centred;
        QTest::newRow("pure red is no choice")
            << QByteArray("[Ansicht]\nBackground=255\n") << false << false << "Menu1clMenu" << centred;
        // A saved position is taken as it stands, even with a negative left edge; it is not pulled
        // back onto the main screen.
        QTest::newRow("left -1500") << QByteArray(
                                           "[Ansicht]\nSaveWindowPos=1\n[Position]\nLeft=-1500\nTop=20\n")
                                    << false << false << "Menu1clMenu" << QPoint(-1500, 20);
        QTest::newRow("position ignored without SaveWindowPos")
            << QByteArray("[Position]\nLeft=5\nTop=6\n") << false << false << "Menu1clMenu" << centred;
        QTest::newRow("Monate=2") << QByteArray("[Einstellungen]\nMonate=2\n") << true << false
                                  << "Menu1clMenu" << centred;
        QTest::newRow("Monate=-1") << QByteArray("[Einstellungen]\nMonate=-1\n") << true << false
                                   << "Menu1clMenu" << centred;
        QTest::newRow("Monate=0x1") << QByteArray("[Einstellungen]\nMonate=0x1\n") << true << false
                                    << "Menu1clMenu" << centred;
        QTest::newRow("Monate=yes") << QByteArray("[Einstellungen]\nMonate=yes\n") << false << false
                                    << "Menu1clMenu" << centred;
        QTest::newRow("Monate empty")
            << QByteArray("[Einstellungen]\nMonate=\n") << false << false << "Menu1clMenu" << centred;
        QTest::newRow("CRLF, separators") << QByteArray("[Einstellungen]\r\nMonate=1\r\nTrennzeichen=1\r\n")
                                          << true << true << "Menu1clMenu" << centred;
        // The length is given because the text begins with a zero byte, where the plain
        // constructor would stop. The header lacks its closing bracket, so the Monate=1 below it
        // does not count as an entry of [Einstellungen].
        QTest::newRow("binary junk") << QByteArray("\x00\xff[\x01]\n=\n==\n[Einstellungen\nMonate=1", 34)
                                     << false << false << "Menu1clMenu" << centred;
    }
    void reading() {
        QFETCH(QByteArray, ini);
        QFETCH(bool, months);
        QFETCH(bool, grouped);
        QFETCH(QString, colour);
        QFETCH(QPoint, pos);
        fx.Start(ini);
        QCOMPARE(MainForm->Menu1Monate->isChecked(), months);
        QCOMPARE(MainForm->Menu1Jahre->isChecked(), !months);
        QCOMPARE(MainForm->Label4->text(),
                 months ? QStringLiteral("Laufzeit (Monate)") : QStringLiteral("Laufzeit (Jahre)"));
        QCOMPARE(MainForm->Menu1mTzeichen->isChecked(), grouped);
        QCOMPARE(MainForm->Menu1oTzeichen->isChecked(), !grouped);
        // Exactly one colour may be checked; the row names it by the action's object name.
        for (QAction* a : {MainForm->Menu1clMenu, MainForm->Menu1clMoneyGreen, MainForm->Menu1clBlue})
            QCOMPARE(a->isChecked(), a->objectName() == colour);
        // The marker stands for "no saved position", so one column decides both menu items and
        // whether there are coordinates to compare.
        const bool saved = pos != QPoint(-9999, -9999);
        QCOMPARE(MainForm->Menu1SaveWindowPos->isChecked(), saved);
        QCOMPARE(MainForm->Menu1DefaultPos->isChecked(), !saved);
        if (saved)
            QCOMPARE(MainForm->pos(), pos);
        if (colour == "Menu1clMoneyGreen")
            QCOMPARE(WindowColour(MainForm->GroupBox1), QColor(192, 220, 192));
        auto dir = std::move(fx.dir);
        fx.Stop();
        stopped = true;
        // Whatever was read, the six entries are written back as the program holds them.
        const QString text = QString::fromLatin1(ReadAll(dir->filePath("valtrin.ini")));
        // Without a listed colour the menu colour's own number is written, so the 255 of the "pure
        // red" row does not survive the save.
        const int bg = colour == "Menu1clMoneyGreen" ? 12639424
                       : colour == "Menu1clBlue"     ? 12696735
                                                     : -2147483644;
        // Case is ignored because one row spells its names in small letters and the file may keep
        // that spelling.
        QVERIFY2(text.contains(QStringLiteral("Background=%1").arg(bg), Qt::CaseInsensitive),
                 qPrintable(text));
        // The value is normalised on saving: 2, -1 and 0x1 come back as 1, a word or an empty
        // value as 0.
        QVERIFY(text.contains(QStringLiteral("Monate=%1").arg(months ? 1 : 0), Qt::CaseInsensitive));
    }

    // Saving edits the file rather than rewriting it: comments, foreign keys and sections, blank
    // lines and CRLF line ends stay. A missing key goes below the last entry of its section,
    // before the blank line, and a missing section goes to the end.
    void unknownLinesSurvive() {
        const QByteArray ini =
            "; kept comment\r\n[Einstellungen]\r\nMonate=1\r\nFarbe=rot\r\n\r\n[Eigenes]\r\nx=1\r\n";
        fx.Start(ini);
        MainForm->Menu1Jahre->trigger();
        MainForm->Menu1clBlueClick();
        auto dir = std::move(fx.dir);
        fx.Stop();
        stopped = true;
        const QByteArray text = ReadAll(dir->filePath("valtrin.ini"));
        // Only the beginning is compared, since the [Position] section that follows depends on
        // where the window stood.
        QVERIFY2(text.startsWith(
                     "; kept comment\r\n[Einstellungen]\r\nMonate=0\r\nFarbe=rot\r\nTrennzeichen=0\r\n\r\n"
                     "[Eigenes]\r\nx=1\r\n[Ansicht]\r\nSaveWindowPos=0\r\nBackground=12696735\r\n"),
                 text.constData());
    }

    // The settings belong to the working directory: the months chosen in the first one must not
    // show up in the second.
    void twoWorkingDirectories() {
        fx.Start();
        MainForm->Menu1Monate->trigger();
        // Both directories stay owned by the test, so the two files can be compared after the
        // second stop.
        auto first = std::move(fx.dir);
        fx.Stop();
        // `stopped` stays false here, because the fixture is running again and a failure below
        // still needs cleanup().
        fx.Start();
        QVERIFY(MainForm->Menu1Jahre->isChecked());
        auto second = std::move(fx.dir);
        fx.Stop();
        stopped = true;
        QVERIFY(ReadAll(first->filePath("valtrin.ini")).contains("Monate=1"));
        QVERIFY(ReadAll(second->filePath("valtrin.ini")).contains("Monate=0"));
    }

    // The path of the settings file is fixed when the windows are created. Changing the working
    // directory later must not redirect the save at the end.
    void workingDirectoryCapturedOnce() {
        fx.Start();
        const QString ini = fx.IniFilePath();
        // Declared in the test, so it outlives fx.Stop(), which moves the process back out of it
        // before it is deleted.
        QTemporaryDir other;
        QDir::setCurrent(other.path());
        fx.Stop();
        stopped = true;
        QVERIFY(!QFile::exists(other.filePath("valtrin.ini")));
    }

    // Where the settings file can be written neither beside itself nor in place.
    void failedWrite_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("directory gone") << false;
        QTest::newRow("read-only directory and file") << true;
    }
    void failedWrite() {
        QFETCH(bool, readOnly);
        fx.Start("[Einstellungen]\nMonate=1\n");
        const QString dirPath = fx.dir->path();
        const QString ini = fx.IniFilePath();
        // Both have to be closed: a read-only directory stops a new file beside the old one, a
        // read-only file stops writing in place.
        if (readOnly) {
            testing::MakeReadOnly(ini);
            testing::MakeReadOnly(dirPath);
            // Some file systems ignore the permission bits or lack the immutable attribute, so the
            // effect is tested instead of assumed.
            if (testing::TakesNewFiles(dirPath) || QFileInfo(ini).isWritable()) {
                // Undone before QSKIP, which returns at once; the directory could not be removed
                // otherwise.
                testing::MakeWritable(dirPath);
                testing::MakeWritable(ini);
                QSKIP("this directory cannot be made read-only here; the gone directory covers the failure");
            }
        } else {
            // Removes the working directory itself while the windows are open; the path strings
            // taken above stay valid for the expected message.
            fx.dir->remove();
        }
        // Makes the value in memory differ from the file, so the unchanged Monate=1 below proves
        // that nothing was written.
        MainForm->Menu1Jahre->trigger();
        // Called directly instead of through fx.Stop(), which would also drop the directory before
        // it can be inspected. fx.Stop() calls DestroyForms() again later, so a second call
        // without windows has to do nothing.
        DestroyForms();
        // Write access returns before the comparisons: a failing one leaves the test, and the
        // directory still has to be removable.
        if (readOnly) {
            testing::MakeWritable(dirPath);
            testing::MakeWritable(ini);
        }
        // One message in all, although both ways of writing fail.
        QCOMPARE(fx.errors, QStringList{QStringLiteral("Unable to write to %1.").arg(ini)});
        if (readOnly)
            QCOMPARE(ReadAll(ini), QByteArray("[Einstellungen]\nMonate=1\n"));
        fx.Stop();
        stopped = true;
    }

    // The settings file in the places users keep it: read at the start, the colour change
    // written at the end, without a message.
    void settingsFilePlaces_data() {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QByteArray>("saved"); // how the saved file begins
        QTest::newRow("symbolic link")
            << "link" << QByteArray("[Einstellungen]\nMonate=1\n")
            << QByteArray("[Einstellungen]\nMonate=1\nTrennzeichen=0\n[Ansicht]\n");
        QTest::newRow("read-only directory")
            << "read-only directory" << QByteArray("[Einstellungen]\nMonate=1\n")
            << QByteArray("[Einstellungen]\nMonate=1\nTrennzeichen=0\n[Ansicht]\n");
        // The mark must neither hide the first section header from the reader nor get lost on
        // saving.
        QTest::newRow("byte-order mark")
            << "here" << QByteArray("\xEF\xBB\xBF[Einstellungen]\r\nMonate=1\r\n")
            << QByteArray("\xEF\xBB\xBF[Einstellungen]\r\nMonate=1\r\nTrennzeichen=0\r\n"
                          "[Ansicht]\r\n");
    }
    void settingsFilePlaces() {
        QFETCH(QString, place);
        QFETCH(QByteArray, ini);
        QFETCH(QByteArray, saved);
        QString file; // where the settings really are
        bool readOnly = false;
        // The null text keeps Start() from writing a file of its own; the callback runs once the
        // directory exists and before the windows read their settings.
        fx.Start(QByteArray(), true, [&](const QString& dirPath) {
            const QString here = dirPath + QStringLiteral("/valtrin.ini");
            file = here;
            if (place == "link") {
                QDir(dirPath).mkdir(QStringLiteral("dotfiles"));
                file = dirPath + QStringLiteral("/dotfiles/valtrin.ini");
                // The target is relative, so it is resolved from the directory of the link.
                QFile::link(QStringLiteral("dotfiles/valtrin.ini"), here);
            }
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write(ini);
            f.close();
            if (place == "read-only directory") {
                // Only the directory is closed; the file itself stays writable, which leaves
                // writing in place as the way to save.
                testing::MakeReadOnly(dirPath);
                readOnly = !testing::TakesNewFiles(dirPath);
                if (!readOnly)
                    testing::MakeWritable(dirPath);
            }
        });
        const QString dirPath = fx.dir->path();
        // Skipped here and not in the callback, where QSKIP would return from the lambda only and
        // the test would go on.
        if (place == "read-only directory" && !readOnly)
            QSKIP("this directory cannot be made read-only here");
        // Read at the start: months.
        QVERIFY(MainForm->Menu1Monate->isChecked());
        MainForm->Menu1clMoneyGreen->trigger();
        DestroyForms();
        if (readOnly)
            testing::MakeWritable(dirPath);
        QCOMPARE(fx.errors, QStringList());
        const QByteArray text = ReadAll(file);
        QVERIFY2(text.startsWith(saved), text.constData());
        QVERIFY2(text.contains("Background=12639424"), text.constData());
        // A header that was not recognised, for instance behind the byte-order mark, would make
        // the save add a second section.
        QCOMPARE(text.count("[Einstellungen]"), 1);
        struct stat st;
        // lstat() looks at the link itself. A save that renamed a new file over the path would
        // turn the link into a plain file and leave the real one behind.
        QVERIFY(::lstat(QFile::encodeName(fx.IniFilePath()).constData(), &st) == 0);
        QCOMPARE(S_ISLNK(st.st_mode), place == "link");
        // No temporary file may be left over. The pattern needs a dot after the name, so
        // valtrin.ini itself does not match, and QDir::Hidden includes names that begin with a
        // dot.
        QCOMPARE(QDir(dirPath).entryList({"*valtrin.ini.*"}, QDir::Files | QDir::Hidden), QStringList());
        fx.Stop();
        stopped = true;
    }

    void colourCommands() {
        fx.Start();
        MainForm->Menu1clMoneyGreen->trigger();
        QVERIFY(MainForm->Menu1clMoneyGreen->isChecked() && !MainForm->Menu1clMenu->isChecked() &&
                !MainForm->Menu1clBlue->isChecked());
        // The casts give the braced list one element type; without them it could not be deduced
        // from the different widget classes.
        for (QWidget* w : {static_cast<QWidget*>(MainForm->GroupBox1),
                           static_cast<QWidget*>(MainForm->GroupBox2), MainForm->Client})
            QCOMPARE(WindowColour(w), QColor(192, 220, 192));
        // Labels and the mode selector show their parent's colour; edits keep their own.
        QVERIFY(!MainForm->Label1->autoFillBackground());
        QCOMPARE(WindowColour(MainForm->RadioGroup1), QColor(192, 220, 192));
        QVERIFY(MainForm->Edit1->palette().color(QPalette::Base) != QColor(192, 220, 192));
        MainForm->Menu1clBlue->trigger();
        QCOMPARE(WindowColour(MainForm->Client), QColor(159, 188, 193));
        MainForm->Menu1clMenu->trigger();
        // The stored choice is the constant for the menu colour, not the RGB value it currently
        // stands for.
        QCOMPARE(MainForm->Colour(), TMainForm::kClMenu);
        QVERIFY(MainForm->Menu1clMenu->isChecked() && !MainForm->Menu1clBlue->isChecked());
    }

    // What the user sees is the chosen colour itself, inside the group boxes too, behind the
    // labels and in the mode selector: read from the drawn window.
    void colourIsExactEverywhere_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QPoint>("at"); // in the widget
        struct Place {
            const char* name;
            const char* widget;
            QPoint at;
        };
        // One pixel is compared for each place, so the points have to lie on bare background:
        // after a layout change a point that hits text or a frame line fails although the colour
        // is right.
        const Place places[] = {
            {"client area", "MainClient", {2, 200}},
            {"inside GroupBox1", "GroupBox1", {70, 138}},
            {"inside GroupBox2", "GroupBox2", {140, 138}},
            {"behind Label4", "Label4", {118, 6}},
            {"inside the mode selector", "RadioGroup1", {4, 44}},
            {"behind a mode item", "RadioGroup1Item3", {106, 5}},
        };
        // Three colours at six places make 18 rows.
        for (const char* choice : {"Menu1clMoneyGreen", "Menu1clBlue", "Menu1clMenu"})
            for (const Place& p : places)
                QTest::addRow("%s, %s", choice, p.name) << choice << p.widget << p.at;
    }
    void colourIsExactEverywhere() {
        QFETCH(QString, choice);
        QFETCH(QString, widget);
        QFETCH(QPoint, at);
        fx.Start();
        MainForm->findChild<QAction*>(choice)->trigger();
        const QColor chosen = choice == "Menu1clMoneyGreen" ? QColor(192, 220, 192)
                              : choice == "Menu1clBlue"     ? QColor(159, 188, 193)
                                                            : ColourOf(TMainForm::kClMenu);
        QWidget* w = MainForm->findChild<QWidget*>(widget);
        QVERIFY(w);
        // Outside the widget the pixel would belong to a neighbour and the comparison would say
        // nothing about this one.
        QVERIFY(w->rect().contains(at));
        const QImage shot = MainForm->grab().toImage();
        // The image is measured in device pixels: at a ratio of 2 the window point (72, 150) is
        // found at (144, 300).
        const QPoint p = w->mapTo(MainForm, at) * shot.devicePixelRatio();
        // Compared as #rrggbb text, which leaves out alpha and the way a QColor stores its parts.
        QCOMPARE(shot.pixelColor(p).name(), chosen.name());
    }

    void positionCommands() {
        fx.Start();
        const QPoint before = MainForm->pos();
        MainForm->Menu1SaveWindowPos->trigger();
        QVERIFY(MainForm->Menu1SaveWindowPos->isChecked() && !MainForm->Menu1DefaultPos->isChecked());
        MainForm->move(50, 60);
        MainForm->Menu1DefaultPos->trigger();
        QVERIFY(!MainForm->Menu1SaveWindowPos->isChecked() && MainForm->Menu1DefaultPos->isChecked());
        // Choosing the default position only affects the next start; the open window stays where
        // it is.
        QCOMPARE(MainForm->pos(), QPoint(50, 60));
        Q_UNUSED(before);
        // Switched on again, as the saved coordinates are ignored at the next start otherwise.
        MainForm->Menu1SaveWindowPos->trigger();
        auto dir = std::move(fx.dir);
        fx.Stop();
        // Read before the pointer is handed back to the fixture below.
        const QString dirPath = dir->path();
        // The next start in that directory comes back where the window was left.
        QDir::setCurrent(dirPath);
        // fx.Start() would make a new directory, so the second start is put together by hand, with
        // the fixture owning the old directory again.
        fx.dir = std::move(dir);
        fx.oldCwd = QDir::currentPath();
        CreateForms(QDir::currentPath());
        // The window is not shown this time: the position is already in place once the forms are
        // created.
        QCOMPARE(MainForm->pos(), QPoint(50, 60));
        DestroyForms();
        stopped = true;
    }

    void separators_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("grouped");
        QTest::addColumn<QString>("plain");
        QTest::newRow("250000") << 0 << "250000"
                                << "250.000,00"
                                << "250000,00";
        // With German separators the full stop is dropped wherever it stands, so 1234.5 is read as
        // 12345.
        QTest::newRow("full stop is a separator") << 0 << "1234.5"
                                                  << "12.345,00"
                                                  << "12345,00";
        QTest::newRow("three decimals") << 0 << "1000,456"
                                        << "1.000,46"
                                        << "1000,46";
        // Below one no zero is put before the comma.
        QTest::newRow("small") << 1 << "0,5"
                               << ",50"
                               << ",50";
    }
    void separators() {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QString, grouped);
        QFETCH(QString, plain);
        fx.Start();
        MainForm->RadioGroup1->setItemIndex(mode);
        MainForm->Edit1->setText(typed);
        MainForm->Menu1mTzeichen->trigger();
        QVERIFY(MainForm->Menu1mTzeichen->isChecked() && !MainForm->Menu1oTzeichen->isChecked());
        QCOMPARE(MainForm->Edit1->text(), grouped);
        // Choosing the checked item again must neither uncheck it nor misread the grouped text:
        // 250.000,00 stays the same amount.
        MainForm->Menu1mTzeichen->trigger();
        QCOMPARE(MainForm->Edit1->text(), grouped);
        MainForm->Menu1oTzeichen->trigger();
        QVERIFY(!MainForm->Menu1mTzeichen->isChecked() && MainForm->Menu1oTzeichen->isChecked());
        // Going back removes the grouping but keeps the two decimals, so the text is not the one
        // that was typed.
        QCOMPARE(MainForm->Edit1->text(), plain);
    }

    // Edit4 changes its meaning with the mode: a payment gets grouping and decimals, a term stays
    // a bare number.
    void separatorsByMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("edit4");
        QTest::newRow("mode 1 keeps the term") << 1 << "15000";
        QTest::newRow("mode 2 formats the payment") << 2 << "15.000,00";
        QTest::newRow("mode 3 keeps the term") << 3 << "15000";
    }
    void separatorsByMode() {
        QFETCH(int, mode);
        QFETCH(QString, edit4);
        fx.Start();
        MainForm->RadioGroup1->setItemIndex(mode);
        MainForm->Edit4->setText("15000");
        MainForm->Edit2->setText("1234");
        MainForm->Edit3->setText("1234");
        MainForm->Edit6->setText("1234 Monate");
        MainForm->Menu1mTzeichen->trigger();
        QCOMPARE(MainForm->Edit4->text(), edit4);
        // These fields stay untouched in all three modes, and the text in Edit6 is not taken for
        // an amount.
        QCOMPARE(MainForm->Edit2->text(), QStringLiteral("1234"));
        QCOMPARE(MainForm->Edit3->text(), QStringLiteral("1234"));
        QCOMPARE(MainForm->Edit6->text(), QStringLiteral("1234 Monate"));
    }

    void separatorsOnResults() {
        fx.Start();
        MainForm->RadioGroup1->setItemIndex(3);
        MainForm->Edit1->setText("100000");
        MainForm->Edit2->setText("5");
        MainForm->Edit3->setText("1");
        MainForm->Edit4->setText("50");
        QTest::mouseClick(MainForm->CalcButton, Qt::LeftButton);
        MainForm->Menu1mTzeichen->trigger();
        QStringList shown;
        for (QLineEdit* e : {MainForm->Edit1, MainForm->Edit5, MainForm->Edit6, MainForm->Edit7,
                             MainForm->Edit8, MainForm->Edit9, MainForm->Edit10})
            shown << e->text();
        // The amounts fit together: 100000 * (5 + 1) % / 12 = 500 a month, and 35 years and 11
        // months are 431 payments, 215500 in all. That is 115458,84 plus 100041,16, and the last
        // field is 100000 less 100041,16. The duration is text and stays as it is.
        QCOMPARE(shown, (QStringList{"100.000,00", "500,00", "35 Jahre, 11 Monate", "115.458,84",
                                     "100.041,16", "215.500,00", "-41,16"}));
    }

    // The option itself is switched even if a field holds no number. The formatting ends at the
    // first such field with a single message, so Edit4 keeps 500 instead of turning into 500,00.
    void separatorsOnNoNumber() {
        fx.Start();
        MainForm->RadioGroup1->setItemIndex(2);
        MainForm->Edit1->setText("12a");
        MainForm->Edit4->setText("500");
        MainForm->Edit5->setText("1000");
        MainForm->Menu1mTzeichen->trigger();
        QVERIFY(MainForm->Menu1mTzeichen->isChecked() && !MainForm->Menu1oTzeichen->isChecked());
        QCOMPARE(fx.errors, QStringList{"'12a' is not a valid floating point value."});
        QCOMPARE(MainForm->Edit1->text(), QStringLiteral("12a"));
        QCOMPARE(MainForm->Edit4->text(), QStringLiteral("500"));
        QCOMPARE(MainForm->Edit5->text(), QStringLiteral("1000"));
        fx.errors.clear();
    }
};

// Creates the QApplication the windows need before any test runs. The moc file is included below
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
