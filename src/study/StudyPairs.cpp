/*
 * Sorts a folder's file names in two passes: session files open a subject at once, while photos
 * are set aside until the list is read. Photos are then grouped by shared name and view, and a
 * pair joins the session of that name or opens a subject of its own. Both passes meet in one map
 * keyed by the case-folded name, so the order of the files does not decide what pairs. Natural
 * order is applied last.
 */
#include "StudyPairs.h"

#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace kalvora {

namespace {

/** Which view a photo's name says it is, and the name it shares with its partner. */
struct Said {
    bool known = false;
    bool front = false;
    QString name;
};

// The word needs a separator and at least one character before it: anna_front.jpg gives "anna" and
// front, anna_1-2.jpg gives "anna_1" and side, while front.jpg and anna2.jpg stay unknown.
Said viewOf(const QString& fileName) {
    static const QRegularExpression pattern(R"(^(.+?)[ _-](front|side|1|2)$)",
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(QFileInfo(fileName).completeBaseName());
    if (!m.hasMatch())
        return {};
    const QString word = m.captured(2).toLower();
    return {true, word == "front" || word == "1", m.captured(1)};
}

} // namespace

bool naturallyBefore(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Compared as numbers without converting: leading zeros off, then length, then text.
            QStringView x = QStringView(a).mid(i, ei - i), y = QStringView(b).mid(j, ej - j);
            // One digit is kept, so 0 and 000 compare equal.
            while (x.size() > 1 && x.front() == '0')
                x = x.mid(1);
            while (y.size() > 1 && y.front() == '0')
                y = y.mid(1);
            if (x.size() != y.size())
                return x.size() < y.size();
            if (const int c = x.compare(y); c != 0)
                return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        const QChar p = a[i].toCaseFolded(), q = b[j].toCaseFolded();
        if (p != q)
            return p < q;
        ++i;
        ++j;
    }
    // Only the rests are compared, as equal numbers may differ in zeros: a007 comes before a7b,
    // with 0 characters left against 1.
    return a.size() - i < b.size() - j;
}

StudyListing pairStudyFiles(const QStringList& fileNames, bool (*isPhoto)(const QString&)) {
    QMap<QString, StudySubject> byName; // keyed by the name folded, for the pairing
    QStringList photos;
    for (const QString& file : fileNames) {
        if (file.endsWith(".kalvora", Qt::CaseInsensitive)) {
            const QString name = QFileInfo(file).completeBaseName();
            StudySubject& s = byName[name.toCaseFolded()];
            s.name = name;
            s.session = file;
        } else if (isPhoto(file)) {
            photos << file;
        }
    }
    // Photos pair by the name they share; one whose partner is missing, or that has a twin for
    // the same view, is the user's to pair.
    QMap<QString, QStringList> fronts, sides;
    QStringList unpaired;
    for (const QString& photo : photos) {
        const Said said = viewOf(photo);
        if (!said.known)
            unpaired << photo;
        else
            (said.front ? fronts : sides)[said.name.toCaseFolded()] << photo;
    }
    // A name with both views is a key of both maps; taken twice, its photos could be listed twice
    // as unpaired.
    QStringList names = fronts.keys() + sides.keys();
    names.removeDuplicates();
    for (const QString& key : names) {
        const QStringList f = fronts.value(key), s = sides.value(key);
        // Two fronts and one side leave all three unpaired, as nothing tells which front belongs.
        if (f.size() == 1 && s.size() == 1) {
            StudySubject& subject = byName[key];
            // A session's spelling of the name stands; otherwise the front photo's is taken, as
            // the key is folded.
            if (subject.name.isEmpty())
                subject.name = viewOf(f.front()).name;
            subject.front = f.front();
            subject.side = s.front();
        } else {
            unpaired << f << s;
        }
    }
    StudyListing listing;
    for (const StudySubject& s : byName)
        listing.subjects.push_back(s);
    // Names that tie, such as anna07 and anna7, keep the map's key order.
    std::stable_sort(listing.subjects.begin(), listing.subjects.end(),
                     [](const StudySubject& a, const StudySubject& b) {
                         return naturallyBefore(a.name, b.name);
                     });
    std::stable_sort(unpaired.begin(), unpaired.end(), naturallyBefore);
    listing.unpaired = unpaired;
    return listing;
}

} // namespace kalvora
