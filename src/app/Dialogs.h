#pragma once

#include "session/Session.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
class QRectF;
class QWidget;

namespace kalvora {

/** The dialogs the window asks through; tests answer them. */
struct Dialogs {
    std::function<bool(QWidget* parent, const QString& question)> confirm;
    std::function<QString(QWidget* parent, const QString& nameFilter)> chooseImage;
    std::function<void(QWidget* parent, const QString& message)> warn;
    /** A question with named answers: the index of the one chosen, -1 when closed. */
    std::function<int(QWidget* parent, const QString& question, const QStringList& answers)> ask;
    /** A file to open or to save to, or an empty text. */
    std::function<QString(QWidget* parent, const QString& caption, const QString& filter, bool save,
                          const QString& suggestion)>
        chooseFile;
    /** Edits the subject's id, name and notes; false when cancelled. */
    std::function<bool(QWidget* parent, Subject& subject)> editSubject;
    /** Prints a page drawn by `draw` after the user picked a printer; false when cancelled. */
    std::function<bool(QWidget* parent, const std::function<void(QPainter&, const QRectF&)>& draw)>
        print;
    /** Some of several items, each with a box, all ticked at first: the indices ticked when
     *  the user accepts, none when cancelled. */
    std::function<std::optional<QList<int>>(QWidget* parent, const QString& question,
                                            const QStringList& items, const QString& accept)>
        chooseSome;
    /** Starts another window of the program that restores the work left in `recoveryFile`. */
    std::function<bool(const QString& recoveryFile)> restoreInNewWindow;
    /** Pairs photos: for each pair the user makes, its front photo and its side photo; none
     *  when cancelled. */
    std::function<std::vector<std::pair<QString, QString>>(QWidget* parent,
                                                           const QStringList& photos)>
        pairPhotos;
    /** A folder to open, or an empty text. */
    std::function<QString(QWidget* parent, const QString& caption, const QString& start)>
        chooseFolder;
};

/** The program's own dialogs: Qt's message boxes, file dialogs and print dialog. */
Dialogs standardDialogs();

/** The open-file filter, as the program has always written it. */
QString imageFilter();
/** The same filter in the form Qt's file dialogs take. */
QString qtNameFilter(const QString& filter);
/** The open dialog's filters, ";;" between them: the program's own first. */
QString openDialogFilters();

} // namespace kalvora
