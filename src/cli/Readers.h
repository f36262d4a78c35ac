#pragma once

#include "genotype/Certainty.h"
#include "landmarks/Landmarks.h"
#include "session/Result.h"
#include "session/Session.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <variant>

namespace kalvora::cli {

/** The landmarks a document gives: a landmark document or a session. */
struct Face {
    FrontLandmarks front{};
    SideLandmarks side{};
    Subject subject;
    /** How uncertain each landmark is, where the input says so: a session, or a landmark
     *  document with front_sigma / side_sigma or front_state / side_state. */
    std::optional<std::pair<FrontSigmas, SideSigmas>> sigmas;
    /** The millimetres a unit of each view, where the input says: a session's scales, or a
     *  landmark document's front_mm_per_unit / side_mm_per_unit. */
    Scales scales;
    /** What of a session was left out, and why: one line each for standard error. */
    QStringList leftOut;
    /** A session's landmarks kept against the program's evidence. */
    QStringList disputed;
};

/** Tells, one line each, what of a session was left out. */
void tellLeftOut(QIODevice& err, const QStringList& leftOut);

/** Reads a face from JSON text: a landmark document or a session (`sessionFile` is where it
 *  was read, for its photos' relative paths); the error names the source. */
std::variant<Face, QString> readFace(const QByteArray& data, const QString& source,
                                     const QString& sessionFile = {});

/** A session named on the command line, read whole into a document as the window reads it,
 *  or refused with a line on `err`. */
std::optional<Session> readSessionArgument(const QString& file, QIODevice& err);

} // namespace kalvora::cli
