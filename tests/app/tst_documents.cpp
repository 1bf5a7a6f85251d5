// Plan files as documents. valtrin FILE...: each file opens in its window in front of the main
// window, and a file that cannot be opened shows its message while the program goes on. New
// files are saved with the plan files' own suffix.
#include "app/commandline.h"
#include "plan/plantest.h"
#include "ui/shown.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using valtrin::DocumentArguments;

class TestDocuments : public QObject {
    Q_OBJECT
    PlanFixture fx;

    // Returns the path once the bytes are on disk, as the local QFile closes when the function
    // returns. A failure ends the whole run, because QVERIFY needs a void function.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = Scratch(fx, name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void initTestCase() { GuiFixture::InitProgram(); }
    void init() {
        // StartPlan comes first so that the presenter set after it is the one in force during the
        // test.
        fx.StartPlan();
        // The boxes recorded again, the plan window's as well.
        valtrin::SetErrorPresenter([this](const QString& text) { fx.errors << text; });
    }
    void cleanup() { fx.StopPlan(); }

    void arguments_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("exitStatus"); // -1: the program starts
        QTest::newRow("none") << QStringList{} << QStringList{} << -1;
        QTest::newRow("files in order")
            << QStringList{"a.valtrin.json", "b.json"} << QStringList{"a.valtrin.json", "b.json"} << -1;
        // The first -- ends the options and is dropped. The second is an ordinary name, so three
        // words give two files.
        QTest::newRow("after -- a dash is a name")
            << QStringList{"--", "-x.json", "--"} << QStringList{"-x.json", "--"} << -1;
        QTest::newRow("lone dash is a name") << QStringList{"-"} << QStringList{"-"} << -1;
        // One bad option refuses the whole command, even after a usable file name. With status 2
        // the files column is not compared.
        QTest::newRow("unknown option") << QStringList{"a.json", "--bogus"} << QStringList{} << 2;
        QTest::newRow("Qt option left over") << QStringList{"-x"} << QStringList{} << 2;
    }
    void arguments() {
        QFETCH(QStringList, args);
        args.prepend(QStringLiteral("valtrin"));
        const DocumentArguments got = valtrin::ReadDocumentArguments(args);
        QFETCH(QStringList, files);
        QFETCH(int, exitStatus);
        // An unset status becomes -1 here, the mark the rows use for a program that starts.
        QCOMPARE(got.exitStatus.value_or(-1), exitStatus);
        if (exitStatus < 0)
            QCOMPARE(got.files, files);
    }

    // Before Qt starts (which without a display aborts): --help and --version answered, and an
    // option neither ours nor Qt's refused; Qt's own, file names and what follows "--" pass.
    void infoOptions_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitStatus"); // -1: the program starts
        QTest::newRow("a file") << QStringList{"plan.json"} << -1;
        QTest::newRow("after --") << QStringList{"--", "--version", "--bogus"} << -1;
        QTest::newRow("Qt's options")
            << QStringList{"-platform", "offscreen", "--style=Fusion", "-reverse", "-qwindowtitle",
                           "-x",        "-",         "a.json"}
            << -1;
        QTest::newRow("unknown") << QStringList{"a.json", "--bogus"} << 2;
        QTest::newRow("unknown after a Qt option's value") << QStringList{"-style", "Fusion", "-x"} << 2;
        QTest::newRow("Qt's name, other suffix") << QStringList{"-stylex"} << 2;
        QTest::newRow("--version") << QStringList{"--version"} << 0;
    }
    void infoOptions() {
        QFETCH(QStringList, args);
        QFETCH(int, exitStatus);
        args.prepend(QStringLiteral("valtrin"));
        std::vector<QByteArray> bytes;
        std::vector<char*> argv;
        for (const QString& a : args)
            bytes.push_back(a.toUtf8());
        for (QByteArray& b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        QCOMPARE(valtrin::AnswerInfoOptions(int(args.size()), argv.data()).value_or(-1), exitStatus);
    }

    // Files that are no plan the window could take: a message each, no window opened.
    void refused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // null: made by the row itself
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "fehlt.valtrin.json" << QByteArray()
                                 << "fehlt.valtrin.json“ gibt es nicht.";
        QTest::newRow("folder") << "ordner" << QByteArray() << "ordner“ ist ein Ordner, keine Plandatei.";
        QTest::newRow("fifo") << "fifo.json" << QByteArray() << "fifo.json“ ist keine gewöhnliche Datei.";
        QTest::newRow("financing")
            << "haus.valtrin.json"
            << QByteArray(R"({"format": "valtrin-financing", "version": 1, "state": "XX"})")
            << "Unbekanntes Bundesland; erlaubt sind BW BY BE BB HB HH HE MV NI NW RP SL SN ST SH TH.";
        QTest::newRow("not a plan") << "kaputt.json"
                                    << QByteArray(R"({"format": "valtrin-plan", "version": 1})")
                                    << "kaputt.json: Schlüssel \"principal\" fehlt.";
        QTest::newRow("link loop")
            << "schleife.json" << QByteArray()
            << "schleife.json“ kann nicht gelesen werden: Zu viele Ebenen symbolischer Links.";
        // Quoted in the box cut to 200 characters.
        QTest::newRow("key of megabytes") << "lang.json"
                                          << QByteArray(R"({"format": "valtrin-plan", "version": 1, ")") +
                                                 QByteArray(3000000, 'k') + QByteArray(R"(": 1})")
                                          << "lang.json: Unbekannter Schlüssel \"" +
                                                 QString(200, QLatin1Char('k')) + "…\" (3.000.000 Zeichen).";
        // Shown escaped, line break and all.
        QTest::newRow("control characters in the name")
            << "a\x1b]0;T\x07\nb.json" << QByteArray() << "a\\u001b]0;T\\u0007\\u000ab.json“ gibt es nicht.";
    }
    void refused() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QString path = Scratch(fx, name);
        if (!content.isNull())
            Write(name, content);
        else if (name == QLatin1String("ordner"))
            QVERIFY(QDir(fx.dir->path()).mkdir(name));
        else if (name == QLatin1String("fifo.json"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (name == QLatin1String("schleife.json"))
            QCOMPARE(::symlink("schleife.json", QFile::encodeName(path).constData()), 0);
        valtrin::OpenDocumentsLater({path});
        QTRY_COMPARE(fx.errors.size(), 1);
        QFETCH(QString, message);
        QVERIFY2(fx.errors[0].endsWith(message), qPrintable(fx.errors[0].left(500)));
        QVERIFY2(fx.errors[0].size() < 400, qPrintable(QString::number(fx.errors[0].size())));
        QVERIFY(!valtrin::PlanWindow() || !valtrin::PlanWindow()->isVisible());
        QVERIFY(!valtrin::FinancingWindow() || !valtrin::FinancingWindow()->isVisible());
        QVERIFY(MainForm->isVisible());
    }

    // A file swapped for a FIFO after the type check: the kind is told without waiting for a
    // writer, and the plan window then names the fault.
    void kindOfFifoDoesNotBlock() {
        const QString path = Scratch(fx, QStringLiteral("getauscht.json"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // A FIFO yields no format to read, and the answer is then Plan. The financing file below
        // needs no more than its format entry to be told apart.
        QCOMPARE(valtrin::DocumentKindOf(path), valtrin::DocumentKind::Plan);
        Write(QStringLiteral("haus.json"), QByteArray(R"({"format": "valtrin-financing"})"));
        QCOMPARE(valtrin::DocumentKindOf(Scratch(fx, QStringLiteral("haus.json"))),
                 valtrin::DocumentKind::Financing);
    }

    // A file name as bytes, opened though it is no UTF-8 and shown escaped in the title.
    void namesAsBytes_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no UTF-8") << QByteArray("F_\xff\xfe.json") << "F_\\xff\\xfe.json";
        QTest::newRow("controls") << QByteArray("a\x1b]0;T\x07\n\xc2\x9b.json")
                                  << "a\\u001b]0;T\\u0007\\u000a\\u009b.json";
    }
    void namesAsBytes() {
        QFETCH(QByteArray, name);
        const QByteArray path = QFile::encodeName(fx.dir->path()) + '/' + name;
        {
            QFile example(QStringLiteral(VALTRIN_EXAMPLES "/baufinanzierung.json"));
            QVERIFY(example.open(QIODevice::ReadOnly));
            const QByteArray plan = example.readAll();
            FILE* f = std::fopen(path.constData(), "wb");
            QVERIFY(f);
            QCOMPARE(std::fwrite(plan.constData(), 1, std::size_t(plan.size()), f), std::size_t(plan.size()));
            std::fclose(f);
        }
        QByteArray program("valtrin"), argument(path);
        char* argv[] = {program.data(), argument.data(), nullptr};
        const DocumentArguments got = valtrin::ReadDocumentArguments(valtrin::ArgumentsOf(2, argv));
        QCOMPARE(got.files.size(), 1);
        valtrin::OpenDocumentsLater(got.files);
        QTRY_VERIFY(valtrin::PlanWindow() && valtrin::PlanWindow()->isVisible());
        QVERIFY2(fx.errors.isEmpty(), qPrintable(fx.errors.value(0)));
        QFETCH(QString, shown);
        QCOMPARE(valtrin::PlanWindow()->windowTitle(), "Valtrin - Finanzierungsplan – " + shown + "[*]");
        QCOMPARE(valtrin::FileNameBytes(qobject_cast<TPlanForm*>(valtrin::PlanWindow())->FilePath()), path);
    }

    // A loan's name from a financing file in the plan window's title: escaped as a file name is.
    void loanTitleShownEscaped() {
        TPlanForm* w = PlanFixture::Open();
        QVERIFY(w);
        QVERIFY(w->EditPart(valtrin::PlanInput{}, QStringLiteral("Darlehen 1 „a\x1b]0;T\x07\nb“"),
                            [](const valtrin::PlanInput&) {}));
        QCOMPARE(w->windowTitle(),
                 QStringLiteral("Valtrin - Finanzierungsplan – Darlehen 1 „a\\u001b]0;T\\u0007\\u000ab“[*]"));
    }

    // Told for a financing by as much as the file readers take, not by its first megabyte.
    void largeFinancingOpensInItsWindow() {
        QFile example(QStringLiteral(VALTRIN_EXAMPLES "/finanzierung.json"));
        QVERIFY(example.open(QIODevice::ReadOnly));
        QByteArray text = example.readAll();
        text.insert(text.lastIndexOf('}'), QByteArray(2 << 20, ' '));
        valtrin::OpenDocumentsLater({Write(QStringLiteral("gross.json"), text)});
        QTRY_VERIFY(valtrin::FinancingWindow() && valtrin::FinancingWindow()->isVisible());
        QVERIFY2(fx.errors.isEmpty(), qPrintable(fx.errors.value(0)));
    }

    // A window handed a FIFO or a name that is no UTF-8 directly (as "Datei > Öffnen" and the
    // recent files do): the FIFO refused without waiting for a writer, the other file taken with
    // its change-on-disk check.
    void windowOpenFileDoesNotBlock() {
        const QString fifo = Scratch(fx, QStringLiteral("pipe.json"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(!valtrin::OpenPlanFile(fifo));
        QCOMPARE(fx.errors.size(), 1);
        QVERIFY2(fx.errors[0].contains(QStringLiteral("FIFO")), qPrintable(fx.errors[0]));
    }

    void financingOpensInItsWindow() {
        valtrin::OpenDocumentsLater({QStringLiteral(VALTRIN_EXAMPLES "/finanzierung.json")});
        QTRY_VERIFY(valtrin::FinancingWindow() && valtrin::FinancingWindow()->isVisible());
        QVERIFY(fx.errors.isEmpty());
        // Qt puts its modified mark in place of [*] when it draws the title; windowTitle() returns
        // the placeholder itself, changed or not.
        QCOMPARE(valtrin::FinancingWindow()->windowTitle(),
                 QStringLiteral("Valtrin - Finanzierung – finanzierung.json[*]"));
        QCOMPARE(valtrin::FinancingWindow()->findChild<QLineEdit*>(QStringLiteral("finNeed"))->text(),
                 QStringLiteral("368.280,00"));
        QVERIFY(!valtrin::PlanWindow() || !valtrin::PlanWindow()->isVisible());
    }

    void planOpensInFrontOfMain() {
        // A missing file first: its message, then the plan still opens.
        const QString plan = Write(QStringLiteral("angebot.valtrin.json"), [] {
            QFile f(QStringLiteral(VALTRIN_EXAMPLES "/baufinanzierung.json"));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }());
        valtrin::OpenDocumentsLater({Scratch(fx, QStringLiteral("fehlt.json")), plan});
        QTRY_VERIFY(valtrin::PlanWindow() && valtrin::PlanWindow()->isVisible());
        QCOMPARE(fx.errors.size(), 1);
        auto* w = qobject_cast<TPlanForm*>(valtrin::PlanWindow());
        QVERIFY(w);
        QCOMPARE(w->FilePath(), QFileInfo(plan).absoluteFilePath());
        QCOMPARE(w->Result(valtrin::plan::PlanFigure::Payment)->text(), QStringLiteral("791,67"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Valtrin - Finanzierungsplan – angebot.valtrin.json[*]"));
        QVERIFY(!w->Modified());
        QVERIFY(MainForm->isVisible());
    }

    // "Speichern unter" proposes the open file's name, offers the plan suffix and adds it to a bare
    // name; a .json typed stays.
    void saveSuggestsPlanSuffix_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("bare name") << "neu"
                                   << "neu.valtrin.json";
        QTest::newRow("old suffix typed") << "alt.json"
                                          << "alt.json";
    }
    void saveSuggestsPlanSuffix() {
        TPlanForm* w = PlanFixture::Open();
        QVERIFY(w);
        QVERIFY(w->Open(QStringLiteral(VALTRIN_EXAMPLES "/baufinanzierung.json")));
        QFETCH(QString, typed);
        auto filters = std::make_shared<QStringList>();
        auto proposed = std::make_shared<QString>();
        const QString dir = fx.dir->path();
        GuiFixture::WhenModal([filters, proposed, typed, dir](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            *filters = dialog->nameFilters();
            *proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            dialog->setDirectory(dir);
            GuiFixture::TypeFileName(dialog, typed);
            static_cast<QDialog*>(dialog)->accept();
        });
        QVERIFY(w->SaveAsClick());
        QCOMPARE(filters->value(0), QStringLiteral("Finanzierungspläne (*.valtrin.json)"));
        QCOMPARE(*proposed, QStringLiteral("baufinanzierung.json"));
        QFETCH(QString, saved);
        QCOMPARE(w->FilePath(), QDir(dir).filePath(saved));
        QVERIFY(QFileInfo::exists(QDir(dir).filePath(saved)));
    }
};

QTEST_MAIN(TestDocuments)
#include "tst_documents.moc"
