/*
 * Keeps one table of the program's commands and builds from it the full usage text, one command's
 * help, the list of names for messages, and the function that runs a command. Lookups go through
 * `find`, so a command that can be run has its help and stands in the listings as well. Adding one
 * means adding a table entry and raising the array's size. The texts are joined afresh from
 * constant strings on each call and no state is kept, so the functions can be called in any order.
 */
#include "Help.h"

#include "Commands.h"

#include <QStringList>

#include <array>

namespace kalvora::cli {

namespace {

// One row of the table. The members are plain pointers to string literals and to a function, which
// lets the whole table be a compile-time constant and leaves nothing to free.
struct Command {
    // What the user types, matched exactly, case included: `Measure` finds nothing.
    const char* name;
    const char* synopsis; // after the command's name
    const char* text;     // what it does, its options; indented lines
    CommandRun run;
};

// The manual page is generated from this text (help2man): the headings end in a colon, options
// stand at two spaces with their text below or beside them.
constexpr std::array<Command, 7> Commands{{
    {"measure", "[FILE|-] [--locale NAME] [--sigma UNITS]",
     "Measures a landmark document or a session (from FILE, or standard input when it is\n"
     "\"-\" or left out) and prints one JSON object: every value label's text, the eight feature\n"
     "grades, the seven genotypes ranked best first, the banner, and for a session every\n"
     "named measurement with its units. A landmark document is\n"
     "{\"front\": [[x, y], ... 28 pairs], \"side\": [[x, y], ... 17 pairs]} in landmark-rectangle\n"
     "units (0 <= x <= 561, 0 <= y <= 377).\n"
     "  --locale NAME    write numbers as NAME writes them (ru_RU: a decimal comma, as the\n"
     "                   window shows them); C by default\n"
     "  --sigma UNITS    every landmark is this uncertain (0 to 561 units): the output says how\n"
     "                   sure each grade and the winner are; a session, or a document with\n"
     "                   front_sigma / side_sigma or front_state / side_state, says so itself\n",
     measure},
    {"sample", "",
     "Prints the sample face's landmarks as a landmark document: a template to edit.\n", sample},
    {"export", "SESSION (--csv FILE | --landmarks-csv FILE | --tps DIR | --pdf FILE)",
     "Writes what the window's export writes, from a session file.\n"
     "  --csv FILE            add the session's row to a measurements table (made with its\n"
     "                        header when it is not there)\n"
     "  --landmarks-csv FILE  every landmark of both photos, with its state\n"
     "  --tps DIR             the two views as TPS files, DIR/NAME_front.tps and _side.tps\n"
     "  --pdf FILE            the one-page report\n",
     exportSession},
    {"batch", "(FILE... | DIR | --jsonl FILE|-) [--csv OUT]",
     "Measures many landmark documents or sessions: the files named, every .kalvora and .json\n"
     "in a folder, or one document a line of a JSON Lines file (or of standard input, \"-\").\n"
     "One table row per input, written as it goes; an input that fails gets its reason in the\n"
     "error column and the run goes on.\n"
     "  --jsonl FILE|-   read the documents from a JSON Lines file\n"
     "  --csv OUT        append the rows to the table OUT (made when it is not there; one begun\n"
     "                   by an earlier version keeps its columns); standard output by default\n",
     batch},
    {"place", "PHOTO --view front|side",
     "Places one view's landmarks on a photo as the window's automatic placement does and\n"
     "prints a landmark document: the points in the photo frame's units, front_pixels or\n"
     "side_pixels (in the photo's own pixels), front_sigma or side_sigma (how uncertain each\n"
     "point is), front_tocheck or side_tocheck (the points to check), side_silhouette (the\n"
     "profile's front line placement found, top down); the other view stands on its sample\n"
     "face. A profile that looks right is placed on the photo mirrored, and the document says\n"
     "\"side_mirrored\": true.\n"
     "  --view front     the face from the front: the 28 front landmarks\n"
     "  --view side      the head in profile: the 17 side landmarks\n",
     place},
    {"check", "FILE --answers REF [--hurried] [--out SESSION]",
     "Replays the window's guided check (\"Check important points\") on a session or a landmark\n"
     "document as place prints it (two merged, one view each), with a simulated user who knows\n"
     "where the points belong: REF, a landmark document whose points may be null (unknown:\n"
     "taken as they stand). At each point asked the user moves it to REF's place when it stands\n"
     "more than 0.5 unit away and confirms it otherwise; where the program's evidence says\n"
     "otherwise, the user keeps REF's place. Prints JSON Lines: one per step (view, point,\n"
     "action, distance, winner, winner_certainty) and a last one (ended: sure, unsure or\n"
     "stopped; actions; winner; winner_certainty; alternatives; grades; disputed; statement).\n"
     "  --answers REF    where the points belong\n"
     "  --hurried        a user who confirms every point where it stands and keeps it when\n"
     "                   asked again\n"
     "  --out SESSION    save the checked work as a session\n",
     check},
    {"study", "DIR [--place]",
     "Lists a study folder's subjects, one JSON object a line: every session, and every pair of\n"
     "photos named NAME_front / NAME_side or NAME-1 / NAME-2 not yet in one, with its state,\n"
     "points, winner and how sure it is, and the error if any. What was read is kept in an index\n"
     "in the user's cache folder, so that the folder lists again at once; it is only a cache.\n"
     "  --place          first place every pair without a session, two photos at a time, and\n"
     "                   write each session beside its photos (NAME.kalvora); one JSON line per\n"
     "                   pair as it ends, or a progress line on a terminal\n",
     study},
}};

constexpr const char* Introduction =
    "Kalvora's measurements and genotype evaluation without the window: the same numbers, as\n"
    "JSON and CSV.\n";

// The numbers are written out by hand and have to agree with `ExitCode`: 0, 2, 3 and 4. Those for
// signals follow the shell's rule of 128 plus the signal number, so SIGHUP (1) gives 129, SIGINT
// (2) 130 and SIGTERM (15) 143.
constexpr const char* Closing =
    "Exit status:\n"
    "  0   success\n"
    "  2   bad input (for a batch: nothing could be read), or output that could not be written;\n"
    "      one line on standard error says where\n"
    "  3   no ranking could be made (a head length is zero; the JSON is still printed; for a\n"
    "      batch, for every input read), or no face or head was found on the photo, or it shows\n"
    "      the other view\n"
    "  4   a batch in which some inputs failed, or a study some of whose pairs could not be\n"
    "      placed\n"
    "  129, 130, 143\n"
    "      ended by SIGHUP, SIGINT or SIGTERM; no temporary file is left behind\n"
    "\n"
    "Environment:\n"
    "  KALVORA_FACE_MODEL   the face model file automatic placement reads, instead of the\n"
    "                       installed one (share/kalvora/models/face_landmark.tflite)\n";

// Searches from the front, which is enough for a table this short. The pointer leads into the
// constant table, so it stays good for the whole run; null means there is no such command.
const Command* find(const QString& name) {
    for (const Command& c : Commands)
        if (name == c.name)
            return &c;
    return nullptr;
}

QString synopsisLine(const Command& c) {
    // With an empty synopsis the middle piece is empty too, so `sample` gives `kalvora-cli sample`
    // with no space at the end. One `arg` call fills the three places in a single pass, so a
    // percent sign in a synopsis would not be taken for a place.
    return QString("kalvora-cli %1%2%3").arg(c.name, *c.synopsis ? " " : "", c.synopsis);
}

} // namespace

// Joined in the order of the printed page: usage, introduction, commands, options, exit status,
// environment. The result ends in a newline.
QString fullUsage() {
    QString text = "Usage: kalvora-cli COMMAND [ARGUMENTS...]\n"
                   "  or:  kalvora-cli COMMAND --help\n"
                   "  or:  kalvora-cli --help | --version\n\n";
    text += Introduction;
    text += "\nCommands:\n";
    for (const Command& c : Commands) {
        // The program name is cut off again, as the list needs the command alone: `kalvora-cli
        // sample` loses its first 12 characters and leaves `sample`, set in by two spaces.
        text += "  " + synopsisLine(c).mid(QString("kalvora-cli ").size()) + "\n";
        // Six more spaces put the text under its command; an option, which has two of its own,
        // lands at eight. The texts end in a newline, so a plain split would give an empty last
        // part and a stray line of spaces.
        for (const QString& line : QString(c.text).split('\n', Qt::SkipEmptyParts))
            text += "      " + line + "\n";
    }
    text += "\nOptions:\n"
            "  -h, --help       print this help (after a command: that command's)\n"
            "  --version        print the version\n\n";
    text += Closing;
    return text;
}

// An unknown name becomes an empty optional, so the caller has to test the result before calling
// through it.
std::optional<CommandRun> commandRunner(const QString& command) {
    const Command* c = find(command);
    return c ? std::optional<CommandRun>(c->run) : std::nullopt;
}

std::optional<QString> commandHelp(const QString& command) {
    const Command* c = find(command);
    if (!c)
        return std::nullopt;
    // The text goes in as it stands in the table, without the deeper indent `fullUsage` gives it.
    return "Usage: " + synopsisLine(*c) + "\n\n" + c->text;
}

QString commandList() {
    QStringList names;
    for (const Command& c : Commands)
        names << c.name;
    // The last name is taken off so that "and" can stand before it: the list reads `measure,
    // sample, export, batch, place, check and study`. takeLast needs a list that is not empty,
    // which the table's fixed entries ensure.
    const QString last = names.takeLast();
    return names.join(", ") + " and " + last;
}

// Ends in a newline, so it can be printed as it is.
QString versionText() {
    return QString("kalvora-cli %1\n").arg(KALVORA_VERSION);
}

} // namespace kalvora::cli
