#include <ConversionJob.h>
#include <Dialogs.h>
#include <MainFormU.h>
#include <Startup.h>

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication Application(argc, argv);
    QGuiApplication::setApplicationDisplayName(quillmere::ApplicationTitle(QCoreApplication::applicationFilePath()));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillmere"));

    quillmere::TQtDialogs Dialogs;
    quillmere::ApplyStyle(QString::fromLatin1(quillmere::StyleName), Dialogs);

    quillmere::TMainForm MainForm;
    MainForm.show();
    // Drawing the icon at every size takes a good part of the start: the window shows first.
    QTimer::singleShot(0, &Application, [] { QApplication::setWindowIcon(quillmere::ApplicationIcon()); });
    quillmere::OpenFileArgument(MainForm, QCoreApplication::arguments());
    const int Code = Application.exec();
    // A cancelled conversion may still be at work; it writes nothing, and the program need not wait.
    if (quillmere::TConversionJob::FinishWriting()) {
        std::fflush(nullptr);
        std::_Exit(Code);
    }
    return Code;
}
