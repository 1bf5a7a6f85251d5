// Texts from outside as a terminal, a title or a box shows them, and quotations cut.
#include "core/shown.h"

#include <QtTest>

using namespace valtrin;

// Checks that control characters and invalid UTF-8 become visible escapes while other text passes
// unchanged, and that quotations are cut at 200 characters. Texts are held as QByteArray, since
// many cases are not valid UTF-8 and a QString would replace their bytes before the comparison.
class TestShown : public QObject {
    Q_OBJECT

private slots:
    void shown_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("plain") << QByteArray("Plan 1.json") << QByteArray("Plan 1.json");
        QTest::newRow("umlauts, euro, emoji") << QByteArray("Ä€😀") << QByteArray("Ä€😀");
        // The length is given because the text holds a NUL, at which a plain C string would end.
        QTest::newRow("NUL, ESC, BEL, line feed")
            << QByteArray("a\0b\x1b]0;T\x07\n", 10) << QByteArray("a\\u0000b\\u001b]0;T\\u0007\\u000a");
        QTest::newRow("DEL") << QByteArray("x\x7fy") << QByteArray("x\\u007fy");
        // U+0080 to U+009F are escaped; U+00A0, the next one, stays as it is.
        QTest::newRow("C1 first, CSI, last")
            << QByteArray("\xc2\x80\xc2\x9b\xc2\x9f\xc2\xa0") << QByteArray("\\u0080\\u009b\\u009f\xc2\xa0");
        QTest::newRow("bytes that are no UTF-8")
            << QByteArray("F_\xff\xfe\x9b.json") << QByteArray("F_\\xff\\xfe\\x9b.json");
        // These are the first two of the three bytes of a euro sign; each is escaped by itself.
        QTest::newRow("cut sequence") << QByteArray("a\xe2\x82") << QByteArray("a\\xe2\\x82");
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QByteArray("\\xc0\\xaf");
        QTest::newRow("overlong three bytes") << QByteArray("\xe0\x80\xaf") << QByteArray("\\xe0\\x80\\xaf");
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << QByteArray("\\xed\\xa0\\x80");
        // These bytes would decode to U+110000, one past the last code point.
        QTest::newRow("above U+10FFFF")
            << QByteArray("\xf4\x90\x80\x80") << QByteArray("\\xf4\\x90\\x80\\x80");
        // A lead byte whose sequence breaks off: the next character stands.
        QTest::newRow("broken lead then ESC") << QByteArray("\xc3\x1b") << QByteArray("\\xc3\\u001b");
    }
    void shown() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, shown);
        QCOMPARE(QByteArray::fromStdString(Shown(text.toStdString())), shown);
    }

    // Only the line feed is kept; a carriage return is still escaped.
    void keepingLines() { QCOMPARE(ShownKeepingLines("a\nb\x1b\r"), std::string("a\nb\\u001b\\u000d")); }

    void quoted_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("quoted");
        const QByteArray a200(200, 'a');
        QTest::newRow("short") << QByteArray("ab\x1b") << QByteArray("\"ab\\u001b\"");
        QTest::newRow("200 characters, whole") << a200 << "\"" + a200 + "\"";
        // The count stands after the closing quote and gives the full length, not the 200 kept.
        QTest::newRow("201 characters, cut") << a200 + "b"
                                             << "\"" + a200 + "…\" (201 Zeichen)";
        // Counted in characters, cut where one ends; a stray byte is one.
        QTest::newRow("umlauts") << QByteArray("ä").repeated(300)
                                 << "\"" + QByteArray("ä").repeated(200) + "…\" (300 Zeichen)";
        // The limit applies before escaping: 200 bytes are kept, though they fill 800 characters
        // on screen.
        QTest::newRow("stray bytes") << QByteArray("\xff").repeated(201)
                                     << "\"" + QByteArray("\\xff").repeated(200) + "…\" (201 Zeichen)";
        QTest::newRow("millions") << QByteArray(3000000, 'k')
                                  << "\"" + QByteArray(200, 'k') + "…\" (3.000.000 Zeichen)";
    }
    void quoted() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, quoted);
        QCOMPARE(QByteArray::fromStdString(QuotedShown(text.toStdString())), quoted);
    }
};

QTEST_APPLESS_MAIN(TestShown)
#include "tst_shown.moc"
