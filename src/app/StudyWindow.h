#pragma once

#include "Dialogs.h"
#include "study/StudyModel.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>

class QCheckBox;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;

namespace kalvora {

class StudySummary;

/** A study folder as a table, one row a subject, with its summary beside it: read in the
 *  background (from the index where it can), kept up to date as files change on disk, placed
 *  all at once in the background, exported. The main window opens the subject a row is. */
class StudyWindow : public QWidget {
    Q_OBJECT
public:
    /** `indexFile` is where the study index lives (the user's cache folder). */
    StudyWindow(const Dialogs* dialogs, QString indexFile, QWidget* parent = nullptr);
    ~StudyWindow() override;

    /** Lists a folder: at once from the index, then kept up to date. */
    void openFolder(const QString& folder);
    QString folder() const { return model->study().folder; }
    StudyModel* tableModel() const { return model; }
    StudyFilter* shownModel() const { return filter; }
    QTableView* table() const { return view; }
    StudySummary* summary() const { return chart; }
    bool isReading() const { return reading.isRunning(); }
    bool isPlacing() const { return placing.isRunning(); }

    /** The rows as the table shows them, filtered and sorted. */
    std::vector<StudyRow> shownRows() const;
    /** The row `step` rows after (or before, when negative) the subject of `key`, in the
     *  table's order, past sessions that cannot be read; none at either end or when the subject
     *  is not shown. */
    std::optional<StudyRow> rowAfter(const QString& key, int step) const;
    /** Shows the subject of `key` as the one open in the main window. */
    void markOpen(const QString& key);

    /** «Расставить точки для всех»: every pair without a session, in the background. */
    void placeAll();
    void cancelPlacement();
    /** «Составить пары…»: the photos whose names pair with nothing, paired by the user, each
     *  pair kept as a session of its own. */
    void pairPhotos();
    void exportCsv();
    void exportPdf();
    void retranslate();

signals:
    /** The user asked to open a subject (double-click, Enter). */
    void subjectChosen(const kalvora::StudyRow& row);
    /** A reading of the folder ended and the table shows it. */
    void studyRead();
    /** Placement for all ended (finished or cancelled). */
    void placementFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    void createWidgets();
    void readAgain();
    void showRead(Study study);
    void showPlaced(const StudyRow& row);
    void watchFiles();
    void updateSummary();
    void updateStatus();
    void chooseCurrent();

    const Dialogs* dialogs;
    QString indexFile;
    StudyModel* model;
    StudyFilter* filter;
    QTableView* view = nullptr;
    StudySummary* chart = nullptr;
    QLineEdit* filterEdit = nullptr;
    QCheckBox* unsureOnly = nullptr;
    QPushButton* placeButton = nullptr;
    QPushButton* pairButton = nullptr;
    QPushButton* csvButton = nullptr;
    QPushButton* pdfButton = nullptr;
    QLabel* status = nullptr;
    QProgressBar* progress = nullptr;
    QLabel* timeLeft = nullptr;
    QPushButton* cancelButton = nullptr;
    QFileSystemWatcher* watcher;
    QTimer* settle; ///< changes on disk come in bursts: read once they settle
    QTimer* summaryLater;
    QString openKey;

    QFuture<Study> reading;
    bool readPending = false;
    std::shared_ptr<std::atomic_bool> stopReading;
    QFuture<void> placing;
    std::shared_ptr<std::atomic_bool> stopPlacing;
    int placeTotal = 0;
    int placeDone = 0;
    QElapsedTimer placeClock;
    // The reading and the placement's driver: never on Qt's global pool, whose threads the
    // reading's own parallel reads and the painting use. Last, so that it is waited for first.
    QThreadPool workers;
};

} // namespace kalvora
