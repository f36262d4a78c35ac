// A study folder read into rows, kept in its index, shown, filtered and sorted, and placed.
#include "study/Study.h"
#include "SampleFace.h"
#include "session/FileLock.h"
#include "study/StudyIndex.h"
#include "study/StudyModel.h"
#include "study/StudyPlacement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kalvora {
namespace {

/** A session whose every marker the user placed where the sample faces have them. */
Session checkedSession(const QString& name) {
    // The blank session already has its markers on the sample faces, so only state and sigma need
    // changing for it to count as checked by the user.
    Session s = Session::blank();
    // The list holds pointers, so the loop changes s itself and not copies of its views.
    for (ViewRecord* view : {&s.front, &s.side})
        for (LandmarkRecord& l : view->landmarks) {
            l.state = MarkerState::Placed;
            l.sigma = 0.5;
        }
    s.subject.id = name;
    s.subject.name = "Subject " + name;
    return s;
}

// Returns void because ASSERT_TRUE needs that. A failure ends only this helper and the calling
// test runs on, though it is still marked as failed. The file is closed when f goes out of scope.
void writeBytes(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Gives each test a fresh study folder with two good sessions, a broken one, a photo pair and a
// photo without partner. The index lives in a second folder, so tests can delete or damage it
// without touching the study.
class StudyFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid() && cache.isValid());
        ASSERT_FALSE(writeSessionFile(checkedSession("s10"), path("s10.kalvora")));
        ASSERT_FALSE(writeSessionFile(checkedSession("s2"), path("s2.kalvora")));
        // JSON cut off after a key, which no parser can complete. It stands for a damaged session
        // that must still get a row.
        writeBytes(path("broken.kalvora"), "{\"version\": 1, \"front\": ");
        QFile::copy(KALVORA_TEST_PHOTOS "/grace_hopper.jpg", path("anna_front.jpg"));
        ASSERT_TRUE(sampleface::sidePicture(QSize(530, 642)).save(path("anna_side.png")));
        QFile::copy(KALVORA_TEST_PHOTOS "/astronaut.png", path("stray.png"));
    }
    QString path(const QString& name) const { return folder.filePath(name); }
    QString index() const { return cache.filePath("index.sqlite"); }
    // Every call goes through the folder again but shares the index, so a second call in the same
    // test shows what the first one stored.
    Study read() const { return readStudy(folder.path(), index()); }

    QTemporaryDir folder, cache;
};

std::vector<QString> names(const Study& study) {
    std::vector<QString> n;
    for (const StudyRow& r : study.rows)
        n.push_back(r.name);
    return n;
}

TEST_F(StudyFolder, EverySessionAndPairIsARowADamagedSessionTooWithItsReason) {
    const Study study = read();
    // The names sort by number and not by character, which puts s2 before s10. The later lookups
    // by row index rely on this order.
    EXPECT_EQ(names(study), (std::vector<QString>{"anna", "broken", "s2", "s10"}));
    const StudyRow& anna = study.rows[0];
    EXPECT_EQ(anna.state, StudyState::NoSession);
    EXPECT_EQ(anna.front, path("anna_front.jpg"));
    const StudyRow& broken = study.rows[1];
    EXPECT_EQ(broken.state, StudyState::Unreadable);
    EXPECT_FALSE(broken.error.isEmpty());
    EXPECT_FALSE(broken.errorEnglish.isEmpty());
    const StudyRow& s2 = study.rows[2];
    EXPECT_EQ(s2.state, StudyState::Checked);
    // Every marker of both views was set to Placed, so the count is the sum of the two views.
    EXPECT_EQ(s2.placed, FrontLandmarkCount + SideLandmarkCount);
    EXPECT_EQ(s2.subjectName, "Subject s2");
    EXPECT_FALSE(s2.winner.isEmpty());
    ASSERT_TRUE(s2.winnerShare);
    // Unpaired photos are given by full path, not by bare file name.
    EXPECT_EQ(study.unpaired, QStringList{path("stray.png")});
}

TEST_F(StudyFolder, TheIndexListsAgainWithoutReadingAndIsOnlyACache) {
    const Study first = read();
    // Three session files are read: s10, s2 and broken. The pair anna has no session yet and so
    // counts neither here nor in fromIndex.
    EXPECT_EQ(first.read, 3);
    const Study warm = read();
    // The broken session comes from the index as well, with its reason, so it is not parsed again
    // on every listing.
    EXPECT_EQ(warm.fromIndex, 3);
    EXPECT_EQ(warm.read, 0);
    EXPECT_EQ(warm.rows, first.rows);

    // Deleted: built again from the sessions, the same rows.
    for (const QString& f : QDir(cache.path()).entryList(QDir::Files))
        ASSERT_TRUE(QFile::remove(cache.filePath(f)));
    const Study rebuilt = read();
    EXPECT_EQ(rebuilt.read, 3);
    EXPECT_EQ(rebuilt.rows, first.rows);
    // Damaged: the same.
    for (const QString& f : QDir(cache.path()).entryList(QDir::Files))
        ASSERT_TRUE(QFile::remove(cache.filePath(f)));
    // These bytes are no SQLite database. Opening the index must fail softly and the rows must
    // come from the sessions instead.
    writeBytes(index(), QByteArray(4096, 'x'));
    const Study fromDamaged = read();
    EXPECT_EQ(fromDamaged.rows, first.rows);
    // The damaged index was also replaced, not just passed over: this next listing finds all three
    // sessions in it.
    EXPECT_EQ(read().fromIndex, 3);
}

TEST_F(StudyFolder, ASessionChangedOnDiskIsReadAgain) {
    // Fills the index first, so that the later counts show what was read again.
    read();
    Session changed = checkedSession("s2");
    changed.subject.name = "Subject s2, renamed";
    // A single marker to check is enough to take the row from Checked to AutoPlaced.
    changed.front.landmarks[0].state = MarkerState::ToCheck;
    ASSERT_FALSE(writeSessionFile(changed, path("s2.kalvora")));
    ASSERT_TRUE(QFile::remove(path("s10.kalvora")));
    const Study again = read();
    // Only s2 is read, since broken is unchanged and still comes from the index. The row of the
    // deleted s10 must disappear although the index knew it.
    EXPECT_EQ(again.read, 1);
    EXPECT_EQ(names(again), (std::vector<QString>{"anna", "broken", "s2"}));
    EXPECT_EQ(again.rows[2].subjectName, "Subject s2, renamed");
    EXPECT_EQ(again.rows[2].state, StudyState::AutoPlaced);
    EXPECT_EQ(again.rows[2].toCheck, 1);
}

// Makes a row without any file. A missing share means no result, so the winner is left empty too,
// while sure is set on its own.
StudyRow row(const QString& name, std::optional<double> share, bool sure) {
    StudyRow r;
    r.name = name;
    r.session = "/study/" + name + ".kalvora";
    r.state = StudyState::Checked;
    r.winnerShare = share;
    r.winner = share ? "Кесторы" : "";
    r.sure = sure;
    return r;
}

// Reads through the filter, so the names come in the order and selection a view would show.
std::vector<QString> shownNames(const StudyFilter& filter) {
    std::vector<QString> n;
    for (int i = 0; i < filter.rowCount(); ++i)
        n.push_back(filter.index(i, StudyModel::SubjectColumn).data().toString());
    return n;
}

TEST(StudyTable, SortsByAnyColumnAsItsValuesAndFiltersUnsureResults) {
    StudyModel model;
    Study study;
    study.folder = "/study";
    // Given out of order on purpose. s3 has a share of 0.97 but is not sure, which shows that the
    // filter goes by the flag and not by a high percentage.
    study.rows = {row("s10", 0.99, true), row("s2", 0.55, false), row("s1", std::nullopt, false),
                  row("s3", 0.97, false)};
    model.setStudy(study);
    StudyFilter filter;
    filter.setSourceModel(&model);
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.index(1, StudyModel::CertaintyColumn).data().toString(), QString("55 %"));

    filter.sort(StudyModel::SubjectColumn);
    EXPECT_EQ(shownNames(filter), (std::vector<QString>{"s1", "s2", "s3", "s10"}));
    // The row without a share comes last in descending order, as if it were below every value.
    filter.sort(StudyModel::CertaintyColumn, Qt::DescendingOrder);
    EXPECT_EQ(shownNames(filter), (std::vector<QString>{"s10", "s3", "s2", "s1"}));

    filter.setUnsureOnly(true); // a result less than sure; a row without one is no result
    EXPECT_EQ(shownNames(filter), (std::vector<QString>{"s3", "s2"}));
    filter.setUnsureOnly(false);
    // The text matches in any case and anywhere it fits, so "S1" finds s10 and s1. They keep the
    // descending certainty order set earlier.
    filter.setText("S1");
    EXPECT_EQ(shownNames(filter), (std::vector<QString>{"s10", "s1"}));

    // A row changed in place stays where a view has it; its contents change.
    study.rows[1].winnerShare = 0.98;
    study.rows[1].sure = true;
    int resets = 0;
    // The slot runs directly during setStudy, so the count is complete when it returns. A model
    // reset would make views drop their selection and scroll position.
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    model.setStudy(study);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(model.index(1, StudyModel::CertaintyColumn).data().toString(), QString("98 %"));
}

TEST_F(StudyFolder, PlacementForAllWritesEachSessionWholeAndTellsWhatFailed) {
    // Both photos of bob show the same frontal face, so the pair is listed normally but its side
    // photo cannot be placed.
    QFile::copy(KALVORA_TEST_PHOTOS "/astronaut.png", path("bob-1.png"));
    QFile::copy(KALVORA_TEST_PHOTOS "/astronaut.png", path("bob-2.png")); // no profile
    std::vector<StudyRow> pairs;
    for (const StudyRow& r : read().rows)
        if (r.state == StudyState::NoSession)
            pairs.push_back(r);
    ASSERT_EQ(pairs.size(), 2u);
    std::vector<StudyRow> done;
    placeStudyPairs(pairs, ",", nullptr, [&](const StudyRow& r) { done.push_back(r); });
    ASSERT_EQ(done.size(), 2u);
    // Sorted by name so that the checks do not depend on the order in which the rows were
    // reported.
    std::sort(done.begin(), done.end(),
              [](const StudyRow& a, const StudyRow& b) { return a.name < b.name; });
    EXPECT_EQ(done[0].state, StudyState::AutoPlaced) << done[0].errorEnglish.toStdString();
    EXPECT_EQ(done[0].session, path("anna.kalvora"));
    EXPECT_EQ(done[0].result, StudyResult::Current);
    EXPECT_TRUE(done[0].winnerShare);
    EXPECT_EQ(done[1].state, StudyState::Failed);
    EXPECT_TRUE(done[1].errorEnglish.startsWith("side photo"))
        << done[1].errorEnglish.toStdString();
    // One pair's failure must neither leave a session behind nor stop the other pair.
    EXPECT_FALSE(QFile::exists(path("bob.kalvora")));

    const auto session = readSessionFile(path("anna.kalvora"));
    ASSERT_TRUE(std::holds_alternative<Session>(session));
    const Session& s = std::get<Session>(session);
    EXPECT_EQ(s.front.photo->path, path("anna_front.jpg"));
    EXPECT_EQ(s.front.photo->size, QSize(512, 600));
    EXPECT_FALSE(s.front.photo->sha256.isEmpty());
    int toCheck = 0;
    for (const LandmarkRecord& l : s.front.landmarks) {
        // Placement must have moved every front marker off its sample state and given it a
        // positive uncertainty.
        EXPECT_NE(l.state, MarkerState::Sample);
        EXPECT_GT(l.sigma, 0);
        toCheck += l.state == MarkerState::ToCheck;
    }
    // The row counts both views together, so taking away the side's share leaves the number
    // counted in the front loop.
    EXPECT_EQ(toCheck,
              done[0].toCheck - int(std::count_if(s.side.landmarks.begin(), s.side.landmarks.end(),
                                                  [](const LandmarkRecord& l) {
                                                      return l.state == MarkerState::ToCheck;
                                                  })));
    // The study lists it now as the session's row.
    EXPECT_EQ(read().rows[0], done[0]);
}

TEST_F(StudyFolder, ACancelInTheMiddleLeavesOnlyWholeSessionsAndNothingHalfWritten) {
    std::vector<StudyRow> pairs;
    for (int i = 0; i < 4; ++i) {
        const QString name = QString("p%1").arg(i);
        QFile::copy(path("anna_front.jpg"), path(name + "_front.jpg"));
        QFile::copy(path("anna_side.png"), path(name + "_side.png"));
        // The rows are built straight from the paths, without listing the folder, so exactly these
        // four pairs are placed.
        pairs.push_back(photoPairRow(name, path(name + "_front.jpg"), path(name + "_side.png")));
    }
    std::atomic_bool cancelled{false};
    int reported = 0, placed = 0;
    placeStudyPairs(
        pairs, ".", &cancelled,
        [&](const StudyRow& r) {
            // The first report sets the flag, so the other three pairs come back unplaced: four
            // are reported, one is placed.
            ++reported;
            placed += r.state == StudyState::AutoPlaced;
            cancelled = true;
        },
        1);
    EXPECT_EQ(reported, 4); // every pair is told of, the cancelled ones as they were
    EXPECT_EQ(placed, 1);
    const QStringList sessions = QDir(folder.path()).entryList({"p*.kalvora"}, QDir::Files);
    EXPECT_EQ(sessions.size(), 1);
    for (const QString& f : sessions)
        EXPECT_TRUE(std::holds_alternative<Session>(readSessionFile(path(f))));
    // Nothing beside them: no temporary file left.
    const QStringList all = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    // The filter matches the text anywhere in a name, so a leftover such as a lock or partial file
    // named after a session would raise the count.
    EXPECT_EQ(all.filter(".kalvora").size(), 4); // s2, s10, broken, and the one placed
    for (const QString& f : all)
        EXPECT_FALSE(f.startsWith('.') || f.contains("tmp", Qt::CaseInsensitive))
            << f.toStdString();
}

TEST_F(StudyFolder, APairIsNeverWrittenOverASessionNorWhileAWindowHoldsItsName) {
    const StudyRow pair = read().rows[0];
    ASSERT_EQ(pair.name, "anna");

    std::atomic_bool cancelled{true}; // cancelled before it was written: nothing is
    // A cancelled pair is returned unchanged, not marked as failed.
    EXPECT_EQ(placeStudyPair(pair, ".", &cancelled), pair);
    EXPECT_FALSE(QFile::exists(path("anna.kalvora")));

    {
        // The lock lives only within this block. The next case expects a different reason, so the
        // name has to be free again by then.
        FileLock window(lockFileFor(path("anna.kalvora"))); // a window saving it there
        ASSERT_EQ(window.tryLock(), FileLock::Outcome::Locked);
        const StudyRow refused = placeStudyPair(pair, ".");
        EXPECT_EQ(refused.state, StudyState::Failed);
        EXPECT_TRUE(refused.errorEnglish.contains("open in another window"));
        EXPECT_FALSE(QFile::exists(path("anna.kalvora")));
    }

    // The content is no valid session, yet the file must be kept: its existence alone is enough to
    // refuse.
    writeBytes(path("anna.kalvora"), "the user's own");
    const StudyRow kept = placeStudyPair(pair, ".");
    EXPECT_EQ(kept.state, StudyState::Failed);
    EXPECT_TRUE(kept.errorEnglish.contains("exists already"));
    QFile file(path("anna.kalvora"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are compared as well, since a refusal that came after opening the file for writing
    // would already have emptied it.
    EXPECT_EQ(file.readAll(), "the user's own");
}

} // namespace
} // namespace kalvora
