#pragma once

#include "Commands.h"

#include <QString>

#include <optional>

namespace kalvora::cli {

/** What `kalvora-cli --help` prints: every command with its arguments, the exit codes and the
 *  environment. The manual page is made from it. */
QString fullUsage();

/** What runs a command; none for a command there is not. The one table of commands gives the
 *  help and the dispatch alike. */
std::optional<CommandRun> commandRunner(const QString& command);

/** What `kalvora-cli COMMAND --help` prints; none for a command there is not. */
std::optional<QString> commandHelp(const QString& command);

/** The commands, for the message of one that is not: "measure, sample, export, batch and place". */
QString commandList();

/** "kalvora-cli 1.5". */
QString versionText();

} // namespace kalvora::cli
