// kalvora-cli place.

#include "Cli.h"
#include "Commands.h"
#include "Io.h"
#include "Readers.h"

#include "autoplace/AutoPlace.h"
#include "document/Document.h"
#include "photo/FrameGeometry.h"
#include "photo/PhotoLoader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kalvora::cli {

/** Places one view's landmarks of a photo as the window would in the landmark rectangle, and
 *  prints a landmark document: the placed view's points with their photo pixels, the other view
 *  on its sample face. A profile that looks the other way is placed on the photo mirrored, as
 *  the window's «Поворот» shows it, and the document says so. */
int place(const QStringList& args, QIODevice&, QIODevice& out, QIODevice& err) {
    if (args.size() != 3 || args[1] != "--view" || (args[2] != "front" && args[2] != "side")) {
        writeLine(err, "place needs a photo and --view front or --view side");
        return BadInput;
    }
    const bool front = args[2] == "front";
    const PlacedView view = front ? PlacedView::Front : PlacedView::Side;
    const LoadedPhoto photo = loadPhoto(args[0], placementPixels(view));
    if (photo.image.isNull()) {
        writeLine(err, QString("%1: %2").arg(quoted(args[0]), photo.cutShort
                                                                  ? "the photo is cut short"
                                                                  : "the photo cannot be opened"));
        return BadInput;
    }
    FrameGeometry frame{PhotoFrameUnits, photo.pictureSize};
    const AutoPlacement placed = autoPlaceFacingSample(photo.image, frame, view);
    using Outcome = AutoPlacement::Outcome;
    switch (placed.outcome) {
    case Outcome::Placed:
        break;
    case Outcome::NoFace:
    case Outcome::NoHead:
    case Outcome::NotFront:
    case Outcome::NotProfile:
        writeLine(err, QString("%1: %2").arg(quoted(args[0]), placed.detail));
        return NoRanking;
    default:
        writeLine(err, placed.detail);
        return BadInput;
    }
    QJsonArray pixels, sigmas, toCheck;
    for (const QPointF& p : placed.pixels)
        pixels.append(QJsonArray{p.x(), p.y()});
    for (double sigma : placed.sigmas)
        sigmas.append(sigma);
    for (std::size_t i = 0; i < placed.toCheck.size(); ++i)
        if (placed.toCheck[i])
            toCheck.append(int(i) + 1);
    const QString name = front ? "front" : "side";
    QJsonObject document{{name, pointsToJson(placed.units)},
                         {front ? "side" : "front", front ? pointsToJson(sideSamplePositions())
                                                          : pointsToJson(frontSamplePositions())},
                         {name + "_pixels", pixels},
                         {name + "_state", "estimated"},
                         {name + "_sigma", sigmas},
                         {name + "_tocheck", toCheck}};
    if (placed.faces > 1)
        document.insert("faces", placed.faces);
    if (frame.mirrored)
        document.insert(name + "_mirrored", true);
    // The profile's front line: the evidence a check weighs the side's points against.
    if (!placed.silhouette.empty())
        document.insert(name + "_silhouette", pointsToJson(placed.silhouette));
    if (!writeAll(out, QJsonDocument(document).toJson(QJsonDocument::Indented)))
        return outputLost(err, out);
    return Success;
}

} // namespace kalvora::cli
