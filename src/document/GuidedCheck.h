#pragma once

#include "CertaintyModel.h"
#include "Document.h"

#include <QObject>

#include <optional>
#include <utility>
#include <vector>

namespace kalvora {

/** How a guided check ended. */
enum class CheckVerdict {
    Sure,     ///< every grade and the winner sure, every point that decides them verified
    Unsure,   ///< every point that could change it verified, and it still straddles a boundary
    Disputed, ///< sure only if the points kept against the program's evidence stand right
};

/** «Проверить важные точки», as a model. It takes the user to every point that decides the
 *  result and that nobody has verified (confirmed or moved at CheckScale or closer), most
 *  decisive first, points that stand against the program's own evidence (off the face, off the
 *  profile's silhouette, far from where placement found them) before all. A point answered
 *  against that evidence is asked once more, with where the program has it (secondOpinion):
 *  moved, it is judged again; kept (keep()), it is disputed. After every step the certainty is
 *  worked out again from the landmarks as they stand. It ends
 *  - sure, when the winner and every grade are (SureFrom) and no disputed point decides them;
 *  - disputed, when they are, but would not be with a disputed point where the program has it;
 *  - unsure, when every point that decides the result is verified and it is still not sure.
 *  It never gives up on a point nobody has looked at. Either way it asks for the
 *  determination. Views show what it says. */
class GuidedCheck : public QObject {
    Q_OBJECT
public:
    static constexpr double CheckScale = CheckViewScale; // screen pixels a unit, at least
    /** How near the asked point another waiting one must be, units, to be shown and confirmed
     *  with it: well inside the view at CheckScale. */
    static constexpr double TogetherWithin = 20;
    /** A result already sure is still checked at an unverified point that alone turns this share
     *  of the draws. */
    static constexpr double StillDecidesFrom = 0.10;

    GuidedCheck(Document* document, CertaintyModel* certainty, QObject* parent);

    bool isActive() const { return active; }
    void start();
    void stop();
    /** The answer to a second opinion: the asked point stays where the user put it, disputed. */
    void keep();
    /** The landmark it waits for; none between steps. */
    std::optional<std::pair<FaceView, int>> current() const { return waitingFor; }
    /** Whether the landmark it waits for stands against the program's evidence after the user
     *  answered it: Enter keeps it (keep()), a move answers again. */
    bool asksSecondOpinion() const { return opinion.has_value(); }
    /** How the last check ended; none before one ended. */
    std::optional<CheckVerdict> verdict() const { return ended; }

signals:
    void activeChanged(bool active);
    /** Asks for a marker to be shown and selected, at `minimumScale` pixels a unit or more. */
    void markerWanted(kalvora::FaceView view, int index, double minimumScale);
    /** The point just asked for, not yet verified, stands against the program's evidence:
     *  where it has the point and why. */
    void strayShown(kalvora::FaceView view, int index, kalvora::Contradiction evidence);
    /** The point the user just answered stands against the program's evidence: where it has
     *  the point and why. Enter keeps the user's; a move answers again. */
    void secondOpinion(kalvora::FaceView view, int index, kalvora::Contradiction evidence);
    /** It works out which points decide the result. */
    void searching();
    /** `left` points wait to be checked; the first is shown, and `together` more of them near
     *  it, which Enter confirms with it. `added` of them came in with the last step: the result
     *  now depends on them too. */
    void waitingForPoints(int left, int added, int together);
    /** The user left it. */
    void stopped();
    /** It ended (see CheckVerdict): the determination runs now. */
    void finished(bool sure);

private:
    void stepTaken();
    void next();
    void finish(CheckVerdict verdict);
    /** Asks for the first point that stands against the program's evidence and matters; false
     *  when there is none. */
    bool askContradicted();
    /** Confirms the points shown with the asked one when it was confirmed where it stood. */
    void confirmTogether();
    void showTogether(std::vector<int> indices);
    void ask(FaceView view, int index);

    Document* document;
    CertaintyModel* certainty;
    bool active = false;
    bool waiting = false; // for an assessment
    std::optional<std::pair<FaceView, int>> waitingFor;
    std::optional<Contradiction> opinion; ///< the second opinion the asked point waits for
    TPointF waitingAt;                    ///< where the asked point stood when it was shown
    std::vector<int> together;            ///< waiting points near it, of its view
    int pointsLeft = -1;                  // at the step before
    std::optional<CheckVerdict> ended;
};

} // namespace kalvora
