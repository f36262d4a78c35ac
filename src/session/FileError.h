#pragma once

#include <QString>

namespace kalvora {

/** Why a file could not be read or written, for both audiences. */
struct SessionError {
    QString english; ///< one line, for the command line
    QString shown;   ///< for the window, in its language
    friend bool operator==(const SessionError&, const SessionError&) = default;
};

/** A user's text (a name, a path) quoted for one line of a message: in single quotes, with line
 *  breaks, other control characters and the characters that turn text direction escaped, so that
 *  nothing of it can move the cursor, clear a terminal or reorder what follows it. */
QString quoted(const QString& text);

/** The same escapes without the quotes: a text made safe to print as it is. */
QString escapedControls(const QString& text);

} // namespace kalvora
