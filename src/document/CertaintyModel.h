#pragma once

#include "Document.h"
#include "genotype/Certainty.h"
#include "session/CertaintyText.h"
#include "session/Disputes.h"

#include <QObject>

#include <array>
#include <optional>
#include <vector>

class QThreadPool;

namespace kalvora {

/** How sure the landmarks as they stand make the result, and what decides it. */
struct Assessment {
    Certainty certainty;
    std::array<std::vector<DecisivePoint>, 9> decisive; ///< eight grades, then the winner
    bool someOnSample = false; ///< landmarks on the sample face, which nothing measured
    /** Each landmark's uncertainty when it was worked out, and whether the user verified it
     *  (isVerified). */
    FrontSigmas frontSigma{};
    SideSigmas sideSigma{};
    std::array<bool, FrontLandmarkCount> frontVerified{};
    std::array<bool, SideLandmarkCount> sideVerified{};
    /** The landmarks kept against the program's evidence, and what they decide. */
    Disputes disputes;

    /** For each grade, the landmarks that decide it and whether each was verified, as the
     *  statements name them. */
    GradeDependences dependences() const;

    /** Whether every grade and the winner are at least `sure`, and no disputed landmark decides
     *  them. */
    bool isSure(double sure) const;
    /** Landmarks that decide what is less sure than `sure`, most decisive first, each once. */
    std::vector<DecisivePoint> decisiveBelow(double sure) const;
};

/** How sure the document's result is: worked out on a pool off the interface thread from the
 *  landmarks and their uncertainties as they stand when asked, the latest answer kept. Views
 *  show it; nothing here knows a widget. */
class CertaintyModel : public QObject {
    Q_OBJECT
public:
    /** `pool` is the program's own, never Qt's global one. */
    CertaintyModel(Document* document, QThreadPool* pool, QObject* parent);

    /** Works out the certainty of the landmarks as they stand; assessed() when done. A later
     *  request supersedes one still running. */
    void assess();
    const std::optional<Assessment>& latest() const { return assessment; }
    /** No certainty: no result; an answer still on its way is dropped. */
    void clear();

signals:
    void assessed();
    /** A new document: nothing of the last one's certainty holds. */
    void cleared();

private:
    Document* document;
    QThreadPool* pool;
    std::optional<Assessment> assessment;
    quint64 generation = 0;
};

} // namespace kalvora
