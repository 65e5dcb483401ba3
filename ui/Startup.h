// What the program sets up before its window appears.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace quillmere {

class TDialogs;
class TMainForm;

inline constexpr const char* StyleName = "Windows11 Polar Dark";

// The caption of message boxes, taken from the executable: its file name up to the
// first ".", first letter upper-case, the rest lower-case ("Quillmere" for .../quillmere).
QString ApplicationTitle(const QString& ExecutablePath);

// Switches every control and Qt's own dialogs to the named theme compiled into the program.
// When there is none by that name, tells the user and leaves the system's look.
bool ApplyStyle(const QString& Name, TDialogs& Dialogs);

// "quillmere [FILE.svg]": once the event loop runs, Window opens the file named after the program
// in Arguments, as the application's arguments are; nothing when there is none.
void OpenFileArgument(TMainForm& Window, const QStringList& Arguments);

// The program's icon, drawn from its SVG at the sizes a desktop asks for.
QIcon ApplicationIcon();

} // namespace quillmere
