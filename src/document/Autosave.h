#pragma once

#include "session/Recovery.h"

#include <QObject>

class QTimer;

namespace kalvora {

class Document;

/** Keeps a document's unsaved work in its own recovery file: written within two seconds of a
 *  change (armed by the first change and not put off by the next, so that a held arrow key is
 *  still written), removed once the work is saved or set aside. */
class Autosave : public QObject {
    Q_OBJECT
public:
    static constexpr int DelayMs = 1500;

    Autosave(Document* document, QObject* parent);

    RecoveryFile& recovery() { return file; }
    /** Writes the work now, if there is unsaved work. */
    void writeNow();
    /** The work is gone on purpose (a clean close): no recovery file is left. */
    void discard();

signals:
    /** The recovery file could not be written; the reason in the window's language. */
    void failed(const QString& reason);

private:
    Document* document;
    QTimer* timer;
    RecoveryFile file;
};

} // namespace kalvora
