// Answers the window's dialogs from a script and records what was asked.
#pragma once

#include <Dialogs.h>

#include <QList>
#include <QStringList>

#include <optional>

namespace quillmere::test {

class TFakeDialogs : public TDialogs {
public:
    // Answers in order; an empty path, an invalid colour or running out cancels the dialog.
    QStringList OpenAnswers;
    QList<QColor> ColorAnswers;
    QList<TAndroidExportRequest> ExportAnswers;

    QStringList OpenPrevious;
    QList<QColor> ColorInitial;
    QList<TAndroidExportRequest> ExportPrevious;
    QStringList Infos;
    // The note of each information box, empty for one without.
    QStringList InfoNotes;
    QStringList Errors;

    std::optional<QString> GetOpenFileName(QWidget*, const QString& Previous) override
    {
        OpenPrevious << Previous;
        const QString Answer = OpenAnswers.isEmpty() ? QString() : OpenAnswers.takeFirst();
        return Answer.isEmpty() ? std::nullopt : std::optional(Answer);
    }
    std::optional<QColor> GetColor(QWidget*, const QColor& Initial) override
    {
        ColorInitial << Initial;
        const QColor Answer = ColorAnswers.isEmpty() ? QColor() : ColorAnswers.takeFirst();
        return Answer.isValid() ? std::optional(Answer) : std::nullopt;
    }
    std::optional<TAndroidExportRequest> GetAndroidExport(QWidget*, const TAndroidExportRequest& Previous) override
    {
        ExportPrevious << Previous;
        if (ExportAnswers.isEmpty())
            return std::nullopt;
        return ExportAnswers.takeFirst();
    }
    void ShowInfo(QWidget*, const QString& Text) override
    {
        Infos << Text;
        InfoNotes << QString();
    }
    void ShowInfoWithNote(QWidget*, const QString& Text, const QString& Note) override
    {
        Infos << Text;
        InfoNotes << Note;
    }
    void ShowError(QWidget*, const QString& Text) override { Errors << Text; }

};

} // namespace quillmere::test
