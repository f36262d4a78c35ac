/*
 * Switches a running window between Russian and English and checks that the texts a user reads,
 * the remembered choice, the number format and the warnings follow. The central tool is a
 * snapshot: textsOf walks the widgets of one window into a map from place to text, everyText joins
 * the main and About windows, and a test compares snapshots taken before and after a switch. The
 * default locale is shared by the whole process, so init sets a Russian one and cleanup puts
 * Russian back before the window goes.
 */
#include "Language.h"
#include "ResultGrid.h"
#include "WindowHarness.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>

using namespace kalvora;
using namespace kalvora::test;

class LanguageTest : public WindowHarness {
    Q_OBJECT

    /** Every text a user can read in a window and its menus, each named by where it stands. */
    static std::map<QString, QString> textsOf(QWidget* window) {
        std::map<QString, QString> texts;
        // Designer names are unique; others are named by their nearest named ancestor.
        const auto name = [](const QObject* o) {
            if (!o->objectName().isEmpty())
                return o->objectName();
            const QString kind = o->metaObject()->className();
            for (const QObject* p = o->parent(); p; p = p->parent())
                if (!p->objectName().isEmpty())
                    return p->objectName() + "/" + kind;
            return kind;
        };
        // Empty texts are left out, so a text that vanishes or appears on a switch changes the
        // size of the map, which the tests compare. Two unnamed widgets of one kind under the same
        // ancestor share a key, and the later text replaces the earlier.
        const auto add = [&texts](const QString& where, const QString& text) {
            if (!text.isEmpty())
                texts[where] = text;
        };
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        // findChildren returns descendants only; the window is added for its own title and
        // actions.
        widgets << window;
        for (QWidget* w : widgets) {
            const QString at = name(w);
            add(at + ".windowTitle", w->isWindow() ? w->windowTitle() : QString());
            add(at + ".toolTip", w->toolTip());
            add(at + ".accessibleName", w->accessibleName());
            if (auto* label = qobject_cast<QLabel*>(w))
                add(at + ".text", label->text());
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                add(at + ".text", button->text());
            if (auto* menu = qobject_cast<QMenu*>(w))
                add(at + ".title", menu->title());
            if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
                add(at + ".text", edit->toPlainText());
            if (auto* browser = qobject_cast<QTextBrowser*>(w))
                add(at + ".text", browser->toPlainText());
            if (auto* tabs = qobject_cast<QTabWidget*>(w))
                for (int i = 0; i < tabs->count(); ++i)
                    add(at + QString(".tab%1").arg(i), tabs->tabText(i));
            // Keys hold the column first, then the row: "cell1,0" is the second column of the top
            // row. Each column needs a header item, since the pointer is used unchecked.
            if (auto* grid = dynamic_cast<ResultGrid*>(w))
                for (int c = 0; c < grid->columnCount(); ++c) {
                    add(at + QString(".header%1").arg(c), grid->horizontalHeaderItem(c)->text());
                    for (int r = 0; r < grid->rowCount(); ++r)
                        add(at + QString(".cell%1,%2").arg(c).arg(r), grid->cellText(c, r));
                }
            if (auto* bar = qobject_cast<QStatusBar*>(w))
                add(at + ".message", bar->currentMessage());
            // An action held by several widgets is met once per holder; when it has a name, it
            // writes the same key again, which does no harm.
            for (QAction* action : w->actions()) {
                add(name(action) + ".text", action->text());
                add(name(action) + ".toolTip", action->toolTip());
            }
        }
        return texts;
    }

    std::map<QString, QString> everyText() const {
        std::map<QString, QString> texts = textsOf(window.get());
        // merge takes over only keys that are not there yet, so where both windows use a name, the
        // main window's text stays.
        texts.merge(textsOf(about.get()));
        return texts;
    }

    // One letter is enough, so a single Russian word left in an English sentence is still found.
    static bool hasCyrillic(const QString& text) {
        return std::any_of(text.begin(), text.end(),
                           [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
    }

    // Goes through the menu's action and not through applyLanguage, so that the wiring of the menu
    // is tested along with the translation.
    void choose(const char* languageAction) { child<QAction>(languageAction)->trigger(); }

    /** A window as a user leaves it after a run: result shown, About and help opened once, the
     *  large view on, a marker hovered. */
    void useTheWindow() {
        // No photo is open, so the press asks a question first; the answer has to be ready before
        // the click.
        answer = true;
        child<QPushButton>("Button2")->click();
        waitForRunEnd();
        about->show();
        child<QAction>("HelpAction")->trigger();
        window->toggleLargeView();
    }

private slots:
    void init() {
        setUpWindow();
        // Numbers as a Russian user reads them, before and after.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }
    // Runs after a failed test as well, so one that stops in English does not hand its locale to
    // the next.
    void cleanup() {
        applyLanguage(Language::Russian, false);
        tearDownWindow();
    }

    void switchingLanguageChangesEveryTextAndBack() {
        useTheWindow();
        const std::map<QString, QString> russian = everyText();
        // Proves that the first snapshot really is Russian; the comparison with it at the end
        // would mean little otherwise.
        QCOMPARE(russian.at("Button2.text"), QString("Определение генотипа"));

        choose("LanguageEnglish");
        const std::map<QString, QString> english = everyText();
        // The loop below sees only texts that exist, so a text lost in the switch has to be caught
        // by the count.
        QCOMPARE(english.size(), russian.size());
        // Only the language menu names Russian in Russian, so that its readers find it.
        QStringList left;
        // The dot and the slash end the exempted names: they cover the Russian action's own texts
        // and the unnamed children of the menu, but no longer name that merely begins alike.
        for (const auto& [where, text] : english)
            if (hasCyrillic(text) && !where.startsWith("LanguageRussian.") &&
                where != "LanguageMenu.title" && !where.startsWith("LanguageMenu/"))
                left << where + ": " + text;
        QVERIFY2(left.isEmpty(), qPrintable(left.join("\n")));
        QCOMPARE(english.at("Button2.text"), QString("Determine genotype"));
        QCOMPARE(english.at("Label130.text"), QString("Small"));
        QVERIFY(english.at("Label5.text").contains("Genotype determined: Kestora"));
        QCOMPARE(english.at("StringGrid1.cell1,0"), QString("Kestora"));
        // The decimal separator is the language's.
        QCOMPARE(english.at("StringGrid1.cell2,0"), QString("93.75"));

        choose("LanguageRussian");
        const std::map<QString, QString> back = everyText();
        QStringList changed;
        // Label5 is the scrolling banner and may have moved on between the snapshots. The count
        // guards at(), which throws on a missing key; a missing place then shows in the size
        // comparison below.
        for (const auto& [where, text] : russian)
            if (!where.startsWith("Label5.") && back.count(where) && back.at(where) != text)
                changed << where + ": «" + text + "» became «" + back.at(where) + "»";
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join("\n")));
        QCOMPARE(back.size(), russian.size());
        QCOMPARE(back.at("StringGrid1.cell2,0"), QString("93,75"));
    }

    void theChoiceIsRememberedAndTheMenuShowsIt() {
        choose("LanguageEnglish");
        QVERIFY(languageChosen());
        QCOMPARE(startLanguage(), Language::English);
        QVERIFY(child<QAction>("LanguageEnglish")->isChecked());
        QVERIFY(!child<QAction>("LanguageRussian")->isChecked());
        // Choosing back shows that a later choice replaces the remembered one.
        choose("LanguageRussian");
        QCOMPARE(startLanguage(), Language::Russian);
    }

    // Runs a determination first, because the value labels and the ranking have to be filled for
    // an overlap to show.
    void englishCaptionsDoNotOverlap() {
        choose("LanguageEnglish");
        answer = true;
        child<QPushButton>("Button2")->click();
        waitForRunEnd();
        const QStringList overlaps = captionOverlaps();
        QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join("\n")));
    }

    void messagesComeInTheChosenLanguage() {
        choose("LanguageEnglish");
        // Nothing creates this file in the test's directory, so opening fails and leaves one
        // warning, whose general sentence and reason must both be English.
        QVERIFY(!open("Image1", dir.filePath("missing.jpg")));
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].contains("could not be opened") &&
                     warnings[0].contains("was not found"),
                 qPrintable(warnings[0]));
        // Markers are named in English too.
        QVERIFY(child<SelectionPoint>("SelectionPoint16")
                    ->description()
                    .endsWith("bridge of the nose between the eyes"));
    }

    void theInterfacesLanguageDecidesTheNumberFormat() {
        // A system whose locale is C or English: Russian still writes 12,4.
        for (const QLocale& system :
             {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedKingdom)}) {
            // The system's locale is set anew before each round, so a comma in the default QLocale
            // can only come from applyLanguage.
            QLocale::setDefault(system);
            applyLanguage(Language::Russian, false);
            QCOMPARE(QLocale().decimalPoint(), QString(","));
            applyLanguage(Language::English, false);
            QCOMPARE(QLocale().decimalPoint(), QString("."));
        }
        // Qt's own notices of the changes, delivered before the next test looks.
        applyLanguage(Language::Russian, false);
        QTest::qWait(10);
    }

    void escClosesTheAboutWindowInEitherLanguage() {
        for (const char* language : {"LanguageEnglish", "LanguageRussian"}) {
            choose(language);
            about->show();
            // The key is sent only once the window is on screen and active, as it would be for a
            // user.
            QVERIFY(QTest::qWaitForWindowExposed(about.get()));
            QApplication::setActiveWindow(about.get());
            QTest::keyClick(about.get(), Qt::Key_Escape);
            QVERIFY2(!about->isVisible(), language);
        }
        QTest::qWait(10);
    }

    // Switches while the offer is already showing: a text set just once, when the offer appears,
    // would stay Russian here.
    void theOfferOnScreenFollowsALanguageChange() {
        // The side needs no model to be offered placement.
        child<QTabWidget>("TabControl1")->setCurrentIndex(1);
        QVERIFY(open("Image4", writePhoto("side.png", testPhoto(120, 160))));
        QTRY_VERIFY(child<QWidget>("PlacementOffer")->isVisible());
        QCOMPARE(child<QLabel>("PlacementOfferText")->text(),
                 QString("Расставить точки на фото автоматически?"));
        choose("LanguageEnglish");
        // The switch must translate the offer in place, not close it.
        QVERIFY(child<QWidget>("PlacementOffer")->isVisible());
        QVERIFY2(!hasCyrillic(child<QLabel>("PlacementOfferText")->text()),
                 qPrintable(child<QLabel>("PlacementOfferText")->text()));
        QVERIFY(!hasCyrillic(child<QPushButton>("PlacementOfferYes")->text()));
        QTest::qWait(10);
    }
};

QTEST_MAIN(LanguageTest)
#include "LanguageTest.moc"
