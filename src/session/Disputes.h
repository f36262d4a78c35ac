#pragma once

#include "Session.h"
#include "landmarks/Evidence.h"

#include <QStringList>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace kalvora {

/** For every landmark of a session's view, in its order, where the program's own evidence puts
 *  it when it stands further from there than the evidence allows: the fit of the face's other
 *  points first (a point off the face), then the profile's silhouette (not for a point placement
 *  marked to check), then where automatic placement found it. None for a point on the sample
 *  face. */
std::vector<std::optional<Contradiction>> contradictions(const Session& session, bool front);

/** The points kept against the program's evidence and what they decide. */
struct Disputes {
    QStringList disputed; ///< "S8", front first
    /** With them where the program has them, a grade or the winner would change. */
    bool decide = false;
    /** The winner with them where the program has them; empty without a ranking. */
    std::string_view winnerAsFound;
};

/** What a session's disputed landmarks decide. */
Disputes disputesOf(const Session& session);

} // namespace kalvora
