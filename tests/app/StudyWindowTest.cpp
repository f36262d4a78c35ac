// The study window: a folder's subjects as a table kept up to date from disk, placement for all,
// pairing, exports, and the walk through the subjects from the main window.

#include "StudyWindow.h"
#include "SampleFace.h"
#include "SessionFiles.h"
#include "StudyControl.h"
#include "StudySummary.h"
#include "WindowHarness.h"
#include "session/Session.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTableView>

using namespace kalvora;
using namespace kalvora::test;

// Drives the study window through real files in a temporary folder and real button clicks, then
// checks the table rows, the files written and the document open in the main window. Before a
// test, init refills the folder with two checked sessions, one cut-off session and one photo pair
// without a session; the test may add files, then calls openStudy before it looks at rows. Dialogs
// are answered by fields inherited from the harness, so an answer must be set before the click
// that asks for it. The table follows the disk with a delay, which is why checks after a file
// change wait with the QTRY macros.
class StudyWindowTest : public WindowHarness {
    Q_OBJECT

    QTemporaryDir study;

    QString in(const QString& name) const { return study.filePath(name); }

    // Sets the landmarks of both views to Placed with a sigma of 0.5, which is enough for the
    // study to list the subject as Checked.
    static Session checked(const QString& id) {
        Session s = Session::blank();
        for (ViewRecord* view : {&s.front, &s.side})
            for (LandmarkRecord& l : view->landmarks) {
                l.state = MarkerState::Placed;
                l.sigma = 0.5;
            }
        s.subject.id = id;
        return s;
    }

    StudyWindow* studyWindow() const { return window->studyControl()->studyWindow(); }

    /** Opens the study folder and waits until its table shows it. */
    void openStudy() {
        window->studyControl()->openStudy(study.path());
        QVERIFY(studyWindow());
        // The spy is attached after the opening, so it relies on the reading finishing later,
        // through the event loop. The count is tested first because wait() reports just the
        // signals that arrive after it is called.
        QSignalSpy read(studyWindow(), &StudyWindow::studyRead);
        QVERIFY(read.count() > 0 || read.wait(20000));
    }

    // Follows the rows as shown, so both the order and the unsure filter affect the result.
    QStringList shownNames() const {
        QStringList names;
        for (const StudyRow& row : studyWindow()->shownRows())
            names << row.name;
        return names;
    }

    // Rows are keyed by case-folded name, so the lookup folds too; an unknown name gives null.
    // Look the row up again after a change on disk instead of keeping the pointer, because it
    // points at what the model holds now.
    const StudyRow* rowNamed(const QString& name) const {
        const int at = studyWindow()->tableModel()->rowOf(name.toCaseFolded());
        return at < 0 ? nullptr : &studyWindow()->tableModel()->row(at);
    }

private slots:
    void init() {
        setUpWindow();
        QVERIFY(study.isValid());
        // The temporary folder belongs to the test object and outlives a single test. Without this
        // sweep, an anna.kalvora or s3.kalvora written by one test would change the rows of the
        // next.
        for (const QString& f : QDir(study.path()).entryList(QDir::Files))
            QFile::remove(in(f));
        // A true result from writeSessionFile means failure, hence the negation.
        QVERIFY(!writeSessionFile(checked("s1"), in("s1.kalvora")));
        QVERIFY(!writeSessionFile(checked("s2"), in("s2.kalvora")));
        QFile broken(in("broken.kalvora"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The JSON stops after a key, so it cannot be parsed and the row becomes Unreadable.
        broken.write("{\"version\": 1, \"subject\": ");
        broken.close();
        // The shared stem with _front and _side makes these two photos one subject, anna, with no
        // session file yet.
        QVERIFY(QFile::copy(KALVORA_TEST_PHOTOS "/grace_hopper.jpg", in("anna_front.jpg")));
        QVERIFY(sampleface::sidePicture(QSize(530, 642)).save(in("anna_side.png")));
    }
    void cleanup() { tearDownWindow(); }

    void theTableListsEverySubjectAndKeepsUpWithTheDisk() {
        openStudy();
        QCOMPARE(shownNames(), QStringList({"anna", "broken", "s1", "s2"}));
        QCOMPARE(rowNamed("anna")->state, StudyState::NoSession);
        QCOMPARE(rowNamed("broken")->state, StudyState::Unreadable);
        QVERIFY(!rowNamed("broken")->error.isEmpty());
        QCOMPARE(rowNamed("s1")->state, StudyState::Checked);

        // Changed and added by another program: shown without asking.
        Session renamed = checked("s2");
        renamed.subject.name = "Борис";
        QVERIFY(!writeSessionFile(renamed, in("s2.kalvora")));
        QVERIFY(!writeSessionFile(checked("s3"), in("s3.kalvora")));
        // Both writes are awaited in one condition. The s3 lookup is tested for null first, as
        // that row appears once the table has caught up.
        QTRY_VERIFY(rowNamed("s3") && rowNamed("s2")->subjectName == "Борис");

        // Only the unsure ones, as the box says.
        auto* unsure = studyWindow()->findChild<QCheckBox*>("StudyUnsureOnly");
        unsure->setChecked(true);
        for (const StudyRow& row : studyWindow()->shownRows())
            QVERIFY(row.unsure());
        unsure->setChecked(false);
        // Four subjects from init plus s3 make five. The cast is needed because QCOMPARE wants
        // both sides of the same type.
        QCOMPARE(studyWindow()->shownRows().size(), std::size_t(5));
        QCOMPARE(studyWindow()->summary()->counts().subjects, 5);
    }

    void placementForAllWritesTheSessionsBesideThePhotos() {
        openStudy();
        auto* place = studyWindow()->findChild<QPushButton*>("StudyPlaceAll");
        QVERIFY(place->isEnabled());
        // The spy must exist before the click, or a placement that ends quickly would go unseen.
        QSignalSpy finished(studyWindow(), &StudyWindow::placementFinished);
        place->click();
        QVERIFY(finished.wait(60000));
        QVERIFY(QFile::exists(in("anna.kalvora")));
        // The session file exists by now, but the table picks it up on its own schedule, so the
        // state is awaited. The checks below can then read the row directly.
        QTRY_COMPARE(rowNamed("anna")->state, StudyState::AutoPlaced);
        QVERIFY(rowNamed("anna")->winnerShare);
        QCOMPARE(rowNamed("anna")->result, StudyResult::Current);
        // The unreadable and the checked subjects do not count as work to place, so the button
        // goes grey although broken is still in the table.
        QVERIFY(!place->isEnabled()); // nothing left to place
    }

    void pairedPhotosBecomeASubjectOfTheirOwn() {
        // These names carry no _front or _side ending, so the photos stay unpaired and the pairing
        // button is offered. They are copied before the opening so that the first reading finds
        // them.
        QVERIFY(QFile::copy(in("anna_front.jpg"), in("IMG_0001.jpg")));
        QVERIFY(QFile::copy(in("anna_side.png"), in("IMG_0002.png")));
        openStudy();
        auto* pair = studyWindow()->findChild<QPushButton*>("StudyPairPhotos");
        QVERIFY(pair->isVisibleTo(studyWindow()));
        // This is what the pairing dialog will return, while toPair records which photos it was
        // shown.
        pairsToMake = {{in("IMG_0001.jpg"), in("IMG_0002.png")}};
        pair->click();
        QCOMPARE(toPair, QStringList({in("IMG_0001.jpg"), in("IMG_0002.png")}));
        // The new session takes its name from the front photo, IMG_0001, and lies beside it.
        QVERIFY(QFile::exists(in("IMG_0001.kalvora")));
        QTRY_VERIFY(rowNamed("IMG_0001"));
        QCOMPARE(rowNamed("IMG_0001")->front, in("IMG_0001.jpg"));
        QCOMPARE(rowNamed("IMG_0001")->side, in("IMG_0002.png"));
        // Pairing writes a session without placing markers, so the subject starts as Blank.
        QCOMPARE(rowNamed("IMG_0001")->state, StudyState::Blank);
        QVERIFY(!pair->isVisibleTo(studyWindow()));
    }

    void theTableAndItsSummaryExport() {
        openStudy();
        fileToChoose = in("table.csv");
        studyWindow()->findChild<QPushButton*>("StudyExportCsv")->click();
        QFile csv(fileToChoose);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // Trimming drops the final newline, which would otherwise split off an empty sixth line.
        const QList<QByteArray> lines = csv.readAll().trimmed().split('\n');
        QCOMPARE(lines.size(), 5); // the header and a row a subject, shown order
        QVERIFY(lines[0].startsWith("subject_id"));
        QVERIFY(lines[1].startsWith("anna,"));
        // The lines are the header, anna, broken, s1 and s2, so index 3 is s1. An unreadable
        // session still gets its row.
        QVERIFY(lines[3].startsWith("s1,"));
        fileToChoose = in("summary.pdf");
        studyWindow()->findChild<QPushButton*>("StudyExportPdf")->click();
        QFile pdf(fileToChoose);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        QVERIFY(warnings.isEmpty());
    }

    void theSummaryIsNeverWrittenOverAStudysPhoto() {
        openStudy();
        fileToChoose = in("anna_front.jpg");
        // The bytes are read in a function of their own so that the file is closed again before
        // the export tries to write. A failed read gives an empty array, which the final
        // comparison would not match.
        const QByteArray photo = [this] {
            QFile f(in("anna_front.jpg"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        studyWindow()->findChild<QPushButton*>("StudyExportPdf")->click();
        // The refusal shows as exactly one warning, and the photo must keep its bytes.
        QCOMPARE(warnings.size(), 1);
        QFile f(in("anna_front.jpg"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), photo);
    }

    void nextAndPreviousWalkTheShownOrderSavingAsTheyGo() {
        openStudy();
        auto* table = studyWindow()->table();
        // The shown order is anna 0, broken 1, s1 2, s2 3; the walk below depends on it.
        table->setCurrentIndex(table->model()->index(2, 0)); // s1
        QTest::keyClick(table, Qt::Key_Return);
        QCOMPARE(window->document()->fileName(), in("s1.kalvora"));

        // A change, then on: asked, saved, the next subject open.
        window->document()->moveLandmarks(
            FaceView::Front, "move",
            {{0, {10, 10}, {20, 20}, MarkerState::Placed, MarkerState::Placed, 0.5}});
        // The answer is used up by one question. With none left, the harness picks the last
        // choice, which would not save the change.
        answers = {0}; // «Сохранить»
        child<QAction>("NextSubjectAction")->trigger();
        QCOMPARE(window->document()->fileName(), in("s2.kalvora"));
        const auto saved = readSessionFile(in("s1.kalvora"));
        QVERIFY(std::holds_alternative<Session>(saved));
        // The inner parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE(std::get<Session>(saved).front.landmarks[0].units, (TPointF{20, 20}));
        // Forgets the save question, so that the emptiness check below speaks for the step back
        // alone.
        asked.clear();
        child<QAction>("PreviousSubjectAction")->trigger(); // nothing changed: nothing asked
        QCOMPARE(window->document()->fileName(), in("s1.kalvora"));
        QVERIFY(asked.isEmpty());

        // Past the session that cannot be read, onto the pair without a session: new work on
        // its photos.
        QSignalSpy loaded(window.get(), &TTipuNustatymas::photoLoadFinished);
        // From s1 in row 2 the step skips broken in row 1 and lands on anna in row 0. The file
        // name is then empty because the new work has not been saved.
        child<QAction>("PreviousSubjectAction")->trigger();
        QVERIFY(window->document()->fileName().isEmpty());
        // One load each for the front and the side photo; their paths are read after both have
        // finished.
        QTRY_COMPARE(loaded.count(), 2);
        QCOMPARE(window->document()->view(FaceView::Front).photo->path, in("anna_front.jpg"));
        QCOMPARE(window->document()->view(FaceView::Side).photo->path, in("anna_side.png"));
        QVERIFY(warnings.isEmpty());
    }
};

QTEST_MAIN(StudyWindowTest)
#include "StudyWindowTest.moc"
