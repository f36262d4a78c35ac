// The report as it leaves the program: its points where the window shows them, its file the
// owner's alone.

#include "report/Report.h"

#include "genotype/Evaluation.h"
#include "session/Disputes.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kalvora {
namespace {

TEST(Report, AMirroredProfileShowsItsPointsMirroredWithIt) {
    QTemporaryDir dir;
    QImage photo(200, 300, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    ASSERT_TRUE(photo.save(dir.filePath("side.png")));
    Session session = Session::blank();
    session.side.photo = PhotoRecord{dir.filePath("side.png"), "", {200, 300}};
    session.side.mirrored = true;
    session.side.landmarks[7].pixels = QPointF(30, 120); // in the photo's own pixels
    const ReportContent content = reportContent(session, ".");
    ASSERT_FALSE(content.side.image.isNull());
    // The page shows the photo as «Поворот» does, and the point on the same place of it.
    EXPECT_EQ(content.side.image.pixel(0, 0), photo.mirrored(true, false).pixel(0, 0));
    ASSERT_TRUE(content.side.points[7].has_value());
    EXPECT_EQ(*content.side.points[7], QPointF(170, 120));
}

TEST(Report, ItsFileIsTheOwnersAlone) {
    QTemporaryDir dir;
    const QString file = dir.filePath("report.pdf");
    ASSERT_FALSE(writeReportPdf(reportContent(Session::blank(), "."), file).has_value());
    EXPECT_GT(QFileInfo(file).size(), 1000);
    EXPECT_EQ(QFileInfo(file).permissions() &
                  ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFileDevice::Permissions());
}

/** The page's text as pdftotext reads it, laid out as on the page. */
QString pageText(const QString& pdf) {
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
    if (!pdftotext.waitForFinished(60'000) || pdftotext.exitCode() != 0)
        return "pdftotext failed: " + QString::fromUtf8(pdftotext.readAllStandardError());
    return QString::fromUtf8(pdftotext.readAllStandardOutput())
        .replace("Kalvora " KALVORA_VERSION, "Kalvora VERSION");
}

/** The golden file beside this test; with KALVORA_UPDATE_GOLDEN set, written anew instead. */
QString golden(const char* name, const QString& actual) {
    QFile file(QDir(KALVORA_GOLDEN_DIR).filePath(name));
    if (qEnvironmentVariableIsSet("KALVORA_UPDATE_GOLDEN") && file.open(QIODevice::WriteOnly))
        file.write(actual.toUtf8());
    file.close();
    if (!file.open(QIODevice::ReadOnly))
        return QString("missing golden file ") + name;
    return QString::fromUtf8(file.readAll());
}

TEST(Report, MatchesTheGoldenPageWithItsMillimetres) {
    // The sample faces, a ruler of 100 mm across 200 units on the front, the side taking it.
    Session session = Session::blank();
    session.subject.id = "A-17";
    session.subject.name = "Анна Петрова";
    session.front.scale =
        ScaleSetting{ScaleSource::Ruler, {{30, 300}, {230, 300}}, {0.5, 0.5}, 100, 0};
    session.side.scale = ScaleSetting{ScaleSource::Front, {}, {}, 1, 0};
    ReportContent content = reportContent(session, ",");
    content.printed = QDateTime(QDate(2026, 12, 16), QTime(10, 30));
    QTemporaryDir dir;
    const QString file = dir.filePath("report.pdf");
    ASSERT_FALSE(writeReportPdf(content, file).has_value());
    const QString text = pageText(file);
    EXPECT_EQ(text, golden("report.txt", text));
    // The head, 216 units from the front: 108 mm; the scale beside the table's title.
    EXPECT_TRUE(text.contains("216 (108,0 мм)")) << text.toStdString();
    EXPECT_TRUE(text.contains("1 ед. = 0,500 мм ± 0,4 %, по отрезку 100,0 мм"));

    // Without a scale, the page is as it was: units only.
    content = reportContent(Session::blank(), ",");
    ASSERT_FALSE(writeReportPdf(content, file).has_value());
    EXPECT_FALSE(pageText(file).contains(" мм"));
}

TEST(Report, AWinnerThatDependsOnADisputedPointSaysSoAndNamesIt) {
    // Every point placed close up; one the user kept where placement found it elsewhere, and
    // with it there another genotype wins.
    Session session = Session::blank();
    for (ViewRecord* view : {&session.front, &session.side})
        for (LandmarkRecord& l : view->landmarks) {
            l.state = MarkerState::Placed;
            l.sigma = 0.1;
        }
    const NumericEvaluation kept =
        evaluateNumbers(session.frontLandmarks(), session.sideLandmarks());
    // A side point moved up to 15 units: one that changes the winner.
    std::optional<std::pair<std::size_t, TPointF>> disputed;
    for (std::size_t i = 0; i < SideLandmarkCount && !disputed; ++i)
        for (const TPointF by :
             {TPointF{15, 0}, TPointF{-15, 0}, TPointF{0, 15}, TPointF{0, -15}}) {
            SideLandmarks side = session.sideLandmarks();
            side[i] = {side[i].X + by.X, side[i].Y + by.Y};
            if (!disputed && evaluateNumbers(session.frontLandmarks(), side).winner != kept.winner)
                disputed = std::make_pair(i, side[i]);
        }
    ASSERT_TRUE(disputed.has_value());
    LandmarkRecord& l = session.side.landmarks[disputed->first];
    l.found = disputed->second;
    l.foundSigma = 1;
    l.disputed = true;
    const Disputes disputes = disputesOf(session);
    ASSERT_TRUE(disputes.decide);
    QTemporaryDir dir;
    const QString file = dir.filePath("report.pdf");
    ASSERT_FALSE(writeReportPdf(reportContent(session, "."), file).has_value());
    const QString text = pageText(file).simplified();
    const QString otherwise =
        QString::fromUtf8(disputes.winnerAsFound.data(), qsizetype(disputes.winnerAsFound.size()));
    const QString name = QString("S%1").arg(disputed->first + 1);
    EXPECT_TRUE(text.contains(
        QString("надёжно, если %1 там, где вы её поставили; иначе %2").arg(name, otherwise)))
        << text.toStdString();
    EXPECT_TRUE(text.contains("): " + name)) << text.toStdString();
}

} // namespace
} // namespace kalvora

int main(int argc, char* argv[]) {
    // Fonts and pictures for the page: a GUI application without a display, for the whole run.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
