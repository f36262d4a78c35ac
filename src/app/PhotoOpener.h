#pragma once

#include "Dialogs.h"
#include "document/Document.h"

#include <QHash>
#include <QObject>
#include <QThreadPool>

#include <array>
#include <atomic>
#include <memory>

class QWidget;

namespace kalvora {

class PhotoFrame;

/** How a photo comes to be opened. */
struct PhotoRequest {
    bool fromSession = false; ///< restoring a session: no change of the user's
    bool mirrored = false;    ///< shown mirrored once loaded
    QByteArray savedSha256;   ///< the hash a session kept, to tell whether the photo changed
};

/** Opens the views' photos into their frames: decoded off the interface thread at the size the
 *  frame needs, a later choice for a frame winning over one still loading. A session's photo
 *  that is missing or no file is asked about at once; one that is there opens at once and is
 *  checked by its hash in the background. The document learns each photo once it shows. */
class PhotoOpener : public QObject {
    Q_OBJECT
public:
    /** `frames` are the front's and the side's; `decodes` is the window's pool. */
    PhotoOpener(QWidget* window, Document* document, const Dialogs* dialogs, QThreadPool* decodes,
                std::array<PhotoFrame*, 2> frames);
    ~PhotoOpener() override;

    /** Opens a photo into a frame; on failure warns and leaves the frame as it was. */
    void open(PhotoFrame* frame, const QString& fileName, PhotoRequest request = {});
    /** Shows the document's photo of a view again, after a session was loaded. */
    void restore(FaceView view);
    bool isLoading() const { return pending > 0; }
    /** Stops the hash checks under way: the window is closing. */
    void cancelChecks();

signals:
    void finished(kalvora::PhotoFrame* frame, bool opened);
    /** A photo is about to show in a view: what was being done for the one before is void. */
    void replacing(kalvora::FaceView view);
    /** The user opened a photo into a view (not a session's). */
    void openedByUser(kalvora::PhotoFrame* frame);

private:
    FaceView viewOf(const PhotoFrame* frame) const;
    QString viewName(FaceView view) const;
    /** No photo in the view from now on. */
    void clear(FaceView view);
    /** Asks where a session's photo is now and opens the one chosen. */
    void locate(FaceView view, const QString& lost, bool mirrored);
    /** Hashes a frame's photo in the background for the document; when `saved` is given and
     *  differs, asks what to do about a photo changed since the session was saved. */
    void checkHash(PhotoFrame* frame, const QString& fileName, const QByteArray& saved);

    QWidget* window;
    Document* document;
    const Dialogs* dialogs;
    QThreadPool* decodes;
    std::array<PhotoFrame*, 2> frames;
    QHash<const PhotoFrame*, quint64> latestLoad; // the latest request per frame
    quint64 counter = 0;
    int pending = 0;
    // Hashes, one at a time: reading gigabytes must not hold up the decodes.
    QThreadPool hashes;
    QHash<const PhotoFrame*, std::shared_ptr<std::atomic_bool>> hashRuns;
};

} // namespace kalvora
