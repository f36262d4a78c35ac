/*
 * Shows a study folder as a sortable, filtered table with a summary beside it, and places points
 * for its photo pairs in the background. Readings and placements run on worker threads, and their
 * results reach the model and widgets only on the window's own thread. Changes on disk restart a
 * short timer that leads to a new reading, and each reading renews the list of watched files. The
 * table, charts, CSV and walk from subject to subject go by the filter's rows, while the status
 * line and placement go by the whole study. Shared stop flags end the background work early.
 */
#include "StudyWindow.h"

#include "StudySummary.h"
#include "study/StudyExport.h"
#include "study/StudyPlacement.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace kalvora {

namespace {

/** Files watched one by one (beside the folder itself, which tells of files added, removed and
 *  replaced): enough for any study a person works through, well under the system's limit. */
constexpr int MostWatchedFiles = 4096;

// 125 seconds give 2 minutes and 5 seconds; below 60 only seconds are shown.
QString duration(qint64 seconds) {
    if (seconds >= 60)
        return StudyWindow::tr("≈ %1 мин %2 с").arg(seconds / 60).arg(seconds % 60);
    return StudyWindow::tr("≈ %1 с").arg(seconds);
}

} // namespace

StudyWindow::StudyWindow(const Dialogs* dialogs, QString indexFile, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs(dialogs), indexFile(std::move(indexFile)),
      model(new StudyModel(this)), filter(new StudyFilter(this)),
      watcher(new QFileSystemWatcher(this)), settle(new QTimer(this)),
      summaryLater(new QTimer(this)) {
    setObjectName("StudyWindow");
    // A study window left open does not keep the program running once its other windows are
    // closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The filter needs its source before createWidgets hands it to the table and sorts by a
    // column.
    filter->setSourceModel(model);
    createWidgets();
    settle->setSingleShot(true);
    // Each change starts the wait afresh, so a burst costs one reading: changes at 0, 100 and 200
    // ms lead to a reading at about 450 ms.
    settle->setInterval(250);
    connect(settle, &QTimer::timeout, this, &StudyWindow::readAgain);
    connect(watcher, &QFileSystemWatcher::directoryChanged, settle, qOverload<>(&QTimer::start));
    connect(watcher, &QFileSystemWatcher::fileChanged, settle, qOverload<>(&QTimer::start));
    connect(filter, &QAbstractItemModel::rowsInserted, this, &StudyWindow::updateSummary);
    connect(filter, &QAbstractItemModel::rowsRemoved, this, &StudyWindow::updateSummary);
    connect(filter, &QAbstractItemModel::modelReset, this, &StudyWindow::updateSummary);
    // Rows changed in place come many at once (a reading, placement for all): the summary is
    // counted and drawn again once they are in.
    summaryLater->setSingleShot(true);
    // The interval stays at zero, so this fires when control returns to the event loop, once for
    // however many changes came before.
    connect(summaryLater, &QTimer::timeout, this, &StudyWindow::updateSummary);
    connect(filter, &QAbstractItemModel::dataChanged, summaryLater, qOverload<>(&QTimer::start));
    connect(filter, &QAbstractItemModel::layoutChanged, this, &StudyWindow::updateSummary);
    retranslate();
    resize(1200, 640);
}

StudyWindow::~StudyWindow() {
    // Nothing half-done outlives the window: a pair being placed stops without writing.
    if (stopPlacing)
        *stopPlacing = true;
    if (stopReading)
        *stopReading = true;
    // The placing worker holds `this` and posts to it, so it must end before the window goes. With
    // the flags set first, the wait lasts only until the workers notice them; a future that was
    // never started returns at once.
    placing.waitForFinished();
    reading.waitForFinished();
}

void StudyWindow::createWidgets() {
    filterEdit = new QLineEdit(this);
    filterEdit->setObjectName("StudyFilterEdit");
    filterEdit->setClearButtonEnabled(true);
    unsureOnly = new QCheckBox(this);
    unsureOnly->setObjectName("StudyUnsureOnly");
    placeButton = new QPushButton(this);
    placeButton->setObjectName("StudyPlaceAll");
    pairButton = new QPushButton(this);
    pairButton->setObjectName("StudyPairPhotos");
    csvButton = new QPushButton(this);
    csvButton->setObjectName("StudyExportCsv");
    pdfButton = new QPushButton(this);
    pdfButton->setObjectName("StudyExportPdf");
    auto* top = new QHBoxLayout;
    top->addWidget(filterEdit, 1);
    top->addWidget(unsureOnly);
    top->addSpacing(12);
    for (QPushButton* b : {placeButton, pairButton, csvButton, pdfButton})
        top->addWidget(b);

    view = new QTableView(this);
    view->setObjectName("StudyTable");
    view->setModel(filter);
    view->setSortingEnabled(true);
    // The starting order, by subject; the walk through the study follows whatever order the user
    // sorts into later.
    view->sortByColumn(StudyModel::SubjectColumn, Qt::AscendingOrder);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    chart = new StudySummary(this);
    auto* split = new QSplitter(this);
    split->addWidget(view);
    split->addWidget(chart);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    status = new QLabel(this);
    status->setObjectName("StudyStatus");
    progress = new QProgressBar(this);
    progress->setObjectName("StudyProgress");
    progress->setFormat("%v / %m");
    timeLeft = new QLabel(this);
    cancelButton = new QPushButton(this);
    cancelButton->setObjectName("StudyCancel");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status, 1);
    bottom->addWidget(progress);
    bottom->addWidget(timeLeft);
    bottom->addWidget(cancelButton);
    // These three belong to a running placement: placeAll shows them and its last event hides them
    // again.
    for (QWidget* w : {static_cast<QWidget*>(progress), static_cast<QWidget*>(timeLeft),
                       static_cast<QWidget*>(cancelButton)})
        w->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);

    // A filter change adds or removes rows in the filter model, and those signals redraw the
    // summary too, so the charts keep to the rows in the table.
    connect(filterEdit, &QLineEdit::textChanged, filter, &StudyFilter::setText);
    connect(unsureOnly, &QCheckBox::toggled, filter, &StudyFilter::setUnsureOnly);
    connect(placeButton, &QPushButton::clicked, this, &StudyWindow::placeAll);
    connect(pairButton, &QPushButton::clicked, this, &StudyWindow::pairPhotos);
    connect(csvButton, &QPushButton::clicked, this, &StudyWindow::exportCsv);
    connect(pdfButton, &QPushButton::clicked, this, &StudyWindow::exportPdf);
    connect(cancelButton, &QPushButton::clicked, this, &StudyWindow::cancelPlacement);
    // Enter and a double-click both activate a row.
    connect(view, &QAbstractItemView::activated, this, &StudyWindow::chooseCurrent);
}

// Also called by openFolder, since the title names the folder. The pairing button is missing here
// because its text carries a count, which updateStatus fills in.
void StudyWindow::retranslate() {
    setWindowTitle(folder().isEmpty()
                       ? tr("Исследование")
                       : tr("Исследование — %1").arg(QDir::toNativeSeparators(folder())));
    filterEdit->setPlaceholderText(tr("Фильтр: субъект, фото, победитель, ошибка…"));
    unsureOnly->setText(tr("только неуверенные"));
    placeButton->setText(tr("Расставить точки для всех"));
    csvButton->setText(tr("Экспорт CSV…"));
    pdfButton->setText(tr("Сводка в PDF…"));
    cancelButton->setText(tr("Отмена"));
    updateStatus();
    updateSummary();
}

void StudyWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// --- Reading ------------------------------------------------------------------------------

void StudyWindow::openFolder(const QString& newFolder) {
    if (stopReading)
        *stopReading = true;
    // While a reading runs, readAgain only notes the wish for another. Waiting here lets the call
    // at the end start on the new folder at once.
    reading.waitForFinished();
    // An empty study clears the old rows and brings the new folder into the model before readAgain
    // asks for it. The path is made absolute because StudyControl::openStudy compares it in that
    // form.
    Study empty;
    empty.folder = QDir(newFolder).absolutePath();
    model->setStudy(empty);
    openKey.clear();
    retranslate();
    readAgain();
}

void StudyWindow::readAgain() {
    // One reading at a time. However many requests come during it, they are remembered as one, and
    // the finished handler starts a single further reading.
    if (reading.isRunning()) {
        readPending = true;
        return;
    }
    readPending = false;
    stopReading = std::make_shared<std::atomic_bool>(false);
    auto* done = new QFutureWatcher<Study>(this);
    connect(done, &QFutureWatcher<Study>::finished, this, [this, done] {
        done->deleteLater();
        if (!stopReading->load())
            showRead(done->result());
        if (readPending)
            readAgain();
    });
    // The worker gets copies of the folder and index names and its own share of the stop flag, so
    // it touches no member and the flag outlives a later replacement.
    reading =
        QtConcurrent::run(&workers, [folder = folder(), index = indexFile, stop = stopReading] {
            return readStudy(folder, index, stop.get());
        });
    // Set only after the connection is made, so that even a reading that ends at once is reported.
    done->setFuture(reading);
}

void StudyWindow::showRead(Study study) {
    // What placement could not place is no file: it stays in the table until the pair changes.
    for (StudyRow& row : study.rows)
        if (row.state == StudyState::NoSession)
            if (const int at = model->rowOf(row.key());
                at >= 0 && model->row(at).state == StudyState::Failed &&
                model->row(at).front == row.front && model->row(at).side == row.side)
                row = model->row(at);
    // Row numbers mean nothing after setStudy, so the current row is remembered by its key. It is
    // made current again only if the view lost it; a subject that is gone or filtered out leaves
    // no current row.
    const QModelIndex current = view->currentIndex();
    const QString currentKey =
        current.isValid() ? model->row(filter->sourceRow(current.row())).key() : QString();
    model->setStudy(std::move(study));
    if (const int at = model->rowOf(currentKey); at >= 0 && !view->currentIndex().isValid())
        view->setCurrentIndex(filter->mapFromSource(model->index(at, 0)));
    // Columns are fitted to their contents only while the first still has the default width. Once
    // it differs, by fitting or by the user's hand, later readings leave the widths alone.
    if (view->horizontalHeader()->sectionSize(0) == view->horizontalHeader()->defaultSectionSize())
        view->resizeColumnsToContents();
    // Comes after setStudy, because the paths to watch are taken from the model.
    watchFiles();
    updateStatus();
    updateSummary();
    emit studyRead();
}

// The list is built anew after each reading: sessions come and go, and the watcher drops a file
// that is removed or replaced by another, so it has to be added again.
void StudyWindow::watchFiles() {
    if (!watcher->files().isEmpty())
        watcher->removePaths(watcher->files());
    if (!watcher->directories().isEmpty())
        watcher->removePaths(watcher->directories());
    watcher->addPath(folder());
    QStringList sessions;
    // Sessions beyond the limit still have their rows; they are just not watched one by one.
    for (const StudyRow& row : model->study().rows)
        if (!row.session.isEmpty() && sessions.size() < MostWatchedFiles)
            sessions << row.session;
    if (!sessions.isEmpty())
        watcher->addPaths(sessions);
}

// --- What the table shows ---------------------------------------------------------------

std::vector<StudyRow> StudyWindow::shownRows() const {
    // Copies the rows in the order and selection the table has now, for the summary and the CSV
    // alike.
    std::vector<StudyRow> rows;
    for (int i = 0; i < filter->rowCount(); ++i)
        rows.push_back(model->row(filter->sourceRow(i)));
    return rows;
}

// Finds the neighbour in the table's present order. With A, B and C shown and B unreadable, a step
// of 1 from A gives C, and a step of -1 gives nothing. `step` must not be 0, or the search would
// stay on an unreadable row for ever.
std::optional<StudyRow> StudyWindow::rowAfter(const QString& key, int step) const {
    const int at = model->rowOf(key);
    if (at < 0)
        return std::nullopt;
    // A subject hidden by the filter has no place in the shown order, so there is nothing to step
    // from.
    const QModelIndex shown = filter->mapFromSource(model->index(at, 0));
    if (!shown.isValid())
        return std::nullopt;
    // A session that cannot be read cannot be opened: the walk goes past it.
    for (int next = shown.row() + step; next >= 0 && next < filter->rowCount(); next += step)
        if (const StudyRow& row = model->row(filter->sourceRow(next));
            row.state != StudyState::Unreadable)
            return row;
    return std::nullopt;
}

// Making a row current does not activate it, so this sends no subjectChosen and StudyControl is
// not asked to open the subject again.
void StudyWindow::markOpen(const QString& key) {
    openKey = key;
    if (const int at = model->rowOf(key); at >= 0)
        view->setCurrentIndex(filter->mapFromSource(model->index(at, 0)));
}

void StudyWindow::chooseCurrent() {
    const QModelIndex current = view->currentIndex();
    if (current.isValid())
        emit subjectChosen(model->row(filter->sourceRow(current.row())));
}

void StudyWindow::updateSummary() {
    // The last part of the path serves as the title: /data/group1 gives group1.
    if (chart)
        chart->setRows(shownRows(), QDir(folder()).dirName());
}

void StudyWindow::updateStatus() {
    if (!status)
        return;
    const Study& study = model->study();
    int sessions = 0, pairs = 0, unsure = 0, errors = 0;
    for (const StudyRow& row : study.rows) {
        // Each test adds 0 or 1, and a row may count under several headings, for instance as a
        // session and as unsure.
        sessions += !row.session.isEmpty();
        pairs += row.state == StudyState::NoSession;
        unsure += row.unsure();
        errors += row.state == StudyState::Unreadable || row.state == StudyState::Failed;
    }
    status->setText(tr("Субъектов: %1 (сеансов %2, пар без сеанса %3); неуверенных %4; "
                       "с ошибкой %5")
                        .arg(study.rows.size())
                        .arg(sessions)
                        .arg(pairs)
                        .arg(unsure)
                        .arg(errors));
    placeButton->setEnabled(pairs > 0 && !isPlacing());
    pairButton->setText(tr("Составить пары… (%1)").arg(study.unpaired.size()));
    pairButton->setVisible(!study.unpaired.isEmpty());
}

// --- Placement for all ----------------------------------------------------------------------

void StudyWindow::placeAll() {
    if (isPlacing())
        return;
    // The pairs are copied here so that the worker never reads the model. Pairs whose placement
    // failed are in another state and are not tried again until showRead sees their photos change.
    std::vector<StudyRow> pairs;
    for (const StudyRow& row : model->study().rows)
        if (row.state == StudyState::NoSession)
            pairs.push_back(row);
    if (pairs.empty())
        return;
    // A new flag for each run, so an earlier cancel does not stop this one.
    stopPlacing = std::make_shared<std::atomic_bool>(false);
    placeTotal = int(pairs.size());
    placeDone = 0;
    placeClock.start();
    progress->setRange(0, placeTotal);
    progress->setValue(0);
    timeLeft->clear();
    for (QWidget* w : {static_cast<QWidget*>(progress), static_cast<QWidget*>(timeLeft),
                       static_cast<QWidget*>(cancelButton)})
        w->show();
    placeButton->setEnabled(false);
    const std::string separator = QLocale().decimalPoint().toStdString();
    // Nothing in the worker touches a widget: each finished row is posted to the window and shown
    // on its own thread. The decimal separator was read from the locale beforehand and travels as
    // a copy.
    placing = QtConcurrent::run(&workers, [this, pairs, separator, stop = stopPlacing] {
        placeStudyPairs(pairs, separator, stop.get(), [this](const StudyRow& row) {
            QMetaObject::invokeMethod(
                this, [this, row] { showPlaced(row); }, Qt::QueuedConnection);
        });
        // Posted after the rows' events and delivered in that order, so the progress is hidden
        // only after the last row is shown, whether the run was finished or cancelled.
        QMetaObject::invokeMethod(
            this,
            [this] {
                for (QWidget* w : {static_cast<QWidget*>(progress), static_cast<QWidget*>(timeLeft),
                                   static_cast<QWidget*>(cancelButton)})
                    w->hide();
                updateStatus();
                emit placementFinished();
            },
            Qt::QueuedConnection);
    });
}

void StudyWindow::showPlaced(const StudyRow& row) {
    ++placeDone;
    progress->setValue(placeDone);
    // Assumes the remaining pairs take as long as the average so far: 3 of 12 done in 30 000 ms
    // give 30 000 * 9 / 3 / 1000 = 90 seconds. Multiplying before dividing keeps whole-number
    // rounding to the end.
    const qint64 elapsed = placeClock.elapsed();
    timeLeft->setText(
        tr("осталось %1")
            .arg(duration(elapsed * (placeTotal - placeDone) / std::max(1, placeDone) / 1000)));
    if (row.state != StudyState::NoSession) // a cancelled pair stays as it was
        model->setRow(row);
    updateStatus();
}

void StudyWindow::cancelPlacement() {
    // Only raises the flag and does not wait, so the window stays responsive; the progress remains
    // until the worker's closing event arrives.
    if (stopPlacing)
        *stopPlacing = true;
}

// --- Pairing and exports ------------------------------------------------------------------

void StudyWindow::pairPhotos() {
    // A copy, since a reading may replace the model's list while the dialog is open.
    const QStringList photos = model->study().unpaired;
    if (photos.isEmpty() || !dialogs->pairPhotos)
        return;
    QStringList failures;
    for (const auto& [front, side] : dialogs->pairPhotos(this, photos)) {
        // Only the last suffix is cut: p12.front.jpg gives p12.front. A pair that fails is noted
        // and the others are still written, so one warning covers all failures.
        const QString name = QFileInfo(front).completeBaseName();
        if (const auto error = writePairedSession(front, side, folder(), name))
            failures << QString("%1: %2").arg(name, error->shown);
    }
    if (!failures.isEmpty())
        dialogs->warn(this, tr("Не все пары сохранены:\n%1").arg(failures.join('\n')));
    // Done even after failures, so that the pairs that were saved show up without waiting for the
    // file watcher.
    readAgain();
}

void StudyWindow::exportCsv() {
    const QString file =
        dialogs->chooseFile(this, tr("Экспорт таблицы измерений"), tr("Таблица CSV (*.csv)"), true,
                            QDir(folder()).filePath(tr("исследование.csv")));
    if (file.isEmpty())
        return;
    // The export runs on the window's thread and holds it up. The cursor is restored before any
    // warning, which would otherwise open under the wait cursor.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto error = exportStudyCsv(shownRows(), file);
    QGuiApplication::restoreOverrideCursor();
    if (error)
        dialogs->warn(this, tr("Таблицу не удалось записать: %1.").arg(error->shown));
    else
        status->setText(tr("Строк записано в «%1»: %2")
                            .arg(QDir::toNativeSeparators(file))
                            .arg(filter->rowCount()));
}

void StudyWindow::exportPdf() {
    const QString file = dialogs->chooseFile(this, tr("Сводка в PDF"), tr("PDF (*.pdf)"), true,
                                             QDir(folder()).filePath(tr("сводка.pdf")));
    if (file.isEmpty())
        return;
    // Checked before anything is written, and against all rows of the study, including those the
    // filter hides.
    if (const auto clash = refuseOverwritingStudy(file, model->study().rows))
        dialogs->warn(this, tr("Сводку не удалось записать: %1.").arg(clash->shown));
    else if (const auto error = chart->writePdf(file))
        dialogs->warn(this, tr("Сводку не удалось записать: %1.").arg(error->shown));
    else
        status->setText(tr("Сводка записана в «%1»").arg(QDir::toNativeSeparators(file)));
}

} // namespace kalvora
