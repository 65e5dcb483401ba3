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
    // Answers to result boxes that offer the full reading; running out answers OK.
    QList<TResultAnswer> ResultAnswers;

    QStringList OpenPrevious;
    QList<QColor> ColorInitial;
    QList<TAndroidExportRequest> ExportPrevious;
    // The plain text of each result box.
    QStringList Infos;
    // The note of each result box, empty for one without, and whether it offered the full reading.
    QStringList InfoNotes;
    QList<bool> FullReadingOffers;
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
    TResultAnswer ShowResult(QWidget*, const TResultBox& Box) override
    {
        Infos << ResultText(Box);
        InfoNotes << Box.Note;
        FullReadingOffers << Box.OfferFullReading;
        return ResultAnswers.isEmpty() || !Box.OfferFullReading ? TResultAnswer::Ok : ResultAnswers.takeFirst();
    }
    void ShowError(QWidget*, const QString& Text) override { Errors << Text; }

};

} // namespace quillmere::test
