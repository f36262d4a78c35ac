#pragma once

#include <QMimeData>
#include <QString>
#include <QUrl>

#include <optional>

namespace kalvora {

/** The one local file a drag brings; none for several files or anything else. */
inline std::optional<QString> droppedLocalFile(const QMimeData* mime) {
    if (!mime->hasUrls() || mime->urls().size() != 1 || !mime->urls().front().isLocalFile())
        return std::nullopt;
    return mime->urls().front().toLocalFile();
}

} // namespace kalvora
