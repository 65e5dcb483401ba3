#include <Dialogs.h>
#include <MainFormU.h>
#include <Startup.h>

#include <QApplication>
#include <QTimer>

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
    return Application.exec();
}
