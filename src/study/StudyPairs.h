#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace kalvora {

/** One subject of a study folder as its file names tell it: a session, or a front and a side
 *  photo not yet in one. Names are as the folder lists them (no folder part). */
struct StudySubject {
    QString name;    ///< the part the files share: "anna" for anna_front.jpg / anna_side.jpg
    QString session; ///< NAME.kalvora; empty when there is none yet
    QString front;   ///< the photos, where the names pair them
    QString side;
};

/** A folder's files sorted into subjects: every session one; every front/side pair of photos
 *  whose names say which is which (NAME_front / NAME_side, NAME-1 / NAME-2, any case, any photo
 *  type, `_`, `-` or a space before the word) one, beside its session where one has the same
 *  name. Photos whose names pair with nothing are left for the user to pair. */
struct StudyListing {
    std::vector<StudySubject> subjects; ///< by name, as a person sorts them (anna2 before anna10)
    QStringList unpaired;
};

/** Whether `a` comes before `b` as a person sorts names: runs of digits by their number
 *  (anna2 before anna10), the rest by letter, case aside. */
bool naturallyBefore(const QString& a, const QString& b);

/** Sorts file names (of one folder) into a study's subjects; `isPhoto` tells a photo by its
 *  name (the types the program opens). */
StudyListing pairStudyFiles(const QStringList& fileNames, bool (*isPhoto)(const QString& fileName));

} // namespace kalvora
