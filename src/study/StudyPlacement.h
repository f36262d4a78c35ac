#pragma once

#include "StudyRow.h"
#include "autoplace/AutoPlace.h"

#include <atomic>
#include <functional>
#include <string_view>
#include <vector>

namespace kalvora {

/** Places a pair of photos as the window's «Расставить автоматически» would on each tab (a
 *  profile looking the other way mirrored), and writes the session beside them, atomically, with
 *  each point's «проверить» flag and uncertainty and the result (numbers written with
 *  `decimalSeparator`, as the window's language has them). The row of the written session; or
 *  the pair's row with the reason (state Failed) when a photo cannot be placed; or the pair's row
 *  as it was when `cancelled` was set before anything was written. A session that appeared
 *  meanwhile (another window saved one) is never written over. */
StudyRow placeStudyPair(const StudyRow& pair, std::string_view decimalSeparator,
                        const std::atomic_bool* cancelled = nullptr);

/** The most photos placement decodes at once for a study: memory stays flat however many pairs. */
inline constexpr int StudyPlacementThreads = 2;

/** Places every pair on `threads` threads, one photo a thread at a time, and calls `done` on the
 *  calling thread for each pair as it ends, in the order they end. Once `cancelled` is set, no
 *  further pair is begun and the pairs being placed stop without writing; returns when every
 *  thread has stopped. */
void placeStudyPairs(const std::vector<StudyRow>& pairs, std::string_view decimalSeparator,
                     const std::atomic_bool* cancelled,
                     const std::function<void(const StudyRow&)>& done,
                     int threads = StudyPlacementThreads);

/** A placed view's landmarks as a session keeps them: estimated, or to check, each with its
 *  uncertainty and its pixel on the photo. */
std::vector<LandmarkRecord> placedLandmarks(const AutoPlacement& placed,
                                            const FrameGeometry& frame);

} // namespace kalvora
