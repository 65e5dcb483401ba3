/*
 * Tests reading an SVG file into UTF-8 text and the refusals that come before or instead of it.
 * Each test makes its own temporary folder or uses a path that is known to be bad, calls
 * ReadSvgFile or CheckNotSpecialFile, and compares the decoded text or the exact message thrown.
 * Bad paths arrive as EPathError, files that cannot be opened as EFileOpenError. The tests share
 * no state, so their order does not matter.
 */
#include <SvgFile.h>

#include <quillmere/SvgXmlConverter.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace quillmere;

namespace {

// The name is fixed, so a second call with the same folder overwrites the first file. A short
// write ends the test program, as a later check on half a file would mislead. File is closed when
// it goes out of scope, so the bytes are on their way to the system before the caller opens the
// path.
QString WriteFile(const QTemporaryDir& Dir, const QByteArray& Bytes)
{
    QFile File(Dir.filePath(QStringLiteral("icon.svg")));
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size())
        qFatal("cannot write %s", qPrintable(File.fileName()));
    return File.fileName();
}

// The message ReadSvgFile throws for Path, or an empty text when it reads it.
QString ReadError(const QString& Path)
{
    try {
        ReadSvgFile(Path);
    } catch (const std::exception& Error) {
        return QString::fromStdString(Error.what());
    }
    return QString();
}

} // namespace

class SvgFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decodes_data()
    {
        QTest::addColumn<QByteArray>("Bytes");
        const QByteArray Svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1 1"><title>Grün</title>)"
                               R"(<rect width="1" height="1"/></svg>)";
        const QByteArray Utf8 = Svg;
        QByteArray Cp1252 = Svg;
        // In UTF-8 the letter is the two bytes C3 BC. The single byte FC never occurs in valid
        // UTF-8, which is what lets a decoder tell the two encodings apart.
        Cp1252.replace("ü", "\xFC");
        QByteArray Utf16Le("\xFF\xFE", 2);
        QByteArray Utf16Be("\xFE\xFF", 2);
        for (const QChar Char : QString::fromUtf8(Svg)) {
            // Each 16-bit unit is split into its low and high byte: G, 0x0047, becomes 47 00 here
            // and 00 47 in the big-endian text.
            Utf16Le.append(char(Char.unicode() & 0xFF)).append(char(Char.unicode() >> 8));
            Utf16Be.append(char(Char.unicode() >> 8)).append(char(Char.unicode() & 0xFF));
        }
        QTest::newRow("UTF-8 without byte-order mark") << Utf8;
        QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xEF\xBB\xBF") + Utf8;
        QTest::newRow("Windows-1252") << Cp1252;
        QTest::newRow("UTF-16 little-endian") << Utf16Le;
        QTest::newRow("UTF-16 big-endian") << Utf16Be;
    }
    void decodes()
    {
        QFETCH(QByteArray, Bytes);
        QTemporaryDir Dir;
        const std::string Text = ReadSvgFile(WriteFile(Dir, Bytes));
        // The letter must come out the same from each encoding. The check on the end catches text
        // that was cut short or has something left over behind it.
        QVERIFY(QString::fromStdString(Text).contains(QStringLiteral("<title>Grün</title>")));
        QVERIFY(QString::fromStdString(Text).endsWith(QStringLiteral("</svg>")));
    }

    void rejectsBadPaths_data()
    {
        QTest::addColumn<QString>("Path");
        QTest::addColumn<QString>("Message");
        // The process number makes it unlikely that such a folder exists.
        const QString Root = QDir::tempPath() + QStringLiteral("/quillmere-no-such-folder-") + QString::number(::getpid());
        const QString Here = QDir::currentPath();
        QTest::newRow("empty") << QString() << QStringLiteral("Path is empty");
        // The NUL is added as a QChar because it would end an ordinary C string. The message shows
        // it as a backslash and a zero, two visible characters.
        const QString WithNul = Here + QStringLiteral("/a") + QChar(u'\0') + QStringLiteral("b.svg");
        QTest::newRow("NUL") << WithNul << QStringLiteral("Invalid characters in path\n[%1/a\\0b.svg]").arg(Here);
        QTest::newRow("missing folder") << Root + QStringLiteral("/logo.svg")
                                        << QStringLiteral("The specified path was not found\n[%1/logo.svg]").arg(Root);
        // The current folder exists, so here just the file itself is missing and the other message
        // is due.
        QTest::newRow("missing file") << Here + QStringLiteral("/no-such-logo.svg")
                                      << QStringLiteral("The specified file was not found\n[%1/no-such-logo.svg]").arg(Here);
        QTest::newRow("folder") << Here << QStringLiteral("The specified file was not found\n[%1]").arg(Here);
    }
    void rejectsBadPaths()
    {
        QFETCH(QString, Path);
        QFETCH(QString, Message);
        try {
            ReadSvgFile(Path);
            QFAIL("no error");
        } catch (const EPathError& Error) {
            // Only EPathError is caught, so an error of another type cannot pass for the expected
            // one.
            QCOMPARE(QString::fromStdString(Error.what()), Message);
        }
    }

    void reportsAnUnreadableFile()
    {
        // Permission bits do not stop root, so the read would succeed and the test would fail for
        // no good reason.
        if (::geteuid() == 0)
            QSKIP("root reads every file");
        QTemporaryDir Dir;
        const QString Path = WriteFile(Dir, QByteArray());
        // Taking away the file's permissions does not stop QTemporaryDir from deleting it, since
        // that depends on the folder's.
        QVERIFY(QFile::setPermissions(Path, QFileDevice::Permissions()));
        try {
            ReadSvgFile(Path);
            QFAIL("no error");
        } catch (const EFileOpenError& Error) {
            QCOMPARE(QString::fromStdString(Error.what()), QStringLiteral("Cannot open file \"%1\". Permission denied").arg(Path));
        }
    }

    // Neither waits for a writer nor reads without end: a FIFO nobody writes to, and devices that
    // never run dry, are refused before a byte is read, by the reader and before a conversion.
    void refusesWhatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("Path");
        // An empty path stands for a FIFO that the test makes itself, because its temporary folder
        // has to live as long as the test.
        QTest::newRow("FIFO") << QString();
        QTest::newRow("endless device") << QStringLiteral("/dev/zero");
        QTest::newRow("empty device") << QStringLiteral("/dev/null");
    }
    void refusesWhatIsNoRegularFile()
    {
        QFETCH(QString, Path);
        QTemporaryDir Dir;
        if (Path.isEmpty()) {
            Path = Dir.filePath(QStringLiteral("icon.svg"));
            QCOMPARE(::mkfifo(QFile::encodeName(Path).constData(), 0600), 0);
        }
        const QString Message = QStringLiteral("Cannot open file \"%1\". Not a regular file").arg(Path);
        QCOMPARE(ReadError(Path), Message);
        try {
            CheckNotSpecialFile(Path);
            QFAIL("no error");
        } catch (const EFileOpenError& Error) {
            QCOMPARE(QString::fromStdString(Error.what()), Message);
        }
    }

    // These calls pass by not throwing: a regular file, a folder, a missing file and an empty path
    // are all let through, so that the conversion can report on them itself.
    void conversionIsLeftWhatIsNotSpecial()
    {
        QTemporaryDir Dir;
        CheckNotSpecialFile(WriteFile(Dir, "<svg/>"));
        CheckNotSpecialFile(Dir.path());
        CheckNotSpecialFile(Dir.filePath(QStringLiteral("missing.svg")));
        CheckNotSpecialFile(QString());
    }

    // A sparse file, so that the test writes nothing near the limit; it is refused before it is read.
    void refusesAFileOverTheLimit()
    {
        QTemporaryDir Dir;
        const QString Path = WriteFile(Dir, "<svg/>");
        // One byte past the limit is the smallest size to be refused, so this tests the very edge
        // of the comparison.
        QVERIFY(QFile::resize(Path, qint64(DefaultMaxInputSize) + 1));
        QCOMPARE(ReadError(Path), QStringLiteral("Cannot open file \"%1\". Larger than the limit of 256 MiB").arg(Path));
    }
};

QTEST_MAIN(SvgFileTest)
#include "SvgFileTest.moc"
