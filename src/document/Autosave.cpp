/*
 * Turns a document's signals into writes of a recovery file: a change starts a single-shot timer
 * unless it already runs, its timeout writes the session, and the document becoming unmodified
 * stops the timer and removes the file.
 */
#include "Autosave.h"

#include "Document.h"

#include <QTimer>

namespace kalvora {

Autosave::Autosave(Document* watched, QObject* parent)
    : QObject(parent), document(watched), timer(new QTimer(this)) {
    timer->setObjectName("AutosaveTimer");
    timer->setSingleShot(true);
    timer->setInterval(DelayMs);
    connect(timer, &QTimer::timeout, this, &Autosave::writeNow);
    connect(document, &Document::changed, this, [this] {
        if (!timer->isActive())
            timer->start();
    });
    connect(document, &Document::modifiedChanged, this, [this](bool modified) {
        if (!modified)
            discard(); // saved, or another document in its place
    });
}

void Autosave::writeNow() {
    if (!document->isModified())
        return;
    if (const auto failure =
            file.write(document->session(), document->fileName(), document->fileIdentity()))
        emit failed(failure->shown);
}

void Autosave::discard() {
    // Stopped first: a timeout still pending could write the file again while the document counts
    // as modified.
    timer->stop();
    file.remove();
}

} // namespace kalvora
