// The report as it leaves the program: its points where the window shows them, its file the
// owner's alone.

#include "report/Report.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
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
