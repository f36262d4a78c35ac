#pragma once

#include "document/CertaintyModel.h"
#include "document/Document.h"
#include "genotype/Certainty.h"

#include <QObject>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QThreadPool;
class QWidget;

namespace kalvora {

class GuidedCheck;
class LandmarkRectangle;
class MeasurementLabels;
class ResultGrid;

/** The certainty of the result in the window: worked out off the interface thread from the
 *  document's landmarks and their uncertainties, shown after a run on the value labels of
 *  uncertain grades (a thin amber line under the text, the reasons in its tooltip), in the
 *  grid's tooltips (each genotype's score range) and the banner's («Кестора — надёжно 96 %»),
 *  and in full in the «Надёжность» window. The result itself is shown as it always was. */
class CertaintyView : public QObject {
    Q_OBJECT
public:
    CertaintyView(QWidget* window, Document* document, CertaintyModel* model,
                  const MeasurementLabels* labels, ResultGrid* grid, QLabel* banner);

    /** Adds «Надёжность…» and «Проверить важные точки» (Ctrl+K; Esc leaves the check) to the
     *  menu before `before`, and the check's offer to the status bar. `determine` runs a
     *  determination, as its button does. */
    void addActions(QMenu* menu, QAction* before, QStatusBar* statusBar,
                    std::function<void()> determine);
    void retranslate();
    /** A determination ended: its certainty, worked out by the model, is shown when ready. */
    void runFinished();
    GuidedCheck* check() const { return guide; }

    /** Works out how sure the landmarks as they stand make the result; assessed() when done.
     *  A later request supersedes one still running. */
    void assess();
    const std::optional<Assessment>& latest() const { return model->latest(); }
    CertaintyModel* certaintyModel() const { return model; }
    /** Shows the latest assessment on the labels, the grid and the banner. */
    void show();
    /** Nothing shown: no result. */
    void clear();
    /** The marks, tooltips and offer taken away. */
    void hideShown();
    /** «Кестора — надёжно 96 %», or empty. */
    QString winnerText() const;
    /** The «Надёжность» window, at the latest assessment. */
    void openWindow();

    /** A landmark's name for the user: "P16 — переносица между глазами". */
    static QString landmarkName(bool front, int index);
    /** How the check ended, when not sure: disputed points, or a result on its boundary. */
    QString endingText() const;
    /** Where the program's evidence puts a landmark, in a sentence: «… там, где кольцо». */
    static QString evidenceText(bool front, int index, const Contradiction& evidence);
    /** A grade's name for the user, from its caption: "Наклон носовой кости". */
    static QString gradeName(std::size_t grade);
    /** A grade's category word for the user. */
    static QString categoryWord(std::size_t grade, CategoryCode code);

    /** The check's prompt: what to do with the point shown, how many are left, or why it ended
     *  unsure. Made by addActions, for the window to give it a line of its own above the
     *  status bar, where it wraps, never cut short. */
    QLabel* prompt() const { return checkPrompt; }

signals:
    void assessed();
    /** What the status bar says of the result's certainty; empty for nothing. */
    void noteChanged(const QString& note);

private:
    void mark(std::size_t grade, bool uncertain);
    void say(const QString& text);
    /** Says what `text` makes, and makes it again when the language changes. */
    void speak(std::function<QString()> text);
    QString gradeTip(const GradeCertainty& g) const;

    QWidget* window;
    Document* document;
    CertaintyModel* model;
    const MeasurementLabels* labels;
    ResultGrid* grid;
    QLabel* banner;
    std::array<QWidget*, 8> marks{};
    std::array<QLabel*, 8> markedLabels{};
    QDialog* details = nullptr;
    GuidedCheck* guide = nullptr;
    QPushButton* offer = nullptr;
    std::function<QString()> spoken; ///< what the prompt says, in the language of the moment
    QLabel* checkPrompt = nullptr;
    bool showWhenAssessed = false;
};

} // namespace kalvora
