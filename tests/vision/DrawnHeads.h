#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

#include <array>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace kalvora::drawnheads {

enum class Hair { Short, Long, Bun, Bald, Fringe, Cap };

/** How one drawn head differs from the sample profile. Shifts are in the sample's landmark
 *  units (the head is about 290 units from the crown to the neck); a positive shift brings the
 *  feature forward, towards where the face looks. */
struct Look {
    std::string name;
    std::string group;
    Hair hair = Hair::Short;
    double noseOut = 0;  ///< the tip
    double noseHump = 0; ///< the bridge: forward a hump, back a concave nose
    double noseSize = 1; ///< the nose's length out of the face, 1 the sample's
    double chinOut = 0;  ///< the chin and the fold above it
    double browOut = 0;  ///< the brow ridge
    bool beard = false;
    bool glasses = false;
    bool shoulders = false; ///< a shirt on shoulders below the neck, reaching past the face
    bool clutter = false;   ///< a room behind: shelves, frames, a lamp
    QColor skin{0xE0, 0xB8, 0x9C};
    QColor hairColour{0x3A, 0x2A, 0x1E};
    QColor capColour{0x2C, 0x3E, 0x6A}; ///< a cap's, where the hair is Hair::Cap
    QColor wall{0xC8, 0xCC, 0xD0};
    QSize picture{1200, 1500};
    double headPixels = 1000; ///< the head's height, crown to neck, in pixels
    bool facesRight = false;
    unsigned seed = 1;
};

/** A drawn head and where its landmarks are. */
struct Drawn {
    cv::Mat rgb;
    std::array<cv::Point2f, 17> truth; ///< photo pixels, S1 first
    std::array<bool, 17> hidden{};     ///< under hair or a beard: no place to measure against
    double headLength = 0;             ///< S1 to S15, pixels
};

/** Draws a head in profile, with shading and a little sensor noise, so that no outline is
 *  handed to the finder. */
Drawn draw(const Look& look);

/** The varied set: every group the side placement is held to. `heldOut` gives other heads of
 *  the same groups (other shapes, colours, sizes and noise), kept apart from those the finder
 *  was tuned on, for the accuracy that is reported. */
std::vector<Look> variedSet(bool heldOut);

/** Pictures that show no profile: the back of a head, a room with no one in it. */
cv::Mat backOfHead();
cv::Mat emptyRoom();

} // namespace kalvora::drawnheads
