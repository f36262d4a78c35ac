#pragma once

// A main window under test, with its dialogs answered by the test.

#include "Apie1.h"
#include "Kalvorum.h"
#include "LandmarkRectangle.h"
#include "PhotoFrame.h"
#include "SelectionPoint.h"
#include "genotype/Evaluation.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "support/FileSizeLimit.h"

#include <map>
#include <memory>
#include <string>

namespace kalvora::test {

inline QImage testPhoto(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Asymmetric, so that a mirrored copy differs.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 3; ++x)
            image.setPixel(x, y, qRgb(200, 30 + x % 200, y % 256));
    return image;
}

/** Whether the scrolling banner shows the text, moved on by some ticks. */
inline bool isRotationOf(const QString& shown, const QString& text) {
    return shown.size() == text.size() && (text + text).contains(shown);
}

inline QPoint toPoint(TPointF p) {
    return QPoint(qRound(p.X), qRound(p.Y));
}

class WindowHarness : public QObject {
protected:
    std::unique_ptr<TTipuNustatymas> window;
    std::unique_ptr<TApie> about;
    QTemporaryDir dir;
    QTemporaryDir home;
    QStringList questions;
    QStringList warnings;
    bool answer = false;
    QString chosenFile;
    // The session dialogs: questions asked and the answers to give (the last, "change nothing",
    // when none is left), the file to choose, the subject to enter, the page printed.
    QStringList asked;
    QList<int> answers;
    /** The items the last choice listed, what it ticks, and the left work restored in other
     *  windows. */
    QStringList listed;
    std::optional<QList<int>> ticked;
    QStringList restoredElsewhere;
    QString fileToChoose;
    QString folderToChoose;
    QStringList toPair; ///< the photos the pairing dialog was shown
    std::vector<std::pair<QString, QString>> pairsToMake;
    Subject subjectToEnter;
    QImage printed;

    template <typename T> T* child(const char* name) const {
        T* found = window->findChild<T*>(name);
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
    QString label(const char* name) const { return child<QLabel>(name)->text(); }
    QTimer* timer2() const { return child<QTimer>("Timer2"); }
    QWidget* currentTab() const { return child<QTabWidget>("TabControl1")->currentWidget(); }

    QString writePhoto(const QString& name, const QImage& image) {
        const QString path = dir.filePath(name);
        image.save(path);
        return path;
    }
    /** Opens a photo into a frame and waits until it is loaded or refused. */
    bool open(const char* frameName, const QString& path) {
        auto* frame = child<PhotoFrame>(frameName);
        QSignalSpy finished(window.get(), &TTipuNustatymas::photoLoadFinished);
        window->openPhoto(frame, path);
        if (!finished.wait(10000))
            return false;
        return finished.last().at(0).value<PhotoFrame*>() == frame &&
               finished.last().at(1).toBool();
    }
    void openBothPhotos() {
        QVERIFY(open("Image1", writePhoto("front.png", testPhoto(120, 160))));
        QVERIFY(open("Image4", writePhoto("side.png", testPhoto(120, 160))));
    }
    void waitForRunEnd() { QTRY_VERIFY_WITH_TIMEOUT(!timer2()->isActive(), 5000); }
    /** Waits until the side tab shows a measured head length; the milliseconds since `since`. */
    qint64 waitForSideLabels(const QElapsedTimer& since) {
        while (label("Label57") == "0" && since.elapsed() < 10000)
            QTest::qWait(1);
        return since.elapsed();
    }
    static std::map<std::string, std::string> sampleLabels() {
        std::map<std::string, std::string> map;
        for (const auto& l : evaluate(frontSamplePositions(), sideSamplePositions(), ".").labels)
            map[std::string(l.name)] = l.text;
        return map;
    }
    void dragMarker(const char* rectangleName, const char* markerName, QPoint to) {
        auto* rectangle = child<LandmarkRectangle>(rectangleName);
        auto* marker = child<SelectionPoint>(markerName);
        const QPoint from = toPoint(marker->position());
        QTest::mousePress(rectangle, Qt::LeftButton, {}, from);
        QTest::mouseMove(rectangle, (from + to) / 2);
        QTest::mouseMove(rectangle, to);
        QTest::mouseRelease(rectangle, Qt::LeftButton, {}, to);
    }

    /** Every pair of labels of a tab whose texts, as far as the labels show them, overlap. */
    QStringList captionOverlaps() const {
        QStringList overlaps;
        for (const char* tabName : {"TabItem1", "TabItem2"}) {
            auto* tab = child<QWidget>(tabName);
            // Where each label's text stands on its tab, as far as the label shows it.
            std::vector<std::pair<QString, QRect>> boxes;
            for (QLabel* label : tab->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
                const QString text = label->text();
                if (text.trimmed().isEmpty() || !label->isVisibleTo(tab))
                    continue;
                const QFontMetrics metrics(label->font());
                QRect box = QStyle::alignedRect(Qt::LeftToRight, label->alignment(),
                                                metrics.size(Qt::TextSingleLine, text),
                                                label->contentsRect());
                const qsizetype leading =
                    text.size() - QString(text).remove(QRegularExpression("^ +")).size();
                const qsizetype trailing =
                    text.size() - QString(text).remove(QRegularExpression(" +$")).size();
                box.adjust(metrics.horizontalAdvance(text.left(leading)), 0,
                           -metrics.horizontalAdvance(text.right(trailing)), 0);
                box &= label->rect();
                boxes.emplace_back(label->objectName() + " «" + text + "»",
                                   box.translated(label->pos()));
            }
            for (std::size_t i = 0; i < boxes.size(); ++i)
                for (std::size_t j = i + 1; j < boxes.size(); ++j)
                    if (boxes[i].second.intersects(boxes[j].second))
                        overlaps << boxes[i].first + " overlaps " + boxes[j].first;
        }
        return overlaps;
    }

    /** Dialogs that the test answers, and that record what they were asked. */
    TTipuNustatymas::Dialogs testDialogs() {
        return {
            [this](QWidget*, const QString& q) {
                questions << q;
                return answer;
            },
            [this](QWidget*, const QString&) { return chosenFile; },
            [this](QWidget*, const QString& w) { warnings << w; },
            [this](QWidget*, const QString& question, const QStringList& choices) {
                asked << question;
                return answers.isEmpty() ? int(choices.size()) - 1 : answers.takeFirst();
            },
            [this](QWidget*, const QString&, const QString&, bool, const QString&) {
                return fileToChoose;
            },
            [this](QWidget*, Subject& subject) {
                subject = subjectToEnter;
                return true;
            },
            [this](QWidget*, const std::function<void(QPainter&, const QRectF&)>& draw) {
                printed = QImage(595, 842, QImage::Format_RGB32);
                printed.fill(Qt::white);
                QPainter painter(&printed);
                draw(painter, QRectF(0, 0, 595, 842));
                return true;
            },
            [this](QWidget*, const QString& question, const QStringList& items,
                   const QString&) -> std::optional<QList<int>> {
                asked << question;
                listed = items;
                return ticked;
            },
            [this](const QString& recoveryFile) {
                restoredElsewhere << recoveryFile;
                return true;
            },
            [this](QWidget*, const QStringList& photos) {
                toPair = photos;
                return pairsToMake;
            },
            [this](QWidget*, const QString&, const QString&) { return folderToChoose; },
        };
    }

    void setUpWindow() {
        // A data and settings folder of this test program's own: recovery files and recent
        // files of test programs running side by side never meet.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath("cache")));
        questions.clear();
        warnings.clear();
        asked.clear();
        answers.clear();
        listed.clear();
        ticked.reset();
        restoredElsewhere.clear();
        answer = false;
        window = std::make_unique<TTipuNustatymas>();
        about = std::make_unique<TApie>(window.get());
        window->setAboutWindow(about.get());
        window->setDialogs(testDialogs());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void tearDownWindow() {
        about.reset();
        window.reset();
        QLocale::setDefault(QLocale::c());
    }
};

} // namespace kalvora::test
