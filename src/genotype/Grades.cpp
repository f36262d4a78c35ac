/*
 * Picks the word for a grade's category through GradeTable and lines up both photos' grades in
 * that table's order.
 */
#include "Grades.h"

#include "measure/Categories.h"
#include "measure/Front.h"
#include "measure/Side.h"

namespace kalvora {

std::string_view categoryWord(std::size_t grade, int code) {
    // Checked before the table is indexed and the code is cast, so a missing category never
    // reaches the word functions.
    if (code < 0 || grade >= GradeCount)
        return UnknownText;
    switch (GradeTable[grade].words) {
    case CategoryWords::Lean:
        return leanWord(Lean(code));
    case CategoryWords::Feminine:
        return feminineWord(SizeCategory(code));
    case CategoryWords::Masculine:
        return masculineWord(SizeCategory(code));
    }
    return UnknownText;
}

std::array<std::optional<double>, 8> gradeValues(const FrontGrades& front, const SideGrades& side) {
    return {side.tKD, side.tKP, side.tND, front.tNP, front.tVS, front.tAPz, front.tAI, side.tSD};
}

} // namespace kalvora
