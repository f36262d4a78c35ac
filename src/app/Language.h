#pragma once

#include <QString>

#include <string_view>

namespace kalvora {

/** The languages the window speaks: Russian, its own, and English from a translation. */
enum class Language { Russian, English };

/** English for any English system locale, Russian for every other. */
Language systemLanguage();
/** The language the user chose last time, else the system's. */
Language startLanguage();
/** Whether the user ever chose a language (then numbers follow its locale too). */
bool languageChosen();
Language currentLanguage();

/** Switches the program to a language at once: installs its translation (every window gets a
 *  LanguageChange event) and, when `chosen` by the user, makes its locale the default one, so
 *  that numbers are written with its decimal separator, and remembers it. */
void applyLanguage(Language language, bool chosen);

/** A text of the computational core or of the layout tables in the current language. */
QString translated(const char* context, std::string_view text);

} // namespace kalvora
