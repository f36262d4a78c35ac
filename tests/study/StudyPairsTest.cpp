// A study folder's files sorted into subjects by their names.
#include "study/StudyPairs.h"

#include <gtest/gtest.h>

namespace kalvora {
namespace {

bool photo(const QString& name) {
    for (const char* type : {".jpg", ".png", ".heic"})
        if (name.endsWith(type, Qt::CaseInsensitive))
            return true;
    return false;
}

TEST(StudyPairs, NamesPairPhotosAndSessionsStandForTheirSubjects) {
    const StudyListing listing = pairStudyFiles(
        {"anna_front.jpg", "anna_side.jpg", "Boris-1.PNG", "boris-2.png", "carl front.heic",
         "carl side.heic", "dora.kalvora", "anna.kalvora", "eve_front.jpg", "frank.jpg",
         "gus_front.jpg", "gus-1.jpg", "gus_side.jpg", "notes.txt", "subject10_front.jpg",
         "subject10_side.jpg", "subject2_front.jpg", "subject2_side.jpg"},
        photo);
    ASSERT_EQ(listing.subjects.size(), 6u);
    const auto& s = listing.subjects;
    // As a person sorts them: subject2 before subject10.
    EXPECT_EQ(s[0].name, "anna");
    EXPECT_EQ(s[0].session, "anna.kalvora"); // the session and its photos, one subject
    EXPECT_EQ(s[0].front, "anna_front.jpg");
    EXPECT_EQ(s[0].side, "anna_side.jpg");
    EXPECT_EQ(s[1].name, "Boris"); // names pair in any case
    EXPECT_EQ(s[1].front, "Boris-1.PNG");
    EXPECT_EQ(s[1].side, "boris-2.png");
    EXPECT_EQ(s[2].front, "carl front.heic");
    EXPECT_EQ(s[3].name, "dora");
    EXPECT_TRUE(s[3].front.isEmpty());
    EXPECT_EQ(s[4].name, "subject2");
    EXPECT_EQ(s[5].name, "subject10");
    // A photo without its partner, one no name places, and two fronts for one side: the user's
    // to pair. What is no photo is not listed at all.
    EXPECT_EQ(listing.unpaired, (QStringList{"eve_front.jpg", "frank.jpg", "gus-1.jpg",
                                             "gus_front.jpg", "gus_side.jpg"}));
}

} // namespace
} // namespace kalvora
