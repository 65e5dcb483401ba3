#include <Dialogs.h>
#include <MainFormU.h>
#include <Startup.h>

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication Application(argc, argv);
    QGuiApplication::setApplicationDisplayName(quillmere::ApplicationTitle(QCoreApplication::applicationFilePath()));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillmere"));
    QApplication::setWindowIcon(quillmere::ApplicationIcon());

    quillmere::TQtDialogs Dialogs;
    quillmere::ApplyStyle(QString::fromLatin1(quillmere::StyleName), Dialogs);

    quillmere::TMainForm MainForm;
    MainForm.show();
    quillmere::OpenFileArgument(MainForm, QCoreApplication::arguments());
    return Application.exec();
}
