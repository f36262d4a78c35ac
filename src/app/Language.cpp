#include "Language.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>
#include <QWidget>

#include <memory>

namespace kalvora {

namespace {

constexpr auto LanguageKey = "language";

QSettings settings() {
    return QSettings("Kalvora", "Kalvora");
}

struct Installed {
    Language language = Language::Russian;
    std::unique_ptr<QTranslator> program; // the program's own texts
    std::unique_ptr<QTranslator> qt;      // Qt's dialogs and standard buttons
};

Installed& installed() {
    static Installed state;
    return state;
}

void replace(std::unique_ptr<QTranslator>& slot, const QString& file, const QString& folder) {
    if (slot)
        QCoreApplication::removeTranslator(slot.get());
    slot = std::make_unique<QTranslator>();
    if (slot->load(file, folder))
        QCoreApplication::installTranslator(slot.get());
    else
        slot.reset();
}

} // namespace

Language systemLanguage() {
    return QLocale::system().language() == QLocale::English ? Language::English : Language::Russian;
}

bool languageChosen() {
    return settings().contains(LanguageKey);
}

Language startLanguage() {
    const QString saved = settings().value(LanguageKey).toString();
    if (saved == "en")
        return Language::English;
    if (saved == "ru")
        return Language::Russian;
    return systemLanguage();
}

Language currentLanguage() {
    return installed().language;
}

void applyLanguage(Language language, bool chosen) {
    Installed& state = installed();
    state.language = language;
    const bool english = language == Language::English;
    // Qt's own texts first, so that the program's translation is looked up before them.
    replace(state.qt, english ? "qtbase_en" : "qtbase_ru",
            QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (english)
        replace(state.program, "kalvora_en", ":/i18n");
    else if (state.program) {
        QCoreApplication::removeTranslator(state.program.get());
        state.program.reset();
    }
    // The interface's language decides how numbers are written (12,4 in Russian), whatever the
    // system's locale is.
    QLocale::setDefault(english ? QLocale(QLocale::English, QLocale::UnitedStates)
                                : QLocale(QLocale::Russian, QLocale::Russia));
    if (chosen)
        settings().setValue(LanguageKey, english ? "en" : "ru");
    // Every window changes at once (Qt tells them only later, and only once its event loop
    // runs): the texts and the numbers, whose separator may have changed with the locale.
    QEvent change(QEvent::LanguageChange);
    for (QWidget* window : QApplication::topLevelWidgets())
        QCoreApplication::sendEvent(window, &change);
}

QString translated(const char* context, std::string_view text) {
    const QByteArray source(text.data(), qsizetype(text.size()));
    return QCoreApplication::translate(context, source.constData());
}

} // namespace kalvora
