// Session files as every reader of them takes them: whatever the bytes, a session that writes
// back to the same session, or a reason in both languages on one line.

#include "session/Session.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString file = "/study/anna.kalvora";
    const auto read = kalvora::sessionFromJson(input, file);
    if (const auto* error = std::get_if<kalvora::SessionError>(&read)) {
        if (error->english.isEmpty() || error->shown.isEmpty() || error->english.contains('\n'))
            std::abort();
        return 0;
    }
    // What was read is written and read again to the same session, bit for bit.
    const kalvora::Session& session = std::get<kalvora::Session>(read);
    const auto again = kalvora::sessionFromJson(kalvora::sessionToJson(session, file), file);
    if (!std::holds_alternative<kalvora::Session>(again) ||
        !(std::get<kalvora::Session>(again) == session))
        std::abort();
    return 0;
}
